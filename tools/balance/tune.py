#!/usr/bin/env python3
"""Tunes the card strengths and the levels' tables for the computer's heap with the balance tool.

cards:  anneals melee / rangedOrCavalry (1..6, attack type and rarity kept) towards factions within
        a point of each other and every card's duel win rate inside its band, with as few changes as it can.
levels: for each campaign level, searches the computer's and the player's rarity tables for the win
        rate nearest the campaign's curve (65 % on the first level falling evenly to 45 % on the
        last), with the factions near each other and as few changes from the configuration as it can.
Edits the source files under content/ in place; rebuild the content and run `balance --check` after.
"""

import argparse
import concurrent.futures
import itertools
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

RARITIES = ("Common", "Uncommon", "Rare")
TABLES = ("aiCardDistributionInHeap", "playerCardDistributionInHeap")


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


# Rarer cards are meant to be stronger, evenly for both factions, so that a level's tables can make
# it harder or easier for either side alike.
HUSSITE_UNITS = set()
RARITY_AIM = {"Common": 40, "Uncommon": 52, "Rare": 64}


def card_cost(factions, duels, changes):
    gap = abs(factions["Hussites"] - factions["Crusaders"])
    cost = max(0.0, gap - 0.5) * 3
    by_rarity = {}
    for name, (rarity, rate) in duels.items():
        high = 77 if rarity == "Rare" else 67
        cost += max(0.0, 33 - rate) + max(0.0, rate - high) + 0.1 * abs(rate - RARITY_AIM[rarity])
        by_rarity.setdefault(rarity, {}).setdefault(name in HUSSITE_UNITS, []).append(rate)
    for sides in by_rarity.values():
        if len(sides) == 2:
            means = [sum(rates) / len(rates) for rates in sides.values()]
            cost += 0.3 * abs(means[0] - means[1])
    return cost + 0.1 * changes


def tune_cards(tool, source, cfg, steps, rng):
    refs = cfg["cardDatabase"]
    cards = {ref: load(os.path.join(source, ref)) for ref in refs}
    HUSSITE_UNITS.update(c["unitName"] for c in cards.values() if c["faction"] == "Hussites")
    # Cards are tuned under the configuration's table on every level (the spells still as the
    # campaign gives them); the levels' own tables are tuned after, on these cards.
    for ref in cfg["levelDatabase"]:
        level = load(os.path.join(source, ref))
        for t in TABLES:
            level.pop(t, None)
        tool.write(ref, level)
    original = {ref: (c["melee"], c["rangedOrCavalry"]) for ref, c in cards.items()}
    for ref in refs:  # a strength below 1 never fights
        for key in ("melee", "rangedOrCavalry"):
            cards[ref][key] = min(max(cards[ref][key], 1), 6)
        tool.write(ref, cards[ref])

    def changes():
        return sum(abs(cards[r]["melee"] - original[r][0]) + abs(cards[r]["rangedOrCavalry"] - original[r][1])
                   for r in refs)

    args = ("--battles", "40000", "--duels-per-card", "6000", "--seed", "11")
    cost = card_cost(*tool.run(*args)[::2], changes())
    best = (cost, {r: dict(cards[r]) for r in refs})
    for step in range(steps):
        # Simulated annealing: a worse state is kept now and then early on, so that a change which
        # alone upsets the factions can be answered by the next one.
        temperature = 2.0 * (1 - step / steps) + 0.05
        # One change, two at once, or a point moved between a card's two strengths (with or without
        # one more change elsewhere).
        moves = []
        kind = rng.choice(("one", "two", "shift", "shift+one"))
        steps_of = []
        if kind.startswith("shift"):
            ref = rng.choice(refs)
            up, down = rng.sample(("melee", "rangedOrCavalry"), 2)
            steps_of += [(ref, up, 1), (ref, down, -1)]
        for _ in range({"one": 1, "two": 2, "shift": 0, "shift+one": 1}[kind]):
            steps_of.append((rng.choice(refs), rng.choice(("melee", "rangedOrCavalry")), rng.choice((-1, 1))))
        for ref, key, delta in steps_of:
            new = cards[ref][key] + delta
            if 1 <= new <= 6:
                moves.append((ref, key, cards[ref][key], new))
                cards[ref][key] = new
                tool.write(ref, cards[ref])
        if not moves:
            continue
        new_cost = card_cost(*tool.run(*args)[::2], changes())
        if new_cost <= cost or rng.random() < math.exp((cost - new_cost) / temperature):
            cost = new_cost
            told = ", ".join(f"{cards[r]['unitName']} {k} {o} -> {n}" for r, k, o, n in moves)
            print(f"step {step}: {told}, cost {cost:.2f}", flush=True)
            if cost < best[0]:
                best = (cost, {r: dict(cards[r]) for r in refs})
        else:
            for ref, key, old, _ in reversed(moves):
                cards[ref][key] = old
                tool.write(ref, cards[ref])
    print(f"best cost {best[0]:.2f}", flush=True)
    cards = best[1]
    for ref in refs:
        save(os.path.join(source, ref), cards[ref])


def curve_target(k, first, last):
    return 65 - 20 * (k - first) / max(last - first, 1)


def tune_level(tool, source, cfg, k, battles):
    """Coordinate descent over the level's two tables (the computer's and the player's): each round
    tries every amount one up or down and keeps the best, until nothing is nearer the curve."""
    refs = cfg["levelDatabase"]
    level = load(os.path.join(source, refs[k]))
    default = {row["distribution"]: row["amount"] for row in cfg["cardDistributionInHeap"]}
    counts = {}  # (faction, rarity) -> cards
    for ref in cfg["cardDatabase"]:
        card = load(os.path.join(source, ref))
        counts[(card["faction"], card["distribution"])] = counts.get((card["faction"], card["distribution"]), 0) + 1
    factions = {f for f, _ in counts}
    target = curve_target(k, 1, len(refs) - 1)

    def fills_hands(table):
        return all(sum(table[r] * counts.get((f, r), 0) for r in RARITIES) >= cfg["cardsInHand"] for f in factions)

    def key(state):
        return tuple(state[t][r] for t in TABLES for r in RARITIES)

    seen = {}

    def cost(state):
        if key(state) not in seen:
            for t in TABLES:
                if state[t] == default:
                    level.pop(t, None)
                else:
                    level[t] = [{"distribution": r, "amount": state[t][r]} for r in RARITIES]
            tool.write(refs[k], level)
            by_faction, levels, _ = tool.run("--level", str(k), "--battles", str(battles), "--duels-per-card", "1",
                                             "--seed", "5")
            rate = levels[k]
            gap = abs(by_faction["Hussites"] - by_faction["Crusaders"])
            changes = sum(abs(state[t][r] - default[r]) for t in TABLES for r in RARITIES)
            seen[key(state)] = (abs(rate - target) + 0.25 * gap + 0.05 * changes, rate, gap)
        return seen[key(state)]

    # From the configuration, from the level's present tables and from a few far corners (one
    # rarity only on either side), since a descent stops at the first table it cannot better.
    corners = [dict(default), {"Common": 4, "Uncommon": 0, "Rare": 0}, {"Common": 0, "Uncommon": 3, "Rare": 0},
               {"Common": 0, "Uncommon": 0, "Rare": 4}]
    starts = [{TABLES[0]: dict(a), TABLES[1]: dict(p)} for a in corners for p in corners]
    if any(t in level for t in TABLES):
        starts.append({t: {**default, **{row["distribution"]: row["amount"] for row in level.get(t, [])}}
                       for t in TABLES})
    best = None
    for state in starts:
        current = cost(state)
        while True:
            neighbours = []
            for t in TABLES:
                for r in RARITIES:
                    for delta in (-1, 1):
                        amount = state[t][r] + delta
                        if 0 <= amount <= 6:
                            moved = {u: dict(state[u]) for u in TABLES}
                            moved[t][r] = amount
                            if fills_hands(moved[t]):
                                neighbours.append(moved)
            scored = sorted(((cost(n), i, n) for i, n in enumerate(neighbours)), key=lambda x: (x[0][0], x[1]))
            if not scored or scored[0][0][0] >= current[0]:
                break
            current, _, state = scored[0]
        if best is None or current[0] < best[0][0]:
            best = (current, state)
    (_, rate, gap), state = best
    for t in TABLES:
        if state[t] == default:
            level.pop(t, None)
        else:
            level[t] = [{"distribution": r, "amount": state[t][r]} for r in RARITIES]
    save(os.path.join(source, refs[k]), level)
    tables = ", ".join(f"{t} {state[t]}" for t in TABLES if state[t] != default) or "the configuration's"
    return f"level {k}: target {target:.1f} %, {rate:.1f} % (factions {gap:.1f} apart), {tables}"


def tune_levels(tool, source, cfg, battles, jobs):
    # Each level is measured alone, so levels are tuned side by side, each in its own content copy.
    refs = cfg["levelDatabase"]
    tools = [tool] + [Tool(tool.binary, tool.content) for _ in range(jobs - 1)]
    free = list(tools)

    def one(k):
        own = free.pop()
        try:
            return tune_level(own, source, cfg, k, battles)
        finally:
            free.append(own)

    try:
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for line in pool.map(one, range(1, len(refs))):
                print(line, flush=True)
    finally:
        for other in tools[1:]:
            shutil.rmtree(other.dir)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("what", choices=("cards", "levels"))
    ap.add_argument("--balance", required=True, help="the built balance tool")
    ap.add_argument("--built", required=True, help="the built content folder")
    ap.add_argument("--source", required=True, help="the content source folder, edited in place")
    ap.add_argument("--steps", type=int, default=400)
    ap.add_argument("--battles", type=int, default=20000)
    ap.add_argument("--jobs", type=int, default=4, help="levels tuned side by side")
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
            tune_levels(tool, args.source, cfg, args.battles, args.jobs)
    finally:
        shutil.rmtree(tool.dir)
    return 0


if __name__ == "__main__":
    sys.exit(main())
