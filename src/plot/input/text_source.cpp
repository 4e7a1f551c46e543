/*
 * Hands out a file's lines as views into a buffer filled block by block; a line is copied only
 * when it holds a carriage return or is put back. read_line searches from begin_ for a line feed
 * and refills when there is none, while put_back sets a held line that the next call returns
 * first. Both move line_number_, which the error messages use.
 */
#include "plot/input/text_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "textio/format/shown_name.h"

namespace kvx::plot {

namespace {

constexpr std::size_t kBlock = 65536;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

TextSource::TextSource(std::string name) : name_(std::move(name)) {
  if (name_ == "-") {
    // own_ stays false here, so the destructor leaves standard input open.
    fd_ = STDIN_FILENO;
    return;
  }
  fd_ = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw InputError(shown_name(name_) + ": " + std::strerror(errno));
  own_ = true;
}

TextSource::TextSource(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}

TextSource::TextSource(TextSource&& other) noexcept
    : name_(std::move(other.name_)),
      fd_(std::exchange(other.fd_, -1)),
      own_(std::exchange(other.own_, false)),
      buffer_(std::move(other.buffer_)),
      begin_(other.begin_),
      at_end_(other.at_end_),
      line_(std::move(other.line_)),
      held_(std::move(other.held_)),
      repeat_(other.repeat_),
      line_number_(other.line_number_) {}

TextSource::~TextSource() {
  if (own_) ::close(fd_);
}

void TextSource::fail(std::string_view what) const { fail_at(line_number_, what); }

void TextSource::fail_at(std::int64_t line, std::string_view what) const {
  throw InputError(shown_name(name_) + ":" + std::to_string(line) + ": " + std::string(what));
}

// The limit holds for every line wherever it starts in the buffer.
void TextSource::too_long() {
  ++line_number_;
  fail("a line longer than 1 MiB: not a results file of korvandelix or a table");
}

void TextSource::put_back(std::string_view line) {
  // A copy is needed, since the view may point into buffer_ or line_, which later reads overwrite.
  held_.assign(line);
  repeat_ = true;
  --line_number_;
}

bool TextSource::read_line(std::string_view& line) {
  if (repeat_) {
    repeat_ = false;
    ++line_number_;
    line = held_;
    return true;
  }
  for (;;) {
    const std::size_t lf = buffer_.find('\n', begin_);
    // At the end of input "a\nb" still yields b, while "a\n" yields nothing after a.
    if (lf != std::string::npos || (at_end_ && begin_ < buffer_.size())) {
      const std::size_t end = lf == std::string::npos ? buffer_.size() : lf;
      if (end - begin_ > longest_line) too_long();
      std::string_view text(buffer_.data() + begin_, end - begin_);
      begin_ = lf == std::string::npos ? buffer_.size() : lf + 1;
      ++line_number_;
      if (line_number_ == 1 && text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
      }
      if (text.find('\r') != std::string_view::npos) {
        // Carriage returns are dropped wherever they stand.
        line_.assign(text);
        std::erase(line_, '\r');
        text = line_;
      }
      line = text;
      return true;
    }
    if (at_end_) return false;
    // Keep the unread rest, the beginning of a line, and append the next
    // block; a rest already over the limit is refused at once, so memory
    // stays bounded.
    buffer_.erase(0, begin_);
    begin_ = 0;
    // A rest of exactly the limit reads on, for its line feed may come next.
    if (buffer_.size() > longest_line) too_long();
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kBlock);
    ssize_t got;
    do {
      got = ::read(fd_, buffer_.data() + old, kBlock);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      // errno is saved before another call can change it.
      const int error = errno;
      buffer_.resize(old);
      fail_at(line_number_ + 1, std::strerror(error));
    }
    buffer_.resize(old + static_cast<std::size_t>(got));
    if (got == 0) at_end_ = true;
  }
}

}  // namespace kvx::plot
