#!/usr/bin/env python3
"""Copies the content a browser build packs (game.json, hud.json, sound.json, progress.json,
daily.json and the generator's recipe its levels are made from, records.json, the levels, the
fonts) into
OUT, with each font cut down to the glyphs the game can show: every text authored in the
content, the texts the code writes ("Level ", "LEVEL ", digits, signs, "%") and both decimal
separators. The full fonts are about 1.5 MB; the subsets a few tens of kilobytes."""
import json
import pathlib
import shutil
import subprocess
import sys

# Texts the game writes itself: the level label and picker, percentages in either notation;
# "?" stands in for any glyph a font lacks.
CODE_TEXT = "Level LEVEL 0123456789 %.,-?"
# The words the level generator names its levels with, beside its recipe's family titles: the
# daily levels are made from seeds in the browser, so their names are in no file.
GENERATOR_TEXT = "Star of by rung rungs bend bends with a bridge bridges portals"


def strings(node):
    if isinstance(node, str):
        yield node
    elif isinstance(node, dict):
        for value in node.values():
            yield from strings(value)
    elif isinstance(node, list):
        for value in node:
            yield from strings(value)


def played_levels(content):
    game = json.loads((content / "game.json").read_text(encoding="utf-8"))
    names = set(game.get("levels", [])) | set(game.get("randLevels", []))
    daily = content / "daily.json"
    if daily.exists():
        for entry in json.loads(daily.read_text(encoding="utf-8")).get("levels", []):
            if isinstance(entry, dict) and isinstance(entry.get("file"), str):
                names.add(entry["file"])
    return names


def main():
    content, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    if out.exists():
        shutil.rmtree(out)
    (out / "levels").mkdir(parents=True)
    (out / "fonts").mkdir()
    text = set(CODE_TEXT)
    for name in ["game.json", "hud.json"]:
        shutil.copy(content / name, out / name)
    for name in ["sound.json", "progress.json", "daily.json"]:
        if (content / name).exists():
            shutil.copy(content / name, out / name)
    # The records of the levels packed, without the spacing: those of the levels left at home are
    # of no use to the game.
    if (content / "records.json").exists():
        records = json.loads((content / "records.json").read_text(encoding="utf-8"))
        played = {pathlib.PurePosixPath(name).stem for name in played_levels(content)}
        records["levels"] = {k: v for k, v in records.get("levels", {}).items() if k in played}
        (out / "records.json").write_text(
            json.dumps(records, separators=(",", ":"), ensure_ascii=False), encoding="utf-8")
    if (content / "daily.json").exists():
        daily = json.loads((content / "daily.json").read_text(encoding="utf-8"))
        if any("file" not in level for level in daily.get("levels", [])):
            recipe = daily.get("recipe", "generator.json")
            (out / recipe).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(content / recipe, out / recipe)
            text.update(GENERATOR_TEXT)
            for family in json.loads((content / recipe).read_text(encoding="utf-8"))["families"]:
                text.update(family.get("title", family["name"]))
    hud = json.loads((content / "hud.json").read_text(encoding="utf-8"))
    for s in strings(hud):
        text.update(s)
    if (content / "progress.json").exists():
        for s in strings(json.loads((content / "progress.json").read_text(encoding="utf-8"))):
            text.update(s)
    # The levels the game can play (the lists of game.json and the daily file names), without the
    # spacing: hundreds of them are a good part of the first download, and the made levels left
    # out of the lists stay at home. The level records hash a file's JSON, not its spacing.
    for level in sorted(content / name for name in played_levels(content)):
        doc = json.loads(level.read_text(encoding="utf-8"))
        target = out / level.relative_to(content)
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(json.dumps(doc, separators=(",", ":"), ensure_ascii=False), encoding="utf-8")
        text.update(doc.get("name", ""))
    for font in set(hud["fonts"].values()):
        target = out / font
        target.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run(
            ["pyftsubset", str(content / font), "--text=" + "".join(sorted(text)),
             "--output-file=" + str(target), "--no-hinting", "--layout-features=kern",
             "--name-IDs=*", "--notdef-outline"],
            check=True)
    shutil.copy(content / "fonts" / "LICENSE", out / "fonts" / "LICENSE")


if __name__ == "__main__":
    main()
