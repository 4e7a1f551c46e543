// Writing lines to units: file output collected in blocks of 8192 bytes, a
// file cut back to its last whole line when a write fails, and the safe
// point after every whole line.
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "textio/base/write_fully.h"
#include "textio/terminal/interrupt.h"
#include "textio/units/unit_table.h"
#include "textio/units/units.h"

namespace kvx {

namespace unit_detail {

namespace {

// The error a unit that can no longer be written reports: the failure held
// since a wait for an answer, once, else EIO.
int held_failure(Unit& u) {
  const int error = u.held_error != 0 ? u.held_error : EIO;
  u.held_error = 0;
  return error;
}

// Writes the first n bytes of the output buffer and drops them from it; what
// could not be written stays.
IoStatus flush_bytes(Unit& u, std::size_t n) {
  if (u.broken) {
    u.out.clear();
    return IoStatus::failed(held_failure(u));
  }
  std::size_t done = 0;
  const IoStatus st = write_all(u.fd, u.out.data(), n, done);
  if (u.owns_fd) {
    const std::size_t lf = std::string_view(u.out.data(), done).rfind('\n');
    if (lf != std::string_view::npos) {
      u.whole = u.written + static_cast<off_t>(lf) + 1;
      note_whole_lines(u.fd, u.whole);
    }
    u.written += static_cast<off_t>(done);
    if (!st.ok()) {
      // No partial line stays behind: a file that can be cut is cut back to
      // its last whole line, and nothing more is written to it.
      struct stat sb {};
      if (u.written != u.whole && ::fstat(u.fd, &sb) == 0 && S_ISREG(sb.st_mode)) {
        if (::ftruncate(u.fd, u.whole) == 0) u.written = u.whole;
      }
      u.broken = true;
      u.out.clear();
      return st;
    }
  }
  u.out.erase(0, done);
  return st;
}

// A file unit that was read from and is now written to: the descriptor stands
// after the block read ahead; put it back to where the reading stopped.
void drop_read_ahead(Unit& u) {
  if (u.fd >= 0 && u.owns_fd && u.in_end > u.in_pos) {
    ::lseek(u.fd, -static_cast<off_t>(u.in_end - u.in_pos), SEEK_CUR);
  }
  if (u.fd >= 0) u.in_pos = u.in_end = 0;
}

// Writes on what a file unit holds once lines were appended.
IoStatus lines_appended(Unit& u) {
  if (u.write_through) return flush_unit(u);
  if (u.out.size() < file_buffer_size) return IoStatus::success();
  return flush_bytes(u, u.out.size() - u.out.size() % file_buffer_size);
}

// Appends text to the unit, and a line feed after it when line_feed is set
// (else text ends with its own).
IoStatus append_text(int unit, std::string_view text, bool line_feed) {
  Unit* found = find_unit(unit);
  if (found == nullptr || !found->writable) return IoStatus::failed(EBADF);
  Unit& u = *found;
  if (u.broken) return IoStatus::failed(held_failure(u));
  if (u.capture) {
    if (u.discard) return IoStatus::success();
    u.out.append(text);
    if (line_feed) u.out.push_back('\n');
    return IoStatus::success();
  }
  if (u.stream) return append_stream_text(unit, u, text, line_feed);
  drop_read_ahead(u);
  u.out.append(text);
  if (line_feed) u.out.push_back('\n');
  return lines_appended(u);
}

}  // namespace

IoStatus write_all(int fd, const char* data, std::size_t n, std::size_t& done) {
  const WriteResult w = write_fully(fd, std::string_view(data, n), system_calls().write);
  done = w.done;
  return w.ok() ? IoStatus::success() : IoStatus::failed(w.error);
}

IoStatus flush_unit(Unit& u) {
  if (u.capture || u.fd < 0 || u.out.empty()) return IoStatus::success();
  return flush_bytes(u, u.out.size());
}

void flush_files() {
  for (auto& [number, u] : table().units) {
    if (u.stream || u.capture || !u.owns_fd || u.broken || u.out.empty()) continue;
    const IoStatus st = flush_unit(u);
    if (!st.ok()) u.held_error = st.number;
  }
}

}  // namespace unit_detail

IoStatus write_line(int unit, std::string_view line) {
  const IoStatus st = unit_detail::append_text(unit, line, true);
  end_if_interrupted();  // a safe point: the line is whole
  return st;
}

IoStatus write_lines(int unit, std::string_view lines) {
  if (lines.empty()) return IoStatus::success();
  IoStatus st;
  unit_detail::Unit* u = unit_detail::find_unit(unit);
  if (u != nullptr && u->writable && !u->broken && !u->capture && !u->stream) {
    // A file unit, the result lines' case, at once (100k records, callgrind:
    // 1725 -> 1689 instructions per record, alphanumerical, 1808 -> 1774
    // numerical, against append_text's way through every kind of unit).
    unit_detail::drop_read_ahead(*u);
    u->out.append(lines);
    if (u->write_through || u->out.size() >= file_buffer_size) st = unit_detail::lines_appended(*u);
  } else {
    st = unit_detail::append_text(unit, lines, false);
  }
  end_if_interrupted();  // a safe point: the lines are whole
  return st;
}

void set_write_through(int unit) {
  if (unit_detail::Unit* u = unit_detail::find_unit(unit)) {
    u->write_through = true;
    unit_detail::flush_unit(*u);
  }
}

}  // namespace kvx
