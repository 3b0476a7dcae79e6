#!/usr/bin/env bash
# run.sh -- build the viewer and open the demo graphics file with the bundled
# data file in a Tektronix terminal: `xterm -t` when xterm and an X display
# are there, else the current terminal (which must understand Tek 4010
# itself); the Tek window stays open after the viewer has ended, until a
# key. Only what the demo needs is built: the viewer, the data-file
# compiler and the graphics-file assembler, the data file and the demo file
# (scripts/test.sh builds the rest). Missing packages, xterm among them, are
# installed by scripts/deps.sh (apt-get as root).
#   scripts/run.sh [GRAPHICS-FILE]
set -euo pipefail
if [[ $# -ge 1 ]]; then
  arg=$(realpath -- "$1")                 # named from the caller's directory
fi
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target zolfa_viewer zolfa_data zolfa_example_files

viewer="$PWD/build/zolfa"
file="${arg:-$PWD/build/examples/demo.gf}"
export ZOLFA="$PWD/build/data"

if command -v xterm >/dev/null 2>&1 && [[ -n "${DISPLAY:-}" ]]; then
  # The Tek window is titled after the file; when the viewer ends, the window
  # stays until a key, so that its last words can be read.
  exec xterm -t -title "ZoLfA" -xrm "XTerm*tektronix.title: ZoLfA $(basename -- "$file")" \
    -e bash -c '"$@"; s=$?
      printf "\n[The viewer has ended (status %d). A key closes this window.]" "$s"
      read -rsn1 _ || true' zolfa-run "$viewer" "$file"
fi
if ! command -v xterm >/dev/null 2>&1; then
  echo "run.sh: xterm is not installed (scripts/deps.sh installs it; by hand: apt-get install xterm)." >&2
else
  echo "run.sh: there is no X display (DISPLAY is not set), so xterm cannot open its Tek window;" \
       "run this from a terminal on the desktop." >&2
fi
echo "run.sh: running the viewer in this terminal instead; it shows the pictures only if" \
     "the terminal understands the Tektronix 4010 protocol itself." >&2
exec "$viewer" "$file"
