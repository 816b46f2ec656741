#!/usr/bin/env python3
"""Every shipped and fixture content file validates against its JSON Schema, and the schemas
reject the mistakes they can see: unknown members, a point listed twice in one junction and
numbers beyond a 32-bit float."""
import copy
import glob
import json
import os
import sys

import jsonschema

root = sys.argv[1]
failures = []


def validator(name):
    with open(os.path.join(root, "content", "schema", name + ".schema.json")) as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema)


def load(path):
    with open(path) as f:
        return json.load(f)


def files(*patterns):
    out = []
    for p in patterns:
        out += sorted(glob.glob(os.path.join(root, p)))
    return out


checks = {
    "game": files("content/game.json", "tests/fixtures/game.json", "bench/game.json"),
    "hud": files("content/hud.json", "tests/fixtures/hud.json"),
    "progress": files("content/progress.json", "tests/fixtures/progress.json"),
    "daily": files("content/daily.json", "tests/fixtures/daily.json"),
    "level": files("content/levels/*.json", "tests/fixtures/levels/*.json", "docs/examples/*.json",
                   "bench/levels/stress-*.json", "content/levels/gen/*.json",
                   "tests/golden/generator/*.json"),
    "sound": files("content/sound.json", "tests/fixtures/sound.json"),
    "records": files("content/records.json"),
    "generator": files("content/generator.json", "tests/fixtures/generator/recipe.json"),
}
validators = {name: validator(name) for name in checks}
for name, paths in checks.items():
    if not paths:
        failures.append(f"no {name} files found")
    for path in paths:
        for e in validators[name].iter_errors(load(path)):
            failures.append(f"{os.path.relpath(path, root)}: /{'/'.join(map(str, e.path))}: {e.message}")

# Broken copies the schemas must refuse.
level = load(os.path.join(root, "content/levels/the-loop.json"))
game = load(os.path.join(root, "content/game.json"))
records = load(os.path.join(root, "content/records.json"))


def broken_level(edit):
    doc = copy.deepcopy(level)
    edit(doc)
    return doc


def broken_game(edit):
    doc = copy.deepcopy(game)
    edit(doc)
    return doc


def set_key(obj, key, value):
    obj[key] = value


broken = [
    ("level", "a misspelt track member", broken_level(lambda d: set_key(d["tracks"][0], "Closed", True))),
    ("level", "an unknown member of a start point",
     broken_level(lambda d: set_key(d["startPoints"][0], "colour", "RED"))),
    ("level", "an unknown member of a tutorial point",
     broken_level(lambda d: set_key(d, "tutorialPoints", [{"track": d["tracks"][0]["id"], "distance": 0, "x": 1}]))),
    ("level", "a point listed twice in one junction",
     broken_level(lambda d: d["junctions"][0].append(d["junctions"][0][0]))),
    ("level", "a coordinate beyond a 32-bit float",
     broken_level(lambda d: set_key(d["tracks"][0]["points"][0], 0, 1e39))),
    ("game", "both spellings of Acceleration",
     broken_game(lambda d: set_key(d["controller"], "Aceleration", d["controller"]["Acceleration"]))),
    ("game", "neither spelling of Acceleration", broken_game(lambda d: d["controller"].pop("Acceleration"))),
    ("game", "a misspelt Acceleration",
     broken_game(lambda d: set_key(d["controller"], "Accelleration", d["controller"].pop("Acceleration")))),
    ("level", "both spellings of neighbour",
     broken_level(lambda d: set_key(d["portals"][0], "neightbour", d["portals"][0]["neighbour"]))),
    ("game", "a capitalised ball radius", broken_game(lambda d: set_key(d["pools"]["ball"], "Radius", 0.34))),
    ("game", "an unknown top-level member", broken_game(lambda d: set_key(d, "levelPickr", True))),
    ("records", "a hash in capitals",
     dict(records, levels={"x": dict(next(iter(records["levels"].values())), hash="ABCDEF0123456789")})),
    ("records", "a record without expectedTries",
     dict(records, levels={"x": {k: v for k, v in next(iter(records["levels"].values())).items()
                                 if k != "expectedTries"}})),
    ("daily", "a seed without its record",
     {"epoch": "2027-01-01", "levels": [{"family": "hub", "seed": 1, "candidate": 2}]}),
    ("daily", "a negative candidate",
     {"epoch": "2027-01-01", "levels": [{"family": "hub", "seed": 1, "candidate": -2,
                                         "record": next(iter(records["levels"].values()))}]}),
]
for name, what, doc in broken:
    if validators[name].is_valid(doc):
        failures.append(f"the {name} schema accepts {what}")

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
