#!/usr/bin/env python3
"""Writes the libFuzzer dictionary of the model language: every quoted literal
of the scanner's rules (keywords, operators, punctuation), once each.

usage: make_dict.py Scanner.ll out.dict"""
import re
import sys

LITERAL = re.compile(r'"((?:[^"\\]|\\.)+)"')


def literals(scanner_text):
    seen = []
    for line in scanner_text.splitlines():
        if not line.startswith('"'):
            continue
        pattern = re.match(r'\S+', line).group(0)
        for literal in LITERAL.findall(pattern):
            if literal not in seen:
                seen.append(literal)
    return seen


def main():
    scanner, out = sys.argv[1], sys.argv[2]
    with open(scanner, encoding='utf-8') as f:
        found = literals(f.read())
    with open(out, 'w', encoding='utf-8') as f:
        f.write('# Keywords and operators of the model language, from Scanner.ll.\n')
        for literal in found:
            f.write(f'"{literal}"\n')


if __name__ == '__main__':
    main()
