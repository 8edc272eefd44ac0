#!/usr/bin/env bash
# Time from process start to the first drawn frame of the demo (headless): the script quits right
# after the first frame is drawn. Target: under 200 ms. Prints the median of 20 runs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
chalice="${CHALICE:-$here/../../app/chalice}"
[[ -x "$chalice" ]] || { echo "startup_bench: $chalice not built" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'quit\n' > "$work/first_frame.txt"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

runs=20
times=()
for ((i = 0; i < runs; ++i)); do
  start=$(date +%s%N)
  "$chalice" --headless --data-dir "$work/data" --script "$work/first_frame.txt" > /dev/null 2>&1
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000 )))
done
baseline=()
for ((i = 0; i < runs; ++i)); do
  start=$(date +%s%N)
  /bin/true
  end=$(date +%s%N)
  baseline+=($(( (end - start) / 1000 )))
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
first=$(median "${times[@]}")
bare=$(median "${baseline[@]}")
awk -v us="$first" -v bare="$bare" -v runs="$runs" 'BEGIN {
  printf "startup to first drawn frame (headless demo): median %.1f ms over %d runs (bare process start %.1f ms); target < 200 ms\n", us / 1000, runs, bare / 1000
}'
