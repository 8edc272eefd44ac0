#!/usr/bin/env python3
"""Tunes the card strengths and the levels' tables for the computer's heap with the balance tool.

cards:  hill-climbs melee / rangedOrCavalry (1..6, attack type and rarity kept) towards factions within
        a point of each other and every card's duel win rate inside its band, with as few changes as it can.
levels: for each campaign level, picks the computer's rarity table whose win rate is nearest the
        campaign's curve (about 65 % on the first level down to about 45 % on the last).
Edits the source files under content/ in place; rebuild the content and run `balance --check` after.
"""

import argparse
import itertools
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

RARITIES = ("Common", "Uncommon", "Rare")
DEFAULT_TABLE = {"Common": 4, "Uncommon": 2, "Rare": 1}


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def save(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(doc, indent=2, ensure_ascii=False) + "\n")


class Tool:
    def __init__(self, binary, built):
        self.binary = binary
        self.dir = tempfile.mkdtemp(prefix="balance_tune_")
        self.content = os.path.join(self.dir, "content")
        shutil.copytree(built, self.content)

    def write(self, rel, doc):
        save(os.path.join(self.content, rel), doc)

    def run(self, *args):
        out = subprocess.run([self.binary, "--content-dir", self.content, *args], check=True,
                             capture_output=True, text=True).stdout
        factions = {m[0]: float(m[1]) for m in re.findall(r"^  (Hussites|Crusaders)\s+\d+\s+([\d.]+) %", out, re.M)}
        levels = {int(m[0]): float(m[1]) for m in re.findall(r"^  (\d+) \S+\s+\d+\s+\d+\s+([\d.]+) %", out, re.M)}
        duels = {}
        section = out.split("other heap (no spell)")[-1]
        for m in re.findall(r"^  (?:Hussites|Crusaders)\s+(.+?)\s+(Common|Uncommon|Rare)\s+([\d.]+) %", section, re.M):
            duels[m[0]] = (m[1], float(m[2]))
        return factions, levels, duels


def card_cost(factions, duels, changes):
    gap = abs(factions["Hussites"] - factions["Crusaders"])
    cost = max(0.0, gap - 0.5) * 3
    for rarity, rate in duels.values():
        high = 77 if rarity == "Rare" else 67
        cost += max(0.0, 33 - rate) + max(0.0, rate - high)
    return cost + 0.15 * changes


def tune_cards(tool, source, cfg, steps, rng):
    refs = cfg["cardDatabase"]
    cards = {ref: load(os.path.join(source, ref)) for ref in refs}
    original = {ref: (c["melee"], c["rangedOrCavalry"]) for ref, c in cards.items()}
    for ref in refs:  # a strength below 1 never fights
        for key in ("melee", "rangedOrCavalry"):
            cards[ref][key] = min(max(cards[ref][key], 1), 6)
        tool.write(ref, cards[ref])

    def changes():
        return sum(abs(cards[r]["melee"] - original[r][0]) + abs(cards[r]["rangedOrCavalry"] - original[r][1])
                   for r in refs)

    args = ("--battles", "40000", "--duels-per-card", "6000", "--seed", "11")
    best = card_cost(*tool.run(*args)[::2], changes())
    for step in range(steps):
        # One change, or two at once to step over a change that alone upsets the factions.
        moves = []
        for _ in range(rng.choice((1, 2))):
            ref = rng.choice(refs)
            key = rng.choice(("melee", "rangedOrCavalry"))
            new = cards[ref][key] + rng.choice((-1, 1))
            if 1 <= new <= 6:
                moves.append((ref, key, cards[ref][key], new))
                cards[ref][key] = new
                tool.write(ref, cards[ref])
        if not moves:
            continue
        cost = card_cost(*tool.run(*args)[::2], changes())
        if cost <= best:
            best = cost
            told = ", ".join(f"{cards[r]['unitName']} {k} {o} -> {n}" for r, k, o, n in moves)
            print(f"step {step}: {told}, cost {cost:.2f}", flush=True)
        else:
            for ref, key, old, _ in reversed(moves):
                cards[ref][key] = old
                tool.write(ref, cards[ref])
    for ref in refs:
        save(os.path.join(source, ref), cards[ref])


def tune_levels(tool, source, cfg, battles):
    refs = cfg["levelDatabase"]
    first, last = 1, len(refs) - 1
    for k in range(first, last + 1):
        target = 65 - 20 * (k - first) / max(last - first, 1)
        level = load(os.path.join(source, refs[k]))
        best = None
        for amounts in itertools.product(range(0, 5), repeat=3):
            table = dict(zip(RARITIES, amounts))
            if 4 * table["Common"] + 3 * table["Uncommon"] + 2 * table["Rare"] < cfg["cardsInHand"]:
                continue
            level["aiCardDistributionInHeap"] = [{"distribution": r, "amount": table[r]} for r in RARITIES]
            tool.write(refs[k], level)
            rate = tool.run("--level", str(k), "--battles", str(battles), "--duels-per-card", "1", "--seed", "5")[1][k]
            distance = abs(rate - target) + 0.05 * sum(abs(table[r] - DEFAULT_TABLE[r]) for r in RARITIES)
            if best is None or distance < best[0]:
                best = (distance, table, rate)
        level["aiCardDistributionInHeap"] = [{"distribution": r, "amount": best[1][r]} for r in RARITIES]
        tool.write(refs[k], level)
        save(os.path.join(source, refs[k]), level)
        print(f"level {k}: target {target:.1f} %, table {best[1]}, {best[2]:.1f} %", flush=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("what", choices=("cards", "levels"))
    ap.add_argument("--balance", required=True, help="the built balance tool")
    ap.add_argument("--built", required=True, help="the built content folder")
    ap.add_argument("--source", required=True, help="the content source folder, edited in place")
    ap.add_argument("--steps", type=int, default=400)
    ap.add_argument("--battles", type=int, default=12000)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    tool = Tool(args.balance, args.built)
    cfg = load(os.path.join(args.source, "game_config.json"))
    try:
        # Start from the source's cards and levels, not what was last built.
        for ref in cfg["cardDatabase"] + cfg["levelDatabase"]:
            tool.write(ref, load(os.path.join(args.source, ref)))
        if args.what == "cards":
            tune_cards(tool, args.source, cfg, args.steps, random.Random(args.seed))
        else:
            tune_levels(tool, args.source, cfg, args.battles)
    finally:
        shutil.rmtree(tool.dir)
    return 0


if __name__ == "__main__":
    sys.exit(main())
