#!/usr/bin/env python3
"""Lays out the web page to serve: the page's files, the compiled game and the content.

The definitions (every .json of the content) go into one bundle that the page loads before the
game starts, with the list of the other content files (pictures, sounds, music): the page makes
each of them known to the game at once and fetches them when the game opens one, or in the
background once the first frame is drawn. Every compressible file gets
.br and .gz siblings for a server that sends precompressed files.

Every file but index.html and sw.js (the service worker, which browsers look for under its own name
and which lists every other file for the offline copy) carries a hash of its content in its name
(chalice.3f9a1c2b7d4e.wasm),
so a server may let browsers keep it for good: the references to them (index.html, loader.js,
the definitions' file list) are rewritten to the hashed names, and index.html, which is never
cached for long, is the one way in.
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

SERVICE_WORKER = "sw.js"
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


def png_size(path):
    """Width and height from a PNG's header chunk."""
    head = open(path, "rb").read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        sys.exit(f"package_site: {path} is not a PNG")
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def hashed_name(name, data):
    """`name` with a hash of `data` before its extension: 12 hex digits, more when those lack a digit
    or a letter (a server tells a hash from a date or a version by having both)."""
    digest = hashlib.sha256(data).hexdigest()
    length = 12
    while length < len(digest) and not (any(c.isdigit() for c in digest[:length]) and
                                         any(c.isalpha() for c in digest[:length])):
        length += 1
    stem, ext = os.path.splitext(name)
    return f"{stem}.{digest[:length]}{ext}"


def write_hashed(folder, name, data):
    """Writes `data` into `folder` under its hashed name; returns that name."""
    out_name = hashed_name(name, data)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, out_name), "wb") as f:
        f.write(data)
    return out_name


def replace_once(text, old, new, where):
    """Replaces the one occurrence of `old`; a reference that is missing or doubled is a build fault."""
    count = text.count(old)
    if count != 1:
        sys.exit(f"package_site: {where} names {old} {count} times, expected once")
    return text.replace(old, new)


def read(path):
    with open(path, "rb") as f:
        return f.read()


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

    definitions = {}
    files = []
    content_out = os.path.join(args.out, "content")
    for root, dirs, names in os.walk(args.content):
        dirs.sort()
        for name in sorted(names):
            src = os.path.join(root, name)
            rel = os.path.relpath(src, args.content).replace(os.sep, "/")
            if name.endswith(".json"):
                with open(src, encoding="utf-8") as f:
                    definitions[rel] = f.read()
            else:
                folder = os.path.dirname(rel)
                stored = write_hashed(os.path.join(content_out, folder), name, read(src))
                entry = {"path": rel, "url": "content/" + (folder + "/" if folder else "") + stored,
                         "size": os.path.getsize(src)}
                if name.endswith(".ogg"):
                    entry["seconds"] = round(ogg_seconds(src), 6)
                if name.endswith(".png"):
                    # The page's placeholder for a picture not fetched yet names its size.
                    entry["width"], entry["height"] = png_size(src)
                files.append(entry)
    files.sort(key=lambda f: f["path"])
    bundle = json.dumps({"definitions": dict(sorted(definitions.items())), "files": files}, ensure_ascii=False,
                        separators=(",", ":")).encode("utf-8")
    definitions_name = "content/" + write_hashed(content_out, "definitions.json", bundle)

    # The game, then the loader that names it, then the page that names the loader.
    game_dir = os.path.dirname(os.path.abspath(args.game))
    game_names = {name: write_hashed(args.out, name, read(os.path.join(game_dir, name)))
                  for name in ("chalice.js", "chalice.wasm")}
    page_files = [name for name in sorted(os.listdir(args.page))
                  if os.path.splitext(name)[1] in {".html", ".css", ".js", ".json", ".svg", ".png", ".ico"}
                  and name != SERVICE_WORKER]
    if "index.html" not in page_files or "loader.js" not in page_files:
        sys.exit(f"package_site: {args.page} has no index.html or loader.js")
    loader = read(os.path.join(args.page, "loader.js")).decode("utf-8")
    for name, stored in game_names.items():
        loader = replace_once(loader, f'"{name}"', f'"{stored}"', "loader.js")
    loader = replace_once(loader, '"content/definitions.json"', f'"{definitions_name}"', "loader.js")
    # The loading bar counts the bytes read against the sizes as built.
    sizes = {"chalice.wasm": os.path.getsize(os.path.join(game_dir, "chalice.wasm")), "definitions.json": len(bundle)}
    for name, size in sizes.items():
        loader = replace_once(loader, f"0 /*size:{name}*/", str(size), "loader.js")

    page = read(os.path.join(args.page, "index.html")).decode("utf-8")
    stored_names = {}
    # The manifest names the icons, so they go first.
    for name in sorted(page_files, key=lambda name: name == "manifest.json"):
        if name == "index.html":
            continue
        data = loader.encode("utf-8") if name == "loader.js" else read(os.path.join(args.page, name))
        if name == "manifest.json":
            text = data.decode("utf-8")
            content_urls = {"content/" + entry["path"]: entry["url"] for entry in files}
            for icon in json.loads(text)["icons"]:
                stored_icon = stored_names.get(icon["src"]) or content_urls.get(icon["src"])
                if not stored_icon:
                    sys.exit(f"package_site: manifest.json names the icon {icon['src']}, which the site lacks")
                text = replace_once(text, f'"{icon["src"]}"', f'"{stored_icon}"', "manifest.json")
            data = text.encode("utf-8")
        stored = write_hashed(args.out, name, data)
        stored_names[name] = stored
        page = replace_once(page, f'="{name}"', f'="{stored}"', "index.html")
    with open(os.path.join(args.out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)

    # The service worker keeps its own name (browsers look for it there) and lists every other file.
    worker = os.path.join(args.page, SERVICE_WORKER)
    if os.path.isfile(worker):
        site_files = []
        for root, dirs, names in os.walk(args.out):
            dirs.sort()
            for name in sorted(names):
                rel = os.path.relpath(os.path.join(root, name), args.out).replace(os.sep, "/")
                if rel != "index.html":
                    site_files.append(rel)
        text = replace_once(read(worker).decode("utf-8"), "[] /*files*/", json.dumps(sorted(site_files)), SERVICE_WORKER)
        with open(os.path.join(args.out, SERVICE_WORKER), "w", encoding="utf-8") as f:
            f.write(text)

    for root, _dirs, names in os.walk(args.out):
        for name in names:
            if os.path.splitext(name)[1] in COMPRESSIBLE:
                precompress(os.path.join(root, name), args.brotli)
    print(f"package_site: {args.out} ({len(definitions)} definitions, {len(files)} other content files)")


if __name__ == "__main__":
    main()
