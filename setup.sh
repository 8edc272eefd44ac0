#!/usr/bin/env bash
# Sets up a Debian machine for Chalice, then plays, tests or benchmarks it.
#   ./setup.sh play [game options]   install what is missing, build (release) and start the game
#   ./setup.sh test                  install what is missing, build under ASan+UBSan and run every test
#                                    (with CI=true also build the release with warnings as errors)
#   ./setup.sh bench                 install what is missing, build (release) and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

mode="${1:-play}"
[[ $# -gt 0 ]] && shift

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
  cmake --build --preset "$preset" -j "$(nproc)"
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
    start_test_env
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
    ctest --preset asan -j "$(nproc)" "$@"
    ;;
  bench)
    install_missing_packages
    build release
    start_test_env
    for bench in build/release/benchmarks/*/*_bench build/release/benchmarks/*/*.sh; do
      [[ -x "$bench" ]] || continue
      log "benchmark: $bench"
      "$bench"
    done
    ;;
  *)
    echo "usage: $0 play|test|bench [options]" >&2
    exit 2
    ;;
esac
