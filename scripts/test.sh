#!/bin/sh
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test, one a core: unit tests, the renderer against libvterm, the real binary in tmux, the
# web build in headless Chromium, the install and the package; beside them clang-tidy checks
# src/ (scripts/lint.sh). Nothing may be skipped here: a test that lacks a part it needs
# fails, and so does the run if ctest skipped any test. Set-up output is shown only when a
# step fails.
set -eu
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh --tests
# The browser tests' driver, exactly as package-lock.json pins it, installed while the builds
# run: again only when the lock file is newer than what npm last installed.
npm=""
if [ -z "$(find node_modules/.package-lock.json -newer package-lock.json 2>/dev/null)" ]; then
    scripts/quietly.sh scripts/npm-ci.sh &
    npm=$!
fi
# The web build beside the test build, whose progress is shown.
scripts/quietly.sh sh -c 'cmake --preset web && cmake --build --preset web' &
web=$!
# Every suite, whatever an earlier configuration chose.
scripts/quietly.sh cmake --preset test -U LHA_TEST_SUITES
# Beside the test build too, at a lower priority: clang-tidy, and the package build that the
# packaging tests take apart (the test that makes it), so that neither loads the machine while
# the tests that watch the real binary's timing run.
nice -n 10 scripts/lint.sh build/test >build/test/lint.log 2>&1 &
lint=$!
nice -n 10 scripts/quietly.sh ctest --preset test -R '^Packaging\.ReleaseBuild$' &
package=$!
cmake --build --preset test
wait "$web"
wait "$package"
[ -z "$npm" ] || wait "$npm"

status=0
# A test that fails is run once more before the run fails: a few end-to-end tests that drive
# tmux with raw bytes in pieces have failed once in a while under the full suite's load and
# never alone; ctest still reports the failed attempt before the one that passed.
LHA_NO_SKIP=1 ctest --preset test --parallel "$(nproc)" --repeat until-pass:2 \
    --output-log build/test/ctest.log || status=$?
if grep -q '^[[:space:]]*[0-9]* - .* (Skipped)$' build/test/ctest.log; then
    echo "scripts/test.sh runs every test, and ctest skipped some (above)" >&2
    status=1
fi
if ! wait "$lint"; then
    cat build/test/lint.log >&2
    status=1
fi
exit "$status"
