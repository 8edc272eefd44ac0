#!/usr/bin/env bash
# Prints the web page's figures on an emulated phone over a slow network, and a second visit with
# no server (benchmarks/web/phone_network.mjs).
#   benchmarks/web/phone_network.sh SITE_DIR [RUNS]
set -euo pipefail
site="$(cd "$1" && pwd)"; runs="${2:-3}"
cache="${CHALICE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/chalice-web}"
modules="$cache/node/node_modules"
if [[ ! -d "$modules/playwright-core" ]]; then
  echo "web bench: playwright-core is missing in $modules (the web page tests install it)" >&2
  exit 1
fi
cd "$(dirname "$0")"
CHALICE_PLAYWRIGHT_DIR="$modules" node phone_network.mjs "$site" "$runs"
