#!/bin/sh
# Installs the browser tests' driver exactly as package-lock.json pins it. The lock file's
# overrides need npm 10 or later: with an older npm (Debian 12's is 9.2, which fails on them)
# npm 10 does the install, fetched from the npm registry and run only once its tarball matches
# the digest below.
set -eu
cd "$(dirname "$0")/.."
if [ "$(npm --version | cut -d. -f1)" -ge 10 ]; then
    exec npm ci --no-audit --no-fund --loglevel=error </dev/null
fi
version=10.9.2
integrity=sha512-iriPEPIkoMYUy3F6f3wwSZAU93E0Eg6cHwIR6jzzOXWSy+SD/rOODEs74cVONHKSx2obXtuUoyidVEhISrisgQ==
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && npm pack --silent "npm@$version" >/dev/null </dev/null)
tarball="$scratch/npm-$version.tgz"
node -e '
const [file, wanted] = process.argv.slice(1);
const found = "sha512-" + require("crypto").createHash("sha512")
  .update(require("fs").readFileSync(file)).digest("base64");
if (found !== wanted) {
  console.error(`npm ${file}: digest ${found}, not the pinned ${wanted}`);
  process.exit(1);
}' "$tarball" "$integrity"
tar -xzf "$tarball" -C "$scratch"
node "$scratch/package/bin/npm-cli.js" ci --no-audit --no-fund --loglevel=error </dev/null
