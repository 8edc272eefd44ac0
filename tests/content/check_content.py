#!/usr/bin/env python3
"""Checks a built content folder: every file against its JSON Schema, every reference, and the
rules the game relies on. Prints one line per fault, "<file>: <field>: <what is wrong>", and exits
with 1 when there is any.

    check_content.py --content build/dev/content --schemas content/schemas
"""

import argparse
import fnmatch
import json
import os
import struct
import sys

import jsonschema

SCHEMA_BASE = "https://schemas.chalice.invalid/content/"

# Which schema each content file follows, by its place in the folder.
FILE_KINDS = [
    ("game_config.json", "game_config"),
    ("progress_sync.json", "progress_sync"),
    ("visual_database.json", "visual_database"),
    ("sound_database.json", "sound_database"),
    ("music_tracklist.json", "music_tracklist"),
    ("card_template.json", "card_template"),
    ("portal_deployment.json", "portal_deployment"),
    ("cards/*.json", "card"),
    ("spells/*.json", "spell"),
    ("levels/*.json", "level"),
    ("scenes/startup.json", "scene_startup"),
    ("scenes/home.json", "scene_home"),
    ("scenes/campaign.json", "scene_campaign"),
    ("scenes/battle.json", "scene_battle"),
    ("scenes/summary.json", "scene_summary"),
    ("scenes/game_menu.json", "object_hierarchy"),
    ("scenes/demo.json", "object_hierarchy"),
    ("scenes/gamepad.json", "object_hierarchy"),
    ("scenes/portal_host.json", "portal_host"),
    ("scenes/portal_host_web.json", "portal_host"),
    ("scenes/settings_overlay.json", "object_hierarchy"),
    ("scenes/safe_frame.json", "object_hierarchy"),
    ("scenes/jingle.json", "object_hierarchy"),
]
ROOTS = ["game_config.json", "portal_deployment.json", "scenes/startup.json", "scenes/home.json",
         "scenes/campaign.json", "scenes/battle.json", "scenes/summary.json", "scenes/demo.json",
         "scenes/gamepad.json", "scenes/portal_host.json", "scenes/portal_host_web.json",
         "scenes/settings_overlay.json", "scenes/game_menu.json",
         "scenes/safe_frame.json", "scenes/jingle.json"]
# What CMake keeps in a build folder and the review sheet: not content.
NOT_CONTENT = {"CMakeFiles", "cmake_install.cmake", "CTestTestfile.cmake", "Makefile", "contact_sheet.png"}

SPELL_COUNT = 4
SIDES = ("Hussites", "Crusaders")
FRAME_HALF = (8.0, 4.5)
FULL_FRAME = (1920, 1080)


def components_of(doc, kind, path=("objects",), objects=None):
    """(JSON path, component) of every component of a type (None: all) in an object hierarchy."""
    found = []
    for i, obj in enumerate(doc["objects"] if objects is None else objects):
        here = path + (i,)
        for k, comp in enumerate(obj.get("components", [])):
            if kind is None or comp.get("type") == kind:
                found.append((here + ("components", k), comp))
        found += components_of(doc, kind, here + ("children",), obj.get("children", []))
    return found


def kind_of(rel):
    for pattern, kind in FILE_KINDS:
        if fnmatch.fnmatchcase(rel, pattern) and rel.count("/") == pattern.count("/"):
            return kind
    return None


def field(path):
    """A JSON path as people write it: cardDatabase[3].visual"""
    out = ""
    for p in path:
        out += f"[{p}]" if isinstance(p, int) else (f".{p}" if out else str(p))
    return out or "(whole file)"


def png_size(full):
    with open(full, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


class Checker:
    def __init__(self, content, schemas):
        self.content = content
        self.errors = []
        self.docs = {}  # files that passed their schema
        self.raw = {}  # every file that parsed, for following references
        self.store = {}
        for name in os.listdir(schemas):
            if name.endswith(".schema.json"):
                with open(os.path.join(schemas, name), encoding="utf-8") as f:
                    schema = json.load(f)
                self.store[schema["$id"]] = schema

    def fail(self, rel, fld, message):
        self.errors.append(f"{rel}: {fld}: {message}")

    def validator(self, kind, schema=None):
        schema = schema or self.store[SCHEMA_BASE + kind + ".schema.json"]
        try:  # jsonschema 4.18 and later resolve through a registry
            from referencing import Registry, Resource
            registry = Registry().with_resources([(k, Resource.from_contents(v)) for k, v in self.store.items()])
            return jsonschema.Draft202012Validator(schema, registry=registry)
        except ImportError:
            resolver = jsonschema.RefResolver(base_uri=schema.get("$id", SCHEMA_BASE), referrer=schema, store=self.store)
            return jsonschema.Draft202012Validator(schema, resolver=resolver)

    # --- files ---

    def content_files(self):
        for root, dirs, files in os.walk(self.content):
            dirs[:] = sorted(x for x in dirs if x not in NOT_CONTENT)
            for name in sorted(files):
                if name not in NOT_CONTENT:
                    yield os.path.relpath(os.path.join(root, name), self.content).replace(os.sep, "/")

    def load_all(self):
        for rel in self.content_files():
            if not rel.endswith(".json"):
                continue
            kind = kind_of(rel)
            if kind is None:
                self.fail(rel, "(whole file)", "not a known kind of content file")
                continue
            try:
                with open(os.path.join(self.content, rel), encoding="utf-8") as f:
                    doc = json.load(f)
            except (json.JSONDecodeError, UnicodeDecodeError) as e:
                self.fail(rel, "(whole file)", f"malformed JSON: {e}")
                continue
            self.raw[rel] = doc
            errors = sorted(self.validator(kind).iter_errors(doc), key=lambda e: list(map(str, e.absolute_path)))
            for e in errors:
                self.schema_error(rel, e)
            if not errors:
                self.docs[rel] = doc

    def schema_error(self, rel, e):
        path = list(e.absolute_path)
        if e.validator == "required":
            present = e.instance if isinstance(e.instance, dict) else {}
            for name in e.validator_value:
                if name not in present:
                    self.fail(rel, field(path + [name]), "missing")
        elif e.validator == "additionalProperties":
            allowed = set(e.schema.get("properties", {}))
            for name in sorted(set(e.instance) - allowed):
                self.fail(rel, field(path + [name]), "unknown field")
        else:
            self.fail(rel, field(path), e.message)

    # --- references ---

    def walk(self, value, path=()):
        if isinstance(value, dict):
            for k, v in value.items():
                yield from self.walk(v, path + (k,))
        elif isinstance(value, list):
            for i, v in enumerate(value):
                yield from self.walk(v, path + (i,))
        else:
            yield path, value

    def check_references(self):
        referenced_pictures = set()
        reached = set()
        pending = [r for r in ROOTS]
        for r in ROOTS:
            if not os.path.exists(os.path.join(self.content, r)):
                self.fail(r, "(whole file)", "missing: every content folder needs it")
        while pending:
            rel = pending.pop()
            if rel in reached:
                continue
            reached.add(rel)
            doc = self.raw.get(rel)
            if doc is None:
                continue
            for path, value in self.walk(doc):
                if not isinstance(value, str):
                    continue
                full = os.path.join(self.content, value)
                if value.startswith("pictures/"):
                    referenced_pictures.add(value)
                    if not os.path.isfile(full):
                        self.fail(rel, field(path), f"picture {value} is not in the built content")
                    elif png_size(full) is None:
                        self.fail(rel, field(path), f"picture {value} is not a PNG file")
                elif value.startswith(("sounds/", "music/")):
                    if not os.path.isfile(full):
                        self.fail(rel, field(path), f"sound {value} is not in the built content")
                    else:
                        with open(full, "rb") as f:
                            if f.read(4) != b"OggS":
                                self.fail(rel, field(path), f"sound {value} is not an Ogg file")
                elif value.endswith(".json"):
                    if not os.path.isfile(full):
                        self.fail(rel, field(path), f"{value} does not exist")
                    else:
                        pending.append(value)
        for rel in self.content_files():
            if rel.endswith(".json") and rel not in reached and kind_of(rel):
                self.fail(rel, "(whole file)", "not referenced from game_config.json or a scene file")
            if rel.startswith("pictures/") and rel not in referenced_pictures:
                self.fail(rel, "(whole file)", "picture not referenced by any content file")

    # --- rules the game relies on ---

    def check_rules(self):
        cfg = self.docs.get("game_config.json")
        if cfg is None:
            return
        cards = [(ref, self.docs.get(ref)) for ref in cfg["cardDatabase"]]
        levels = [(ref, self.docs.get(ref)) for ref in cfg["levelDatabase"]]
        self.check_levels(levels)
        self.check_cards(cfg, cards)
        self.check_card_backs(cards)
        self.check_pictures(cards)
        self.check_spells()
        self.check_scenes(levels)

    def check_levels(self, levels):
        for k, (ref, level) in enumerate(levels):
            if level is None:
                continue
            if level["levelIndex"] != k:
                self.fail(ref, "levelIndex", f"is {level['levelIndex']} but the level is entry {k} of "
                                             "game_config.json levelDatabase")
            if k == 0 and level["unlocksSpell"]:
                self.fail(ref, "unlocksSpell", "the Skirmish level (entry 0) cannot grant a spell")
        refs = [r for r, _ in levels]
        for r in sorted(set(x for x in refs if refs.count(x) > 1)):
            self.fail("game_config.json", "levelDatabase", f"{r} is listed more than once")
        granting = sum(1 for _, lv in levels[1:] if lv and lv["unlocksSpell"])
        if granting < SPELL_COUNT:
            self.fail("game_config.json", "levelDatabase", f"only {granting} campaign levels grant a spell; "
                                                           f"{SPELL_COUNT} are needed so every spell can be won")

    def check_cards(self, cfg, cards):
        refs = [r for r, _ in cards]
        for r in sorted(set(x for x in refs if refs.count(x) > 1)):
            self.fail("game_config.json", "cardDatabase", f"{r} is listed more than once")
        copies = {}
        for row in cfg["cardDistributionInHeap"]:  # the last row of a rarity wins, as the dealer reads it
            copies[row["distribution"]] = row["amount"]
        heap = {side: 0 for side in SIDES}
        names = {}
        for ref, card in cards:
            if card is None:
                continue
            n = copies.get(card["distribution"], 0)
            if n < 1:
                self.fail(ref, "distribution", f"{card['distribution']} puts no copies into the heap "
                                               "(cardDistributionInHeap), so the card is never dealt")
            heap[card["faction"]] += max(n, 0)
            key = (card["faction"], card["unitName"])
            if key in names:
                self.fail(ref, "unitName", f"{card['unitName']} is also the name of {names[key]}")
            names[key] = ref
        for side in SIDES:
            if heap[side] < cfg["cardsInHand"]:
                self.fail("game_config.json", "cardsInHand", f"{cfg['cardsInHand']} cards per hand, but the {side} "
                                                             f"heap holds only {heap[side]}")
        self.check_level_heaps(cfg, cards)

    def check_level_heaps(self, cfg, cards):
        for k, ref in enumerate(cfg["levelDatabase"]):
            level = self.docs.get(ref)
            if level is None:
                continue
            for field in ("aiCardDistributionInHeap", "playerCardDistributionInHeap"):
                if field not in level:
                    continue
                if k == 0:
                    self.fail(ref, field, "the Skirmish level (entry 0) deals both sides alike")
                copies = {row["distribution"]: row["amount"] for row in level[field]}
                for side in SIDES:
                    heap = sum(max(copies.get(c["distribution"], 0), 0)
                               for _, c in cards if c and c["faction"] == side)
                    if heap < cfg["cardsInHand"]:
                        self.fail(ref, field, f"the {side} heap holds only {heap}, fewer than "
                                              f"cardsInHand ({cfg['cardsInHand']})")

    def check_card_backs(self, cards):
        vis = self.docs.get("visual_database.json")
        if vis is None:
            return
        seen = {}
        for i, back in enumerate(vis["cardBacks"]):
            label = f"{back['faction']} - {back['attackType']}"
            if back["inspectorLabel"] != label:
                self.fail("visual_database.json", f"cardBacks[{i}].inspectorLabel", f"should be \"{label}\"")
            key = (back["faction"], back["attackType"])
            if key in seen:
                self.fail("visual_database.json", f"cardBacks[{i}]", f"{label} again: entry {seen[key]} is always used")
            seen.setdefault(key, i)
        for ref, card in cards:
            if card and (card["faction"], card["attackType"]) not in seen:
                self.fail(ref, "attackType", f"no card back for {card['faction']} - {card['attackType']} "
                                             "in visual_database.json cardBacks")

    def check_pictures(self, cards):
        tpl = self.docs.get("card_template.json")
        if tpl is None:
            return
        ppu = tpl["pixelsPerUnit"]
        card_px = (round(tpl["size"][0] * ppu), round(tpl["size"][1] * ppu))
        expect = []
        for ref, card in cards:
            if card:
                expect.append((ref, "visualFront", card["visualFront"], card_px))
        vis = self.docs.get("visual_database.json")
        if vis:
            for i, back in enumerate(vis["cardBacks"]):
                expect.append(("visual_database.json", f"cardBacks[{i}].visual", back["visual"], card_px))
            for k in vis:
                if k.startswith("bg"):
                    expect.append(("visual_database.json", k, vis[k], FULL_FRAME))
        for ref in self.docs.get("game_config.json", {}).get("levelDatabase", []):
            level = self.docs.get(ref)
            if level:
                expect.append((ref, "backgroundVisual", level["backgroundVisual"], FULL_FRAME))
        for rel, fld, pic, size in expect:
            full = os.path.join(self.content, pic)
            got = png_size(full) if os.path.isfile(full) else None
            if got is not None and tuple(got) != size:
                self.fail(rel, fld, f"{pic} is {got[0]}x{got[1]} pixels, expected {size[0]}x{size[1]}")

    def check_spells(self):
        spells = {rel: doc for rel, doc in self.docs.items() if kind_of(rel) == "spell"}
        by_type = {}
        for rel, doc in sorted(spells.items()):
            if doc["spellType"] in by_type:
                self.fail(rel, "spellType", f"{doc['spellType']} is also defined by {by_type[doc['spellType']]}")
            by_type.setdefault(doc["spellType"], rel)
        battle = self.docs.get("scenes/battle.json")
        spell_lists = [("scenes/battle.json", "BattleSpellCastButton",
                        [c for _, c in components_of(battle, "BattleSpellCastButton")] if battle else None)]
        camp = self.docs.get("scenes/campaign.json")
        spell_lists.append(("scenes/campaign.json", "spellSelect.spellSelectButtons",
                            camp["spellSelect"]["spellSelectButtons"] if camp else None))
        for scene, what, buttons in spell_lists:
            if buttons is None:
                continue
            fld = what.split(".")
            types = [self.docs.get(b["spellDef"], {}).get("spellType") for b in buttons]
            for st in ("Defense", "Scout", "Tactics", "WarCry"):
                if types.count(st) != 1:
                    self.fail(scene, what, f"needs exactly one button for {st}, has {types.count(st)}")

    def check_scenes(self, levels):
        camp = self.docs.get("scenes/campaign.json")
        if camp:
            on_map = [b["levelDef"] for b in camp["levelSelect"]["levelButtons"]]
            for k, (ref, _) in enumerate(levels):
                if k == 0 and ref in on_map:
                    self.fail("scenes/campaign.json", "levelSelect.levelButtons", f"{ref} is the Skirmish level, not a campaign stop")
                elif k > 0 and on_map.count(ref) != 1:
                    self.fail("scenes/campaign.json", "levelSelect.levelButtons",
                              f"campaign level {k} ({ref}) needs exactly one button, has {on_map.count(ref)}")
            for k, (ref, doc) in enumerate(levels):
                if k > 0 and doc and not ("place" in doc and "year" in doc):
                    self.fail(ref, "place", "a campaign level needs its place and year for the map")
            for i, b in enumerate(camp["levelSelect"]["levelButtons"]):
                if b["levelDef"] not in [r for r, _ in levels]:
                    self.fail("scenes/campaign.json", f"levelSelect.levelButtons[{i}].levelDef",
                              f"{b['levelDef']} is not in game_config.json levelDatabase")
                x, y = b["position"]
                if abs(x) > FRAME_HALF[0] - 0.5 or abs(y) > FRAME_HALF[1] - 0.5:
                    self.fail("scenes/campaign.json", f"levelSelect.levelButtons[{i}].position", "outside the 16 x 9 frame")
        home = self.docs.get("scenes/home.json")
        if home:
            tut = home["tutorial"]
            if len(tut["pageTexts"]) != len(tut["visualSet"]):
                self.fail("scenes/home.json", "tutorial.pageTexts", f"{len(tut['pageTexts'])} texts for "
                                                                   f"{len(tut['visualSet'])} pages")
        battle = self.docs.get("scenes/battle.json")
        if battle:
            for kind in ("BattlefieldSlot", "BattlefieldStrength", "CardMorale"):
                sides = sorted(c.get("faction", "") for _, c in components_of(battle, kind))
                if sides != sorted(SIDES):
                    self.fail("scenes/battle.json", kind, "needs one per faction")
        self.check_battle_components()

    def check_battle_components(self):
        """Components against their fields: the battle's own in the layout and the card template, the
        toolkit's and the input's in every layout."""
        checked = [("battle_components", ("scenes/battle.json", "card_template.json")),
                   ("toolkit_components", sorted(rel for rel, doc in self.docs.items()
                                                 if isinstance(doc, dict) and isinstance(doc.get("objects"), list)))]
        for schema, files in checked:
            defs = self.store.get(SCHEMA_BASE + schema + ".schema.json", {}).get("$defs", {})
            validators = {kind: self.validator(None, {"$ref": SCHEMA_BASE + schema + ".schema.json#/$defs/" + kind})
                          for kind in defs}
            for rel in files:
                doc = self.docs.get(rel)
                if not doc:
                    continue
                for path, comp in components_of(doc, None):
                    validator = validators.get(comp.get("type"))
                    if validator is None:
                        continue
                    for e in sorted(validator.iter_errors(comp), key=lambda x: list(x.path)):
                        self.fail(rel, field(path + tuple(e.path)), e.message)

    def run(self):
        self.load_all()
        self.check_references()
        self.check_rules()
        return self.errors


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--content", required=True, help="the built content folder")
    ap.add_argument("--schemas", required=True, help="the folder of *.schema.json files")
    args = ap.parse_args()
    checker = Checker(args.content, args.schemas)
    errors = checker.run()
    for e in errors:
        print(e)
    if errors:
        print(f"content check: {len(errors)} fault(s) in {args.content}")
        return 1
    files = list(checker.content_files())
    print(f"content check: {len(checker.docs)} definition files, "
          f"{sum(1 for f in files if f.startswith('pictures/'))} pictures, "
          f"{sum(1 for f in files if f.endswith('.ogg'))} sounds: every reference resolves")
    return 0


if __name__ == "__main__":
    sys.exit(main())
