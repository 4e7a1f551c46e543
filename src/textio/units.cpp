#include "textio/units.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "textio/interrupt.h"
#include "textio/line_editor.h"
#include "textio/progress_line.h"
#include "textio/write_fully.h"

namespace kvx {

namespace {

// One connected unit. A unit reads from a file descriptor (fd >= 0) or, for a
// memory unit (fd < 0), from the text held in `in`; it writes to the
// descriptor or, when `capture` is set, into `out`.
struct Unit {
  int fd = -1;
  bool owns_fd = false;    // a file opened by open_unit; closed with the unit
  bool immediate = false;  // terminal: every line written at once
  bool stream = false;     // 0, 5 or 6 on the process's own standard stream
  bool tty = false;        // a stream that is a terminal
  bool at_end = false;     // a stream, not a terminal, whose input has ended
  bool capture = false;    // memory unit: writes collected in `out`
  bool readable = false;
  bool writable = false;
  bool write_through = false;  // a file whose every line is written at once
  bool skip_line = false;      // the rest of an over-long line is still to come
  bool broken = false;         // a write failed: the file was cut back, nothing more goes
  std::string name;

  std::string in;  // read buffer (a block of the file, or the whole text)
  std::size_t in_pos = 0;
  std::size_t in_end = 0;

  std::string out;      // file output waiting to be written, or captured text
  std::string scratch;  // reused for terminal lines

  // Of a file unit: the bytes written to it so far, and where its last whole
  // line ends (the file is cut back there when a write fails).
  off_t written = 0;
  off_t whole = 0;
};

ssize_t sys_read(int fd, void* buf, std::size_t n) { return ::read(fd, buf, n); }
ssize_t sys_write(int fd, const void* buf, std::size_t n) { return ::write(fd, buf, n); }
int sys_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int sys_close(int fd) { return ::close(fd); }

constexpr SystemCalls kOrdinaryCalls{sys_read, sys_write, sys_open, sys_close};

// Standard output and standard error collect their lines in a buffer when
// they are not a terminal; see flush_streams for when it is written out.
inline constexpr std::size_t stream_buffer_size = 65536;

Unit terminal_unit(int fd, bool reading, const char* name) {
  Unit u;
  u.fd = fd;
  u.stream = true;
  u.tty = ::isatty(fd) == 1;
  u.immediate = !reading && u.tty;
  u.readable = reading;
  u.writable = !reading;
  u.name = name;
  return u;
}

void connect_terminals(std::map<int, Unit>& units) {
  units[stderr_unit] = terminal_unit(2, false, "/dev/stderr");
  units[keyboard_unit] = terminal_unit(0, true, "/dev/stdin");
  units[screen_unit] = terminal_unit(1, false, "/dev/stdout");
}

// The unit table. On a return from main without end_program the files are
// still closed with their buffers written out.
struct UnitTable {
  std::map<int, Unit> units;
  // The units of small numbers as found in the map, filled as they are
  // looked up; emptied whenever a unit leaves the map (map entries never
  // move while they stay).
  static constexpr int kRecent = 128;
  std::array<Unit*, kRecent> recent{};
  UnitTable() { connect_terminals(units); }
  ~UnitTable() { close_all_units(); }
  UnitTable(const UnitTable&) = delete;
  UnitTable& operator=(const UnitTable&) = delete;
};

UnitTable& table() {
  static UnitTable t;
  return t;
}

Unit* find_unit(int unit) {
  UnitTable& t = table();
  const bool small = unit >= 0 && unit < UnitTable::kRecent;
  if (small) {
    if (Unit* u = t.recent[static_cast<std::size_t>(unit)]) return u;
  }
  const auto it = t.units.find(unit);
  if (it == t.units.end()) return nullptr;
  if (small) t.recent[static_cast<std::size_t>(unit)] = &it->second;
  return &it->second;
}

// Takes the unit out of the table (after disconnect).
void erase_unit(int unit) {
  UnitTable& t = table();
  t.recent.fill(nullptr);
  t.units.erase(unit);
}

// Writes all n bytes through the system-call seam. `done` tells how many
// were written, also when the write fails.
IoStatus write_all(int fd, const char* data, std::size_t n, std::size_t& done) {
  const WriteResult w = write_fully(fd, std::string_view(data, n), system_calls().write);
  done = w.done;
  return w.ok() ? IoStatus::success() : IoStatus::failed(w.error);
}

// Writes the first n bytes of the output buffer and drops them from it; what
// could not be written stays.
IoStatus flush_bytes(Unit& u, std::size_t n) {
  if (u.broken) {
    u.out.clear();
    return IoStatus::failed(EIO);
  }
  std::size_t done = 0;
  const IoStatus st = write_all(u.fd, u.out.data(), n, done);
  if (u.owns_fd) {
    const std::size_t lf = std::string_view(u.out.data(), done).rfind('\n');
    if (lf != std::string_view::npos) u.whole = u.written + static_cast<off_t>(lf) + 1;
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

IoStatus flush_unit(Unit& u) {
  if (u.capture || u.fd < 0 || u.out.empty()) return IoStatus::success();
  return flush_bytes(u, u.out.size());
}

// A file unit that was read from and is now written to: the descriptor stands
// after the block read ahead; put it back to where the reading stopped.
void drop_read_ahead(Unit& u) {
  if (u.fd >= 0 && u.owns_fd && u.in_end > u.in_pos) {
    ::lseek(u.fd, -static_cast<off_t>(u.in_end - u.in_pos), SEEK_CUR);
  }
  if (u.fd >= 0) u.in_pos = u.in_end = 0;
}

// Disconnects u; buffered output is written first. Returns the first failure.
IoStatus disconnect(Unit& u) {
  IoStatus st = flush_unit(u);
  if (u.owns_fd && u.fd >= 0) {
    if (system_calls().close(u.fd) != 0 && st.ok() && errno != EINTR) {
      st = IoStatus::failed(errno);
    }
  }
  u.fd = -1;
  u.owns_fd = false;
  return st;
}

// Writes out what the screen and standard error units hold, so that the
// text stands in its place before the program waits for the keyboard or
// ends. A failure ends the program as the output statement that wrote the
// text would have: a report naming WRITE on that unit, status 255.
void flush_streams() {
  for (const int number : {screen_unit, stderr_unit}) {
    Unit* u = find_unit(number);
    if (u == nullptr || !u->stream || u->out.empty()) continue;
    const IoStatus st = flush_unit(*u);
    if (!st.ok()) fail_unhandled(st, Stmt::write, number);
  }
}

// A line typed at the terminal without the editor that ended without its
// line feed (Ctrl-D after some characters; a signal ends the line in its
// handler): the cursor stands
// after it, so the screen gets the line feed, and what follows starts on a
// line of its own.
void end_typed_line(const Unit& u) {
  if (!u.tty || ::isatty(STDOUT_FILENO) != 1) return;
  std::size_t done = 0;
  write_all(STDOUT_FILENO, "\n", 1, done);
}

// Fills the read buffer with the next block. Returns the number of bytes
// read (0 at the end of the input) or -1 with `st` set. Standard input that
// is not a terminal stays at its end once it has met it: later reads answer
// at once, without asking the system again.
ssize_t refill(Unit& u, IoStatus& st) {
  u.in_pos = u.in_end = 0;
  if (u.fd < 0 || u.at_end) return 0;
  if (u.in.size() < read_block_size) u.in.resize(read_block_size);
  for (;;) {
    end_if_interrupted();  // a signal that came before the wait
    ssize_t n = 0;
    {
      const InputWait waiting;  // a signal now ends the run from its handler
      n = system_calls().read(u.fd, u.in.data(), read_block_size);
    }
    if (n >= 0) {
      u.in_end = static_cast<std::size_t>(n);
      u.at_end = n == 0 && u.stream && !u.tty;
      return n;
    }
    if (errno == EINTR) {
      end_if_interrupted();  // Ctrl-C while waiting for the keyboard
      continue;
    }
    st = IoStatus::failed(errno);
    return -1;
  }
}

// Appends n characters to line, dropping carriage returns and expanding tabs
// to the next multiple of 8 (columns counted from 0 in the resulting line):
// "16\tx" -> "16      x". False, with line left somewhere below the limit,
// when the line would grow beyond max_line_length.
bool append_clean(std::string& line, const char* data, std::size_t n) {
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

// The last line written to the screen on a terminal (kept in its scratch
// text): the question above an edited line, drawn again after a stop.
std::string_view last_screen_line() {
  const Unit* u = find_unit(screen_unit);
  if (u == nullptr || !u->immediate || u->scratch.empty()) return {};
  std::string_view last = u->scratch;
  if (last.back() == '\n') last.remove_suffix(1);
  return last;
}

// A keyboard line from the line editor. What the screen and standard error
// hold is written out first, so the prompt line shows above the edited line.
IoStatus read_edited_line(std::string& line, std::string& scratch) {
  scratch.clear();
  for (const int shown : {screen_unit, stderr_unit}) {
    if (Unit* u = find_unit(shown)) flush_unit(*u);
  }
  EditedLine got = EditedLine::line;
  {
    const InputWait waiting;  // a signal now ends the run from its handler
    got = edit_line(line, last_screen_line());
  }
  switch (got) {
    case EditedLine::interrupted:
      end_on_interrupt();
    case EditedLine::end_of_input:
      return IoStatus::end_of_file();
    case EditedLine::line:
      break;
  }
  if (line.size() > max_line_length) {
    std::string().swap(line);
    return IoStatus::failed(ioerr::line_too_long);
  }
  if (line.find_first_of("\r\t") != std::string::npos) {
    if (!append_clean(scratch, line.data(), line.size())) {
      line.clear();
      return IoStatus::failed(ioerr::line_too_long);
    }
    line.swap(scratch);
  }
  return IoStatus::success();
}

bool is_folder(int fd) {
  struct stat sb {};
  return ::fstat(fd, &sb) == 0 && S_ISDIR(sb.st_mode);
}

// Opens an existing file for reading only, so that a FIFO, a pipe named
// /dev/fd/N or /dev/stdin ends at its end. A folder is refused.
IoStatus open_existing(const std::string& path, Unit& u) {
  const int fd = system_calls().open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return IoStatus::failed(errno);
  if (is_folder(fd)) {
    system_calls().close(fd);
    return IoStatus::failed(EISDIR);
  }
  u.fd = fd;
  u.writable = false;
  return IoStatus::success();
}

// True when path names a file that a connected unit has open (the same
// device and inode, by whatever name).
bool open_in_a_unit(const std::string& path) {
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0) return false;
  for (const auto& [number, u] : table().units) {
    struct stat held {};
    if (!u.owns_fd || u.fd < 0 || ::fstat(u.fd, &held) != 0) continue;
    if (held.st_dev == named.st_dev && held.st_ino == named.st_ino) return true;
  }
  return false;
}

IoStatus create_new(const std::string& path, Unit& u);

// An existing file that the user agreed to replace. Only a regular file is
// removed and created anew; anything else (a device, a FIFO, a symbolic
// link) is opened for writing as it is, and a link's regular target is
// emptied.
IoStatus open_replaced(const std::string& path, Unit& u) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && !S_ISREG(link.st_mode)) {
    struct stat target {};
    const bool regular = ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode);
    const int fd =
        system_calls().open(path.c_str(), O_WRONLY | O_CLOEXEC | (regular ? O_TRUNC : 0), 0);
    if (fd < 0) return IoStatus::failed(errno);
    u.fd = fd;
    u.writable = true;
    u.readable = false;
    return IoStatus::success();
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return IoStatus::failed(errno);
  return create_new(path, u);
}

// Creates a new file (rights 664 less the umask); an existing one is 10032.
IoStatus create_new(const std::string& path, Unit& u) {
  const int fd = system_calls().open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
  if (fd < 0) {
    return IoStatus::failed(errno == EEXIST ? ioerr::new_file_exists : errno);
  }
  u.fd = fd;
  u.writable = true;
  return IoStatus::success();
}

}  // namespace

SystemCalls& system_calls() {
  static SystemCalls calls = kOrdinaryCalls;
  return calls;
}

void reset_system_calls() { system_calls() = kOrdinaryCalls; }

std::string full_path(std::string_view path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (ec) return {};
  return (here / fs::path(path)).lexically_normal().string();
}

bool is_status(std::string_view status, std::string_view word) {
  while (!status.empty() && status.back() == ' ') status.remove_suffix(1);
  if (status.size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = status[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != word[i]) return false;
  }
  return true;
}

IoStatus open_unit(int unit, std::string_view name, std::string_view status) {
  if (Unit* old = find_unit(unit)) {
    disconnect(*old);
    erase_unit(unit);
  }
  const bool is_old = is_status(status, "old");
  const bool replace = is_status(status, "replace");
  const bool is_new = replace || is_status(status, "new");
  if (!is_old && !is_new) return IoStatus::failed(EINVAL);

  const std::string_view typed = trimmed(name);
  if (typed == " " || typed.empty()) return IoStatus::failed(ioerr::bad_file_name);
  const std::string path(typed);             // what is opened
  const std::string full = full_path(path);  // the unit's file name

  Unit u;
  u.owns_fd = true;
  u.readable = true;
  // A file to write never takes the place of a file that is open (the
  // input being read): it is refused before anything is removed.
  if (is_new && open_in_a_unit(path)) return IoStatus::failed(ioerr::file_in_use);
  const IoStatus st = is_old    ? open_existing(path, u)
                      : replace ? open_replaced(path, u)
                                : create_new(path, u);
  if (!st.ok()) return st;
  u.name = full.empty() ? path : full;
  u.out.reserve(file_buffer_size);
  table().units[unit] = std::move(u);
  return IoStatus::success();
}

IoStatus close_unit(int unit) {
  Unit* u = find_unit(unit);
  if (u == nullptr) return IoStatus::success();
  const IoStatus st = disconnect(*u);
  erase_unit(unit);
  return st;
}

IoStatus unit_file_name(int unit, FixedText& field) {
  if (const Unit* u = find_unit(unit)) field.assign(u->name);
  return IoStatus::success();
}

bool unit_connected(int unit) { return find_unit(unit) != nullptr; }

void set_write_through(int unit) {
  if (Unit* u = find_unit(unit)) {
    u->write_through = true;
    flush_unit(*u);
  }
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

IoStatus read_line(int unit, std::string& line) {
  line.clear();
  Unit* found = find_unit(unit);
  if (found == nullptr || !found->readable) return IoStatus::failed(EBADF);
  Unit& u = *found;
  // The prompt shows before the wait; at the end of a stream there is no
  // wait, and the lines stay collected.
  if (u.stream && !u.at_end) flush_streams();
  if (unit == keyboard_unit && !u.owns_fd && line_editing_for(u.fd)) {
    return read_edited_line(line, u.scratch);
  }
  if (!u.out.empty()) {
    const IoStatus st = flush_unit(u);
    if (!st.ok()) return st;
  }
  if (u.skip_line) {
    // The rest of an over-long line that was reported: dropped up to its end.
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
      break;
    }
  }
  bool any = false;  // characters of this line met (a lone "\r" counts)
  for (;;) {
    if (u.in_pos == u.in_end) {
      IoStatus st;
      const ssize_t n = refill(u, st);
      if (n < 0) return st;
      if (n == 0) {
        if (!any) return IoStatus::end_of_file();
        end_typed_line(u);
        break;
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
        fits = append_clean(line, start, len);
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
    if (lf != nullptr) break;
    any = true;
  }
  return IoStatus::success();
}

namespace {

IoStatus append_line(int unit, std::string_view line) {
  Unit* found = find_unit(unit);
  if (found == nullptr || !found->writable) return IoStatus::failed(EBADF);
  Unit& u = *found;
  if (u.broken) return IoStatus::failed(EIO);
  if (u.capture) {
    u.out.append(line);
    u.out.push_back('\n');
    return IoStatus::success();
  }
  if (u.immediate) {
    if (progress_line_shown()) erase_progress_line();
    u.scratch.assign(line);
    u.scratch.push_back('\n');
    std::size_t done = 0;
    return write_all(u.fd, u.scratch.data(), u.scratch.size(), done);
  }
  if (u.stream) {
    // The other stream's lines go first, to keep the order of the two.
    const int other = unit == screen_unit ? stderr_unit : screen_unit;
    if (Unit* o = find_unit(other); o != nullptr && o->stream && !o->out.empty()) {
      const IoStatus st = flush_unit(*o);
      if (!st.ok()) fail_unhandled(st, Stmt::write, other);
    }
    u.out.append(line);
    u.out.push_back('\n');
    if (u.out.size() < stream_buffer_size) return IoStatus::success();
    return flush_unit(u);
  }
  drop_read_ahead(u);
  u.out.append(line);
  u.out.push_back('\n');
  if (u.write_through) return flush_unit(u);
  if (u.out.size() < file_buffer_size) return IoStatus::success();
  return flush_bytes(u, u.out.size() - u.out.size() % file_buffer_size);
}

}  // namespace

IoStatus write_line(int unit, std::string_view line) {
  const IoStatus st = append_line(unit, line);
  end_if_interrupted();  // a safe point: the line is whole
  return st;
}

void close_all_units() {
  erase_progress_line();
  UnitTable& t = table();
  // Files first: a screen that no longer drains does not keep them open.
  for (auto& [number, u] : t.units) {
    if (!u.stream) disconnect(u);
  }
  for (auto& [number, u] : t.units) disconnect(u);
  t.recent.fill(nullptr);
  t.units.clear();
}

void write_out_files_now() {
  for (auto& [number, u] : table().units) {
    if (u.stream || u.capture || u.broken || u.fd < 0 || u.out.empty()) continue;
    std::size_t done = 0;
    write_all(u.fd, u.out.data(), u.out.size(), done);
  }
}

IoStatus take_branch(IoStatus status, unsigned branches, Stmt stmt, int unit) {
  switch (status.kind) {
    case IoKind::ok:
      return status;
    case IoKind::end_of_file:
      if (branches & end_branch) return status;
      status = IoStatus::failed(ioerr::past_end_of_file);
      [[fallthrough]];
    case IoKind::error:
      if (branches & err_branch) return status;
      break;
  }
  fail_unhandled(status, stmt, unit);
}

namespace {

// Standard error is written directly: it is never buffered.
void write_report(std::string_view report) { write_fully(2, report); }

}  // namespace

void fail_unhandled(IoStatus status, Stmt stmt, int unit) {
  close_all_units();
  write_report(unhandled_report(status, stmt, unit) + "\n");
  std::_Exit(255);
}

void fail_out_of_memory() {
  close_all_units();
  static constexpr char report[] = "? System Error:\n? Cannot allocate memory\n? ALLOCATE\n";
  write_report(std::string_view(report, sizeof report - 1));
  std::_Exit(255);
}

void end_on_interrupt() {
  close_all_units();
  end_by_signal();
}

void stop_program() {
  flush_streams();
  close_all_units();
  std::exit(0);
}

void end_program() {
  flush_streams();
  close_all_units();
  std::exit(0);
}

// ---------------------------------------------------------------------------
// Test seams.

void connect_unit_to_text(int unit, std::string text) {
  close_unit(unit);
  Unit u;
  u.capture = true;
  u.readable = true;
  u.writable = true;
  u.in_end = text.size();
  u.in = std::move(text);
  table().units[unit] = std::move(u);
}

void connect_unit_to_capture(int unit) { connect_unit_to_text(unit, {}); }

std::string take_captured(int unit) {
  Unit* u = find_unit(unit);
  if (u == nullptr || !u->capture) return {};
  return std::exchange(u->out, {});
}

void treat_stream_as_terminal(int unit, bool terminal) {
  Unit* u = find_unit(unit);
  if (u == nullptr || !u->stream) return;
  if (!terminal) flush_unit(*u);
  u->tty = terminal;
  u->immediate = terminal && u->writable;
  u->at_end = false;
}

void reset_unit_table() {
  close_all_units();
  reset_system_calls();
  connect_terminals(table().units);
}

}  // namespace kvx
