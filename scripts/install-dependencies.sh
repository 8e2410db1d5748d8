#!/bin/sh
# Installs the Debian packages the build needs (with --web, --package, --windows or --tests,
# also what the browser build, the Debian package, the Windows build or the whole test suite
# uses), only when one is missing. Runs apt-get through sudo unless already root; never asks
# questions. It says in one line what it installs and shows apt's output only when apt fails,
# then the end of it. Without root and without sudo it says in one line what to install and the
# command that installs it, which works on a fresh machine too, and fails.
set -eu

# The optimised guide.
packages="g++ cmake ninja-build"
if [ "${1:-}" = "--web" ]; then
    # The guide built for the browser, and a static server for it.
    packages="$packages emscripten nodejs python3"
fi
if [ "${1:-}" = "--package" ]; then
    # dpkg-shlibdeps works out the package's Depends, from the files that file finds executable;
    # git gives the last commit's time, which every file in the package is stamped with.
    packages="$packages dpkg-dev file git"
fi
if [ "${1:-}" = "--windows" ]; then
    # The Windows build with MinGW-w64, and its zip, stamped with the last commit's time.
    packages="$packages g++-mingw-w64-x86-64-posix zip git"
fi
if [ "${1:-}" = "--tests" ]; then
    # Unit tests, the renderer checked by libvterm, the real binary in tmux.
    packages="$packages libgtest-dev libvterm-dev pkg-config tmux"
    # The real binary in GNU screen and dvtm; pyte follows the Linux console's rules.
    packages="$packages screen dvtm python3 python3-pyte"
    # Printed pictures rasterised by a real SVG renderer.
    packages="$packages librsvg2-bin"
    # The man page, the shell completion and the Debian package.
    packages="$packages groff-base man-db mandoc bash-completion dpkg-dev file lintian"
    # The web build, and the browser that tests it.
    packages="$packages emscripten nodejs chromium"
    # npm installs the browser tests' driver: Debian's nodejs comes without it.
    packages="$packages npm"
    # The sources checked against the repository's .clang-tidy.
    packages="$packages clang-tidy"
    # The Windows build under Wine, with GoogleTest built for it from Debian's sources.
    packages="$packages g++-mingw-w64-x86-64-posix wine64 googletest zip"
    # Every artefact built twice from clones of the commit and compared.
    packages="$packages git"
    # The guide over real remote links: OpenSSH's server and client, started by the tests on
    # 127.0.0.1 with configurations of their own (a system sshd the server package may start
    # is left alone), and mosh.
    packages="$packages openssh-server openssh-client mosh"
fi

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

# A package that an installed one provides is there too (NodeSource's nodejs provides npm).
provided=" $(dpkg-query -W -f='${Status},${Provides}\n' 2>/dev/null |
    grep "^install ok installed," | cut -d, -f2- | tr ',' '\n' |
    sed 's/(.*)//; s/:any//' | tr -d ' ' | tr '\n' ' ') " || provided=" "
wanted=$missing
missing=""
for package in $wanted; do
    case "$provided" in
        *" $package "*) ;;
        *) missing="$missing $package" ;;
    esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "Missing Debian packages:$missing (as root, run:" \
        "apt-get update && apt-get install -y --no-install-recommends$missing)" >&2
    exit 1
fi
echo "Installing Debian packages:$missing"
log=$(mktemp)
# shellcheck disable=SC2086
if ! { $as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
       $as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 \
           install -y -qq --no-install-recommends $missing; } </dev/null >"$log" 2>&1; then
    echo "apt-get failed; the end of what it said:" >&2
    tail -n 30 "$log" >&2
    rm -f "$log"
    exit 1
fi
rm -f "$log"
