#!/bin/sh
# Installs the Debian packages the build (and, with --tests, the test suite) needs, only
# when one is missing. Runs apt-get through sudo unless already root; never asks questions.
set -eu

packages="g++ cmake ninja-build"
if [ "${1:-}" = "--tests" ]; then
    packages="$packages libgtest-dev libvterm-dev pkg-config tmux"
fi

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
else
    as_root="sudo"
fi
echo "Installing:$missing"
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing \
    </dev/null
