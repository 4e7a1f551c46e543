#!/usr/bin/env python3
"""korvanplot's interactive page in a real browser.

    tests/scripts/html_page_test.py KORVANPLOT

Writes -o net.html from a results file and a table, checks that the page
is one file needing nothing from elsewhere, then opens a copy of it in
headless Chromium with a check of our own appended: the check points at a
known pole (at the pole's place on the screen, where the browser must find
the pole itself on top) and reads the tip shown, then clicks the legend's
entry of the second file and reads which marks are hidden, and clicks it
again. Chromium is the one on PATH, or KVX_CHROMIUM; without it the test is
skipped (exit 77), or fails under KVX_FAIL_ON_SKIP=1.
"""

import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

KORVANPLOT = os.path.abspath(sys.argv[1])

RESULTS = (
    "'North wall'\tinput file = in.txt   korvandelix_5.1   Linux x86   Run on 2026-12-16 at "
    "10:00:00\n'dipa1'\t'dipdir1'\t'dipa2'\t'dipdir2'\t'strike'\t'dip'\t'comment'\n"
    "  20.0\t 200.0\t   0.0\t 110.0\t 110.0\t  20.0\t \n"
    "  30.0\t 180.0\t   0.0\t  90.0\t  90.0\t  30.0\t \n"
    "  70.0\t 340.0\t   0.0\t 250.0\t 250.0\t  70.0\t \n")
TABLE = "Station,Dip Direction,Dip\nS1,045,60\nS2,050,62\nS3,300,15\n"

# Run in the page after its own script: what a reader would see.
CHECK = r"""
<script>
(function () {
  var out = {};
  function centre(e) {
    var r = e.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  }
  function shown(list) {
    return Array.prototype.map.call(list, function (e) {
      return getComputedStyle(e).display !== "none" && e.getClientRects().length > 0;
    });
  }
  try {
    var pole = document.querySelector(".poles .file-1 .pole[data-record='2']");
    var at = centre(pole);
    var hit = document.elementFromPoint(at[0], at[1]);
    out.pole_on_top = hit === pole;
    hit.dispatchEvent(new PointerEvent("pointermove",
        { bubbles: true, clientX: at[0], clientY: at[1], pointerType: "mouse" }));
    var tip = document.getElementById("kvx-tip");
    out.tip = tip.hidden ? null : tip.textContent;
    var row = document.querySelector(".poles .file-2 .pole[data-record='3']");
    at = centre(row);
    hit = document.elementFromPoint(at[0], at[1]);
    hit.dispatchEvent(new PointerEvent("pointermove",
        { bubbles: true, clientX: at[0], clientY: at[1], pointerType: "mouse" }));
    out.row_tip = tip.hidden ? null : tip.textContent;
    // Away from every mark: the tip goes.
    document.querySelector(".net-face").dispatchEvent(new PointerEvent("pointermove",
        { bubbles: true, clientX: 1, clientY: 1 }));
    out.tip_gone = tip.hidden;

    var entry = document.querySelector(".legend [data-toggle='file-2']");
    at = centre(entry);
    var target = document.elementFromPoint(at[0], at[1]);
    out.entry_on_top = entry.contains(target);
    var second = ".poles .file-2 .pole, .planes .file-2 .plane, .halo.file-2";
    var first = ".poles .file-1 .pole, .planes .file-1 .plane";
    out.before = shown(document.querySelectorAll(second));
    target.dispatchEvent(new MouseEvent("click", { bubbles: true, clientX: at[0], clientY: at[1] }));
    out.after = shown(document.querySelectorAll(second));
    out.first_after = shown(document.querySelectorAll(first));
    out.legend_after = shown(document.querySelectorAll(".legend .file-2"));
    target.dispatchEvent(new MouseEvent("click", { bubbles: true, clientX: at[0], clientY: at[1] }));
    out.again = shown(document.querySelectorAll(second));
  } catch (e) {
    out.error = String(e);
  }
  var pre = document.createElement("pre");
  pre.id = "kvx-check";
  pre.textContent = JSON.stringify(out);
  document.body.appendChild(pre);
})();
</script>
"""


# The same for a page with sets: a set's entry hides its poles, its halo
# and its mean, cone and mean plane; a file's entry hides that file's poles
# in whichever set they are.
CHECK_SETS = r"""
<script>
(function () {
  var out = {};
  function shown(selector) {
    return Array.prototype.map.call(document.querySelectorAll(selector), function (e) {
      return getComputedStyle(e).display !== "none" && e.getClientRects().length > 0;
    });
  }
  function click(key) {
    var entry = document.querySelector(".legend [data-toggle='" + key + "']");
    var r = entry.getBoundingClientRect();
    var x = r.left + r.width / 2, y = r.top + r.height / 2;
    document.elementFromPoint(x, y).dispatchEvent(
        new MouseEvent("click", { bubbles: true, clientX: x, clientY: y }));
  }
  try {
    var first = ".poles .set-1 .pole, .halo.set-1, .sets .set-1 .cone, .sets .set-1 .mean-centre, " +
                ".sets .set-1 .mean-plane";
    var second = ".poles .set-2 .pole, .sets .set-2 .cone";
    out.before = shown(first);
    click("set-1");
    out.after = shown(first);
    out.second_after = shown(second);
    click("set-1");
    click("file-2");
    out.file_poles = shown(".poles .pole[data-toggle-with='file-2']");
    out.other_poles = shown(".poles .pole[data-toggle-with='file-1']");
  } catch (e) {
    out.error = String(e);
  }
  var pre = document.createElement("pre");
  pre.id = "kvx-check";
  pre.textContent = JSON.stringify(out);
  document.body.appendChild(pre);
})();
</script>
"""


def chromium():
    named = os.environ.get("KVX_CHROMIUM")
    if named:
        return named
    for name in ("chromium", "chromium-browser", "google-chrome"):
        found = shutil.which(name)
        if found:
            return found
    return None


def skip(why):
    if os.environ.get("KVX_FAIL_ON_SKIP", "") not in ("", "0"):
        print("FAILED (skips are failures here): " + why)
        sys.exit(1)
    print("SKIPPED: " + why)
    sys.exit(77)


def main():
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="kvx-html-") as folder:
        with open(os.path.join(folder, "north.txt"), "w") as f:
            f.write(RESULTS)
        with open(os.path.join(folder, "south.csv"), "w") as f:
            f.write(TABLE)
        run = subprocess.run([KORVANPLOT, "north.txt", "south.csv", "--label", "south.csv=South wall",
                              "-o", "net.html"], cwd=folder, capture_output=True, text=True)
        if run.returncode != 0:
            print("korvanplot failed: " + run.stderr)
            return 1
        with open(os.path.join(folder, "net.html"), encoding="utf-8") as f:
            page = f.read()
        run = subprocess.run([KORVANPLOT, "north.txt", "south.csv", "--sets", "2", "-o",
                              "sets.html"], cwd=folder, capture_output=True, text=True)
        if run.returncode != 0:
            print("korvanplot failed: " + run.stderr)
            return 1
        with open(os.path.join(folder, "sets.html"), encoding="utf-8") as f:
            sets_page = f.read()

        # One file, nothing from elsewhere: no src or href, no url() but the
        # clip's, no address but the SVG namespace's name.
        expect(page.startswith("<!DOCTYPE html>"), "not an HTML page")
        expect(re.search(r"\b(src|href)\s*=", page) is None, "a resource named by src or href")
        expect(set(re.findall(r"url\(([^)]*)\)", page)) <= {"#net-clip"}, "a url() elsewhere")
        expect(set(re.findall(r"[a-z]+://[^\s\"'<>]+", page)) <= {"http://www.w3.org/2000/svg"},
               "an address other than the SVG namespace's")
        expect(page.count("<svg") == 1 and page.count("<script>") == 1, "not one SVG and one script")

        browser = chromium()
        if browser is None:
            skip("no Chromium (Debian: chromium) on PATH or in KVX_CHROMIUM")
        def in_browser(text, check, name):
            """What the check appended to the page found, as a dict."""
            checked = os.path.join(folder, name)
            with open(checked, "w", encoding="utf-8") as f:
                f.write(text.replace("</body>", check + "</body>"))
            flags = ["--headless", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--disable-quic",
                     "--user-data-dir=" + os.path.join(folder, "profile"),
                     "--window-size=1000,1400", "--dump-dom"]
            if hasattr(os, "geteuid") and os.geteuid() == 0:
                flags.append("--no-sandbox")
            dump = subprocess.run([browser] + flags + ["file://" + checked], capture_output=True,
                                  text=True, timeout=120)
            found = re.search(r'<pre id="kvx-check">(.*?)</pre>', dump.stdout, re.S)
            if found is None:
                print("no result from the browser:\n" + dump.stderr[-2000:])
                return None
            return json.loads(html.unescape(found.group(1)))

        out = in_browser(page, CHECK, "checked.html")
        if out is None:
            return 1
        expect("error" not in out, "the check failed: %s" % out.get("error"))
        expect(out.get("pole_on_top") is True, "the pole is not what is under the pointer")
        expect(out.get("tip") == "File: north.txt\nRecord: 2\n"
               "Plane (strike/dip by the right-hand rule): 090/30",
               "the pole's tip reads %r" % out.get("tip"))
        expect(out.get("row_tip") == "File: South wall\nRecord: 3\nLine in the file: 4\n"
               "Plane (strike/dip by the right-hand rule): 210/15",
               "the row's tip reads %r" % out.get("row_tip"))
        expect(out.get("tip_gone") is True, "the tip stays away from the marks")
        expect(out.get("entry_on_top") is True, "the legend entry is not under the pointer")
        before, after, again = out.get("before", []), out.get("after", []), out.get("again", [])
        expect(len(before) == 7 and all(before), "the second file's marks before: %r" % before)
        expect(len(after) == 7 and not any(after), "the second file's marks after a click: %r" % after)
        expect(all(out.get("first_after", [False])), "the first file's marks hidden too")
        expect(all(out.get("legend_after", [False])), "the legend's own marker hidden")
        expect(again == before, "a second click does not show them again: %r" % again)

        out = in_browser(sets_page, CHECK_SETS, "checked_sets.html")
        if out is None:
            return 1
        expect("error" not in out, "the check of sets failed: %s" % out.get("error"))
        before, after = out.get("before", []), out.get("after", [])
        expect(len(before) >= 3 and all(before), "the first set's marks before: %r" % before)
        expect(len(after) == len(before) and not any(after),
               "the first set's marks after a click on its entry: %r" % after)
        expect(all(out.get("second_after", [False])), "the second set's marks hidden too")
        expect(len(out.get("file_poles", [])) == 3 and not any(out.get("file_poles", [True])),
               "the second file's poles in their sets: %r" % out.get("file_poles"))
        expect(len(out.get("other_poles", [])) == 3 and all(out.get("other_poles", [])),
               "the first file's poles: %r" % out.get("other_poles"))

    for failure in failures:
        print("FAILED: " + failure)
    print("%d passed, %d failed" % (1 if not failures else 0, 1 if failures else 0))
    return 1 if failures else 0


sys.exit(main())
