#!/usr/bin/env python3
"""Balance figures of the authored cards, computed from the built definitions with the game's own
rules: heaps by rarity, the strength rule, morale -1/0/+1 each a third, the count-down duel, the
AI's answer (its strongest card against the opener's attack type), openers alternating from the AI.

Prints the figures and fails when one faction is simply stronger:
- duel win rates of the two factions, over every pair of heap entries, differ by more than 2 points;
- battle win rates when both sides play random cards differ by more than 3 points;
- the AI's win rate against a random player differs by faction by more than 3 points.
Battles are sampled with a fixed seed, so the figures are the same on every run.
"""

import argparse
import json
import os
import random
import sys

BATTLES = 40000
SIDES = ("Hussites", "Crusaders")


def load(content, rel):
    with open(os.path.join(content, rel), encoding="utf-8") as f:
        return json.load(f)


def heaps(content):
    cfg = load(content, "game_config.json")
    copies = {}
    for row in cfg["cardDistributionInHeap"]:
        copies[row["distribution"]] = row["amount"]
    heap = {s: [] for s in SIDES}
    cards = {s: [] for s in SIDES}
    for ref in cfg["cardDatabase"]:
        c = load(content, ref)
        cards[c["faction"]].append(c)
        heap[c["faction"]] += [c] * max(copies.get(c["distribution"], 0), 0)
    return cfg, cards, heap


def strength(card, other):
    return card["melee"] if other["attackType"] == "Melee" else card["rangedOrCavalry"]


def duel_odds(h, c):
    """(Hussite wins, draw, Crusader wins) of one duel, exactly, over the nine morale pairs."""
    a, b = strength(h, c), strength(c, h)
    w = dr = 0
    for m1 in (-1, 0, 1):
        for m2 in (-1, 0, 1):
            x, y = max(a + m1, 1), max(b + m2, 1)
            w += x > y
            dr += x == y
    return w / 9, dr / 9, (9 - w - dr) / 9


def duel_table(heap):
    tot = [0.0, 0.0, 0.0]
    by_type = {}
    for h in heap["Hussites"]:
        for c in heap["Crusaders"]:
            odds = duel_odds(h, c)
            key = (h["attackType"], c["attackType"])
            acc = by_type.setdefault(key, [0.0, 0.0, 0.0, 0])
            for i in range(3):
                tot[i] += odds[i]
                acc[i] += odds[i]
            acc[3] += 1
    n = len(heap["Hussites"]) * len(heap["Crusaders"])
    return [t / n for t in tot], {k: [v[0] / v[3], v[1] / v[3], v[2] / v[3]] for k, v in by_type.items()}


def deal(rng, heap, n):
    pool = list(heap)
    return [pool.pop(rng.randrange(len(pool))) for _ in range(n)]


def best_answer(hand, opener_card):
    best, best_s = 0, -1
    for i, c in enumerate(hand):
        s = strength(c, opener_card)
        if s > best_s:
            best, best_s = i, s
    return best


def battle(rng, heap, n, ai_side):
    """One battle; ai_side answers with its best card (None: both sides play at random). Returns the
    winner, or None for a draw."""
    hands = {s: deal(rng, heap[s], n) for s in SIDES}
    score = {s: 0 for s in SIDES}
    opener = ai_side or "Crusaders"
    for _ in range(n):
        answerer = "Hussites" if opener == "Crusaders" else "Crusaders"
        first = hands[opener].pop(rng.randrange(len(hands[opener])))
        hand = hands[answerer]
        i = best_answer(hand, first) if answerer == ai_side else rng.randrange(len(hand))
        second = hand.pop(i)
        h, c = (first, second) if opener == "Hussites" else (second, first)
        a = max(strength(h, c) + rng.randint(-1, 1), 1)
        b = max(strength(c, h) + rng.randint(-1, 1), 1)
        if a > b:
            score["Hussites"] += 1
        elif b > a:
            score["Crusaders"] += 1
        opener = answerer
    if score["Hussites"] == score["Crusaders"]:
        return None
    return max(SIDES, key=lambda s: score[s])


def battles(heap, n, ai_side, seed):
    rng = random.Random(seed)
    wins = {"Hussites": 0, "Crusaders": 0, None: 0}
    for _ in range(BATTLES):
        wins[battle(rng, heap, n, ai_side)] += 1
    return {k: v / BATTLES for k, v in wins.items()}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--content", required=True)
    args = ap.parse_args()
    cfg, cards, heap = heaps(args.content)
    n = cfg["cardsInHand"]
    faults = []

    print("cards (faction, name, attack type, melee / rangedOrCavalry, rarity):")
    for s in SIDES:
        for c in cards[s]:
            print(f"  {s:<9} {c['unitName']:<16} {c['attackType']:<15} {c['melee']} / {c['rangedOrCavalry']}  {c['distribution']}")
    for s in SIDES:
        h = heap[s]
        melee = sum(c["melee"] for c in h) / len(h)
        ranged = sum(c["rangedOrCavalry"] for c in h) / len(h)
        share = sum(c["attackType"] == "Melee" for c in h) / len(h)
        print(f"heap {s}: {len(h)} entries, mean melee {melee:.2f}, mean rangedOrCavalry {ranged:.2f}, "
              f"melee units {share:.0%}")

    (hw, dr, cw), by_type = duel_table(heap)
    print(f"duel, every pair of heap entries: Hussites {hw:.1%}, draw {dr:.1%}, Crusaders {cw:.1%}")
    for (ht, ct), (a, b, c) in sorted(by_type.items()):
        print(f"  Hussite {ht:<15} vs Crusader {ct:<15}: Hussites {a:.0%}, draw {b:.0%}, Crusaders {c:.0%}")
    if abs(hw - cw) > 0.02:
        faults.append(f"duel win rates differ by {abs(hw - cw):.1%}")

    rnd = battles(heap, n, None, 1)
    print(f"battle, both sides random: Hussites {rnd['Hussites']:.1%}, draw {rnd[None]:.1%}, "
          f"Crusaders {rnd['Crusaders']:.1%}  ({BATTLES} battles)")
    if abs(rnd["Hussites"] - rnd["Crusaders"]) > 0.03:
        faults.append(f"random battles differ by {abs(rnd['Hussites'] - rnd['Crusaders']):.1%}")

    ai = {}
    for side in SIDES:
        r = battles(heap, n, side, 2)
        other = "Crusaders" if side == "Hussites" else "Hussites"
        ai[side] = r[side]
        print(f"battle, AI leads the {side} against a random player: AI {r[side]:.1%}, draw {r[None]:.1%}, "
              f"player {r[other]:.1%}")
    if abs(ai["Hussites"] - ai["Crusaders"]) > 0.03:
        faults.append(f"the AI's win rate differs by faction by {abs(ai['Hussites'] - ai['Crusaders']):.1%}")

    for f in faults:
        print(f"balance: {f}")
    print("balance: even" if not faults else "balance: one faction is stronger")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
