#!/usr/bin/env python3
"""A mutation pass: how many small faults planted in the code do the tests find?

    scripts/mutate.py [FILE[:FROM-TO]...] [--sample N [--per-file]] [--seed S]
                      [--minutes M] [--work DIR] [--list]

Each mutant changes one place of one source file: a comparison turned round
(< and <=, > and >=, == and !=), an arithmetic operator swapped (+ and -,
* and /, also in += -= *= /=), or a numeric constant moved (+1, -1, *2, 0).
Only binary operators written with a blank on both sides are taken (the code
is formatted by .clang-format, so template brackets and unary signs never
are); comments, literals and preprocessor lines are left alone. For each
mutant, in a scratch copy of the tree (DIR, default build-mutate/, kept to
be reused), the file is changed, and the test programs of its folder are
rebuilt one by one, each just before it runs, fastest first, each with a
time limit (three times its time on the unchanged code, at least 30 s) and
split into GoogleTest shards run at once: a test run that fails or runs out
of time kills the mutant; a mutant that passes them all survived; one that
does not compile is counted apart. The report lists every mutant with its
outcome and prints the score, killed / (killed + survived), per file and in
all; it is written to DIR/report.txt as well.

Run by hand, not in CI: a mutant costs a compile, a link and a test run.
The default files are those below; FILE:FROM-TO takes only the mutants of
lines FROM to TO of a file (one function, say). --sample N takes N mutants
at random (--seed) from all of them, or from each file with --per-file (the
files then take turns, so that a pass cut short has tried each);
--minutes M starts no mutant after M minutes and reports those tried (the
rest are counted as not tried); --survivors REPORT tries again those a
report lists as survived (once tests are added). --list prints the mutants
without running them.
"""

import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))

DEFAULT_FILES = [
    "src/orient/attitude.cpp",
    "src/orient/projection.cpp",
    "src/orient/density.cpp",
    "src/orient/rose.cpp",
    "src/orient/axial_statistics.cpp",
    "src/orient/sets.cpp",
    "src/orient/symmetric_eigen.cpp",
    "src/truedip/solver.h",
    "src/truedip/checks.h",
    "src/truedip/angle_math.h",
    "src/dips/checks.cpp",
    "src/dips/conversion.cpp",
    "src/dips/data_records.cpp",
    "src/dips/diagnostics.cpp",
    "src/dips/driver.cpp",
    "src/dips/trigoset.cpp",
    "src/angles/angles.cpp",
]

# The test runs that check a folder's code, fastest first: a test program
# and a GoogleTest filter ("" for all of its tests).
PLOT_RUNS = "Korvanplot.*:Rendering.*:Program.*:StatisticsRuns.*:UncertaintyOutput.*"
TESTS = {
    "orient": [("test_orient", ""), ("test_plot", "-" + PLOT_RUNS), ("test_plot", PLOT_RUNS)],
    "plot": [("test_plot", "-" + PLOT_RUNS), ("test_plot", PLOT_RUNS)],
    "dips": [("test_dips", ""), ("test_program", "")],
    # The solver is a header: every program that includes it is rebuilt.
    "truedip": [("test_truedip", ""), ("test_dips", ""), ("test_program", "")],
    "angles": [("test_angles", ""), ("test_dips", ""), ("test_program", "")],
}

SWAPS = {
    "<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "==",
    "+": "-", "-": "+", "*": "/", "/": "*",
    "+=": "-=", "-=": "+=", "*=": "/=", "/=": "*=",
}
OPERATOR = re.compile(r"(?<= )(<=|>=|==|!=|\+=|-=|\*=|/=|<|>|\+|-|\*|/)(?= )")
NUMBER = re.compile(
    r"(?<![\w.])(0[xX][0-9a-fA-F']+|\d[\d']*\.?\d*(?:[eE][+-]?\d+)?|\.\d+(?:[eE][+-]?\d+)?)"
    r"([fFlLuU]*)(?![\w.])")


class Mutant:
    def __init__(self, path, line, start, end, old, new, kind):
        self.path, self.start, self.end = path, start, end
        self.line, self.column = line
        self.old, self.new, self.kind = old, new, kind
        self.outcome = None  # "killed", "survived" or "not compiled"
        self.by = ""

    def __str__(self):
        return f"{self.path}:{self.line}:{self.column}: {self.old} -> {self.new}"


def code_spans(text):
    """The spans of text that are code: not comments, literals or
    preprocessor lines. Yields (start, end)."""
    i, n, start = 0, len(text), 0
    special = re.compile(r'//|/\*|"|\'|^[ \t]*#', re.MULTILINE)
    while i < n:
        m = special.search(text, i)
        if m is None:
            break
        tok = m[0]
        if tok == "'" and m.start() > 0 and text[m.start() - 1].isalnum():
            i = m.end()  # a digit separator: 1'000
            continue
        yield start, m.start()
        if tok == "//" or tok.endswith("#"):
            end = text.find("\n", m.end())
            while tok.endswith("#") and end > 0 and text[end - 1] == "\\":
                end = text.find("\n", end + 1)
        elif tok == "/*":
            end = text.find("*/", m.end())
            end = n if end < 0 else end + 2
        else:
            end = m.end()
            while end < n and text[end] != tok:
                end += 2 if text[end] == "\\" else 1
            end += 1
        i = start = n if end <= 0 else end
    yield start, n


def constant_variants(literal, suffix):
    """The moved constants: +1, -1, *2 and 0, written in the literal's own
    form (a float stays a float), without repeats or the original."""
    plain = literal.replace("'", "")
    floating = not plain.lower().startswith("0x") and any(c in plain for c in ".eE")
    try:
        value = float(plain) if floating else int(plain, 0)
    except ValueError:
        return []
    out = []
    for v in (value + 1, value - 1, value * 2, 0):
        if floating:
            text = repr(float(v))
            if "e" not in text and "." not in text:
                text += ".0"
        else:
            text = str(int(v))
        if v < 0:
            text = f"({text}{suffix})"
        else:
            text = text + suffix
        if v != value and text not in out:
            out.append(text)
    return out


def mutants_of(path, lines=None):
    """The mutants of a file, of lines (FROM, TO) only when given."""
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        text = f.read()

    def place(offset):  # (line, column), from 1
        return text.count("\n", 0, offset) + 1, offset - text.rfind("\n", 0, offset)

    found = []
    for start, end in code_spans(text):
        chunk = text[start:end]
        for m in OPERATOR.finditer(chunk):
            a = start + m.start()
            found.append(Mutant(path, place(a), a, a + len(m[1]), m[1],
                                SWAPS[m[1]], "operator"))
        for m in NUMBER.finditer(chunk):
            a = start + m.start()
            for new in constant_variants(m[1], m[2]):
                found.append(Mutant(path, place(a), a, start + m.end(),
                                    m[0], new, "constant"))
    if lines:
        found = [m for m in found if lines[0] <= m.line <= lines[1]]
    return found


def file_and_lines(target):
    """FILE or FILE:FROM-TO, as (file, (FROM, TO) or None)."""
    m = re.fullmatch(r"(.+):(\d+)-(\d+)", target)
    return (m[1], (int(m[2]), int(m[3]))) if m else (target, None)


def run(cmd, cwd, limit, log):
    """Status of cmd (None when it ran out of time), its output to log."""
    with open(log, "w") as out:
        try:
            return subprocess.run(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                                  timeout=limit, start_new_session=True).returncode
        except subprocess.TimeoutExpired:
            return None


def run_shards(cmd, cwd, limit, log, shards):
    """cmd run as GoogleTest shards at once (most tests wait on programs they
    started): 0 when every shard passed, None when one ran out of time, else
    the status of a failed one. The output of all goes to log."""
    with open(log, "w") as out:
        running = []
        for index in range(shards):
            env = dict(os.environ, GTEST_TOTAL_SHARDS=str(shards), GTEST_SHARD_INDEX=str(index))
            running.append(subprocess.Popen(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                                            env=env, start_new_session=True))
        deadline = time.monotonic() + limit
        result = 0
        for proc in running:
            try:
                status = proc.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                status = None
            if status != 0 and result == 0:
                result = status
                for other in running:  # one failure decides: stop the rest
                    if other.poll() is None:
                        os.killpg(other.pid, 9)
        for proc in running:
            proc.wait()
        return result


def tree_files():
    listed = subprocess.run([os.path.join(ROOT, "scripts", "tree_files.sh"), "-0"],
                            capture_output=True, check=True).stdout
    return [f for f in listed.decode().split("\0") if f]


class Pass:
    def __init__(self, work, jobs, cmake_args):
        self.work = os.path.abspath(work)
        self.tree = os.path.join(self.work, "tree")
        self.build = os.path.join(self.work, "build")
        self.jobs = jobs
        self.cmake_args = cmake_args
        self.limits = {}  # test run -> seconds

    def prepare(self, runs):
        """A fresh copy of the tree, configured and built, the tests passing."""
        programs = sorted({program for program, _ in runs})
        listed = [rel for rel in tree_files()
                  if not rel.startswith(os.path.relpath(self.work, ROOT) + os.sep)]
        # Files the tree no longer has go from the copy too (a source file
        # left there would still be globbed into the build).
        keep = set(listed)
        for folder, _, names in os.walk(self.tree):
            for file in names:
                path = os.path.join(folder, file)
                if os.path.relpath(path, self.tree) not in keep:
                    os.remove(path)
        for rel in listed:
            dest = os.path.join(self.tree, rel)
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            src = os.path.join(ROOT, rel)
            if not os.path.exists(dest) or open(src, "rb").read() != open(dest, "rb").read():
                shutil.copy2(src, dest)
        log = os.path.join(self.work, "configure.log")
        status = run(["cmake", "-S", self.tree, "-B", self.build, "-DKVX_BUILD_TESTS=ON",
                      "-DKVX_BUILD_BENCH=OFF"] + self.cmake_args, self.work, 600, log)
        if status != 0:
            sys.exit(f"mutate: configuring failed, see {log}")
        if not self.build_programs(programs, 3600):
            sys.exit(f"mutate: the unchanged tree does not build, see {self.work}/build.log")
        for test in runs:
            began = time.monotonic()
            status = self.test(test, 1800)
            took = time.monotonic() - began
            if status != 0:
                sys.exit(f"mutate: {name(test)} fails before any change, see {self.work}/test.log")
            # A mutant may slow the tests down; one that hangs them is killed.
            self.limits[test] = max(30.0, 3 * took)
            print(f"mutate: {name(test)} passes unchanged in {took:.1f} s "
                  f"(limit {self.limits[test]:.0f} s)", flush=True)

    def build_programs(self, programs, limit=900):
        return run(["cmake", "--build", self.build, "-j", str(self.jobs), "--target"] + programs,
                   self.work, limit, os.path.join(self.work, "build.log")) == 0

    def test(self, test, limit):
        program, pattern = test
        cmd = [os.path.join(self.build, "tests", program), "--gtest_brief=1", "--gtest_fail_fast"]
        if pattern:
            cmd.append("--gtest_filter=" + pattern)
        return run_shards(cmd, os.path.join(self.build, "tests"), limit,
                          os.path.join(self.work, "test.log"), 2 * self.jobs)

    def try_mutant(self, mutant, runs):
        path = os.path.join(self.tree, mutant.path)
        with open(path, encoding="utf-8") as f:
            original = f.read()
        assert original[mutant.start:mutant.end] == mutant.old, mutant
        try:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original[:mutant.start] + mutant.new + original[mutant.end:])
            # Each test program is built just before its run: a mutant the
            # first run kills costs no build of the later ones (a header
            # reaches many).
            built = set()
            for test in runs:
                if test[0] not in built:
                    if not self.build_programs([test[0]]):
                        mutant.outcome = "not compiled"
                        return
                    built.add(test[0])
                status = self.test(test, self.limits[test])
                if status != 0:
                    mutant.outcome = "killed"
                    mutant.by = name(test) + (" (time limit)" if status is None else "")
                    return
            mutant.outcome = "survived"
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
            # The file is back as it was, but newer: make sure the next build
            # recompiles it even when the next mutant is elsewhere.
            os.utime(path)


def name(test):
    program, pattern = test
    return program + (f" {pattern}" if pattern else "")


def programs_for(path):
    folder = path.split("/")[1]
    return TESTS.get(folder, [])


def report(mutants, out):
    lines = []
    for m in mutants:
        if m.outcome:
            lines.append(f"{m.outcome:12} {m}" + (f"   [{m.by}]" if m.by else ""))
    lines.append("")
    for path in sorted({m.path for m in mutants}):
        lines.append(score_line(path, [m for m in mutants if m.path == path]))
    lines.append(score_line("all", mutants))
    text = "\n".join(lines) + "\n"
    with open(out, "w") as f:
        f.write(text)
    return text


def score_line(name, mutants):
    killed = sum(m.outcome == "killed" for m in mutants)
    survived = sum(m.outcome == "survived" for m in mutants)
    broken = sum(m.outcome == "not compiled" for m in mutants)
    untried = sum(m.outcome is None for m in mutants)
    score = f"{100 * killed / (killed + survived):.1f}%" if killed + survived else "-"
    return (f"{name}: {killed} killed, {survived} survived, {broken} not compiled"
            + (f", {untried} not tried" if untried else "") + f"; score {score}")


def main():
    # The tests start korvandelix as a shell would and send it Ctrl-C and
    # Ctrl-\\: signals this script inherited ignored (a background job of a
    # shell without job control ignores both) are put back to their defaults
    # for them.
    signal.signal(signal.SIGINT, signal.default_int_handler)
    signal.signal(signal.SIGQUIT, signal.SIG_DFL)
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("files", nargs="*", help="source files, relative to the repository")
    parser.add_argument("--sample", type=int, help="try this many mutants, chosen at random")
    parser.add_argument("--per-file", action="store_true",
                        help="--sample N takes N mutants of each file")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--minutes", type=float,
                        help="start no mutant after this many minutes of the pass")
    parser.add_argument("--work", default=os.path.join(ROOT, "build-mutate"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--cmake-args", default="-DCMAKE_BUILD_TYPE=Release",
                        help="for the scratch build (default: %(default)s)")
    parser.add_argument("--list", action="store_true", help="only list the mutants")
    parser.add_argument("--survivors", metavar="REPORT",
                        help="try again only the mutants a report lists as survived")
    args = parser.parse_args()

    targets = [file_and_lines(target) for target in args.files or DEFAULT_FILES]
    files = [path for path, _ in targets]
    mutants = []
    for path, lines in targets:
        if not programs_for(path):
            sys.exit(f"mutate: no test programs known for {path}")
        mutants += mutants_of(path, lines)
    print(f"mutate: {len(mutants)} mutants in {len(files)} files", flush=True)
    if args.survivors:
        with open(args.survivors) as f:
            again = {line.split(None, 1)[1].split("   [")[0].strip()
                     for line in f if line.startswith("survived ")}
        mutants = [m for m in mutants if str(m) in again]
        print(f"mutate: {len(mutants)} survivors of {args.survivors}", flush=True)
    if args.sample and args.per_file:
        turns = {}  # mutant -> its place in its file's sample
        for path in files:
            own = [m for m in mutants if m.path == path]
            own = random.Random(args.seed).sample(own, min(args.sample, len(own)))
            turns.update((m, i) for i, m in enumerate(sorted(own, key=lambda m: m.start)))
        mutants = sorted(turns, key=lambda m: (turns[m], files.index(m.path)))
        print(f"mutate: a sample of {len(mutants)}, at most {args.sample} a file "
              f"(seed {args.seed})", flush=True)
    elif args.sample and args.sample < len(mutants):
        mutants = sorted(random.Random(args.seed).sample(mutants, args.sample),
                         key=lambda m: (files.index(m.path), m.start))
        print(f"mutate: a sample of {len(mutants)} (seed {args.seed})", flush=True)
    if args.list:
        for m in mutants:
            print(m)
        return 0

    work = Pass(args.work, args.jobs, args.cmake_args.split())
    runs = []
    for m in mutants:
        runs += [test for test in programs_for(m.path) if test not in runs]
    work.prepare(runs)
    began = time.monotonic()
    for i, m in enumerate(mutants, 1):
        if args.minutes is not None and time.monotonic() - began > 60 * args.minutes:
            print(f"mutate: {args.minutes:g} minutes passed; {len(mutants) - i + 1} mutants "
                  f"not tried", flush=True)
            break
        work.try_mutant(m, programs_for(m.path))
        print(f"[{i}/{len(mutants)}] {m.outcome:12} {m}" + (f"   [{m.by}]" if m.by else ""),
              flush=True)
    tried = sum(m.outcome is not None for m in mutants)
    print(f"mutate: {tried} mutants in {time.monotonic() - began:.0f} s")
    print(report(mutants, os.path.join(work.work, "report.txt")), end="")
    return 0


if __name__ == "__main__":
    sys.exit(main())
