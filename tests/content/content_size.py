#!/usr/bin/env python3
"""Adds up what the game ships from the built content folder (everything but CMake's own files and
the review contact sheet), prints the figures by folder and fails when the total passes the limit."""

import argparse
import os
import sys

NOT_SHIPPED = {"CMakeFiles", "cmake_install.cmake", "CTestTestfile.cmake", "contact_sheet.png"}


def sizes(content):
    by_folder = {}
    for root, dirs, files in os.walk(content):
        dirs[:] = [x for x in dirs if x not in NOT_SHIPPED]
        for name in files:
            if name in NOT_SHIPPED:
                continue
            rel = os.path.relpath(os.path.join(root, name), content)
            top = rel.split(os.sep)[0] if os.sep in rel else "."
            by_folder[top] = by_folder.get(top, 0) + os.path.getsize(os.path.join(root, name))
    return by_folder


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--content", required=True)
    ap.add_argument("--limit-bytes", type=int, required=True)
    args = ap.parse_args()
    by_folder = sizes(args.content)
    total = sum(by_folder.values())
    for folder, size in sorted(by_folder.items()):
        print(f"  {folder:<10} {size / 1e6:7.3f} MB")
    print(f"content size: {total} bytes ({total / 1e6:.3f} MB), limit {args.limit_bytes / 1e6:.3f} MB")
    sheet = os.path.join(args.content, "contact_sheet.png")
    if os.path.exists(sheet):
        print(f"  (not shipped: contact_sheet.png {os.path.getsize(sheet) / 1e6:.3f} MB)")
    if "pictures" not in by_folder or "sounds" not in by_folder or "music" not in by_folder:
        print("content size: pictures, sounds or music are missing, so the figure means nothing")
        return 1
    return 0 if total <= args.limit_bytes else 1


if __name__ == "__main__":
    sys.exit(main())
