#!/bin/sh
# Builds the optimised guide with the C library shared (package preset) and makes its Debian
# package with CPack, from the same install rules as `cmake --install`, then prints the
# package's path. The package goes into the directory given as the argument, by default
# build/package.
set -eu
cd "$(dirname "$0")/.."
out=${1:-build/package}
scripts/install-dependencies.sh --package
cmake --preset package >/dev/null
cmake --build --preset package >/dev/null
mkdir -p "$out"
rm -f "$out"/lha-guide_*.deb
cpack --config build/package-build/CPackConfig.cmake -B "$out" >/dev/null
rm -rf "$out/_CPack_Packages"
ls "$out"/lha-guide_*.deb
