#!/usr/bin/env python3
"""Writes the gallery's index page: one captioned picture per line of the list, grouped in
the list's order. Names the pictures that were not made and then ends nonzero; the last
line of output names the index page."""
import html
import os
import sys

sys.dont_write_bytecode = True  # nothing of a run is left in the source tree
import gallery_list  # noqa: E402

list_path, folder = sys.argv[1], sys.argv[2]
pictures = gallery_list.read(list_path)
groups = {}
for p in pictures:
    groups.setdefault(p.group, []).append(p)

missing = [p.name for p in pictures if not os.path.isfile(os.path.join(folder, p.name + ".png"))]
page = ["<!DOCTYPE html>", '<html lang="en"><head><meta charset="utf-8">',
        "<title>TavroOS: every window of the set</title>",
        "<style>body{font-family:sans-serif;background:#eee}figure{display:inline-block;"
        "vertical-align:top;margin:8px;background:#fff;padding:6px}"
        "figcaption{max-width:640px}img{image-rendering:pixelated}</style></head><body>",
        "<h1>Every window of the set, as the system draws it</h1>"]
for group, members in groups.items():
    page.append(f"<h2>{html.escape(group)}</h2>")
    for p in members:
        caption = html.escape(p.caption)
        if p.name in missing:
            page.append(f"<figure><figcaption>{caption}: not made (logs/)</figcaption></figure>")
        else:
            page.append(f'<figure><img src="{html.escape(p.name)}.png" alt="{caption}">'
                        f"<figcaption>{caption}</figcaption></figure>")
page.append("</body></html>")
index = os.path.join(folder, "index.html")
with open(index, "w", encoding="utf-8") as f:
    f.write("\n".join(page) + "\n")
made = len(pictures) - len(missing)
print(f"   {made} of {len(pictures)} pictures made" + (f"; missing: {' '.join(missing)}" if missing else ""))
print(f"gallery: {index}")
sys.exit(1 if missing else 0)
