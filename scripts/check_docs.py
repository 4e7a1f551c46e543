#!/usr/bin/env python3
"""Checks that the README and the guide (doc/*.md) name only what exists.

    scripts/check_docs.py ROOT PROGRAM...

ROOT is the repository; each PROGRAM a built program (korvanplot,
korvandelix) whose options the guide may name. What is checked, in every
page:
  - a path under one of the repository's folders (src/, tests/, scripts/,
    bench/, fuzz/, examples/, doc/, cmake/, .ci/), with any :LINE or
    :FROM-TO after it and * as a wildcard, names a file or folder;
  - a link to another page or a picture ([text](inputs.md)) names a file,
    relative to the page;
  - a source file named alone in backticks (`sets.cpp`, `fuzz.sh`) is a file
    somewhere in the repository;
  - an option written --name is one of the programs' (from their --help), or
    one of the few options of other commands the guide shows (OTHERS).
Every problem is printed as page:line: message; the script fails when there
is one, or when it found no page or could read no program's options.
"""

import glob
import os
import re
import subprocess
import sys

FOLDERS = ("src", "tests", "scripts", "bench", "fuzz", "examples", "doc", "cmake", ".ci")
PATH = re.compile(r"(?<![\w./-])((?:" + "|".join(re.escape(f) for f in FOLDERS) +
                  r")/[\w.*/+-]*[\w*/])(?::\d+(?:-\d+)?)?")
LINK = re.compile(r"\]\(([^)#\s]+)(?:#[^)]*)?\)")
SOURCE = re.compile(r"`([\w+-]+\.(?:h|cpp|inl|py|sh|awk))(?::\d+(?:-\d+)?)?`")
OPTION = re.compile(r"(?<![\w-])(--[a-z][a-z0-9_-]*)")
# Options of other commands the guide shows: cmake (--build, --target,
# --install, --prefix), GoogleTest (--gtest_filter, --gtest_output),
# scripts/format.sh (--check), scripts/mutate.py (--list, --sample,
# --per-file, --minutes, --survivors), valgrind (--tool), cpack (--config).
OTHERS = {"--build", "--target", "--install", "--prefix", "--gtest_filter", "--gtest_output",
          "--check", "--list", "--sample", "--per-file", "--minutes", "--survivors", "--tool",
          "--config"}


def program_options(path):
    """The long options a program's --help lists; None when it has no help."""
    try:
        done = subprocess.run([path, "--help"], stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=20)
    except (OSError, subprocess.TimeoutExpired):
        return None
    if done.returncode != 0 or "Usage" not in done.stdout:
        return None
    return set(OPTION.findall(done.stdout))


def repository_files(root):
    names = set()
    for folder, dirs, files in os.walk(root, followlinks=True):
        dirs[:] = [d for d in dirs if d != ".git" and not d.startswith("build")]
        names.update(files)
    return names


def check_page(root, page, options, names, problems):
    rel = os.path.relpath(page, root)
    with open(page, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines, 1):
        where = f"{rel}:{number}"
        for path in PATH.findall(line):
            path = path.rstrip("/")
            if not glob.glob(os.path.join(root, path)):
                problems.append(f"{where}: {path} does not exist")
        for target in LINK.findall(line):
            if re.match(r"^[a-z]+:", target):
                continue  # an address, not a file
            if not os.path.exists(os.path.join(os.path.dirname(page), target)):
                problems.append(f"{where}: the link to {target} leads to no file")
        for name in SOURCE.findall(line):
            if name not in names:
                problems.append(f"{where}: {name} is no file of the repository")
        for option in OPTION.findall(line):
            if option not in options and option not in OTHERS:
                problems.append(f"{where}: {option} is no option of the programs")


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().split("\n")[2].strip())
        return 2
    root = os.path.abspath(sys.argv[1])
    options = set()
    for program in sys.argv[2:]:
        found = program_options(program)
        if found:
            options |= found
    problems = []
    if not options:
        problems.append("no program's options could be read")
    pages = [os.path.join(root, "README.md")] + sorted(glob.glob(os.path.join(root, "doc", "*.md")))
    pages = [p for p in pages if os.path.isfile(p)]
    if not pages:
        problems.append("no page found")
    names = repository_files(root)
    for page in pages:
        check_page(root, page, options, names, problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f"docs: {len(problems)} problems")
        return 1
    print(f"docs: {len(pages)} pages; every file, link and option they name exists")
    return 0


if __name__ == "__main__":
    sys.exit(main())
