/*
 * Drives an XmlWriter through chained calls and compares the joined output, byte for byte, with
 * the expected markup. The flush callback appends each piece it is handed to a list of strings, so
 * the tests can check both the whole document and where it was cut. A document runs from an
 * optional declaration through one root element to finish; calls that break this order must throw
 * std::logic_error.
 */
#include "plot/svg/xml_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "plot/xml_check.h"

namespace kvx::plot {

using namespace orient;
namespace {

// A writer whose flushed markup gathers in `chunks`.
struct Collected {
  std::vector<std::string> chunks;
  std::string all() const {
    std::string s;
    for (const std::string& c : chunks) s += c;
    return s;
  }
  XmlWriter::Flush flush() {
    // The callback holds a pointer to this object, so the Collected must stay in place and outlive
    // the writer; hence it is declared first in each test.
    return [this](std::string_view bytes) { chunks.emplace_back(bytes); };
  }
};

TEST(XmlWriter, ElementsAttributesTextAndSelfClosing) {
  Collected c;
  XmlWriter w(c.flush());
  w.declaration();
  w.start("svg").attribute("width", 12.5).attribute("n", std::int64_t{-42}).newline();
  w.start("title").text("A & B <\"q\" 'a'>").end_line();
  w.start("g").attribute("class", "x\"y").newline();
  w.start("path")
      .path("d",
            [](PathData& d) {
              d.move(1, 2);
              d.close();
            })
      .end_line();
  // Numbers are rounded to hundredths, so 0.004 is written as 0.
  w.start("text").attribute("x", 0.004).text("N").end_line();
  // Each end_line closes the innermost open element: first g, then svg.
  w.end_line();
  w.end_line();
  w.finish();
  EXPECT_EQ(c.all(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg width=\"12.5\" n=\"-42\">\n"
            "<title>A &amp; B &lt;&quot;q&quot; &#39;a&#39;&gt;</title>\n"
            "<g class=\"x&quot;y\">\n"
            "<path d=\"M1 2Z\"/>\n"
            "<text x=\"0\">N</text>\n"
            "</g>\n"
            "</svg>\n");
  EXPECT_TRUE(kvx_test::check_xml(c.all()).ok);
}

// A style sheet keeps its quotes and lines; & and < are still escaped.
TEST(XmlWriter, StyleSheetText) {
  Collected c;
  XmlWriter w(c.flush());
  // The newline before the closing tag belongs to the text; end, unlike end_line, adds none after
  // it.
  w.start("style").text("a { font: 'X'; }\nb<c & d\n", TextKind::sheet).end();
  w.finish();
  EXPECT_EQ(c.all(), "<style>a { font: 'X'; }\nb&lt;c &amp; d\n</style>");
}

TEST(XmlWriter, RefusesWhatWouldNotBeWellFormed) {
  // Only a std::logic_error counts as a refusal; another exception would leave the lambda and fail
  // the test.
  auto refused = [](const auto& misuse) {
    Collected c;
    XmlWriter w(c.flush());
    try {
      misuse(w);
    } catch (const std::logic_error&) {
      return true;
    }
    return false;
  };
  EXPECT_TRUE(refused([](XmlWriter& w) { w.start("a").attribute("x", 1.0).attribute("x", 2.0); }));
  EXPECT_TRUE(refused([](XmlWriter& w) { w.start("a").text("t").attribute("x", 1.0); }));
  EXPECT_TRUE(refused([](XmlWriter& w) { w.text("outside"); }));
  EXPECT_TRUE(refused([](XmlWriter& w) { w.end(); }));
  EXPECT_TRUE(refused([](XmlWriter& w) { w.start("a").end().start("b"); }));
  // The one end closes b, so a is still open at finish.
  EXPECT_TRUE(refused([](XmlWriter& w) { w.start("a").start("b").end().finish(); }));
  EXPECT_TRUE(refused([](XmlWriter& w) { w.finish(); }));
  EXPECT_TRUE(refused([](XmlWriter& w) { w.start("a b"); }));
  // Written unchecked, this name would yield two attributes, x="1" y="1".
  EXPECT_TRUE(refused([](XmlWriter& w) { w.start("a").attribute("x=\"1\" y", 1.0); }));
  EXPECT_TRUE(refused([](XmlWriter& w) { w.start("1a"); }));
  EXPECT_TRUE(refused([](XmlWriter& w) { w.start("a").end().declaration(); }));
  // Attributes whose names hold one another's are different attributes.
  EXPECT_FALSE(refused([](XmlWriter& w) {
    w.start("a").attribute("x", 1.0).attribute("cx", 2.0).attribute("xx", 3.0).end().finish();
  }));
}

// The markup goes out in pieces at the ends of elements once the buffer
// holds flush_at bytes, and the pieces make the whole document.
TEST(XmlWriter, FlushesAtElementEnds) {
  Collected c;
  XmlWriter w(c.flush(), 64);
  w.start("root").newline();
  std::string expected = "<root>\n";
  for (int k = 0; k < 50; ++k) {
    // The root line and four items reach 62 bytes at the last '>', so the fifth item is the first
    // to pass 64.
    w.start("item").attribute("k", std::int64_t{k}).end_line();
    expected += "<item k=\"" + std::to_string(k) + "\"/>\n";
  }
  w.end_line();
  expected += "</root>\n";
  EXPECT_GT(c.chunks.size(), 5u);
  // The last chunk is left out, as it may be a shorter remainder.
  for (std::size_t k = 0; k + 1 < c.chunks.size(); ++k) {
    EXPECT_GE(c.chunks[k].size(), 64u);
    EXPECT_EQ(c.chunks[k].back(), '>') << k;  // the end of an element
  }
  w.finish();
  EXPECT_EQ(c.all(), expected);
}

}  // namespace
}  // namespace kvx::plot
