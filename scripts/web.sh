#!/bin/sh
# Builds the guide for the browser and serves it on this machine; open the printed address.
# PORT picks the port (8080 unless set).
set -eu
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh --web
cmake --preset web >/dev/null
cmake --build --preset web
port="${PORT:-8080}"
echo "The guide is at http://127.0.0.1:$port/ (Ctrl-C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory build/web/site "$port"
