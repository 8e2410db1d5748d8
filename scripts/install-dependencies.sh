#!/bin/sh
# Installs the Debian packages the build needs (with --web, --package, --windows or --tests,
# also what the browser build, the Debian package, the Windows build or the whole test suite
# uses), only when one is missing. Runs apt-get through sudo unless already root; never asks
# questions. Without root and without sudo it says in one line what to install, and fails.
set -eu

# The optimised guide.
packages="g++ cmake ninja-build"
if [ "${1:-}" = "--web" ]; then
    # The guide built for the browser, and a static server for it.
    packages="$packages emscripten nodejs python3"
fi
if [ "${1:-}" = "--package" ]; then
    # dpkg-shlibdeps works out the package's Depends.
    packages="$packages dpkg-dev"
fi
if [ "${1:-}" = "--windows" ]; then
    # The Windows build with MinGW-w64.
    packages="$packages g++-mingw-w64-x86-64-posix"
fi
if [ "${1:-}" = "--tests" ]; then
    # Unit tests, the renderer checked by libvterm, the real binary in tmux.
    packages="$packages libgtest-dev libvterm-dev pkg-config tmux"
    # The real binary in GNU screen and dvtm; pyte follows the Linux console's rules.
    packages="$packages screen dvtm python3 python3-pyte"
    # Printed pictures rasterised by a real SVG renderer.
    packages="$packages librsvg2-bin"
    # The man page, the shell completion and the Debian package.
    packages="$packages groff-base man-db mandoc bash-completion dpkg-dev lintian"
    # The web build, and the browser that tests it.
    packages="$packages emscripten nodejs chromium"
    # The Windows build under Wine, with GoogleTest built for it from Debian's sources.
    packages="$packages g++-mingw-w64-x86-64-posix wine64 googletest"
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
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "Missing Debian packages:$missing (as root, run: apt-get install$missing)" >&2
    exit 1
fi
echo "Installing:$missing"
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing \
    </dev/null
