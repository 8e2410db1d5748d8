#!/bin/sh
# Builds the Windows version (windows preset) and its benchmark (release preset), then
# measures the executable under Wine: its size, start to the first complete frame, and the
# bytes Wine's console writes to the terminal for one Down arrow. Wine's prefix for it lives
# in the build directory, made on the first run. Arguments go to the benchmark, e.g.
#   bench/windows.sh --runs 20
set -eu
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh --tests
cmake --preset windows >/dev/null
cmake --build --preset windows
cmake --preset release >/dev/null
cmake --build --preset release --target windows_bench
WINEPREFIX="$PWD/build/windows/wine-prefix"
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDLLOVERRIDES
wine=/usr/lib/wine/wine64
if [ ! -e "$WINEPREFIX/system.reg" ]; then
    WINEDEBUG=-all "$wine" wineboot --init </dev/null >/dev/null 2>&1
fi
exec build/release/bench/windows_bench "$wine" build/windows/lha-guide.exe "$@"
