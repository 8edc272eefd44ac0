#!/usr/bin/env python3
"""Puts every built picture on one labelled page so a designer can review them at a glance.

The sheet is an SVG that embeds each PNG as it was built (so it shows exactly what ships) with its
path and pixel size written under it, rasterised by rsvg-convert. Pictures are grouped by folder;
each is scaled to fit a cell, on a checkerboard so transparent edges show.
"""

import argparse
import base64
import os
import struct
import subprocess
from xml.sax.saxutils import escape

CELL_W, CELL_H, LABEL_H, PAD = 236, 236, 34, 14
COLUMNS = 8


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    return struct.unpack(">II", head[16:24])


def collect(png_dir, limit_to=None):
    groups = {}
    for root, _dirs, files in os.walk(png_dir):
        for name in files:
            if not name.endswith(".png"):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, png_dir)
            if limit_to and not any(part in rel for part in limit_to.split(",")):
                continue
            folder = os.path.dirname(rel) or "."
            groups.setdefault(folder, []).append(rel)
    return {k: sorted(v) for k, v in sorted(groups.items())}


def build_svg(png_dir, groups, columns):
    width = PAD + columns * (CELL_W + PAD)
    body = []
    y = PAD
    body.append(f'<text x="{PAD}" y="{y + 34}" font-family="DejaVu Sans" font-size="34" font-weight="bold" '
                f'fill="#2b1a10">Chalice: every picture of the game</text>')
    y += 58
    for folder, files in groups.items():
        body.append(f'<text x="{PAD}" y="{y + 26}" font-family="DejaVu Sans" font-size="24" font-weight="bold" '
                    f'fill="#6e4421">pictures/{escape(folder)} ({len(files)})</text>')
        y += 40
        for i, rel in enumerate(files):
            col, row = i % columns, i // columns
            x0 = PAD + col * (CELL_W + PAD)
            y0 = y + row * (CELL_H + LABEL_H + PAD)
            w, h = png_size(os.path.join(png_dir, rel))
            scale = min(CELL_W / w, CELL_H / h, 1.0)
            dw, dh = w * scale, h * scale
            with open(os.path.join(png_dir, rel), "rb") as f:
                data = base64.b64encode(f.read()).decode("ascii")
            body.append(f'<rect x="{x0}" y="{y0}" width="{CELL_W}" height="{CELL_H}" fill="url(#checker)" '
                        f'stroke="#c9b48a" stroke-width="1"/>')
            body.append(f'<image x="{x0 + (CELL_W - dw) / 2:.1f}" y="{y0 + (CELL_H - dh) / 2:.1f}" width="{dw:.1f}" '
                        f'height="{dh:.1f}" href="data:image/png;base64,{data}"/>')
            name = os.path.basename(rel)[:-4]
            body.append(f'<text x="{x0 + 2}" y="{y0 + CELL_H + 15}" font-family="DejaVu Sans" font-size="13" '
                        f'fill="#2b1a10">{escape(name)}</text>')
            body.append(f'<text x="{x0 + 2}" y="{y0 + CELL_H + 30}" font-family="DejaVu Sans" font-size="11" '
                        f'fill="#7a6650">{w}x{h}</text>')
        rows = (len(files) + columns - 1) // columns
        y += rows * (CELL_H + LABEL_H + PAD) + 10
    height = y + PAD
    defs = ('<defs><pattern id="checker" width="16" height="16" patternUnits="userSpaceOnUse">'
            '<rect width="16" height="16" fill="#e8e2d4"/><rect width="8" height="8" fill="#d6cdb9"/>'
            '<rect x="8" y="8" width="8" height="8" fill="#d6cdb9"/></pattern></defs>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">{defs}<rect width="100%" height="100%" fill="#f6efe0"/>'
            + "".join(body) + "</svg>\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--png-dir", required=True)
    ap.add_argument("--svg", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--rsvg-convert", default="rsvg-convert")
    ap.add_argument("--only", help="only pictures whose path contains one of these comma-separated texts")
    ap.add_argument("--columns", type=int, default=COLUMNS)
    args = ap.parse_args()
    groups = collect(args.png_dir, args.only)
    if not groups:
        raise SystemExit(f"no pictures found under {args.png_dir}")
    os.makedirs(os.path.dirname(os.path.abspath(args.svg)), exist_ok=True)
    with open(args.svg, "w", encoding="utf-8") as f:
        f.write(build_svg(args.png_dir, groups, args.columns))
    subprocess.run([args.rsvg_convert, "--format=png", "-o", args.out, args.svg], check=True)
    print(f"contact sheet: {sum(len(v) for v in groups.values())} pictures -> {args.out}")


if __name__ == "__main__":
    main()
