#!/usr/bin/env bash
# deps.sh -- install what building, testing and running ZoLfA needs on a
# fresh Debian machine: a C++20 compiler, CMake, GoogleTest, Google
# Benchmark, cairo and a monospaced font for the renderer, libdeflate for the
# picture writers, the readers their tests check the files with (rsvg-convert,
# qpdf, pdftoppm), and xterm, whose Tek window (xterm -t) shows the viewer (it
# installs without an X display; it needs one only to run); the system
# interpreter's pip, setuptools, venv, pytest and NumPy for the Python package
# and gfortran for the Fortran module; with --fuzz also clang and its
# sanitizer run-time, with --bench valgrind and python3
# (scripts/bench-instr.sh), the PNG candidates measured beside the writers
# (Anti-Grain Geometry, libspng) and the peers of scripts/bench-peers.sh
# (plotutils, its library libplot, gnuplot) and of scripts/bench-plot.sh,
# with the time command.
# Installs with apt-get when run as root (or through sudo);
# otherwise says what is missing.
set -euo pipefail
pkgs=(g++ cmake make libgtest-dev libbenchmark-dev pkg-config libcairo2-dev fonts-dejavu-core xterm)
pkgs+=(libdeflate-dev librsvg2-bin qpdf poppler-utils)   # the picture writers; the tests read the SVG and PDF pictures
pkgs+=(python3-pip python3-setuptools python3-venv python3-pytest python3-numpy gfortran)
if [[ "${1:-}" == "--fuzz" ]]; then
  pkgs+=(clang libclang-rt-14-dev)
elif [[ "${1:-}" == "--bench" ]]; then
  pkgs+=(valgrind python3 time)
  pkgs+=(libagg-dev libspng-dev libpng-dev plotutils libplot-dev gnuplot-nox)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "deps.sh: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null; then
  sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "deps.sh: please install: ${missing[*]}" >&2
  exit 1
fi
