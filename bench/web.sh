#!/bin/sh
# Builds the web version (web preset) and measures it in headless Chromium: the folder's
# size gzip-compressed and navigation to the first complete frame. Arguments go to the
# benchmark, e.g. bench/web.sh --runs 20
set -eu
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh --tests
npm ci --no-audit --no-fund --loglevel=error </dev/null
cmake --preset web >/dev/null
cmake --build --preset web
exec node bench/web_bench.mjs "$@"
