#!/usr/bin/env bash
# run.sh -- build ZoLfA and open the demo graphics file with the bundled data
# file in a Tektronix terminal: `xterm -t` when xterm and an X display are
# there, else the current terminal (which must understand Tek 4010 itself).
# Missing build packages are installed by scripts/deps.sh (apt-get as root).
#   scripts/run.sh [GRAPHICS-FILE]
set -euo pipefail
if [[ $# -ge 1 ]]; then
  arg=$(realpath -- "$1")                 # named from the caller's directory
fi
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

viewer="$PWD/build/zolfa"
file="${arg:-$PWD/build/examples/demo.gf}"
export ZOLFA="$PWD/build/data"

if command -v xterm >/dev/null 2>&1 && [[ -n "${DISPLAY:-}" ]]; then
  exec xterm -t -title "ZoLfA" -e "$viewer" "$file"
fi
echo "run.sh: the viewer draws for a Tektronix 4010 terminal such as 'xterm -t'" \
     "(install it with: apt-get install xterm; it needs an X display, \$DISPLAY)." \
     "Running in this terminal instead."
exec "$viewer" "$file"
