#!/bin/sh
# Builds the optimised guide with the C library shared (package preset) and makes its Debian
# package with CPack, from the same install rules as `cmake --install`, then prints the
# package's path and nothing else (what a step said is shown only if it fails). The package
# goes into the directory given as the argument, by default build/package.
set -eu
cd "$(dirname "$0")/.."
out=${1:-build/package}
# The modes of the package's directories and of the parts CPack writes follow the umask: the
# same package whoever makes it.
umask 022

scripts/install-dependencies.sh --package >&2
# A warning is not a user's failure, whatever an earlier configuration here (the tests') chose.
scripts/quietly.sh cmake --preset package -DLHA_WERROR=OFF
scripts/quietly.sh cmake --build --preset package
mkdir -p "$out"
rm -f "$out"/lha-guide_*.deb
scripts/quietly.sh cpack --config build/package-build/CPackConfig.cmake -B "$out"
rm -rf "$out/_CPack_Packages"
ls "$out"/lha-guide_*.deb
