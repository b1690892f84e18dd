#!/usr/bin/env python3
"""Checks the game's translations against its sources.

Fails where a text marked with Tr, TrN or TrC is not a plain string literal (xgettext leaves it
out of the template, so no language ever translates it; a constant is marked with TrNoop and
shown with TrMarked) or is missing from the template, and
where a translation of po/ misses a text of the template, keeps a fuzzy one, keeps one the
template no longer has, changes the named places ("{folder}") of a text, or does not pass
msgfmt --check (a "%d" lost or added, a broken plural header).

usage: check_translations.py SOURCE_DIR TEMPLATE
"""
import os
import re
import subprocess
import sys
import tempfile

CALL = re.compile(r'(?<![A-Za-z0-9_])(Tr|TrN|TrC|TrNoop)\(\s*')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"\s*')
ESCAPES = {'n': '\n', 't': '\t', '"': '"', '\\': '\\', "'": "'"}


def unescape(text):
    return re.sub(r'\\(.)', lambda m: ESCAPES.get(m.group(1), m.group(0)), text)


def literals_at(source, at):
    """The adjacent string literals from `at` (joined) and where they end; None when none is."""
    parts = []
    while True:
        m = LITERAL.match(source, at)
        if not m:
            break
        parts.append(unescape(m.group(1)))
        at = m.end()
    return (''.join(parts), at) if parts else (None, at)


def marked_texts(source_dir, problems):
    """Every (file, line, context, text) marked in the sources."""
    found = []
    for top in ('engine', 'game', 'app'):
        for root, _, files in os.walk(os.path.join(source_dir, top)):
            if root.endswith(os.path.join('engine', 'i18n')):
                continue
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h')):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding='utf-8') as f:
                    source = f.read()
                for call in CALL.finditer(source):
                    line = source.count('\n', 0, call.start()) + 1
                    where = f'{os.path.relpath(path, source_dir)}:{line}'
                    keyword = call.group(1)
                    context = None
                    at = call.end()
                    if keyword == 'TrC':
                        context, at = literals_at(source, at)
                        if context is None:
                            problems.append(f'{where}: TrC needs a string literal as its context')
                            continue
                        at = source.find(',', at) + 1
                        while source[at].isspace():
                            at += 1
                    text, at = literals_at(source, at)
                    if text is None:
                        problems.append(f'{where}: {keyword} needs a string literal (a variable is never translated)')
                        continue
                    found.append((where, context, text))
                    if keyword == 'TrN':
                        at = source.find(',', at) + 1
                        while source[at].isspace():
                            at += 1
                        plural, _ = literals_at(source, at)
                        if plural is None:
                            problems.append(f'{where}: TrN needs a string literal as its plural')
    return found


PLACE = re.compile(r'\{[a-z]+\}')


def entries_of(po):
    """Every entry of a .po or .pot file: its fields (msgctxt, msgid, msgid_plural, msgstr[n])."""
    found = []
    entry, current = {}, None
    with open(po, encoding='utf-8') as f:
        for raw in f:
            line = raw.strip()
            if line.startswith('#') or not line:
                if 'msgid' in entry:
                    found.append(entry)
                entry, current = {}, None
                continue
            m = re.match(r'(msgctxt|msgid|msgid_plural|msgstr(?:\[\d+\])?)\s+"(.*)"$', line)
            if m:
                current = m.group(1)
                entry[current] = unescape(m.group(2))
            elif line.startswith('"') and current:
                entry[current] += unescape(line[1:-1])
    if 'msgid' in entry:
        found.append(entry)
    return [e for e in found if e['msgid']]


def template_keys(pot):
    """The (context, text) keys of a .po or .pot file."""
    return {(e.get('msgctxt'), e['msgid']) for e in entries_of(pot)}


def main():
    source_dir, pot = sys.argv[1], sys.argv[2]
    problems = []
    template = template_keys(pot)
    for where, context, text in marked_texts(source_dir, problems):
        if (context, text) not in template:
            problems.append(f'{where}: "{text}" is marked but missing from the template')

    po_dir = os.path.join(source_dir, 'po')
    with open(os.path.join(po_dir, 'LINGUAS'), encoding='utf-8') as f:
        languages = [l.strip() for l in f if l.strip() and not l.startswith('#')]
    for lang in languages:
        po = os.path.join(po_dir, lang + '.po')
        check = subprocess.run(['msgfmt', '--check', '--statistics', '--output-file=/dev/null', po],
                               capture_output=True, text=True)
        if check.returncode != 0:
            problems.append(f'{lang}.po: msgfmt --check: {check.stderr.strip()}')
        with tempfile.TemporaryDirectory() as tmp:
            merged = os.path.join(tmp, 'merged.po')
            subprocess.run(['msgmerge', '--quiet', '--no-fuzzy-matching', '--output-file=' + merged, po, pot],
                           check=True)
            stats = subprocess.run(['msgfmt', '--statistics', '--output-file=/dev/null', merged],
                                   capture_output=True, text=True).stderr
            if 'untranslated' in stats or 'fuzzy' in stats:
                problems.append(f'{lang}.po against the template: {stats.strip()}')
        stale = template_keys(po) - template
        for context, text in sorted(stale, key=lambda k: k[1]):
            problems.append(f'{lang}.po keeps "{text}", which no source marks any more')
        for e in entries_of(po):
            places = sorted(set(PLACE.findall(e['msgid'])))
            for field, text in e.items():
                if field.startswith('msgstr') and text and sorted(set(PLACE.findall(text))) != places:
                    problems.append(f'{lang}.po: "{e["msgid"]}" has the places {places}, its translation '
                                    f'{sorted(set(PLACE.findall(text)))}')
        with open(po, encoding='utf-8') as f:
            if re.search(r'^#,.*\bfuzzy\b', f.read(), re.M):
                problems.append(f'{lang}.po has fuzzy entries')

    for p in problems:
        print(p)
    print(f'{len(languages)} translations checked; {len(problems)} problems')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
