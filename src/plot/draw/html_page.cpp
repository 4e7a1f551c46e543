/*
 * Wraps the SVG picture in an HTML page with a style sheet and a script. The picture is written
 * into memory first, because the page's head comes before it yet needs its title and size, which
 * are cut out of the finished SVG text. The page then leaves in three pieces: head, picture, and
 * tip box with script. In the browser the script reads data-* attributes from the mark under the
 * pointer and its parents, and a legend entry's data-toggle value selects the marks to hide, as a
 * class name or as a word in data-toggle-with.
 */
#include "plot/draw/html_page.h"

#include <string>

#include "plot/draw/picture.h"
#include "plot/svg/svg_text.h"
#include "plot/text/numbers.h"

namespace kvx::plot {

namespace {

// The page's own style: the tip, the entries that can be clicked, the marks
// hidden; the picture alone when printed. The page's size for print is
// added after it.
constexpr std::string_view kStyle = R"css(body { margin: 0; background: #ffffff; }
svg { display: block; }
#kvx-tip { position: fixed; z-index: 1; max-width: 32em; padding: 4px 7px; white-space: pre;
  font: 12px/1.35 'DejaVu Sans', Helvetica, Arial, sans-serif; color: #000000;
  background: #ffffff; border: 1px solid #333333; border-radius: 3px;
  box-shadow: 1px 2px 4px rgba(0, 0, 0, 0.25); pointer-events: none; }
#kvx-tip[hidden] { display: none; }
.legend [data-toggle] { cursor: pointer; }
.legend [data-toggle].off { opacity: 0.35; }
.legend [data-toggle]:focus { outline: 0.3px dotted #000000; }
.kvx-hidden { display: none; }
.contours, .contour-lines, .contour-labels, .grid, .halo, .cone-halo, .background,
.net-face, .primitive, .tick, .cardinal, .girdle { pointer-events: none; }
.pole, .line, .plane, .cone, .mean, .mean-centre, .uncertainty { cursor: crosshair; }
.plane { pointer-events: stroke; }
@media print { #kvx-tip { display: none; } }
)css";

// The script: the tip of the mark pointed at, made of every data-* attribute
// of the mark and of the groups round it (the nearest first), named in
// words where known; the legend's entries as switches.
constexpr std::string_view kScript = R"js((function () {
  "use strict";
  var svg = document.querySelector("svg");
  var tip = document.getElementById("kvx-tip");
  var notation = svg.getAttribute("data-notation") || "strike/dip";
  var names = {
    "file": "File", "group": "Group", "record": "Record", "line-number": "Line in the file",
    "plane": "Plane (" + notation + ")", "line": "Line (trend/plunge)", "set": "Set",
    "membership": "Membership probability", "count": "Planes",
    "mean": "Mean plane (" + notation + ")", "k": "k", "alpha95": "\u03b195",
    "uncertainty": "Uncertainty", "verdict": "Kinematics"
  };
  var order = ["file", "group", "record", "line-number", "plane", "line", "set", "membership", "count",
               "mean", "k", "alpha95", "uncertainty", "verdict"];
  var skip = { "notation": 1, "toggle": 1, "toggle-with": 1, "step": 1 };
  var marks = ".pole, .line, .plane, .cone, .mean, .mean-centre, .uncertainty, .intersection, " +
              "[data-tip]";
  function rank(key) { var k = order.indexOf(key); return k < 0 ? order.length : k; }
  function facts(mark) {
    var found = {}, keys = [];
    for (var e = mark; e && e.nodeType === 1; e = e.parentNode) {
      for (var i = 0; i < e.attributes.length; i++) {
        var name = e.attributes[i].name;
        if (name.indexOf("data-") !== 0) continue;
        var key = name.slice(5);
        if (skip[key] || found.hasOwnProperty(key)) continue;
        found[key] = e.attributes[i].value;
        keys.push(key);
      }
      if (e === svg) break;
    }
    keys.sort(function (a, b) { return rank(a) - rank(b); });
    return keys.map(function (key) {
      var label = names[key] || key.charAt(0).toUpperCase() + key.slice(1).replace(/-/g, " ");
      return label + ": " + found[key];
    });
  }
  function markAt(target) {
    var mark = target && target.closest ? target.closest(marks) : null;
    return mark && svg.contains(mark) && !mark.closest(".legend") ? mark : null;
  }
  function show(mark, x, y) {
    var lines = facts(mark);
    if (!lines.length) { tip.hidden = true; return; }
    tip.textContent = lines.join("\n");
    tip.hidden = false;
    var w = tip.offsetWidth, h = tip.offsetHeight;
    var left = x + 14, top = y + 14;
    if (left + w > window.innerWidth) left = Math.max(0, x - w - 14);
    if (top + h > window.innerHeight) top = Math.max(0, y - h - 14);
    tip.style.left = left + "px";
    tip.style.top = top + "px";
  }
  function point(ev) {
    var mark = markAt(ev.target);
    if (mark) show(mark, ev.clientX, ev.clientY); else tip.hidden = true;
  }
  svg.addEventListener("pointermove", point);
  svg.addEventListener("pointerdown", point);
  svg.addEventListener("pointerleave", function () { tip.hidden = true; });
  function toggle(entry) {
    var key = entry.getAttribute("data-toggle");
    var off = entry.classList.toggle("off");
    entry.setAttribute("aria-pressed", off ? "false" : "true");
    var hit = svg.querySelectorAll("." + key + ", [data-toggle-with~='" + key + "']");
    for (var i = 0; i < hit.length; i++) {
      if (!hit[i].closest(".legend")) hit[i].classList.toggle("kvx-hidden", off);
    }
    tip.hidden = true;
  }
  var entries = svg.querySelectorAll(".legend [data-toggle]");
  for (var i = 0; i < entries.length; i++) {
    (function (entry) {
      entry.addEventListener("click", function () { toggle(entry); });
      entry.addEventListener("keydown", function (ev) {
        if (ev.key === "Enter" || ev.key === " ") { ev.preventDefault(); toggle(entry); }
      });
    })(entries[i]);
  }
})();
)js";

}  // namespace

// The planes and lines are handed on to write_picture, and the output goes through flush in page
// order. The marks' classes and data-* names written there have to agree with the selectors in
// kStyle and kScript: a renamed class would lose its tip or its legend switch with no error here.
void write_html_page(const XmlWriter::Flush& flush, const Scene& content, PlaneStore& planes,
                     LineStore& lines) {
  // The picture first, held: its size and title go in the page's head.
  std::string svg;
  // The writer appends to svg by reference, so svg must outlive it and the whole picture is in
  // memory at once.
  XmlWriter writer([&](std::string_view bytes) { svg += bytes; });
  // This has to finish before after() is used, as that searches the completed text.
  write_picture(writer, content, planes, lines);
  // The text after the first `start` up to the next `stop`, as it stands
  // (escaped): an attribute's value, an element's text.
  auto after = [&](std::string_view start, char stop) {
    // The first match counts, so the title and the size must come before any other text of the
    // same form. The space in front of width and height in the calls below keeps names such as
    // stroke-width from matching.
    const std::size_t at = svg.find(start);
    // Text that is not found gives an empty string, leaving that part of the head blank.
    if (at == std::string::npos) return std::string();
    const std::size_t from = at + start.size();
    // If stop does not follow, find returns npos and the length becomes huge, so substr takes all
    // the rest of the picture.
    return svg.substr(from, svg.find(stop, from) - from);
  };
  // The charset is declared ahead of the title and the picture, as both may hold characters
  // outside ASCII.
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta name=\"generator\" content=\"korvanplot\">\n<title>";
  // The title is already escaped for XML and is copied unchanged; escaping it again would show the
  // entities as text.
  page += after("<title>", '<');
  page += "</title>\n<style>\n";
  page += kStyle;
  // The picture's own width and height become the paper size: 210mm and 297mm would give "size:
  // 210mm 297mm", and the zero margin lets the picture fill the sheet.
  page += "@page { size: ";
  page += after(" width=\"", '"');
  page += ' ';
  page += after(" height=\"", '"');
  page += "; margin: 0; }\n</style>\n</head>\n<body>\n";
  // The head must go out before the picture, and page is then reused for the tail.
  flush(page);
  flush(svg);
  // The tip box and the script come after the picture because the script runs as soon as it is
  // parsed and looks up both the svg element and kvx-tip at once. The box starts hidden until a
  // mark is pointed at.
  page = "<div id=\"kvx-tip\" role=\"status\" hidden></div>\n<script>\n";
  page += kScript;
  page += "</script>\n</body>\n</html>\n";
  flush(page);
}

}  // namespace kvx::plot
