#!/usr/bin/env python3
"""Lists the C++ functions longer than a limit (100 lines unless --limit says otherwise), the
longest first, in the files git tracks below the given folders (the whole tree but tests/ and
fuzz/ when none is given). Exits 1 when it lists any.

    scripts/long_functions.py                 # the rule: no function over 100 lines
    scripts/long_functions.py --limit 60 exam # a closer look at one folder

A brace counter, not a compiler: comments, strings and character literals are blanked, and a
body is a '{' whose header ends with ')' (after qualifiers and a trailing return type) or with
a constructor's initializer list. Only the outermost body counts, so a lambda is part of the
function that holds it; a lambda at namespace scope counts as a function of its own."""
import argparse
import re
import subprocess
import sys
from pathlib import Path

SOURCES = ('*.cpp', '*.h', '*.cc', '*.hpp')
SKIPPED = ('tests/', 'fuzz/')
QUALIFIERS = re.compile(r'\b(const|noexcept|override|final|mutable|volatile)\b|&&?')
NOT_A_FUNCTION = {'if', 'for', 'while', 'switch', 'catch', 'namespace', 'do', 'return'}


def blank(text):
    """The text with comments, strings and character literals replaced by spaces (lines kept)."""
    out, i, n = [], 0, len(text)
    while i < n:
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            delimiter = re.match(r'R"([^(]*)\(', text[i:]).group(1)
            j = text.find(')' + delimiter + '"', i) + len(delimiter) + 2
        elif text[i] in '"\'' and not (text[i] == "'" and i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] != text[i]:
                j += 2 if text[j] == '\\' else 1
            j += 1
        else:
            out.append(text[i])
            i += 1
            continue
        out.append(re.sub(r'[^\n]', ' ', text[i:j]))
        i = j
    return ''.join(out)


def opens_function(header):
    h = re.sub(r'\s+', ' ', header).strip()
    if re.search(r'\)\s*:\s*[\w:]', h) and re.search(r'[)}]$', h):
        return True  # a constructor's initializer list
    h = re.sub(r'->[^()]*$', '', QUALIFIERS.sub('', h)).strip()
    if not h.endswith(')'):
        return False
    words = h.split('(')[0].split()
    return not words or words[-1] not in NOT_A_FUNCTION


def long_functions(path, limit):
    text = blank(path.read_text(encoding='utf-8', errors='replace'))
    bodies = []  # (is a function, where its header starts)
    header_start = 0
    for i, c in enumerate(text):
        if c == '{':
            header = text[header_start:i]
            in_function = any(f for f, _ in bodies)
            start = header_start + len(header) - len(header.lstrip())
            bodies.append((not in_function and opens_function(header), start))
            header_start = i + 1
        elif c == '}':
            if bodies:
                is_function, start = bodies.pop()
                first, last = text.count('\n', 0, start) + 1, text.count('\n', 0, i) + 1
                if is_function and last - first + 1 > limit:
                    yield first, last, re.sub(r'\s+', ' ', text[start:start + 80]).strip()
            header_start = i + 1
        elif c == ';':
            header_start = i + 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--limit', type=int, default=100)
    parser.add_argument('folders', nargs='*')
    args = parser.parse_args()
    files = subprocess.run(['git', 'ls-files', '--', *[f'{d.rstrip("/")}/{s}' if d else s
                                                       for d in (args.folders or ['']) for s in SOURCES]],
                           capture_output=True, text=True, check=True).stdout.split()
    found = []
    for name in files:
        if not args.folders and name.startswith(SKIPPED):
            continue
        for first, last, head in long_functions(Path(name), args.limit):
            found.append((last - first + 1, f'{name}:{first}-{last}', head))
    for length, place, head in sorted(found, reverse=True):
        print(f'{length:5d}  {place}  {head}')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
