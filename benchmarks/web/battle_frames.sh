#!/usr/bin/env bash
# Prints the battle scene's frame times in the web page (p50, p99): a skirmish played with the
# mouse in headless Chromium on loopback.
#   benchmarks/web/battle_frames.sh SITE_DIR
set -euo pipefail
site="$(cd "$1" && pwd)"
cache="${CHALICE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/chalice-web}"
modules="$cache/node/node_modules"
if [[ ! -d "$modules/playwright-core" ]]; then
  echo "web bench: playwright-core is missing in $modules (the web page tests install it)" >&2
  exit 1
fi
cd "$(dirname "$0")"
CHALICE_PLAYWRIGHT_DIR="$modules" node battle_frames.mjs "$site"
