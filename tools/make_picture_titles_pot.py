#!/usr/bin/env python3
"""Writes the translations' template entries for the picture titles of the shipped catalogues.

A title is made from a level id as the game makes it (game/level/level_title.cpp): "_", "-" and
" " become one space, the ends are trimmed and the first letter is capitalised ("cat_face" reads
"Cat face"). Each title is one entry of the context "picture title", in the order of the sorted
titles, so that the output is the same for the same catalogues.

usage: make_picture_titles_pot.py LEVELS_DIR OUTPUT
"""
import json
import os
import re
import sys


def title_of(level_id):
    title = re.sub(r'[ _-]+', ' ', level_id).strip()
    if title and 'a' <= title[0] <= 'z':
        title = title[0].upper() + title[1:]
    return title


def main():
    levels_dir, output = sys.argv[1], sys.argv[2]
    titles = set()
    for name in sorted(os.listdir(levels_dir)):
        manifest = os.path.join(levels_dir, name, 'manifest.json')
        if not os.path.isfile(manifest):
            continue
        with open(manifest, encoding='utf-8') as f:
            for level in json.load(f)['levels']:
                titles.add(title_of(level['id']))
    lines = ['msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"', '']
    for title in sorted(titles):
        escaped = title.replace('\\', '\\\\').replace('"', '\\"')
        lines += ['#. TRANSLATORS: the name of a picture (a short name of its subject)',
                  'msgctxt "picture title"', f'msgid "{escaped}"', 'msgstr ""', '']
    with open(output, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))


if __name__ == '__main__':
    main()
