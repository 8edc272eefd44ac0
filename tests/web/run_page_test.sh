#!/usr/bin/env bash
# Runs the browser tests of the web page (page_test.mjs, or the test file named) in Debian's headless
# Chromium against the built page served by a portal-server of its own on loopback (page and
# services on one origin). The test also gets the site and the server, to start servers of its own.
#   tests/web/run_page_test.sh SITE_DIR PORTAL_SERVER [TEST_FILE]   (CHALICE_TEST_PATTERN=TEXT runs the tests named so)
# CHALICE_WEB_TESTS=0 skips them (exit 77). playwright-core comes from npm into the cache folder
# ($CHALICE_WEB_CACHE, default ~/.cache/chalice-web); no browser is ever downloaded.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
site="$(cd "$1" 2>/dev/null && pwd || echo "$1")"; tests="${3:-page_test.mjs}"
portal="$(cd "$(dirname "$2")" 2>/dev/null && pwd || dirname "$2")/$(basename "$2")"

if [[ "${CHALICE_WEB_TESTS:-1}" == "0" ]]; then
  echo "web page tests skipped (CHALICE_WEB_TESTS=0)"
  exit 77
fi
fail() { echo "web page tests: $*" >&2; exit 1; }
definitions=$(compgen -G "$site/content/definitions.*.json" | head -n 1 || true)
[[ -f "$site/index.html" && -n "$definitions" ]] ||
  fail "no built page in $site: build it with 'cmake --preset web && cmake --build --preset web' (./setup.sh test does)"
[[ -x /usr/bin/chromium ]] || fail "Debian's chromium is missing (apt-get install chromium)"
command -v node >/dev/null || fail "node is missing"
command -v npm >/dev/null || fail "npm is missing"

cache="${CHALICE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/chalice-web}"
modules="$cache/node"
version=1.65.1
if [[ "$(node -p "try{require('$modules/node_modules/playwright-core/package.json').version}catch(e){''}")" != "$version" ]]; then
  mkdir -p "$modules"
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error --prefix "$modules" \
    "playwright-core@$version" >/dev/null
fi

work=$(mktemp -d)
server_pid=""
cleanup() {
  # A server that does not stop within 5 s is killed, so a hang there cannot hold the test run.
  if [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null; then
    for _ in $(seq 50); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$server_pid" 2>/dev/null; then
      echo "web page tests: portal-server did not stop on SIGTERM; killing it" >&2
      kill -9 "$server_pid" 2>/dev/null || true
    fi
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The game's application (its UUID from the built content) and one player.
uuid=$(node -e "const d=require('$definitions');console.log(JSON.parse(d.definitions['portal_deployment.json']).applicationUuid)")
db="sqlite:$work/portal.db"
echo 1234567 > "$work/signing-value"
"$portal" app add --db "$db" --uuid "$uuid" --name Kalich --version 1.0 --max-slots 3 \
  --signing-value-file "$work/signing-value" >/dev/null
echo "kalich-heslo" | "$portal" user add --db "$db" --nick honza >/dev/null
"$portal" serve --db "$db" --listen 127.0.0.1:0 --lockout-base-seconds 1 --web-root "$site" > "$work/portal.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's|.*ready on http://127.0.0.1:\([0-9]*\).*|\1|p' "$work/portal.log")
  [[ -n "$port" ]] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/portal.log" >&2; fail "portal-server did not start"; }
  sleep 0.1
done
[[ -n "$port" ]] || fail "portal-server did not say it was ready"

shots="${CHALICE_WEB_SHOTS:-$(pwd)/web_screenshots}"
mkdir -p "$shots"
cd "$here"
CHALICE_ORIGIN="http://127.0.0.1:$port/" CHALICE_PLAYWRIGHT_DIR="$modules/node_modules" \
  CHALICE_SHOTS="$shots" CHALICE_SITE="$site" CHALICE_PORTAL_SERVER="$portal" \
  node --test --test-concurrency=1 ${CHALICE_TEST_PATTERN:+--test-name-pattern="$CHALICE_TEST_PATTERN"} "$tests"
echo "screenshots in $shots"
