#!/bin/sh
# Builds the Windows version (windows preset) and its benchmark (release preset), then
# measures the executable under Wine: its size, start to the first complete frame, and the
# bytes Wine's console writes to the terminal for one Down arrow. Wine's prefix for it lives
# in the build directory, made as the tests make theirs. Arguments go to the benchmark, e.g.
#   bench/windows.sh --runs 20
set -eu
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh --tests
cmake --preset windows >/dev/null
cmake --build --preset windows
cmake --preset release >/dev/null
cmake --build --preset release --target windows_bench

# The first of the names found, each looked for in Wine's own directory and then on PATH, as
# the tests' build looks for them.
find_wine_program() {
    IFS=:  # the function runs in a subshell of its own
    for name in "$@"; do
        for directory in /usr/lib/wine $PATH; do
            if [ -x "$directory/$name" ]; then
                echo "$directory/$name"
                return
            fi
        done
    done
    echo "bench/windows.sh: no $* found" >&2
    exit 1
}
wine=$(find_wine_program wine64 wine)
wineserver=$(find_wine_program wineserver)

WINEPREFIX="$PWD/build/windows/wine-prefix"
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDLLOVERRIDES
WINEDEBUG=-all sh tests/windows/wine_prefix.sh create "$wine" "$wineserver"
exec build/release/bench/windows_bench "$wine" build/windows/lha-guide.exe "$@"
