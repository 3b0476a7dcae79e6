#!/usr/bin/env bash
# install.sh PYTHON SRC WORK BUILD -- the Python package installed as a user
# installs it: a virtual environment of the system interpreter PYTHON (with
# its site packages: pytest, NumPy) in WORK/venv, and pip install of a copy of
# SRC (pip builds in the tree it is given: WORK/src, not the sources) with no
# package index at all. BUILD is recorded as the package's build tree.
# ZOL_PRELOAD: a sanitizer run-time that Python needs to load the library.
set -euo pipefail
python=$1 src=$2 work=$3 build=$4
mkdir -p "$work"
rm -rf "$work/src"
cp -r "$src" "$work/src"
rm -rf "$work/src/build" "$work/src/"*.egg-info
if [[ ! -x "$work/venv/bin/python" ]]; then
  "$python" -m venv --system-site-packages "$work/venv"
fi
ZOLFA_BUILD="$build" "$work/venv/bin/python" -m pip install --no-index --no-deps \
  --force-reinstall --no-warn-script-location --quiet --disable-pip-version-check "$work/src"
LD_PRELOAD="${ZOL_PRELOAD:-}" "$work/venv/bin/python" -m zolfa --version
