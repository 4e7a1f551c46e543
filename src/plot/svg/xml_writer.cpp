/*
 * Writes an XML document into a buffer while tracking the open elements and whether a start tag
 * still takes attributes. Starting a child, text or a line feed first closes that tag. Calls out
 * of order throw std::logic_error. The buffer is handed to flush_ only by end and finish, when no
 * start tag is open, so tag_start_ stays valid while attributes are added.
 */
#include "plot/svg/xml_writer.h"

#include <charconv>
#include <stdexcept>
#include <utility>

namespace kvx::plot {

namespace {

// An XML name as the program writes them: ASCII letters, digits, '-', '_',
// ':' and '.', not starting with a digit, '-' or '.'.
bool is_name(std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t k = 0; k < name.size(); ++k) {
    const char c = name[k];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
    // Digits, '-' and '.' pass only after the first character.
    if (!letter && !(other && k > 0)) return false;
  }
  return true;
}

[[noreturn]] void misuse(const std::string& what) { throw std::logic_error("XML writer: " + what); }

}  // namespace

XmlWriter::XmlWriter(Flush flush, std::size_t flush_at)
    : flush_(std::move(flush)), flush_at_(flush_at) {
  buffer_.reserve(flush_at_ + 4096);
}

void XmlWriter::declaration() {
  if (!buffer_.empty() || !open_.empty() || root_done_) misuse("the declaration comes first");
  buffer_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

XmlWriter& XmlWriter::start(std::string_view name) {
  if (!is_name(name)) misuse("bad element name '" + std::string(name) + "'");
  if (open_.empty() && root_done_) misuse("a second root element");
  close_start_tag();
  // Taken after close_start_tag, which may still append the parent's '>'.
  tag_start_ = buffer_.size();
  buffer_ += '<';
  buffer_ += name;
  open_.emplace_back(name);
  tag_open_ = true;
  ++elements_;
  return *this;
}

void XmlWriter::begin_attribute(std::string_view name) {
  if (!tag_open_) misuse("attribute " + std::string(name) + " outside a start tag");
  if (!is_name(name)) misuse("bad attribute name '" + std::string(name) + "'");
  // Values hold no quote (it is escaped), so ` name="` in the open tag can
  // only be an attribute already given.
  const std::string_view tag = std::string_view(buffer_).substr(tag_start_);
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    // The space before and the =" after make it a whole name: adding x beside an existing rx finds
    // the x in rx, but an r precedes it. The tag begins with '<', which no name holds, so at is
    // never 0.
    if (tag[at - 1] == ' ' && tag.substr(at + name.size(), 2) == "=\"") {
      misuse("attribute " + std::string(name) + " given twice");
    }
  }
  buffer_ += ' ';
  buffer_ += name;
  buffer_ += "=\"";
}

XmlWriter& XmlWriter::attribute(std::string_view name, std::string_view value) {
  begin_attribute(name);
  append_escaped(buffer_, value);
  buffer_ += '"';
  return *this;
}

XmlWriter& XmlWriter::attribute(std::string_view name, double value) {
  begin_attribute(name);
  append_number(buffer_, value);
  buffer_ += '"';
  return *this;
}

XmlWriter& XmlWriter::attribute(std::string_view name, std::int64_t value) {
  begin_attribute(name);
  char digits[24];
  // The longest value, the lowest 64-bit integer, takes 20 characters, so the conversion fits.
  // to_chars adds no terminator, hence the end pointer.
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  buffer_.append(digits, result.ptr);
  buffer_ += '"';
  return *this;
}

void XmlWriter::close_start_tag() {
  if (!tag_open_) return;
  buffer_ += '>';
  tag_open_ = false;
}

XmlWriter& XmlWriter::text(std::string_view text, TextKind kind) {
  if (open_.empty()) misuse("text outside the root element");
  close_start_tag();
  append_escaped(buffer_, text, kind);
  return *this;
}

XmlWriter& XmlWriter::newline() {
  close_start_tag();
  buffer_ += '\n';
  return *this;
}

XmlWriter& XmlWriter::end() {
  if (open_.empty()) misuse("an end tag with no element open");
  if (tag_open_) {
    buffer_ += "/>";
    tag_open_ = false;
  } else {
    buffer_ += "</";
    buffer_ += open_.back();
    buffer_ += '>';
  }
  open_.pop_back();
  if (open_.empty()) root_done_ = true;
  // The size is tested only here, so a long text or path can take the buffer well past flush_at_
  // before its element ends.
  if (buffer_.size() >= flush_at_) {
    flush_(buffer_);
    buffer_.clear();
  }
  return *this;
}

void XmlWriter::finish() {
  if (!open_.empty()) misuse("<" + open_.back() + "> is not ended");
  if (!root_done_) misuse("no root element");
  // Whatever followed the last flush goes out, such as the line feed after the root. root_done_
  // stays set, so a further start is refused.
  flush_(buffer_);
  buffer_.clear();
}

}  // namespace kvx::plot
