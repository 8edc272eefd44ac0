#!/usr/bin/env python3
"""Breaks a copy of the built content in one way at a time and expects the content check to fail,
naming the file and the field. The unbroken copy must pass, so a failure is the break's doing.

    check_content_test.py --content build/dev/content --schemas content/schemas
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ARGS = None


def edit(rel, change):
    """A break that loads a JSON file, changes it and writes it back."""
    def apply(root):
        full = os.path.join(root, rel)
        with open(full, encoding="utf-8") as f:
            doc = json.load(f)
        change(doc)
        with open(full, "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False)
    return apply


def remove(rel):
    return lambda root: os.remove(os.path.join(root, rel))


def write(rel, text):
    def apply(root):
        with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
            f.write(text)
    return apply


def set_key(key, value):
    return lambda doc: doc.__setitem__(key, value)


def del_key(key):
    return lambda doc: doc.pop(key)


def set_component_field(kind, key, value):
    """Sets a field of the first component of a type in an object hierarchy."""
    def change(doc):
        def walk(objects):
            for obj in objects:
                for comp in obj.get("components", []):
                    if comp.get("type") == kind:
                        comp[key] = value
                        return True
                if walk(obj.get("children", [])):
                    return True
            return False
        assert walk(doc["objects"]), kind
    return change


def keep_cards(n_crusaders):
    def change(cfg):
        crusaders = [c for c in cfg["cardDatabase"] if c.startswith("cards/crusaders_")]
        cfg["cardDatabase"] = [c for c in cfg["cardDatabase"] if not c.startswith("cards/crusaders_")] + crusaders[:n_crusaders]
    return change


def drop_heap_row(distribution):
    return lambda cfg: cfg.__setitem__("cardDistributionInHeap",
                                       [r for r in cfg["cardDistributionInHeap"] if r["distribution"] != distribution])


# (what is broken, how, texts the report must contain)
CASES = [
    ("a card field removed", edit("cards/hussites_cepnik.json", del_key("melee")),
     ["cards/hussites_cepnik.json: melee: missing"]),
    ("an unknown field", edit("cards/crusaders_rytir.json", set_key("speed", 3)),
     ["cards/crusaders_rytir.json: speed: unknown field"]),
    ("an enumeration value that does not exist", edit("cards/crusaders_rytir.json", set_key("attackType", "Cavalry")),
     ["cards/crusaders_rytir.json: attackType:", "'Cavalry' is not one of"]),
    ("a strength the indicator cannot show", edit("cards/hussites_kusinik.json", set_key("rangedOrCavalry", 7)),
     ["cards/hussites_kusinik.json: rangedOrCavalry:"]),
    ("a number written as text", edit("game_config.json", set_key("cardsInHand", "7")),
     ["game_config.json: cardsInHand:", "is not of type 'integer'"]),
    ("a dangling picture path", edit("visual_database.json", set_key("factionWon", "pictures/battle/gone.png")),
     ["visual_database.json: factionWon: picture pictures/battle/gone.png is not in the built content"]),
    ("a picture file missing from the build", remove("pictures/cards/hussites_cepnik.png"),
     ["cards/hussites_cepnik.json: visualFront: picture pictures/cards/hussites_cepnik.png is not in the built content"]),
    ("a picture that is not a PNG", write("pictures/battle/fight_button.png", "<svg/>"),
     ["scenes/battle.json: objects[", "sprite: picture pictures/battle/fight_button.png is not a PNG file"]),
    ("a battle component with a wrong field", edit("scenes/battle.json",
                                                    lambda b: b["objects"][2]["components"][1].__setitem__("simulatedLevel", -1)),
     ["scenes/battle.json: objects[2].components[1].simulatedLevel: -1 is less than the minimum of 0"]),
    ("a fader curve key of three numbers", edit("scenes/home.json",
                                               set_component_field("ScreenFader", "progression", [[0, 0], [1, 1, 0]])),
     ["scenes/home.json: objects[", "progression[1]: [1, 1, 0] should not be valid"]),
    ("a drag controller ray of negative length", edit("scenes/battle.json",
                                                       set_component_field("DragController", "rayDistance", -2)),
     ["scenes/battle.json: objects[", "rayDistance: -2 is less than the minimum of 0"]),
    ("a sound file missing from the build", remove("sounds/fightStep2.ogg"),
     ["sound_database.json: fightSteps[1]: sound sounds/fightStep2.ogg is not in the built content"]),
    ("a card reference to no file", edit("game_config.json", lambda c: c["cardDatabase"].append("cards/hussites_ghost.json")),
     ["game_config.json: cardDatabase[18]: cards/hussites_ghost.json does not exist"]),
    ("malformed JSON", write("spells/scout.json", '{"spellType": "Scout",'),
     ["spells/scout.json: (whole file): malformed JSON"]),
    ("a level index that is not its position", edit("levels/level_03_vysehrad.json", set_key("levelIndex", 4)),
     ["levels/level_03_vysehrad.json: levelIndex: is 4 but the level is entry 3"]),
    ("a heap smaller than a hand", edit("game_config.json", keep_cards(1)),
     ["game_config.json: cardsInHand: 7 cards per hand, but the Crusaders heap holds only 4"]),
    ("a computer heap on the Skirmish", edit("levels/level_00_skirmish.json", set_key("aiCardDistributionInHeap", [
        {"distribution": "Common", "amount": 4}])),
     ["levels/level_00_skirmish.json: aiCardDistributionInHeap: the Skirmish level (entry 0) deals both sides alike"]),
    ("more copies of a card than a heap may hold", edit("levels/level_02_vitkov.json", set_key("aiCardDistributionInHeap", [
        {"distribution": "Common", "amount": 100000000}])),
     ["levels/level_02_vitkov.json: aiCardDistributionInHeap[0].amount: 100000000 is greater than the maximum of 100"]),
    ("a computer heap smaller than a hand", edit("levels/level_02_vitkov.json", set_key("aiCardDistributionInHeap", [
        {"distribution": "Rare", "amount": 3}])),
     ["levels/level_02_vitkov.json: aiCardDistributionInHeap: the Hussites heap holds only 6, fewer than cardsInHand (7)"]),
    ("a player heap on the Skirmish", edit("levels/level_00_skirmish.json", set_key("playerCardDistributionInHeap", [
        {"distribution": "Rare", "amount": 4}])),
     ["levels/level_00_skirmish.json: playerCardDistributionInHeap: the Skirmish level (entry 0) deals both sides alike"]),
    ("a player heap smaller than a hand", edit("levels/level_01_sudomer.json", set_key("playerCardDistributionInHeap", [
        {"distribution": "Uncommon", "amount": 2}])),
     ["levels/level_01_sudomer.json: playerCardDistributionInHeap: the Hussites heap holds only 6, fewer than "
      "cardsInHand (7)"]),
    ("a rarity with no copies", edit("game_config.json", drop_heap_row("Rare")),
     ["cards/hussites_jan_zizka.json: distribution: Rare puts no copies into the heap"]),
    ("a card back label that does not match", edit("visual_database.json",
                                                    lambda v: v["cardBacks"][0].__setitem__("inspectorLabel", "Crusaders - Melee")),
     ["visual_database.json: cardBacks[0].inspectorLabel: should be \"Hussites - Melee\""]),
    ("a card with no back", edit("visual_database.json", lambda v: v.__setitem__("cardBacks", v["cardBacks"][1:])),
     ["cards/hussites_cepnik.json: attackType: no card back for Hussites - Melee"]),
    ("too few levels granting a spell", edit("levels/level_07_tachov.json", set_key("unlocksSpell", False)),
     ["game_config.json: levelDatabase: only 3 campaign levels grant a spell"]),
    ("a campaign level missing from the map", edit("scenes/campaign.json",
                                                   lambda c: c["levelSelect"].__setitem__("levelButtons", c["levelSelect"]["levelButtons"][:-1])),
     ["scenes/campaign.json: levelSelect.levelButtons: campaign level 8 (levels/level_08_domazlice.json) needs exactly one button"]),
    ("a definition nothing refers to", write("cards/hussites_orphan.json", json.dumps({
        "visualFront": "pictures/cards/hussites_cepnik.png", "faction": "Hussites", "unitName": "Sirotek",
        "attackType": "Melee", "rangedOrCavalry": 1, "melee": 1, "distribution": "Common"})),
     ["cards/hussites_orphan.json: (whole file): not referenced"]),
    ("a tutorial page without its text", edit("scenes/home.json", lambda h: h["tutorial"]["pageTexts"].pop()),
     ["scenes/home.json: tutorial.pageTexts: 3 texts for 4 pages"]),
]


def run_check(root):
    proc = subprocess.run([sys.executable, os.path.join(HERE, "check_content.py"), "--content", root,
                           "--schemas", ARGS.schemas], capture_output=True, text=True)
    return proc.returncode, proc.stdout + proc.stderr


class ContentCheckCatchesBrokenFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="content_check_")
        cls.pristine = os.path.join(cls.tmp, "pristine")
        shutil.copytree(ARGS.content, cls.pristine, ignore=shutil.ignore_patterns("CMakeFiles", "contact_sheet.png"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_unbroken_copy_passes(self):
        code, out = run_check(self.pristine)
        self.assertEqual(code, 0, out)

    def test_each_break_is_reported_with_file_and_field(self):
        for i, (what, brk, expected) in enumerate(CASES):
            with self.subTest(what):
                root = os.path.join(self.tmp, f"case{i}")
                shutil.copytree(self.pristine, root)
                brk(root)
                code, out = run_check(root)
                self.assertEqual(code, 1, f"{what}: the check passed\n{out}")
                for text in expected:
                    self.assertIn(text, out, f"{what}: report lacks {text!r}\n{out}")
                shutil.rmtree(root)


if __name__ == "__main__":
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--content", required=True)
    ap.add_argument("--schemas", required=True)
    ARGS, rest = ap.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v"] + rest)
