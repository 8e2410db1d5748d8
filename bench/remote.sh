#!/bin/sh
# Builds the optimised guide and the remote benchmark (release preset), installs dialog and
# whiptail to compare with (the bench alone needs them), then runs the guide and both over the
# tests' remote links and prints a table. Arguments go to the benchmark, e.g.
#   bench/remote.sh --runs 1 --link Line9600Bps
set -eu
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh --tests
missing=""
for package in dialog whiptail; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing="$missing $package"
done
if [ -n "$missing" ]; then
    as_root=""
    [ "$(id -u)" -eq 0 ] || as_root="sudo"
    echo "Installing Debian packages:$missing"
    # shellcheck disable=SC2086
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 \
        install -y -qq --no-install-recommends $missing </dev/null >/dev/null
fi
cmake --preset release >/dev/null
cmake --build --preset release --target all remote_bench
exec build/release/bench/remote_bench "$@" build/release/lha-guide
