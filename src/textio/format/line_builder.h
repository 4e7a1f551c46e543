// The line under construction of an output statement: raw room in a string
// that is kept from statement to statement, a column and a length.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace kvx {

// The lines are built in a caller's string used as raw room: its size is the
// room, len_ the length of what is built. finish() cuts the string to the
// built text. A buffer kept from statement to statement keeps its room, so a
// steady stream of statements neither allocates nor clears it.
class LineBuilder {
 public:
  explicit LineBuilder(std::string& buffer) : buf_(buffer) {
    if (buf_.size() < kFirstRoom) buf_.resize(kFirstRoom);
    data_ = buf_.data();
    room_ = buf_.size();
  }

  void skip(int columns) { gap_ += static_cast<std::size_t>(columns); }

  // Room kept: every check below, and every growth, leaves `keep` more
  // characters of room after what it was asked for. A walk sets it to the
  // room that its unchecked writes (take) may use before the next check.
  void set_keep(std::size_t keep) { keep_ = keep; }
  // Makes sure of `keep` characters of room from the column.
  void reserve() {
    if (gap_ > room_ - len_ || keep_ > room_ - len_ - gap_) grow(0);
  }
  // As room_for, without a check: the room has been made sure of.
  char* take(std::size_t n) {
    char* p = data_ + len_;
    if (gap_ != 0) {
      std::memset(p, ' ', gap_);
      p += gap_;
      len_ += gap_;
      gap_ = 0;
    }
    len_ += n;
    return p;
  }

  // Makes the length reach the column, and returns the place of n more
  // characters there, for the caller to fill.
  char* room_for(std::size_t n) {
    if (n + keep_ > room_ - len_ || gap_ > room_ - len_ - n - keep_) grow(n);
    return take(n);
  }
  // The same, blank-filled.
  char* field(std::size_t n) {
    char* p = room_for(n);
    std::memset(p, ' ', n);
    return p;
  }
  void text(std::string_view s) { std::memcpy(room_for(s.size()), s.data(), s.size()); }
  // As room_for, with `over` more characters of room after the n that the
  // caller may scribble on (they are not part of the line).
  char* room_for_over(std::size_t n, std::size_t over) {
    if (n + over + keep_ > room_ - len_ || gap_ > room_ - len_ - n - over - keep_) grow(n + over);
    return room_for(n);
  }
  void stars(std::size_t n) { std::memset(room_for(n), '*', n); }
  // The line built so far.
  std::string_view line() const { return {data_ + start_, len_ - start_}; }
  // Drops the line for a new one (after next_line: nothing to drop).
  void restart() {
    len_ = start_;
    gap_ = 0;
  }
  // Ends the line with a line feed and starts the next after it.
  void next_line() {
    gap_ = 0;
    *room_for(1) = '\n';
    start_ = len_;
  }
  // Leaves exactly the built text in the buffer.
  void finish() { buf_.resize(len_); }

 private:
  static constexpr std::size_t kFirstRoom = 256;

  void grow(std::size_t n) {
    const std::size_t need = len_ + gap_ + n + keep_;
    buf_.resize(need > 2 * room_ ? need : 2 * room_);
    data_ = buf_.data();
    room_ = buf_.size();
  }

  std::string& buf_;
  char* data_;
  std::size_t room_;
  std::size_t len_ = 0;    // one past the last character built
  std::size_t start_ = 0;  // where the current line begins
  std::size_t gap_ = 0;    // columns skipped and not yet filled
  std::size_t keep_ = 0;   // room kept after every check
};

}  // namespace kvx
