// Reading lines from units: blocks of 64 KiB, the line rules (carriage
// returns dropped, tabs expanded, a bounded line length), the waits for
// input and how far a file has been read.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "textio/terminal/interrupt.h"
#include "textio/terminal/line_editor.h"
#include "textio/terminal/progress_line.h"
#include "textio/units/unit_table.h"
#include "textio/units/units.h"

namespace kvx {

using unit_detail::find_unit;
using unit_detail::Unit;

namespace {

// A line typed at the terminal without the editor that ended without its
// line feed (Ctrl-D after some characters, or Ctrl-C): the cursor stands
// after it, so the screen gets the line feed, and what follows starts on a
// line of its own.
void end_typed_line(const Unit& u) {
  if (!u.tty || ::isatty(STDOUT_FILENO) != 1) return;
  std::size_t done = 0;
  unit_detail::write_all(STDOUT_FILENO, "\n", 1, done);
}

// Fills the read buffer with the next block. Returns the number of bytes
// read (0 at the end of the input) or -1 with `st` set. Standard input that
// is not a terminal stays at its end once it has met it: later reads answer
// at once, without asking the system again.
ssize_t refill(Unit& u, IoStatus& st) {
  if (u.count_lines) {
    // The block is read to its end: its line feeds go to the count.
    u.lines_before += u.counted + std::count(u.in.data() + std::min(u.counted_to, u.in_end),
                                             u.in.data() + u.in_end, '\n');
    if (u.in_end > 0) u.block_ended_in_line = u.in[u.in_end - 1] != '\n';
    u.counted = 0;
    u.counted_to = 0;
  }
  u.in_pos = u.in_end = 0;
  if (u.fd < 0 || u.at_end) return 0;
  if (u.in.size() < read_block_size) u.in.resize(read_block_size);
  for (;;) {
    if (!wait_for_input(u.fd, system_calls().ppoll)) {
      end_typed_line(u);  // Ctrl-C in a line typed at the terminal
      end_on_interrupt();
    }
    const ssize_t n = system_calls().read(u.fd, u.in.data(), read_block_size);
    if (n >= 0) {
      u.in_end = static_cast<std::size_t>(n);
      u.at_end = n == 0 && u.stream && !u.tty;
      return n;
    }
    if (errno == EINTR) continue;  // the wait looks at the signal
    st = IoStatus::failed(errno);
    return -1;
  }
}

// The rest of an over-long line that was reported: dropped up to its end.
// Returns ok, or the end of the input or a failure met on the way.
IoStatus skip_rest_of_line(Unit& u) {
  u.skip_line = false;
  for (;;) {
    if (u.in_pos == u.in_end) {
      IoStatus st;
      const ssize_t n = refill(u, st);
      if (n < 0) return st;
      if (n == 0) return IoStatus::end_of_file();
    }
    const char* start = u.in.data() + u.in_pos;
    const std::size_t avail = u.in_end - u.in_pos;
    const void* lf = std::memchr(start, '\n', avail);
    if (lf == nullptr) {
      u.in_pos = u.in_end;
      continue;
    }
    u.in_pos += static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1;
    return IoStatus::success();
  }
}

// The next line of a unit that reads blocks (a file, a stream, a memory
// unit), by the line rules of read_line.
IoStatus read_block_line(Unit& u, std::string& line) {
  bool any = false;  // characters of this line met (a lone "\r" counts)
  for (;;) {
    if (u.in_pos == u.in_end) {
      IoStatus st;
      const ssize_t n = refill(u, st);
      if (n < 0) return st;
      if (n == 0) {
        if (!any) return IoStatus::end_of_file();
        end_typed_line(u);
        return IoStatus::success();
      }
    }
    const char* start = u.in.data() + u.in_pos;
    const std::size_t avail = u.in_end - u.in_pos;
    const void* lf = std::memchr(start, '\n', avail);
    const std::size_t len =
        lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : avail;
    IoStatus failure = IoStatus::failed(ioerr::line_too_long);
    bool fits = false;
    try {
      if (std::memchr(start, '\t', len) == nullptr && std::memchr(start, '\r', len) == nullptr) {
        fits = len <= max_line_length - line.size();  // the common line, at once
        if (fits) line.append(start, len);
      } else {
        fits = unit_detail::append_clean(line, start, len);
      }
    } catch (const std::bad_alloc&) {
      failure = IoStatus::failed(ENOMEM);
    }
    u.in_pos += lf != nullptr ? len + 1 : len;
    if (!fits) {
      // The line is a read failure; its memory goes back at once, and the
      // next read of the unit starts after it.
      std::string().swap(line);
      u.skip_line = lf == nullptr;
      return failure;
    }
    if (lf != nullptr) return IoStatus::success();
    any = true;
  }
}

}  // namespace

bool unit_detail::append_clean(std::string& line, const char* data, std::size_t n) {
  const char* const end = data + n;
  while (data != end) {
    const char* special = data;
    while (special != end && *special != '\t' && *special != '\r') ++special;
    const std::size_t plain = static_cast<std::size_t>(special - data);
    if (plain > max_line_length - line.size()) return false;
    line.append(data, plain);
    if (special == end) break;
    if (*special == '\t') {
      const std::size_t blanks = 8 - line.size() % 8;
      if (blanks > max_line_length - line.size()) return false;
      line.append(blanks, ' ');
    }
    data = special + 1;
  }
  return true;
}

IoStatus read_line(int unit, std::string& line) {
  line.clear();
  Unit* found = find_unit(unit);
  if (found == nullptr || !found->readable) return IoStatus::failed(EBADF);
  Unit& u = *found;
  // The lines of the files are out and the prompt shows before the wait; at
  // the end of a stream there is no wait, and the lines stay collected.
  if (u.stream && !u.at_end) {
    unit_detail::flush_files();
    unit_detail::flush_streams();
  }
  // A run's progress stands still while the keyboard is waited for.
  const ProgressPause pause_while_waiting(u.stream);
  if (unit == keyboard_unit && !u.owns_fd && line_editing_for(u.fd)) {
    return unit_detail::read_edited_line(line, u.scratch);
  }
  if (!u.out.empty()) {
    const IoStatus st = unit_detail::flush_unit(u);
    if (!st.ok()) return st;
  }
  if (u.skip_line) {
    const IoStatus st = skip_rest_of_line(u);
    if (!st.ok()) return st;
  }
  return read_block_line(u, line);
}

bool input_ended(int unit) {
  const Unit* u = find_unit(unit);
  if (u == nullptr || !u->readable || u->skip_line || u->in_pos != u->in_end) return false;
  return u->fd < 0 || (u->stream && u->at_end);
}

bool read_buffered_line(int unit, BufferedLineReader read, void* context) {
  Unit* u = find_unit(unit);
  if (u == nullptr || !u->readable || u->stream || u->skip_line || !u->out.empty()) return false;
  const char* const start = u->in.data() + u->in_pos;
  const void* lf = std::memchr(start, '\n', u->in_end - u->in_pos);
  if (lf == nullptr || !read(context, start, static_cast<const char*>(lf))) return false;
  u->in_pos += static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1;
  return true;
}

void count_unit_lines(int unit) {
  if (Unit* u = find_unit(unit)) {
    u->count_lines = true;
    u->lines_before = 0;
    u->counted = 0;
    u->counted_to = u->in_pos;
    u->block_ended_in_line = false;
  }
}

std::int64_t unit_line_number(int unit) {
  Unit* u = find_unit(unit);
  if (u == nullptr || !u->count_lines) return 0;
  // Counted as far as the reading has come; a later call goes on from there.
  const char* const block = u->in.data();
  if (u->counted_to < u->in_pos) {
    u->counted += std::count(block + u->counted_to, block + u->in_pos, '\n');
    u->counted_to = u->in_pos;
  }
  const bool in_line = u->in_pos > 0 ? block[u->in_pos - 1] != '\n' : u->block_ended_in_line;
  return u->lines_before + u->counted + (in_line ? 1 : 0);
}

bool unit_read_percent(int unit, int& percent) {
  const Unit* u = find_unit(unit);
  if (u == nullptr || u->fd < 0 || !u->owns_fd) return false;
  struct stat sb {};
  if (::fstat(u->fd, &sb) != 0 || !S_ISREG(sb.st_mode) || sb.st_size <= 0) return false;
  const off_t at = ::lseek(u->fd, 0, SEEK_CUR);
  if (at < 0) return false;
  const off_t taken = at - static_cast<off_t>(u->in_end - u->in_pos);  // less the read-ahead
  percent = static_cast<int>(std::clamp<off_t>(taken * 100 / sb.st_size, 0, 100));
  return true;
}

}  // namespace kvx
