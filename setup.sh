#!/usr/bin/env bash
# Sets up a Debian machine for Chalice, then plays, tests or benchmarks it.
#   ./setup.sh play [game options]   install what is missing, build (release) and start the game
#   ./setup.sh test                  install what is missing, build under ASan+UBSan and run every test
#                                    (with CI=true also build the release with warnings as errors
#                                    and run its tests)
#   ./setup.sh bench                 install what is missing, build (release) and run the benchmarks
#   ./setup.sh web [--port N]        install what is missing, build the web page and serve it on loopback
set -euo pipefail
cd "$(dirname "$0")"

mode="${1:-play}"
[[ $# -gt 0 ]] && shift

# Build jobs: every core unless CHALICE_JOBS says otherwise (on a shared machine).
jobs="${CHALICE_JOBS:-$(nproc)}"

log() { printf '\033[1m[setup]\033[0m %s\n' "$*"; }

install_missing_packages() {
  local wanted=() missing=()
  mapfile -t wanted < <(cat tools/deps/*.txt | sed 's/#.*//' | awk 'NF {print $1}' | sort -u)
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  if [[ ${#missing[@]} -eq 0 ]]; then
    log "all ${#wanted[@]} packages present"
    return
  fi
  if [[ $(id -u) -eq 0 ]]; then
    log "installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    log "missing packages: ${missing[*]}"
    log "install them with: sudo apt-get install ${missing[*]}"
    exit 1
  fi
}

build() {
  local preset="$1"; shift
  local extra=()
  [[ "${CI:-}" == "true" ]] && extra+=(-DCHALICE_WERROR=ON)
  cmake --preset "$preset" "${extra[@]}" "$@" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}

# npm comes with NodeSource's nodejs; Debian's nodejs needs Debian's npm package beside it.
ensure_npm() {
  command -v npm >/dev/null && return
  if [[ $(id -u) -eq 0 ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm >/dev/null
  else
    log "npm is missing; install it with: sudo apt-get install npm"
    exit 1
  fi
}

build_web() {
  # The libraries for wasm are built once into ~/.cache/chalice-web (tools/web/build_deps.sh).
  local extra=()
  [[ "${CI:-}" == "true" ]] && extra+=(-DCHALICE_WERROR=ON)
  NODE_PATH=/usr/share/nodejs cmake --preset web "${extra[@]}" >/dev/null
  NODE_PATH=/usr/share/nodejs cmake --build --preset web -j "$jobs"
}

serve_web() {
  local port=8080
  [[ "${1:-}" == "--port" && -n "${2:-}" ]] && port="$2"
  local site=build/web/site server=build/release/server/portal-server
  if [[ -x "$server" ]] && "$server" serve --help 2>/dev/null | grep -q -- --web-root; then
    local db="sqlite:build/web/portal.db"
    local uuid
    uuid=$(python3 -c "import json;print(json.load(open('content/portal_deployment.json'))['applicationUuid'])")
    if ! "$server" app list --db "$db" 2>/dev/null | grep -q "$uuid"; then
      "$server" app add --db "$db" --uuid "$uuid" --name Kalich --version 1.0 --max-slots 3 >/dev/null
      log "a player for the sign-in box: $server user add --db $db --nick NICK"
    fi
    log "the game: http://127.0.0.1:$port/ (with the portal's sign-in; Ctrl+C stops it)"
    exec "$server" serve --db "$db" --listen "127.0.0.1:$port" --web-root "$site"
  fi
  log "the game: http://127.0.0.1:$port/ (no portal-server with --web-root here, so guests only; Ctrl+C stops it)"
  exec node tests/web/static_server.mjs "$site" --port "$port"
}

# Services the tests need (databases and the like) live in tools/test_env/*.sh. Each is sourced,
# may start its service and export variables, and adds its stop command to test_env_cleanup.
test_env_cleanup=()
stop_test_env() { for cmd in "${test_env_cleanup[@]}"; do eval "$cmd" || true; done; }
start_test_env() {
  trap stop_test_env EXIT
  for script in tools/test_env/*.sh; do
    [[ -e "$script" ]] || continue
    log "test environment: $script"
    # shellcheck source=/dev/null
    source "$script"
  done
}

case "$mode" in
  play)
    install_missing_packages
    build release
    exec build/release/app/chalice "$@"
    ;;
  test)
    install_missing_packages
    build asan
    # CI also compiles the optimised build: some warnings show only at -O3.
    if [[ "${CI:-}" == "true" ]]; then
      log "release build with warnings as errors"
      build release
    fi
    # The browser tests (tests/web) run on the built page; CHALICE_WEB_TESTS=0 leaves both out.
    if [[ "${CHALICE_WEB_TESTS:-1}" != "0" ]]; then
      ensure_npm
      build_web
      # The site names no build folder. On CI with ccache the commit is also built again from a clone
      # in another folder and the two sites compared byte for byte (about a minute with ccache).
      if [[ "${CI:-}" == "true" && "${CMAKE_CXX_COMPILER_LAUNCHER:-}" == *ccache* ]]; then
        tools/web/check_reproducible.sh
      else
        tools/web/check_reproducible.sh --paths-only
      fi
    fi
    start_test_env
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
    status=0
    ctest --preset asan -j "$jobs" "$@" || status=$?
    # CI also runs the release build's own tests (development-only pieces skip themselves there).
    # The browser tests drive the one web page, which the run above has covered.
    if [[ "${CI:-}" == "true" ]]; then
      log "release build's tests"
      ctest --preset release -j "$jobs" -E '^web_' "$@" || status=$?
    fi
    exit "$status"
    ;;
  bench)
    install_missing_packages
    build release
    if [[ "${CHALICE_WEB_TESTS:-1}" != "0" ]]; then
      ensure_npm
      build_web
    fi
    start_test_env
    for bench in build/release/benchmarks/*/*_bench build/release/benchmarks/*/*.sh; do
      [[ -x "$bench" ]] || continue
      log "benchmark: $bench"
      "$bench"
    done
    ;;
  web)
    install_missing_packages
    ensure_npm
    build_web
    if [[ ! -x build/release/server/portal-server ]]; then
      cmake --preset release >/dev/null
      cmake --build --preset release -j "$jobs" --target portal-server
    fi
    serve_web "$@"
    ;;
  *)
    echo "usage: $0 play|test|bench|web [options]" >&2
    exit 2
    ;;
esac
