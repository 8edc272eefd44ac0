#!/usr/bin/env bash
# Time from process start to the first drawn frame of the demo, headless. Target: under 200 ms.
# Headless frames are rasterised when read back, so each run saves the first frame as a screenshot;
# a second set of runs saves it twice, and the difference (the cost of one PNG save) is taken off.
# Prints medians of 20 runs each.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
chalice="${CHALICE:-$here/../../app/chalice}"
[[ -x "$chalice" ]] || { echo "startup_bench: $chalice not built" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'screenshot %s/a.png\nquit\n' "$work" > "$work/one_shot.txt"
printf 'screenshot %s/a.png\nscreenshot %s/b.png\nquit\n' "$work" "$work" > "$work/two_shots.txt"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
runs=20

median_of_runs() {
  local times=()
  for ((i = 0; i < runs; ++i)); do
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

one=$(median_of_runs "$chalice" --headless --data-dir "$work/data" --script "$work/one_shot.txt")
two=$(median_of_runs "$chalice" --headless --data-dir "$work/data" --script "$work/two_shots.txt")
bare=$(median_of_runs /bin/true)
awk -v one="$one" -v two="$two" -v bare="$bare" -v runs="$runs" 'BEGIN {
  save = two - one; if (save < 0) save = 0
  printf "startup to first drawn frame (headless demo): %.1f ms; target < 200 ms\n", (one - save) / 1000
  printf "  medians of %d runs: one screenshot %.1f ms, two screenshots %.1f ms, bare process start %.1f ms\n", runs, one / 1000, two / 1000, bare / 1000
}'
