#!/bin/sh
# Installs the browser tests' driver exactly as package-lock.json pins it. The lock file's
# overrides need npm 10 or later: with an older npm (Debian 12's is 9.2, which fails on them)
# npm 10 from the npm registry does the install.
set -eu
cd "$(dirname "$0")/.."
if [ "$(npm --version | cut -d. -f1)" -ge 10 ]; then
    exec npm ci --no-audit --no-fund --loglevel=error </dev/null
fi
exec npm exec --yes --package=npm@10.9.2 -- npm ci --no-audit --no-fund --loglevel=error </dev/null
