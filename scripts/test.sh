#!/bin/sh
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test: unit tests, the renderer against libvterm, the real binary in tmux, and the web
# build in headless Chromium.
set -eu
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh --tests
# The browser tests' driver, exactly as package-lock.json pins it.
npm ci --no-audit --no-fund --loglevel=error </dev/null
cmake --preset web >/dev/null
cmake --build --preset web
# Every suite, whatever an earlier configuration chose.
cmake --preset test -U LHA_TEST_SUITES >/dev/null
cmake --build --preset test
ctest --preset test
