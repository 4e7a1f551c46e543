// A small XML well-formedness check for the pictures: the prolog, elements
// properly nested and closed, attributes quoted and not repeated, only the
// predefined entities and character references, no markup characters in
// text or attribute values, valid UTF-8 of characters XML 1.0 allows. Returns the elements it met
// so the tests can look at them.
#pragma once

#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kvx_test {

// One start tag or empty-element tag as it was read. Elements are stored in the order their tags
// open, so a parent comes before its children.
struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;  // values with references resolved
  // Pieces on both sides of a child are joined: for <a>x<b>y</b>z</a> the outer element holds "xz"
  // and the inner one "y".
  std::string text;                               // direct text content
  int depth = 0;
  // Empty for the root and for a child whose parent has no class attribute.
  std::string parent_class;  // class of the parent element
};

// After a failure, error gives the reason and a byte offset, and elements keeps what was read
// before the fault, so ok must be tested before the elements are relied on.
struct XmlCheck {
  bool ok = false;
  std::string error;
  std::vector<XmlElement> elements;
};

// Works in two passes: the first checks the bytes and characters of the whole document, the second
// walks the markup with a stack of open elements. The second can therefore cut the text at ASCII
// marks without splitting a character.
inline XmlCheck check_xml(std::string_view doc) {
  XmlCheck result;
  std::size_t i = 0;
  // Reports the current i, which is why the UTF-8 pass copies k into i before calling it. Within a
  // tag i stays on the opening '<', so a bad attribute is reported at the start of its tag.
  auto fail = [&](const std::string& why) {
    result.error = why + " at byte " + std::to_string(i);
    result.ok = false;
    return result;
  };
  // UTF-8 first, of characters XML 1.0 allows: no surrogate, no U+FFFE or
  // U+FFFF, no control character but tab, line feed and carriage return.
  for (std::size_t k = 0; k < doc.size();) {
    const unsigned char c = static_cast<unsigned char>(doc[k]);
    // A length of 0 marks a byte that cannot lead a character: a continuation byte, 0xC0 or 0xC1
    // (which could only begin overlong forms), or one above 0xF4.
    std::size_t len = c < 0x80                   ? 1
                      : (c >= 0xC2 && c <= 0xDF) ? 2
                      : (c >= 0xE0 && c <= 0xEF) ? 3
                      : (c >= 0xF0 && c <= 0xF4) ? 4
                                                 : 0;
    if (len == 0 || k + len > doc.size()) {
      i = k;
      return fail("not UTF-8");
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // For C3 A9 the lead gives 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    unsigned long code = len == 1 ? c : c & (0x7Fu >> len);
    for (std::size_t m = 1; m < len; ++m) {
      const unsigned char next = static_cast<unsigned char>(doc[k + m]);
      if ((next & 0xC0) != 0x80) {
        i = k;
        return fail("not UTF-8");
      }
      code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong two-byte forms need no test here, as their lead bytes already got length 0. E0 80
    // 80 passes the lead test but decodes to 0, below 0x800, and is refused here.
    if ((len == 3 && code < 0x800) || (len == 4 && (code < 0x10000 || code > 0x10FFFF))) {
      i = k;
      return fail("not UTF-8 (overlong or beyond U+10FFFF)");
    }
    if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) {
      i = k;
      return fail("a character XML does not allow");
    }
    if (len == 1 && c < 0x20 && c != '\n' && c != '\t' && c != '\r') {
      i = k;
      return fail("control character");
    }
    k += len;
  }
  auto is_name_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' ||
           c == '.' || (static_cast<unsigned char>(c) & 0x80);
  };
  // Resolves references in text; false on a bad one or a bare < or &.
  auto resolve = [](std::string_view raw, std::string& out) {
    for (std::size_t k = 0; k < raw.size(); ++k) {
      if (raw[k] == '<') return false;
      if (raw[k] != '&') {
        out += raw[k];
        continue;
      }
      const std::size_t semi = raw.find(';', k);
      if (semi == std::string_view::npos) return false;
      const std::string_view ref = raw.substr(k + 1, semi - k - 1);
      if (ref == "amp")
        out += '&';
      else if (ref == "lt")
        out += '<';
      else if (ref == "gt")
        out += '>';
      else if (ref == "quot")
        out += '"';
      else if (ref == "apos")
        out += '\'';
      else if (ref.size() > 1 && ref[0] == '#') {
        for (std::size_t m = 1; m < ref.size(); ++m) {
          if (!std::isdigit(static_cast<unsigned char>(ref[m]))) return false;
        }
        const unsigned long code = std::stoul(std::string(ref.substr(1)));
        const bool allowed =
            code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
            (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (!allowed) return false;
        // A reference beyond ASCII becomes a single '?', so &#176; resolves to "?", while the same
        // character written directly keeps its UTF-8 bytes.
        if (code < 0x80)
          out += static_cast<char>(code);
        else
          out += '?';
      } else {
        return false;
      }
      // Moves to the semicolon, and the loop's increment then steps past it. The resolved
      // character is not scanned again, so &amp;lt; gives the text "&lt;".
      k = semi;
    }
    return true;
  };

  if (doc.rfind("<?xml ", 0) == 0) {
    const std::size_t end = doc.find("?>");
    if (end == std::string_view::npos) return fail("unclosed prolog");
    i = end + 2;
  }
  // Indexes stay valid when elements grows and reallocates; pointers or references would not.
  std::vector<std::size_t> open;  // indexes into elements
  bool root_seen = false;
  while (i < doc.size()) {
    if (doc[i] != '<') {
      const std::size_t next = doc.find('<', i);
      const std::string_view raw = doc.substr(i, next == std::string_view::npos ? next : next - i);
      std::string text;
      if (!resolve(raw, text)) return fail("bad text");
      if (open.empty()) {
        // The raw text is tested, not the resolved one, so even a reference to a blank counts as
        // text outside the root.
        if (raw.find_first_not_of(" \t\r\n") != std::string_view::npos)
          return fail("text outside the root");
      } else {
        result.elements[open.back()].text += text;
      }
      if (next == std::string_view::npos) break;
      i = next;
      continue;
    }
    if (doc.compare(i, 4, "<!--") == 0) {
      // The search starts after the four opening characters, so their dashes cannot also serve as
      // the closing ones.
      const std::size_t end = doc.find("-->", i + 4);
      if (end == std::string_view::npos) return fail("unclosed comment");
      i = end + 3;
      continue;
    }
    if (doc.compare(i, 2, "</") == 0) {
      std::size_t k = i + 2;
      while (k < doc.size() && is_name_char(doc[k])) ++k;
      const std::string name(doc.substr(i + 2, k - i - 2));
      while (k < doc.size() && std::isspace(static_cast<unsigned char>(doc[k]))) ++k;
      if (k >= doc.size() || doc[k] != '>') return fail("bad end tag");
      // Only the innermost open element may close: <a><b></a> fails at </a>.
      if (open.empty() || result.elements[open.back()].name != name)
        return fail("mismatched </" + name + ">");
      open.pop_back();
      i = k + 1;
      continue;
    }
    // A start tag.
    std::size_t k = i + 1;
    while (k < doc.size() && is_name_char(doc[k])) ++k;
    if (k == i + 1) return fail("bad tag");
    if (open.empty() && root_seen) return fail("second root element");
    XmlElement element;
    element.name = std::string(doc.substr(i + 1, k - i - 1));
    element.depth = static_cast<int>(open.size());
    if (!open.empty()) {
      const auto& attrs = result.elements[open.back()].attributes;
      const auto c = attrs.find("class");
      if (c != attrs.end()) element.parent_class = c->second;
    }
    bool empty = false;
    for (;;) {
      // If k has not moved past any blank by the time an attribute is due, the attribute touches
      // what precedes it, as in a="1"b="2".
      const std::size_t before = k;
      while (k < doc.size() && std::isspace(static_cast<unsigned char>(doc[k]))) ++k;
      if (k >= doc.size()) return fail("unclosed tag");
      if (doc[k] == '>') {
        ++k;
        break;
      }
      if (doc.compare(k, 2, "/>") == 0) {
        k += 2;
        empty = true;
        break;
      }
      if (k == before) return fail("no space before an attribute");
      const std::size_t name_start = k;
      while (k < doc.size() && is_name_char(doc[k])) ++k;
      if (k == name_start) return fail("bad attribute name");
      const std::string attr(doc.substr(name_start, k - name_start));
      if (k >= doc.size() || doc[k] != '=') return fail("attribute without value");
      ++k;
      if (k >= doc.size() || (doc[k] != '"' && doc[k] != '\'')) return fail("unquoted attribute");
      const char quote = doc[k];
      const std::size_t close = doc.find(quote, k + 1);
      if (close == std::string_view::npos) return fail("unclosed attribute");
      std::string value;
      if (!resolve(doc.substr(k + 1, close - k - 1), value)) return fail("bad attribute value");
      if (!element.attributes.emplace(attr, value).second)
        return fail("repeated attribute " + attr);
      k = close + 1;
    }
    root_seen = true;
    result.elements.push_back(std::move(element));
    // An empty element is recorded but never opened, so later text and tags belong to its parent.
    if (!empty) open.push_back(result.elements.size() - 1);
    i = k;
  }
  if (!open.empty()) return fail("unclosed <" + result.elements[open.back()].name + ">");
  if (!root_seen) return fail("no root element");
  result.ok = true;
  return result;
}

// Every text of a picture a line; the lines of a wrapped legend entry (a
// text's tspans) joined into one.
inline std::string all_text(const XmlCheck& xml) {
  std::string text;
  std::string_view last;
  for (const XmlElement& e : xml.elements) {
    // The first tspan continues its (empty) text's line, the others follow
    // it after a blank.
    if (e.name == "tspan" && !text.empty()) {
      // Removes the line feed that ended the previous entry. An empty text followed by tspans "a"
      // and "b" goes from "\n" to "a\n" and then to "a b\n".
      text.pop_back();
      if (last == "tspan") text += ' ';
    }
    text += e.text + "\n";
    last = e.name;
  }
  return text;
}

// The elements of a picture of that name and exactly that class, in order.
inline std::vector<const XmlElement*> with_class(const XmlCheck& xml, const std::string& name,
                                                 const std::string& cls) {
  // The pointers lead into xml.elements, so the XmlCheck must outlive them and its elements must
  // not change meanwhile.
  std::vector<const XmlElement*> out;
  for (const XmlElement& e : xml.elements) {
    const auto c = e.attributes.find("class");
    // The whole attribute value is compared, so asking for "mean" does not find class="mean big".
    if (e.name == name && c != e.attributes.end() && c->second == cls) out.push_back(&e);
  }
  return out;
}

}  // namespace kvx_test
