// Writing an XML document (the SVG picture) element by element.
//
// Every start tag, attribute, piece of text and end tag goes through the
// writer: text and attribute values are escaped in one place (svg_text.h's
// append_escaped), the writer keeps the stack of open elements, closes each
// with its own name, refuses an attribute given twice, text outside the root
// or a second root, so the document is well formed by construction. A start
// tag stays open for attributes until something else is written; an element
// ended with nothing inside is written self-closing ("<circle .../>").
//
//   XmlWriter w(flush);
//   w.declaration();
//   w.start("svg").attribute("width", 10.0).newline();   <svg width="10">\n
//   w.start("text").attribute("x", 2.5).text("N").end(); <text x="2.5">N</text>
//   w.start("path").path("d", [](PathData& d) {...}).end_line();
//   w.end_line();                                        </svg>\n
//   w.finish();
//
// The markup gathers in a buffer that goes to `flush` whenever an element
// ends with a mebibyte or more gathered, and at finish(). Element and
// attribute names are the program's own (XML names, checked).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/svg/svg_text.h"

namespace kvx::plot {

class XmlWriter {
 public:
  // Takes the markup gathered; a failure to write throws out of it.
  using Flush = std::function<void(std::string_view)>;
  explicit XmlWriter(Flush flush, std::size_t flush_at = std::size_t{1} << 20);

  // <?xml version="1.0" encoding="UTF-8"?> and a line feed; first of all.
  void declaration();

  // "<name": the start tag of an element, open for attributes.
  XmlWriter& start(std::string_view name);
  // name="value" in the open start tag: text escaped, a number with at most
  // two decimals, an integer in full.
  XmlWriter& attribute(std::string_view name, std::string_view value);
  XmlWriter& attribute(std::string_view name, const char* value) {
    return attribute(name, std::string_view(value));
  }
  XmlWriter& attribute(std::string_view name, double value);
  XmlWriter& attribute(std::string_view name, std::int64_t value);
  // name="path data", the data written by draw(PathData&).
  template <class Draw>
  XmlWriter& path(std::string_view name, Draw&& draw) {
    begin_attribute(name);
    PathData data(buffer_);
    draw(data);
    buffer_ += '"';
    return *this;
  }

  // Text content of the innermost open element, escaped.
  XmlWriter& text(std::string_view text, TextKind kind = TextKind::line);
  // A line feed between elements.
  XmlWriter& newline();
  // Ends the innermost open element; end_line() adds a line feed.
  XmlWriter& end();
  XmlWriter& end_line() { return end().newline(); }

  // Every element ended: the rest of the markup goes to flush.
  void finish();

  // The number of elements started so far (a renderer reads at most so
  // many).
  std::int64_t elements() const { return elements_; }

 private:
  void begin_attribute(std::string_view name);
  void close_start_tag();

  Flush flush_;
  std::size_t flush_at_;
  std::string buffer_;
  std::vector<std::string> open_;  // names of the open elements, outermost first
  std::size_t tag_start_ = 0;      // where the open start tag begins in buffer_
  bool tag_open_ = false;          // a start tag takes attributes
  bool root_done_ = false;         // the root element has ended
  std::int64_t elements_ = 0;
};

}  // namespace kvx::plot
