#!/usr/bin/env python3
"""Writes every picture of the game as SVG and rasterises it to PNG with rsvg-convert.

The catalogue below maps each picture path (relative to the built content folder, without the
extension) to the function drawing it. Pictures laid out from the definitions (card text areas,
map stops, tutorial text area) read them from the content sources. Output is deterministic: no
clock, no unseeded randomness, numbers rounded.
"""

import sys

sys.dont_write_bytecode = True  # the build must not write into the source tree

import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess


sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cards  # noqa: E402
import battle_ui  # noqa: E402
import gamepad  # noqa: E402
import menus  # noqa: E402
import portal_overlay  # noqa: E402
import scenery  # noqa: E402


def key(picture_path):
    """'pictures/cards/x.png' -> 'cards/x': the picture's place under the built pictures folder."""
    assert picture_path.startswith("pictures/") and picture_path.endswith(".png"), picture_path
    return picture_path[len("pictures/"):-len(".png")]


def load(source, rel):
    with open(os.path.join(source, rel), encoding="utf-8") as f:
        return json.load(f)


def catalogue(source):
    """Picture path -> a function returning the SVG text."""
    config = load(source, "game_config.json")
    template = load(source, config["cardTemplate"])
    pics = {}
    cards_by_slug = {}
    for ref in config["cardDatabase"]:
        card = load(source, ref)
        cards_by_slug[os.path.basename(key(card["visualFront"]))] = card
        rel = key(card["visualFront"])
        slug = os.path.basename(rel)
        pics[rel] = (lambda c=card, s=slug: cards.card_face(c, template, s))
    visuals = load(source, config["visualDatabase"])
    for back in visuals["cardBacks"]:
        pics[key(back["visual"])] = (lambda b=back: cards.card_back(b["faction"], b["attackType"]))
    for ref in config["levelDatabase"]:
        level = load(source, ref)
        rel = key(level["backgroundVisual"])
        pics[rel] = (lambda r=rel: scenery.battle_background(os.path.basename(r)))
    pics.update(battle_ui.pictures())
    pics.update(gamepad.pictures())
    pics.update(portal_overlay.pictures())
    pics.update(scenery.pictures(load(source, "scenes/campaign.json"), source))
    pics.update(menus.pictures(load(source, "scenes/home.json"), cards_by_slug, template))
    return pics


def rasterise(rsvg, svg_path, png_path):
    os.makedirs(os.path.dirname(png_path), exist_ok=True)
    subprocess.run([rsvg, "--format=png", "-o", png_path, svg_path], check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--content-source", required=True)
    ap.add_argument("--svg-dir", required=True)
    ap.add_argument("--png-dir", required=True)
    ap.add_argument("--rsvg-convert", default="rsvg-convert")
    ap.add_argument("--stamp")
    ap.add_argument("--only", help="draw only pictures whose path contains this text")
    args = ap.parse_args()

    pics = catalogue(args.content_source)
    chosen = sorted(p for p in pics if not args.only or args.only in p)
    if not args.only:
        # start clean so a renamed picture leaves no stale file behind
        for folder in (args.svg_dir, args.png_dir):
            shutil.rmtree(folder, ignore_errors=True)
    jobs = []
    for rel in chosen:
        svg_path = os.path.join(args.svg_dir, rel + ".svg")
        os.makedirs(os.path.dirname(svg_path), exist_ok=True)
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(pics[rel]())
        jobs.append((svg_path, os.path.join(args.png_dir, rel + ".png")))
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for fut in [pool.submit(rasterise, args.rsvg_convert, s, p) for s, p in jobs]:
            fut.result()
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("\n".join(chosen) + "\n")
    print(f"pictures: {len(jobs)} written")


if __name__ == "__main__":
    main()
