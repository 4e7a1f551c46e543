#!/usr/bin/env python3
"""The docs check fails on each kind of name that does not exist.

    tests/scripts/check_docs_test.py ROOT PROGRAM...

Each case copies the README and the guide beside links to the real folders,
plants one wrong name in a page and requires the check to fail naming it;
the pages as they are must pass.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(sys.argv[1])
PROGRAMS = sys.argv[2:]
CHECK = os.path.join(ROOT, "scripts", "check_docs.py")

CASES = [
    ("a source file that was moved", "doc/development.md", "See `src/stereonet/plot.cpp`.\n",
     r"doc/development\.md:\d+: src/stereonet/plot\.cpp does not exist"),
    ("a script that does not exist", "README.md", "Run scripts/make_figures.sh.\n",
     r"README\.md:\d+: scripts/make_figures\.sh does not exist"),
    ("a file named alone", "doc/statistics.md", "The sets (`set_finder.cpp`).\n",
     r"doc/statistics\.md:\d+: set_finder\.cpp is no file of the repository"),
    ("a korvanplot option that does not exist", "doc/figures.md",
     "    korvanplot r.txt --contour-colors red\n",
     r"doc/figures\.md:\d+: --contour-colors is no option of the programs"),
    ("a link to a page that does not exist", "README.md", "See [the tour](doc/tour.md).\n",
     r"README\.md:\d+: the link to doc/tour\.md leads to no file"),
]


def tree(scratch, name):
    root = os.path.join(scratch, name)
    os.makedirs(root)
    for entry in os.listdir(ROOT):
        if entry in ("doc", "README.md", ".git") or entry.startswith("build"):
            continue
        os.symlink(os.path.join(ROOT, entry), os.path.join(root, entry))
    shutil.copytree(os.path.join(ROOT, "doc"), os.path.join(root, "doc"))
    shutil.copy(os.path.join(ROOT, "README.md"), os.path.join(root, "README.md"))
    return root


def run(root):
    done = subprocess.run([sys.executable, CHECK, root] + PROGRAMS, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        status, out = run(tree(scratch, "clean"))
        if status != 0:
            failures.append("the pages as they are")
            print("FAILED  the pages as they are\n  " + out.replace("\n", "\n  "))
        for i, (name, page, text, want) in enumerate(CASES):
            root = tree(scratch, f"case{i}")
            with open(os.path.join(root, page), "a", encoding="utf-8") as f:
                f.write(text)
            status, out = run(root)
            if status != 0 and re.search(want, out, re.M):
                print(f"ok      {name}")
            else:
                failures.append(name)
                print(f"FAILED  {name}: status {status}, wanted {want!r}; output:\n  " +
                      out.replace("\n", "\n  "))
    if failures:
        print(f"docs check test: {len(failures)} cases FAILED")
        return 1
    print("docs check test: every wrong name fails the check")
    return 0


if __name__ == "__main__":
    sys.exit(main())
