#!/usr/bin/env bash
# Fast duels change only the timing: the same seeded autoplayed battle logs the same lines with
# and without them. Prints the median game time of a battle at both speeds; fails when the logs
# differ or the fast battles are not clearly shorter.
#
#   fast_duels.sh CHALICE CONTENT_DIR [BATTLES]
set -euo pipefail

chalice=${1:?path of chalice}
content=$(realpath "${2:?the built content folder}")
battles=${3:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A settings store (engine/store/key_value_file.hpp) holding the one setting.
store() {
    printf 'chalice-settings 1\n18 1\nchalice.fast_duels\n%s\nend 1\n' "$1"
}

play() {
    local speed=$1 seed=$2 out="$work/$1-$2"
    mkdir -p "$out/data"
    store "$([[ $speed == fast ]] && echo 1 || echo 0)" >"$out/data/settings"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$chalice" --headless --autoplay --data-dir "$out/data" \
        --content-dir "$content" --log "$out/log" --scene "3 Battle" --faction Hussites --seed "$seed" \
        --quit-on-scene "4 Summary" --max-seconds 600 >"$out/stdout" 2>&1
    # The press that moves a result on is the player's at normal speed and the game's own when fast.
    sed -E 's/^[^ ]+ \[/[/' "$out/log" | grep -v '^\[info\] TokenHandler eventStatus' |
        grep -v '^\[info\] Autoplay presses' >"$work/$speed-$seed.log"
    sed -nE 's/^chalice: ran ([0-9.]+) s of game time$/\1/p' "$out/stdout" >"$work/$speed-$seed.time"
}

failed=0
for seed in $(seq 1 "$battles"); do
    play normal "$seed"
    play fast "$seed"
    if ! grep -q 'Scene "4 Summary" loaded' "$work/normal-$seed.log"; then
        echo "seed $seed: the battle did not reach the Summary" >&2
        failed=1
    fi
    if ! diff -u "$work/normal-$seed.log" "$work/fast-$seed.log" >"$work/diff-$seed"; then
        echo "seed $seed: the logs differ with fast duels:" >&2
        head -20 "$work/diff-$seed" >&2
        failed=1
    fi
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
normal=$(cat "$work"/normal-*.time | median)
fast=$(cat "$work"/fast-*.time | median)
echo "fast duels: median battle of $battles, game time: normal ${normal} s, fast ${fast} s"
if ! awk -v n="$normal" -v f="$fast" 'BEGIN { exit !(f < 0.8 * n) }'; then
    echo "fast duels do not make the battle clearly shorter" >&2
    failed=1
fi
exit $failed
