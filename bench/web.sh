#!/bin/sh
# Builds the web version (web preset) and the guide itself (release preset, for the static page
# of its printed title screen to compare with), and measures the web version in headless
# Chromium. Arguments go to the benchmark, e.g. bench/web.sh --runs 20 --slow-runs 5
set -eu
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh --tests
npm ci --no-audit --no-fund --loglevel=error </dev/null
cmake --preset web >/dev/null
cmake --build --preset web
cmake --preset release >/dev/null
cmake --build --preset release --target lha-guide
static="$(mktemp --suffix=.html)"
trap 'rm -f "$static"' EXIT
build/release/lha-guide --print title --format html >"$static"
node bench/web_bench.mjs --static "$static" "$@"
