#!/bin/sh
# Checks the native sources under src/ against the repository's .clang-tidy, one clang-tidy a
# core, from the compile commands of a build directory (by default build/test, configured
# here if it is not yet). Any warning fails it; only what clang-tidy said about a file that
# failed is shown. scripts/test.sh runs it beside the test build. The browser host's own
# sources (src/web/web_host.cpp, web_glyphs.cpp, src/web_main.cpp) are built only by Emscripten,
# and the Windows host's (src/windows, src/cli/standard_stream_windows.cpp) only by MinGW-w64:
# they are not in the native compile commands, so they are not checked.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/test}
if [ ! -f "$build/compile_commands.json" ]; then
    scripts/install-dependencies.sh --tests
    cmake --preset test >/dev/null
fi
source_dir=$(pwd)/src/
# Each native source under src/ once, from the "file" entries of the compile commands.
sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
    grep -F "$source_dir" | sort -u >"$build/lint-files.txt"
if [ ! -s "$build/lint-files.txt" ]; then
    echo "lint: no sources under src/ in $build/compile_commands.json" >&2
    exit 1
fi
# shellcheck disable=SC2016
if ! xargs -P "$(nproc)" -n 1 sh -c '
        said=$(clang-tidy -p "$0" --quiet --warnings-as-errors="*" "$1" 2>&1) && exit 0
        printf "%s\n" "$said" | grep -v "warnings\{0,1\} generated\.$" >&2
        exit 1' "$build" <"$build/lint-files.txt"; then
    echo "lint: clang-tidy found something in src/ (.clang-tidy): see above" >&2
    exit 1
fi
