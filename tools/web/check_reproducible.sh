#!/usr/bin/env bash
# Checks that the web build is reproducible: a clone of the checked-out commit, in another folder
# (of another length), builds a site byte for byte the same as this checkout's build/web/site, and
# no file of either site names the folder it was built in or the builder's home.
#   tools/web/check_reproducible.sh [--paths-only]   (after `cmake --build --preset web`)
# The clone shares the library cache (~/.cache/chalice-web), so only the game and the content are
# built twice. --paths-only skips the second build and checks this site for folder names only (what
# CI does on every run; the two-folder build takes as long as a web build). CHALICE_JOBS limits the jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
site="$root/build/web/site"
jobs="${CHALICE_JOBS:-$(nproc)}"
fail() { echo "reproducible web build: $*" >&2; exit 1; }

[[ -f "$site/index.html" ]] || fail "no site in $site: build it first (cmake --preset web && cmake --build --preset web)"

# No file of a site may name the folders it was built in or the builder's home.
named_folders() {
  local found status=0 folder
  for folder in "$@"; do
    [[ ${#folder} -gt 1 ]] || continue
    if found=$(grep -rlF --exclude='*.br' --exclude='*.gz' "$folder" "${sites[@]}"); then
      echo "reproducible web build: these files name the build machine's folder $folder:" >&2
      echo "$found" >&2
      status=1
    fi
  done
  return $status
}
if [[ "${1:-}" == "--paths-only" ]]; then
  sites=("$site")
  named_folders "$root" "$HOME" || exit 1
  echo "reproducible web build: no file of $site names $root or $HOME"
  exit 0
fi
if [[ -n "$(git -C "$root" status --porcelain)" ]]; then
  fail "the checkout has changes that are not committed; the clone builds the commit only"
fi

# Inside build/, so a CCACHE_BASEDIR that covers the checkout covers the clone as well.
work="$root/build/reproducible"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
clone="$work/another-folder/chalice"
git clone --quiet --no-hardlinks "$root" "$clone"
git -C "$clone" checkout --quiet "$(git -C "$root" rev-parse HEAD)"

echo "reproducible web build: building $(git -C "$root" rev-parse --short HEAD) again in $clone"
started=$(date +%s)
(cd "$clone" && NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null &&
   NODE_PATH=/usr/share/nodejs cmake --build --preset web -j "$jobs" >"$work/build.log" 2>&1) ||
  { tail -n 40 "$work/build.log" >&2; fail "the second build failed"; }
echo "reproducible web build: second build took $(( $(date +%s) - started )) s"

status=0
if ! diff -r --brief "$site" "$clone/build/web/site"; then
  echo "reproducible web build: the two sites differ (above)" >&2
  status=1
fi
sites=("$site" "$clone/build/web/site")
named_folders "$root" "$clone" "$HOME" || status=1
[[ $status -eq 0 ]] && echo "reproducible web build: both sites are identical ($(find "$site" -type f | wc -l) files)"
exit $status
