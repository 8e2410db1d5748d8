#!/bin/sh
# Builds the optimised guide and the terminal benchmark (release preset), then measures the
# real binary in a pseudo-terminal and prints a table. Arguments go to the benchmark, e.g.
#   bench/run.sh --runs 5 --dump-dir frames
# With valgrind installed it also counts the instructions of one start-to-Esc run.
set -eu
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh
cmake --preset release >/dev/null
cmake --build --preset release --target all terminal_bench

bench=build/release/bench/terminal_bench
guide=build/release/lha-guide
status=0
"$bench" "$@" "$guide" || status=$?

if command -v valgrind >/dev/null 2>&1; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # Start, first frame, the 100 ms settle (two idle polls), Esc and the exit; no Down arrow.
    if "$bench" --runs 1 --idle-seconds 0 --only-esc --mode 16 --wrapper \
        "valgrind --tool=callgrind --callgrind-out-file=$work/callgrind.out --log-file=$work/valgrind.log" \
        "$guide" >/dev/null; then
        awk '/^totals:/ { printf "\ncallgrind, start to Esc (16 colours): %s instructions\n", $2 }' \
            "$work/callgrind.out"
    else
        echo "callgrind run failed:" >&2
        cat "$work/valgrind.log" >&2
    fi
else
    echo "(valgrind is not installed: no instruction count)"
fi
exit "$status"
