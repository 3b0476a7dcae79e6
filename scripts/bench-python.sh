#!/usr/bin/env bash
# bench-python.sh -- the Python package's time per point next to C's: builds
# the shared library and bench_api in build/ and runs bench/bench_python.py
# with the system interpreter over the build's libzolfa.so (a loop of
# 100,000 utseg calls, one utlin of 1,000,000 NumPy points), in rounds that
# alternate with bench_api's BM_Utlin (the C figure). A benchmark, not a test: the figures depend on the
# machine and its load.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target zolfa bench_api zolfa_data >/dev/null
ZOLFA_LIB=build/libzolfa.so ZOLFA=build/data PYTHONPATH=python PYTHONDONTWRITEBYTECODE=1 \
  /usr/bin/python3 bench/bench_python.py --c build/bench/bench_api
