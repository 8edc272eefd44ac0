#!/usr/bin/env python3
"""Lays out the web page to serve: the page's files, the compiled game and the content.

The definitions (every .json of the content) go into one bundle that the page loads before the
game starts, with the list of the other content files (pictures, sounds, music): the page makes
each of them known to the game at once and fetches them when the game opens one, or in the
background once the first frame is drawn. Every compressible file gets
.br and .gz siblings for a server that sends precompressed files.
"""
import argparse
import gzip
import json
import os
import shutil
import subprocess
import sys

COMPRESSIBLE = {".html", ".css", ".js", ".mjs", ".wasm", ".json", ".svg", ".txt", ".map"}


def ogg_seconds(path):
    """Playing time of an Ogg Vorbis file: the last page's granule position over the sample rate."""
    data = open(path, "rb").read()
    if not data.startswith(b"OggS") or data[28:35] != b"\x01vorbis":
        return 0.0
    rate = int.from_bytes(data[40:44], "little")
    last = data.rfind(b"OggS")
    granule = int.from_bytes(data[last + 6:last + 14], "little")
    return granule / rate if rate else 0.0


def copy(src, dst):
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copy2(src, dst)


def precompress(path, brotli):
    data = open(path, "rb").read()
    with open(path + ".gz", "wb") as out:
        out.write(gzip.compress(data, compresslevel=9, mtime=0))
    if brotli:
        subprocess.run([brotli, "--force", "--best", "--output=" + path + ".br", path], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True, help="folder of the page's own files (web/)")
    parser.add_argument("--game", required=True, help="the compiled chalice.js (chalice.wasm beside it)")
    parser.add_argument("--content", required=True, help="the built content folder")
    parser.add_argument("--out", required=True)
    parser.add_argument("--brotli", default="", help="the brotli program; without it only .gz is written")
    args = parser.parse_args()

    if not os.path.isdir(args.content):
        sys.exit(f"package_site: no content folder at {args.content}")
    if os.path.isdir(args.out):
        shutil.rmtree(args.out)
    os.makedirs(args.out)

    for name in sorted(os.listdir(args.page)):
        if os.path.splitext(name)[1] in {".html", ".css", ".js", ".svg", ".png", ".ico"}:
            copy(os.path.join(args.page, name), os.path.join(args.out, name))
    game_dir = os.path.dirname(os.path.abspath(args.game))
    for name in ("chalice.js", "chalice.wasm"):
        copy(os.path.join(game_dir, name), os.path.join(args.out, name))

    definitions = {}
    files = []
    for root, _dirs, names in os.walk(args.content):
        for name in sorted(names):
            src = os.path.join(root, name)
            rel = os.path.relpath(src, args.content).replace(os.sep, "/")
            if name.endswith(".json"):
                with open(src, encoding="utf-8") as f:
                    definitions[rel] = f.read()
            else:
                copy(src, os.path.join(args.out, "content", rel))
                entry = {"path": rel, "size": os.path.getsize(src)}
                if name.endswith(".ogg"):
                    entry["seconds"] = round(ogg_seconds(src), 6)
                files.append(entry)
    files.sort(key=lambda f: f["path"])
    content_out = os.path.join(args.out, "content")
    os.makedirs(content_out, exist_ok=True)
    with open(os.path.join(content_out, "definitions.json"), "w", encoding="utf-8") as f:
        json.dump({"definitions": dict(sorted(definitions.items())), "files": files}, f, ensure_ascii=False,
                  separators=(",", ":"))

    for root, _dirs, names in os.walk(args.out):
        for name in names:
            if os.path.splitext(name)[1] in COMPRESSIBLE:
                precompress(os.path.join(root, name), args.brotli)
    print(f"package_site: {args.out} ({len(definitions)} definitions, {len(files)} other content files)")


if __name__ == "__main__":
    main()
