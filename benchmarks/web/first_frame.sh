#!/usr/bin/env bash
# Prints the web page's figures: the bytes the browser fetches before the first frame is drawn
# (brotli as sent) and the time from navigation to that frame, in headless Chromium on loopback.
#   benchmarks/web/first_frame.sh SITE_DIR [RUNS]
set -euo pipefail
site="$(cd "$1" && pwd)"; runs="${2:-5}"
cache="${CHALICE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/chalice-web}"
modules="$cache/node/node_modules"
if [[ ! -d "$modules/playwright-core" ]]; then
  echo "web bench: playwright-core is missing in $modules (the web page tests install it)" >&2
  exit 1
fi
cd "$(dirname "$0")"
CHALICE_PLAYWRIGHT_DIR="$modules" node first_frame.mjs "$site" "$runs"
