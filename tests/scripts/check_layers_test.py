#!/usr/bin/env python3
"""The layer check fails on every way round src/layers.txt.

A copy of the real src/ must pass; then, each in a fresh copy, an include
that climbs out of its folder with "..", one in angle brackets, one through
a comment, a digraph, an absolute path or a macro, one in a program's main
file, one that breaks the order within textio, a file or folder that no
line declares, and a line that names a layer below it: each must fail the
check with its own message. A small tree of sub-folders, declared as
"textio/terminal: textio/core blocks", must pass, and fail once its lower
sub-folder includes the higher one.

    tests/scripts/check_layers_test.py [REPOSITORY]
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), "..", ".."))
CHECKER = os.path.join(ROOT, "scripts", "check_layers.py")
failures = []


def run_checker(root):
    done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True,
                          timeout=120)
    return done.returncode, done.stdout + done.stderr


def append(root, rel, text):
    """Appends to a file of the copy, which must be there: a case planted in a
    file that no longer exists would check a file of its own making."""
    path = os.path.join(root, "src", rel)
    if not os.path.isfile(path):
        raise SystemExit(f"layer check test: src/{rel} is not in the tree; plant the case elsewhere")
    with open(path, "a", encoding="utf-8") as f:
        f.write(text)


def write(root, rel, text):
    path = os.path.join(root, "src", rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def expect(name, root, want):
    """want None: the check passes; else it fails with a line matching want."""
    status, out = run_checker(root)
    if want is None:
        ok = status == 0 and "every one follows src/layers.txt" in out
    else:
        ok = status != 0 and re.search(want, out, re.MULTILINE) is not None
    print(("ok      " if ok else "FAILED  ") + name)
    if not ok:
        failures.append(name)
        print(f"  status {status}, wanted {'a pass' if want is None else repr(want)}; output:")
        print("  " + out.replace("\n", "\n  "))


def real_tree(scratch, name):
    root = os.path.join(scratch, name)
    shutil.copytree(os.path.join(ROOT, "src"), os.path.join(root, "src"))
    return root


DIPS_DRIVER = r"src/dips/driver\.h of dips, which src/layers\.txt does not allow"

# (name, file to change, text appended, the message wanted)
BYPASSES = [
    ("a quoted include climbing out with ..", "textio/units/unit_read.cpp",
     '#include "../../dips/driver.h"\n', r"^src/textio/units/unit_read\.cpp:\d+: textio/units "
     r'includes "\.\./\.\./dips/driver\.h", ' + DIPS_DRIVER),
    ("an include in angle brackets", "angles/angles.cpp", "#include <dips/driver.h>\n",
     r"^src/angles/angles\.cpp:\d+: angles includes <dips/driver\.h>, " + DIPS_DRIVER),
    ("an include in korvandelix's main file", "main.cpp", '#include "plot/plot.h"\n',
     r"^src/main\.cpp:\d+: main\.cpp includes \"plot/plot\.h\", src/plot/plot\.h "
     r"of plot, which src/layers\.txt does not allow"),
    ("the orientation library including a file reader", "orient/uncertainty/region.h",
     '#include "plot/input/results_file.h"\n', r"^src/orient/uncertainty/region\.h:\d+: "
     r'orient/uncertainty includes "plot/input/results_file\.h", src/plot/input/results_file\.h '
     r"of plot/input, which src/layers\.txt does not allow"),
    ("the drawing including the command line", "plot/draw/scene.h",
     '#include "plot/cli/command_line.h"\n', r"^src/plot/draw/scene\.h:\d+: plot/draw includes "
     r'"plot/cli/command_line\.h", src/plot/cli/command_line\.h of plot/cli, which src/layers'),
    ("korvanplot's input including korvandelix's units", "plot/input/text_source.cpp",
     '#include "textio/units/units.h"\n', r"^src/plot/input/text_source\.cpp:\d+: plot/input "
     r'includes "textio/units/units\.h", src/textio/units/units\.h of textio/units'),
    ("an include in korvanplot's main file", "korvanplot.cpp", '#include "dips/driver.h"\n',
     r"^src/korvanplot\.cpp:\d+: korvanplot\.cpp includes \"dips/driver\.h\", " + DIPS_DRIVER),
    ("textio's base including the units", "textio/base/fixed_text.cpp",
     '#include "textio/units/units.h"\n', r"^src/textio/base/fixed_text\.cpp:\d+: textio/base includes "
     r'"textio/units/units\.h", src/textio/units/units\.h of textio/units, which src/layers\.txt'),
    ("textio's terminal including the layout engine beside it", "textio/terminal/line_editor.cpp",
     '#include "../format/layout.h"\n', r"^src/textio/terminal/line_editor\.cpp:\d+: textio/terminal "
     r'includes "\.\./format/layout\.h", src/textio/format/layout\.h of textio/format, which '
     r"src/layers\.txt"),
    ("textio's units including what reads through them", "textio/units/units.h",
     '#include "../records/freeform.h"\n', r"^src/textio/units/units\.h:\d+: textio/units includes "
     r'"\.\./records/freeform\.h", src/textio/records/freeform\.h of textio/records'),
    ("the true-dip solver including the dip program above it", "truedip/solver.h",
     '#include "dips/driver.h"\n', r"^src/truedip/solver\.h:\d+: truedip includes "
     r'"dips/driver\.h", ' + DIPS_DRIVER),
    ("an include after a comment over two lines", "pictures/pictures.cpp",
     '/* a comment\n */ #include "dips/driver.h"\n', r"^src/pictures/pictures\.cpp:\d+: "
     r'pictures includes "dips/driver\.h", ' + DIPS_DRIVER),
    ("an include with a comment inside its directive", "pictures/pictures.cpp",
     '# /**/ include "dips/driver.h"\n', r"^src/pictures/pictures\.cpp:\d+: pictures includes "
     r'"dips/driver\.h", ' + DIPS_DRIVER),
    ("an include written with the digraph %:", "pictures/pictures.cpp",
     '%:include "../../src/dips/dip_record.h"\n', r"^src/pictures/pictures\.cpp:\d+: pictures "
     r'includes "\.\./\.\./src/dips/dip_record\.h", src/dips/dip_record\.h of dips'),
    ("an include spliced over two lines", "pictures/pictures.cpp",
     '#inc\\\nlude "dips/driver.h"\n', r"^src/pictures/pictures\.cpp:\d+: pictures includes "
     r'"dips/driver\.h", ' + DIPS_DRIVER),
    ("an #import", "pictures/pictures.cpp", '#import "dips/driver.h"\n',
     r"^src/pictures/pictures\.cpp:\d+: pictures includes \"dips/driver\.h\", " + DIPS_DRIVER),
    ("an include named by a macro", "pictures/pictures.cpp",
     '#define KVX_HIDDEN "dips/driver.h"\n#include KVX_HIDDEN\n',
     r"^src/pictures/pictures\.cpp:\d+: #include KVX_HIDDEN: names no file plainly"),
]


def check_real_tree(scratch):
    expect("the real src/ passes", real_tree(scratch, "clean"), None)
    for i, (name, rel, text, want) in enumerate(BYPASSES):
        root = real_tree(scratch, f"bypass{i}")
        append(root, rel, text)
        expect(name, root, want)

    root = real_tree(scratch, "absolute")
    append(root, "angles/angles.cpp",
           f'#include "{os.path.join(root, "src", "dips", "driver.h")}"\n')
    expect("an include by absolute path", root,
           r"^src/angles/angles\.cpp:\d+: angles includes \"/.*/src/dips/driver\.h\", " +
           DIPS_DRIVER)

    root = real_tree(scratch, "new_folder")
    write(root, "newpart/helper.h", "#pragma once\n")
    expect("a folder that no line declares", root,
           r"^src/newpart/helper\.h: src/newpart is not declared in src/layers\.txt")

    # A header and its source are one: legend.cpp including scene.h, whose
    # unit includes legend.h, is a cycle even though no header includes
    # itself.
    root = real_tree(scratch, "cycle")
    append(root, "plot/draw/scene.cpp", '#include "plot/draw/legend.h"\n')
    expect("a cycle of files through a source and its header", root,
           r"^src/plot/draw/\w+\.(h|cpp):\d+: a cycle of includes: plot/draw/(scene|legend) -> "
           r"plot/draw/(scene|legend) -> plot/draw/(scene|legend)$")

    root = real_tree(scratch, "new_textio_folder")
    write(root, "textio/extra/helper.h", "#pragma once\n")
    expect("a textio sub-folder that no line declares", root,
           r"^src/textio/extra/helper\.h: src/textio/extra is not declared in src/layers\.txt")

    root = real_tree(scratch, "new_program")
    write(root, "tool.cpp", "int main() { return 0; }\n")
    expect("a main file that no program line names", root,
           r"^src/tool\.cpp: a file of src/ itself that no program line")

    root = real_tree(scratch, "upwards")
    layers = os.path.join(root, "src", "layers.txt")
    with open(layers, encoding="utf-8") as f:
        text = f.read()
    with open(layers, "w", encoding="utf-8") as f:
        f.write(re.sub(r"^angles:.*$", "angles: dips", text, flags=re.MULTILINE))
    expect("a line naming a layer below it", root,
           r"^src/layers\.txt:\d+: angles depends on dips, which is not on a line above it")


SUBFOLDERS = """\
blocks:
textio/core: blocks
textio/terminal: textio/core blocks
textio:
dips: blocks textio
main.cpp: dips
"""


def check_subfolders(scratch):
    root = os.path.join(scratch, "subfolders")
    write(root, "layers.txt", SUBFOLDERS)
    write(root, "blocks/iocom.h", "#pragma once\n")
    write(root, "blocks/version.h.in", "#pragma once\n")
    write(root, "textio/core/units.h", '#pragma once\n#include <string>\n#include "blocks/version.h"\n')
    write(root, "textio/terminal/line_editor.h",
          '#pragma once\n#include "textio/core/units.h"\n#include "../../blocks/iocom.h"\n')
    write(root, "dips/driver.h", '#pragma once\n#include "textio/terminal/line_editor.h"\n')
    write(root, "main.cpp", '#include "dips/driver.h"\nint main() { return 0; }\n')
    expect("sub-folders declared as textio/terminal: textio/core blocks pass", root, None)
    append(root, "textio/core/units.h", '#include "../terminal/line_editor.h"\n')
    expect("a lower sub-folder including a higher one", root,
           r"^src/textio/core/units\.h:\d+: textio/core includes \"\.\./terminal/line_editor\.h\", "
           r"src/textio/terminal/line_editor\.h of textio/terminal, which src/layers\.txt")

    root = os.path.join(scratch, "subfolders_below")
    write(root, "layers.txt", SUBFOLDERS.replace("textio/terminal: textio/core blocks\n", "")
          + "textio/terminal: textio/core blocks\n")
    write(root, "blocks/iocom.h", "#pragma once\n")
    write(root, "textio/core/units.h", "#pragma once\n")
    write(root, "textio/terminal/line_editor.h", "#pragma once\n")
    write(root, "dips/driver.h", "#pragma once\n")
    write(root, "main.cpp", "int main() { return 0; }\n")
    expect("a folder named above one of its sub-folders", root,
           r"^src/layers\.txt:\d+: dips depends on textio, but textio/terminal is declared below")


def main():
    with tempfile.TemporaryDirectory(prefix="kvx-layers-") as scratch:
        check_real_tree(scratch)
        check_subfolders(scratch)
        empty = os.path.join(scratch, "empty")
        write(empty, "layers.txt", "blocks:\n")
        os.makedirs(os.path.join(empty, "src", "blocks"))
        expect("a tree without source files", empty, r"^layers: no source file found")
    if failures:
        print(f"layer check test: {len(failures)} cases FAILED")
        return 1
    print("layer check test: every bypass fails the check")
    return 0


if __name__ == "__main__":
    sys.exit(main())
