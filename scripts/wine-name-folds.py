#!/usr/bin/env python3
"""Asks Wine which key and value names it takes for the same name, and writes
src/wine/WineNameFolds.cpp, the table the Wine prefix backend compares
names with.

Wine's server decides which spellings name one key: it keeps "XS" and "Xſ"
apart where a plain upper-casing joins them. This script finds its rule from
what it does, not from its source:

 1. In a scratch prefix (made with wineboot, or $WINEPREFIX when given) one
    registry file is imported with Wine's regedit: a key "K<c>" for every
    UTF-16 code unit c of the BMP (but NUL, the surrogates, the backslash and
    the line breaks), each given a value "u<hex of c>". Units that Wine takes
    for the same name land in one key, which then holds a value for each.
 2. A second key gets a value named by each unit alone, holding its code: the
    value names must fall into the same groups (first spelling kept, last data
    kept), or the script stops.
 3. A few letters beyond the BMP are imported in both cases, to see whether
    Wine folds them (it does not: they stay apart).
 4. The server is stopped, and its saved user.reg read: each group of units is
    one key block, and the blocks stand in the order Wine keeps its subkeys.
    Each group is written as its members mapped to one unit, the group's
    lower-case member, which the script checks orders the groups as Wine does.

Usage: scripts/wine-name-folds.py [--prefix DIR] [--output FILE] [--check]
--check compares with the table in the source tree instead of writing it.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(TOP, "src", "wine", "WineNameFolds.cpp")
SKIPPED = {0x00, 0x0A, 0x0D, 0x5C} | set(range(0xD800, 0xE000))
BEYOND_BMP = [(0x10400, 0x10428), (0x104B0, 0x104D8), (0x10C80, 0x10CC0), (0x118A0, 0x118C0), (0x1E900, 0x1E922)]


def run(env, *command):
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def reg_text(lines):
    return ("\ufeff" + "\r\n".join(lines) + "\r\n").encode("utf-16-le", "surrogatepass")


def unescape(text):
    """A name as Wine's file writes it, to a list of UTF-16 units."""
    units, i = [], 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            data = c.encode("utf-16-le", "surrogatepass")
            units.extend(data[j] | data[j + 1] << 8 for j in range(0, len(data), 2))
            i += 1
            continue
        e = text[i + 1]
        i += 2
        if e == "x":
            m = re.match(r"[0-9a-fA-F]{1,4}", text[i:])
            units.append(int(m.group(0), 16))
            i += len(m.group(0))
        elif e in "01234567":
            m = re.match(r"[0-7]{1,3}", text[i - 1:])
            units.append(int(m.group(0), 8))
            i += len(m.group(0)) - 1
        else:
            units.append({"a": 7, "b": 8, "e": 27, "f": 12, "n": 10, "r": 13, "t": 9, "v": 11}.get(e, ord(e)))
    return units


def ask_wine(prefix):
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        run(env, "wineboot", "-i")
    run(env, "wineserver", "-w")
    units = [u for u in range(0x10000) if u not in SKIPPED]
    lines = ["Windows Registry Editor Version 5.00", ""]
    for u in units:
        lines += ["[HKEY_CURRENT_USER\\Software\\NameFolds\\K%s]" % chr(u), '"u%04x"=dword:00000001' % u, ""]
    lines += ["[HKEY_CURRENT_USER\\Software\\NameFoldValues]"]
    for u in units:
        name = chr(u).replace("\\", "\\\\").replace('"', '\\"')
        lines.append('"%s"=dword:%08x' % (name, u))
    lines.append("")
    for pair in BEYOND_BMP:
        for cp in pair:
            lines += ["[HKEY_CURRENT_USER\\Software\\NameFoldsBeyond\\K%s]" % chr(cp), '"u%05x"=dword:00000001' % cp, ""]
    drive = os.path.join(prefix, "drive_c", "windows", "temp")
    os.makedirs(drive, exist_ok=True)
    with open(os.path.join(drive, "name-folds.reg"), "wb") as f:
        f.write(reg_text(lines))
    run(env, "wine", "regedit", "/S", "C:\\windows\\temp\\name-folds.reg")
    run(env, "wineserver", "-k")
    run(env, "wineserver", "-w")
    with open(os.path.join(prefix, "user.reg"), "rb") as f:
        text = f.read().decode("utf-8", "surrogateescape")
    return units, text


def blocks(text, parent):
    """The key blocks below parent, in file order: (name units, value lines)."""
    out = []
    head = "[" + parent.replace("\\", "\\\\") + "\\\\"
    for block in text.split("\n\n"):
        if not block.startswith(head):
            continue
        first, *rest = block.split("\n")
        name = first[len(head):first.rindex("] ")]
        out.append((unescape(name), rest))
    return out


def derive(units, text):
    groups = []
    for _, lines in blocks(text, "Software\\NameFolds"):
        members = [int(m.group(1), 16) for line in lines for m in [re.match(r'"u([0-9a-f]{4})"=', line)] if m]
        groups.append(members)
    seen = sorted(u for g in groups for u in g)
    if seen != units:
        missing = sorted(set(units) - set(seen))
        sys.exit("Wine did not keep every name: %d missing, e.g. %s" % (len(missing), [hex(u) for u in missing[:10]]))

    # The value names must fall into the same groups.
    group_of = {u: i for i, g in enumerate(groups) for u in g}
    values_block = text[text.index("[Software\\\\NameFoldValues]"):]
    values_block = values_block[:values_block.find("\n\n") if "\n\n" in values_block else len(values_block)]
    kept = 0
    for line in values_block.split("\n")[1:]:
        m = re.match(r'"(.*)"=dword:([0-9a-f]{8})$', line)
        if not m:
            continue
        first, last = unescape(m.group(1)), int(m.group(2), 16)
        g = groups[group_of[first[0]]]
        if len(first) != 1 or first[0] != min(g) or last != max(g):
            sys.exit("value name %04x is grouped unlike key names (%s)" % (first[0], [hex(u) for u in g]))
        kept += 1
    if kept != len(groups):
        sys.exit("Wine kept %d value names for %d key name groups" % (kept, len(groups)))

    beyond = blocks(text, "Software\\NameFoldsBeyond")
    if len(beyond) != 2 * len(BEYOND_BMP):
        sys.exit("Wine joined letters beyond the BMP: the table would need pairs of units")

    # Each group maps to its lower-case member; in that order the groups
    # must stand as Wine keeps them.
    mapping = {}
    order = []
    for g in groups:
        lower = [u for u in g if chr(u).lower() == chr(u) and chr(u).upper() != chr(u)] or [min(g)]
        target = lower[0] if len(g) > 1 else g[0]
        if len(g) > 1 and len(lower) != 1:
            sys.exit("no single lower-case member in group %s" % [hex(u) for u in g])
        order.append(target)
        for u in g:
            if u != target:
                mapping[u] = target
    if order != sorted(order):
        bad = next(i for i in range(1, len(order)) if order[i] < order[i - 1])
        sys.exit("Wine's order is not the lower-case members' order near %04x" % order[bad])
    return mapping, groups


def render(mapping, groups):
    pairs = sorted(mapping.items())
    fold = lambda u: mapping.get(u, u)
    # Letters that a plain upper-casing joins with another and Wine keeps apart.
    apart = []
    for u in range(0x10000):
        if 0xD800 <= u < 0xE000:
            continue
        upper = chr(u).upper()
        if len(upper) == 1 and ord(upper) != u and ord(upper) < 0x10000 and fold(ord(upper)) != fold(u):
            apart.append((u, ord(upper)))
    larger = [g for g in groups if len(g) > 2]
    rows = []
    for i in range(0, len(pairs), 6):
        rows.append("    " + " ".join("{0x%04x, 0x%04x}," % p for p in pairs[i:i + 6]))
    examples = ", ".join("U+%04X/U+%04X" % p for p in apart)
    return """// Generated by scripts/wine-name-folds.py from what Wine 8.0 does; do not edit.
//
// Which UTF-16 code units Wine's server takes for the same letter in key and
// value names: each pair maps a unit to the one unit its group compares as
// (the group's lower-case letter); a unit not listed compares as itself.
// Found by importing a key "K<c>" for every unit c of the BMP (but NUL, the
// surrogates, the backslash and the line breaks) and a value named by each
// unit into a scratch prefix with Wine's regedit, and reading which names
// Wine merged into one and in which order it saved them. Wine saves and
// enumerates names in the order of these units; letters beyond the BMP were
// never merged (%d pairs tried).
//
// %d units fold onto another; %s.
// %d letters that a plain upper-casing joins with another stay apart in Wine:
%s.

#include "wine/WineNames.h"

namespace orv::wine::winenames {

const UnitFold kUnitFolds[] = {
%s
};

const std::size_t kUnitFoldCount = sizeof kUnitFolds / sizeof kUnitFolds[0];

}  // namespace orv::wine::winenames
""" % (len(BEYOND_BMP), len(pairs),
       "every group is a pair" if not larger else "groups of more than two: " + ", ".join(
           "{" + " ".join("%04x" % u for u in g) + "}" for g in larger),
       len(apart), "\n".join("// " + line for line in textwrap.wrap(examples, 100)), "\n".join(rows))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--prefix", help="a scratch prefix to use (made when missing; its registry is changed)")
    parser.add_argument("--output", default=OUTPUT)
    parser.add_argument("--check", action="store_true", help="compare with the table in the tree")
    args = parser.parse_args()
    if not shutil.which("wine"):
        sys.exit("wine is not installed")
    scratch = None
    prefix = args.prefix
    if not prefix:
        scratch = tempfile.mkdtemp(prefix="wine-name-folds-")
        prefix = os.path.join(scratch, "prefix")
    try:
        units, text = ask_wine(prefix)
        mapping, groups = derive(units, text)
    finally:
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)
    source = render(mapping, groups)
    if args.check:
        with open(args.output, encoding="utf-8") as f:
            if f.read() != source:
                sys.exit("%s differs from what Wine does now" % args.output)
        print("%s matches Wine (%d units fold onto another)" % (args.output, len(mapping)))
        return
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(source)
    print("wrote %s (%d units fold onto another)" % (args.output, len(mapping)))


if __name__ == "__main__":
    main()
