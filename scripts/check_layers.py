#!/usr/bin/env python3
"""Checks every #include of the code under src/ against src/layers.txt.

    scripts/check_layers.py [ROOT]      (ROOT: the repository, by default this one)

Every file under src/ belongs to one layer of src/layers.txt: a folder, a
sub-folder, a part of a folder (a named group of its files) or a program's
main file. Every include is resolved to the file it names, as the compiler
finds it: a quoted name relative to the including file's folder first, then
(quoted or in angle brackets) relative to src/, then to the generated folder
(src/X.in is the template of the generated X: blocks/version.h). A name that
resolves to nothing under src/ is a system header and is fine. The file it
names must be in the including file's own layer or in a layer its line
names; naming a folder covers its sub-folders and parts. No file may reach
itself through includes, a header and its source (x.h, x.cpp, x.inl) taken
as one: a cycle of files is reported with its path. Every problem is printed
as file:line: message; the script fails when there is one, and when it found
no file to check.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".cpp", ".cc", ".cxx", ".inl", ".ipp", ".in")
NAME = r"[a-z_0-9]+"
FOLDER_LINE = re.compile(rf"^({NAME}(?:/{NAME})*)\s*:(.*)$")
PART_LINE = re.compile(rf"^({NAME}(?:/{NAME})*)\.({NAME})\s*\(([^)]*)\)\s*:(.*)$")
PROGRAM_LINE = re.compile(rf"^({NAME}\.cpp)\s*:(.*)$")
DIRECTIVE = re.compile(r"^\s*(?:#|%:)\s*(include_next|include|import)\b(.*)$")


class Layer:
    def __init__(self, name, kind, deps, line, folder=None, stems=()):
        self.name = name  # "dips", "textio/core", "textio.units", "main.cpp"
        self.kind = kind  # "folder", "part" or "program"
        self.deps = deps
        self.line = line
        self.folder = folder if folder is not None else name
        self.stems = list(stems)


def covers(dep, layer):
    """True when naming dep allows including a file of layer."""
    return layer == dep or layer.startswith(dep + "/") or layer.startswith(dep + ".")


class Checker:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.src = os.path.join(self.root, "src")
        self.layers_path = os.path.join(self.src, "layers.txt")
        self.problems = []
        self.layers = {}  # name -> Layer, in the order of their lines
        self.parts_of = {}  # folder -> its parts
        self.pending = []  # (where, layer, dependency) of every line
        self.edges = {}  # (unit, unit it includes) -> where, for the cycles

    def problem(self, where, message):
        self.problems.append(f"{where}: {message}")

    # ---- src/layers.txt -------------------------------------------------

    def read_layers(self):
        if not os.path.isfile(self.layers_path):
            self.problem("src/layers.txt", "not found")
            return
        with open(self.layers_path, encoding="utf-8") as f:
            for number, text in enumerate(f, 1):
                text = text.split("#", 1)[0].strip()
                if text:
                    self.read_line(text, number)
        for folder, parts in self.parts_of.items():
            if folder not in self.layers:
                self.problem(f"src/layers.txt:{parts[0].line}",
                             f"the parts of {folder} come before a line of {folder} itself")

    def read_line(self, text, number):
        where = f"src/layers.txt:{number}"
        part = PART_LINE.match(text)
        program = PROGRAM_LINE.match(text)
        folder = FOLDER_LINE.match(text)
        if part:
            layer = Layer(f"{part[1]}.{part[2]}", "part", part[4].split(), number,
                          folder=part[1], stems=part[3].split())
            self.parts_of.setdefault(part[1], []).append(layer)
        elif program:
            layer = Layer(program[1], "program", program[2].split(), number)
        elif folder:
            layer = Layer(folder[1], "folder", folder[2].split(), number)
        else:
            self.problem(where, f"cannot read this line: {text}")
            return
        if layer.name in self.layers:
            self.problem(where, f"{layer.name} is declared twice")
            return
        for dep in layer.deps:
            self.check_dependency(where, layer, dep)
        self.layers[layer.name] = layer

    def check_dependency(self, where, layer, dep):
        target = self.layers.get(dep)
        if target is None:
            self.problem(where, f"{layer.name} depends on {dep}, which is not on a line above it")
            return
        if target.kind == "program":
            self.problem(where, f"{layer.name} depends on the program {dep}")
        if layer.kind == "part" and not covers(layer.folder, dep):
            folder = self.layers.get(layer.folder)
            if folder is None or not any(covers(d, dep) for d in folder.deps):
                self.problem(where, f"{layer.name} depends on {dep}, which the line of "
                                    f"{layer.folder} does not name")
        # The parts and sub-folders of a folder named here must stand above
        # this line too, or a dependency would point upwards through them:
        # checked once every line is read.
        self.pending.append((where, layer.name, dep))

    def check_pending(self):
        """Dependencies on a folder whose parts or sub-folders come below."""
        order = list(self.layers)
        for where, name, dep in self.pending:
            below = [n for n in order[order.index(name) + 1:] if covers(dep, n) and n != dep]
            if below:
                self.problem(where, f"{name} depends on {dep}, but {below[0]} is declared below it")

    # ---- which layer a file is in ---------------------------------------

    def layer_of(self, rel):
        """The layer of src/rel, or None with the reason."""
        layer = self.layers.get(rel)
        if layer is not None and layer.kind == "program":
            return layer, None
        folder = os.path.dirname(rel)
        if not folder:
            return None, "a file of src/ itself that no program line of src/layers.txt names"
        layer = self.layers.get(folder)
        if layer is None or layer.kind != "folder":
            return None, f"src/{folder} is not declared in src/layers.txt"
        parts = self.parts_of.get(folder)
        if not parts:
            return layer, None
        stem = os.path.basename(rel).split(".", 1)[0]
        owners = [p for p in parts if stem in p.stems]
        if not owners:
            return None, f"in none of the parts of {folder} in src/layers.txt"
        return owners[0], None

    # ---- the includes ---------------------------------------------------

    def resolve(self, including, name, quoted):
        """The real path of the file an include names, or None."""
        if os.path.isabs(name):
            candidates = [name]
        else:
            candidates = [os.path.join(os.path.dirname(including), name)] if quoted else []
            candidates.append(os.path.join(self.src, name))
        for candidate in candidates:
            if os.path.isfile(candidate):
                return os.path.realpath(candidate)
        # The generated folder: src/X.in is the template of X.
        if not os.path.isabs(name) and os.path.isfile(os.path.join(self.src, name + ".in")):
            return os.path.realpath(os.path.join(self.src, name + ".in"))
        return None

    def unit_of(self, rel):
        """A header and its source are one unit: their path without the ending."""
        return rel.split(".", 1)[0]

    def check_cycles(self):
        """Cycles in the includes between units, each reported once."""
        graph = {}
        for (unit, target), where in self.edges.items():
            graph.setdefault(unit, {}).setdefault(target, where)
        state = {}  # unit -> 1 while on the path, 2 when done
        reported = set()

        def visit(unit, path):
            state[unit] = 1
            path.append(unit)
            for target in sorted(graph.get(unit, {})):
                if state.get(target) == 1:
                    cycle = path[path.index(target):] + [target]
                    key = frozenset(cycle)
                    if key not in reported:
                        reported.add(key)
                        where = graph[unit][target]
                        self.problem(where, "a cycle of includes: " + " -> ".join(cycle))
                elif state.get(target) is None:
                    visit(target, path)
            path.pop()
            state[unit] = 2

        for unit in sorted(graph):
            if state.get(unit) is None:
                visit(unit, [])

    def check_file(self, path):
        rel = os.path.relpath(path, self.src)
        layer, why = self.layer_of(rel)
        if layer is None:
            self.problem(f"src/{rel}", why)
            return 0
        count = 0
        real_src = os.path.realpath(self.src)
        for number, name, quoted in includes(path, self):
            if name is None:
                continue
            count += 1
            target = self.resolve(path, name, quoted)
            if target is None or not target.startswith(real_src + os.sep):
                continue  # a system header
            target_rel = os.path.relpath(target, real_src)
            target_layer, why = self.layer_of(target_rel)
            shown = f'"{name}"' if quoted else f"<{name}>"
            where = f"src/{rel}:{number}"
            if self.unit_of(target_rel) != self.unit_of(rel):
                self.edges.setdefault((self.unit_of(rel), self.unit_of(target_rel)), where)
            if target_layer is None:
                self.problem(where, f"{shown} names src/{target_rel}, which is {why}")
            elif target_layer.name != layer.name and not any(
                    covers(dep, target_layer.name) for dep in layer.deps):
                self.problem(where, f"{layer.name} includes {shown}, src/{target_rel} of "
                                    f"{target_layer.name}, which src/layers.txt does not allow")
        return count

    def source_files(self):
        found = []
        for folder, dirs, files in os.walk(self.src):
            dirs.sort()
            for file in sorted(files):
                if file.endswith(SOURCE_SUFFIXES):
                    found.append(os.path.join(folder, file))
        return found

    def check_declarations(self, files):
        """Every declared folder exists, every part's stem names a file."""
        for layer in self.layers.values():
            where = f"src/layers.txt:{layer.line}"
            if layer.kind == "folder" and not os.path.isdir(os.path.join(self.src, layer.name)):
                self.problem(where, f"src/{layer.name} does not exist")
            if layer.kind == "program" and not os.path.isfile(os.path.join(self.src, layer.name)):
                self.problem(where, f"src/{layer.name} does not exist")
            for stem in layer.stems:
                if not any(os.path.dirname(os.path.relpath(f, self.src)) == layer.folder
                           and os.path.basename(f).split(".", 1)[0] == stem for f in files):
                    self.problem(where, f"{layer.name} names {stem}, which is no file of "
                                        f"src/{layer.folder}")
                others = [p.name for p in self.parts_of.get(layer.folder, [])
                          if p is not layer and stem in p.stems]
                if others:
                    self.problem(where, f"{stem} is in {layer.name} and in {others[0]}")

    def run(self):
        self.read_layers()
        self.check_pending()
        files = self.source_files()
        self.check_declarations(files)
        count = sum(self.check_file(f) for f in files)
        self.check_cycles()
        for line in self.problems:
            print(line)
        if not files:
            print(f"layers: no source file found under {self.src}")
            return 1
        if self.problems:
            print(f"layers: {len(self.problems)} problems")
            return 1
        print(f"layers: {len(files)} files, {count} includes; every one follows src/layers.txt")
        return 0


SPECIAL = re.compile(r'\\\n|\n|//|/\*|(?<![A-Za-z0-9_])(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(|"|\'')


def logical_lines(text):
    """The lines of a C++ source as the preprocessor sees them: spliced at a
    backslash-newline, comments turned into blanks (a comment over several
    lines keeps its line ends), string and character literals skipped whole.
    Yields (number of the first physical line, text)."""
    out = []
    line_start = physical = 1
    i, n = 0, len(text)
    while i < n:
        m = SPECIAL.search(text, i)
        if m is None:
            out.append(text[i:])
            break
        out.append(text[i:m.start()])
        token, i = m[0], m.end()
        if token == "\\\n":
            physical += 1
        elif token == "\n":
            yield line_start, "".join(out)
            out = []
            physical += 1
            line_start = physical
        elif token == "//":
            end = re.compile(r"(?<!\\)\n").search(text, i)
            end = n if end is None else end.start()
            physical += text.count("\n", i, end)
            out.append(" ")
            i = end
        elif token == "/*":
            end = text.find("*/", i)
            end = n if end < 0 else end + 2
            newlines = text.count("\n", i, end)
            out.append(" ")
            if newlines:
                # The text after the comment starts a line of its own here:
                # a directive may follow it.
                yield line_start, "".join(out)
                out = [" "]
                physical += newlines
                line_start = physical
            i = end
        elif m[1] is not None:  # a raw string literal
            end = text.find(")" + m[1] + '"', i)
            end = n if end < 0 else end + len(m[1]) + 2
            physical += text.count("\n", i, end)
            out.append('""')
            i = end
        else:  # a string or character literal; an open one ends at its line
            j = i
            while j < n and text[j] != token and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n) if j < n and text[j] == token else j
            physical += text.count("\n", i, j)
            out.append(token + text[i:j])
            i = j
    if out:
        yield line_start, "".join(out)


def includes(path, checker):
    """(line, name, quoted) of every include directive of the file; a
    directive whose name cannot be read is reported and given as None."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    rel = os.path.relpath(path, checker.src)
    for number, line in logical_lines(text):
        directive = DIRECTIVE.match(line)
        if not directive:
            continue
        rest = directive[2].strip()
        quoted = re.match(r'^"([^"]+)"\s*$', rest)
        angled = re.match(r"^<([^>]+)>\s*$", rest)
        if quoted:
            yield number, quoted[1], True
        elif angled:
            yield number, angled[1], False
        else:
            checker.problem(f"src/{rel}:{number}",
                            f"#{directive[1]} {rest}: names no file plainly, so it cannot be checked")
            yield number, None, False


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    return Checker(root).run()


if __name__ == "__main__":
    sys.exit(main())
