#!/bin/sh
# Builds the guide for Windows with MinGW-w64 (windows preset) and makes its zip, with the
# program, the README and the licence, then prints the zip's path. The zip goes into the
# directory given as the argument, by default build/package.
set -eu
cd "$(dirname "$0")/.."
out=${1:-build/package}
scripts/install-dependencies.sh --windows
cmake --preset windows >/dev/null
cmake --build --preset windows --target windows_zip >/dev/null
mkdir -p "$out"
rm -f "$out"/lha-guide-*-windows-x86_64.zip
cp build/windows/lha-guide-*-windows-x86_64.zip "$out"/
ls "$out"/lha-guide-*-windows-x86_64.zip
