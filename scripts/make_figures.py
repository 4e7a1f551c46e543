#!/usr/bin/env python3
"""Makes the pictures of the README and the guide again from the commands
shown beside them, or checks that each still matches its command.

    scripts/make_figures.py [--check] KORVANPLOT [ROOT]

A figure of a page (README.md, doc/*.md) is a korvanplot command in an
indented block, written from the repository's top (./build/korvanplot
ARGS... -o PATH, a line ending in a backslash going on on the next),
followed within a few lines by the picture's link ![...](PATH) relative to
the page. The command's -o must name that picture: an SVG, or a PNG
(then its SVG, the same name with .svg, must be committed beside it, and is
what is compared: the PNG is that SVG rendered). The commands are run with
KORVANPLOT in ROOT (by default the repository holding this script).

Without --check every picture is written again (a PNG's SVG too, by the
same command with -o NAME.svg). With --check each command writes its SVG
into a scratch folder and it is compared with the committed one, the
program's version in the picture's description aside; a difference, a
command that fails, a picture without its command or a command whose -o is
not its picture fails the check.
"""

import difflib
import glob
import os
import re
import shlex
import subprocess
import sys
import tempfile

COMMAND = re.compile(r"^\s{4,}(?:\./build/)?korvanplot\s+(.*)$")
IMAGE = re.compile(r"!\[[^\]]*\]\(([^)\s]+)\)")
VERSION = re.compile(r"drawn by korvanplot [^<\"]*")
LOOK_AHEAD = 6  # lines from a command to its picture


def figures(root):
    """(page, line, args, picture) of every figure of the pages; problems."""
    found, problems = [], []
    pages = [os.path.join(root, "README.md")] + sorted(glob.glob(os.path.join(root, "doc", "*.md")))
    for page in pages:
        rel = os.path.relpath(page, root)
        with open(page, encoding="utf-8") as f:
            lines = f.read().split("\n")
        k = 0
        while k < len(lines):
            match = COMMAND.match(lines[k])
            if not match:
                k += 1
                continue
            start = k
            text = match.group(1)
            while text.endswith("\\") and k + 1 < len(lines):
                k += 1
                text = text[:-1] + " " + lines[k].strip()
            k += 1
            picture = None
            for j in range(k, min(k + LOOK_AHEAD, len(lines))):
                if COMMAND.match(lines[j]):
                    break
                image = IMAGE.search(lines[j])
                if image:
                    picture = os.path.normpath(
                        os.path.relpath(os.path.join(os.path.dirname(page), image.group(1)), root))
                    break
            if picture is None:
                continue  # a command without a picture: not a figure
            args = shlex.split(text)
            if "-o" not in args or args.index("-o") + 1 >= len(args):
                problems.append(f"{rel}:{start + 1}: the command beside {picture} has no -o")
                continue
            out = os.path.normpath(args[args.index("-o") + 1])
            if out != picture:
                problems.append(f"{rel}:{start + 1}: the command writes {out}, the page shows "
                                f"{picture}")
                continue
            found.append((rel, start + 1, args, picture))
    return found, problems


def svg_of(picture):
    return os.path.splitext(picture)[0] + ".svg"


def svg_args(args, out):
    """The command writing its SVG to out: -o replaced, --dpi and its value left out."""
    result, k = [], 0
    while k < len(args):
        if args[k] == "-o":
            result += ["-o", out]
            k += 2
        elif args[k] == "--dpi":
            k += 2
        elif args[k].startswith("--dpi="):
            k += 1
        else:
            result.append(args[k])
            k += 1
    return result


def run(korvanplot, root, args):
    done = subprocess.run([korvanplot] + args, cwd=root, capture_output=True, text=True,
                          timeout=300)
    return done.returncode, done.stderr


def main():
    argv = sys.argv[1:]
    check = "--check" in argv
    argv = [a for a in argv if a != "--check"]
    if not argv:
        print(__doc__.strip().split("\n")[3].strip())
        return 2
    korvanplot = os.path.abspath(argv[0])
    root = os.path.abspath(argv[1] if len(argv) > 1 else
                           os.path.join(os.path.dirname(__file__), os.pardir))
    found, problems = figures(root)
    if not found and not problems:
        problems.append("no figure found in the pages")
    with tempfile.TemporaryDirectory(prefix="kvx-figures-") as scratch:
        for rel, line, args, picture in found:
            where = f"{rel}:{line}"
            svg = svg_of(picture)
            if not check:
                commands = [args] if picture == svg else [args, svg_args(args, svg)]
                for command in commands:
                    status, err = run(korvanplot, root, command)
                    if status != 0:
                        problems.append(f"{where}: the command failed: {err.strip()}")
                print(f"made {picture}" + ("" if picture == svg else f" and {svg}"))
                continue
            committed = os.path.join(root, svg)
            if not os.path.isfile(committed):
                problems.append(f"{where}: {svg} is not committed")
                continue
            now = os.path.join(scratch, "figure.svg")
            status, err = run(korvanplot, root, svg_args(args, now))
            if status != 0:
                problems.append(f"{where}: the command failed: {err.strip()}")
                continue
            with open(now, encoding="utf-8") as f:
                made = VERSION.sub("drawn by korvanplot", f.read())
            with open(committed, encoding="utf-8") as f:
                kept = VERSION.sub("drawn by korvanplot", f.read())
            if made != kept:
                diff = list(difflib.unified_diff(kept.split("\n"), made.split("\n"), svg,
                                                 "the command now", lineterm="", n=0))
                problems.append(f"{where}: {svg} no longer matches its command "
                                f"(scripts/make_figures.py makes it again):\n  " +
                                "\n  ".join(diff[:12]))
    for problem in problems:
        print(problem)
    if check:
        print(f"{len(found) - len(problems) if len(problems) <= len(found) else 0} passed, "
              f"{len(problems)} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
