#!/usr/bin/env bash
# Plays a fixed set of seeded autoplay runs and one balance run, and compares what they print with
# the files kept beside this script: the same seeds must give the same game.
#
#   battle_golden.sh check  CHALICE BALANCE CONTENT_DIR   compare with the kept files (the test)
#   battle_golden.sh record CHALICE BALANCE CONTENT_DIR   write the kept files anew
#
# A change that alters the battle on purpose records anew in the same commit and says why there
# (`cmake --build --preset release --target record_golden_logs` does the recording).
#
# Log lines keep their level and text; the wall-clock timestamp in front is dropped. The balance
# figures drop their speed line and the content folder's path.
set -euo pipefail

mode=${1:?check or record}
chalice=${2:?path of chalice}
balance=${3:?path of balance}
content=$(realpath "${4:?the built content folder}")
here=$(cd "$(dirname "$0")" && pwd)
kept="$here/logs"
jobs=${CHALICE_GOLDEN_JOBS:-4}

case "$mode" in
check | record) ;;
*)
    echo "battle_golden.sh: unknown mode '$mode' (check or record)" >&2
    exit 2
    ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | arguments. Single battles go on to the Home menu so that the Summary logs the winner.
# Campaigns run from the first scene for a span of game time (the clock is virtual) that takes
# each seed through one whole campaign; the seeds are ones whose first campaign is won early.
runs() {
    for seed in $(seq 1 22); do
        for faction in Hussites Crusaders; do
            echo "battle-$faction-$seed|--scene|3 Battle|--faction|$faction|--seed|$seed|--quit-on-scene|1 Home|--max-seconds|400"
        done
    done
    for run in Hussites:4:900 Hussites:5:1100 Hussites:2:1100 Crusaders:1:1000 Crusaders:5:1100 Crusaders:4:1200; do
        IFS=: read -r faction seed seconds <<<"$run"
        echo "campaign-$faction-$seed|--faction|$faction|--seed|$seed|--max-seconds|$seconds"
    done
}

play() {
    local line=$1
    IFS='|' read -r -a fields <<<"$line"
    local name=${fields[0]}
    local out="$work/$name"
    mkdir -p "$out/data"
    if ! SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$chalice" --headless --autoplay --data-dir "$out/data" \
        --content-dir "$content" --log "$out/log" "${fields[@]:1}" >"$out/stdout" 2>&1; then
        echo "$name: chalice failed:" >&2
        tail -5 "$out/stdout" >&2
        return 1
    fi
    # The portal's reply (there is no portal here) and the map's wait for a save to reach the disk
    # take wall-clock time, so how many frames they last varies: their lines are left out, and a
    # campaign ends where its first campaign is won.
    sed -E 's/^[^ ]+ \[/[/' "$out/log" | grep -v '^\[info\] TokenHandler eventStatus' |
        awk '!(/^\[info\] Autoplay presses / && $0 == last) { print } { last = $0 }' |
        awk -v campaign="$([[ $name == campaign-* ]] && echo 1)" '{ print } campaign && /1 campaigns won/ { exit }' \
            >"$work/$name.log"
}
export -f play
export work chalice content

runs | xargs -d '\n' -P "$jobs" -I{} bash -c 'play "$@"' _ {}

"$balance" --content-dir "$content" --battles 20000 --seed 7 --duels-per-card 2000 |
    grep -v '^speed:' | sed -E 's/^(balance: seed [0-9]+), content .*/\1/' >"$work/balance.txt"

names=$(runs | cut -d'|' -f1)
if [[ $mode == record ]]; then
    for name in $names; do
        if [[ $name == campaign-* ]] && ! grep -q "1 campaigns won" "$work/$name.log"; then
            echo "$name does not get through a whole campaign: give it more seconds" >&2
            exit 1
        fi
    done
    rm -rf "$kept"
    mkdir -p "$kept"
    for name in $names; do cp "$work/$name.log" "$kept/"; done
    cp "$work/balance.txt" "$kept/"
    echo "recorded $(echo "$names" | wc -l) runs and the balance figures in $kept"
    exit 0
fi

failed=0
for file in $(for name in $names; do echo "$name.log"; done) balance.txt; do
    if [[ ! -f $kept/$file ]]; then
        echo "no kept file $file: record first" >&2
        failed=1
    elif ! diff -u "$kept/$file" "$work/$file" >"$work/diff" 2>&1; then
        echo "$file differs from the kept one:" >&2
        head -40 "$work/diff" >&2
        failed=1
    fi
done
[[ $failed == 0 ]] && echo "all runs as kept"
exit $failed
