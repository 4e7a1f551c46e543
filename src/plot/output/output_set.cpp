#include "plot/output/output_set.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "textio/base/write_fully.h"
#include "textio/format/shown_name.h"

namespace kvx::plot {

namespace {

// The rights a new file gets: 666 less the file-creation mask.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

// ---- Output

Output::Output(std::string name, std::string role, const OutputSet& set)
    : target_(std::move(name)), role_(std::move(role)), set_(set) {}

Output::~Output() {
  if (held_ != nullptr) std::fclose(held_);
  if (own_fd_ && fd_ >= 0) ::close(fd_);
  // temporary_ removes its file unless it was put in place.
}

// Opens what the bytes go to: the temporary file of a replaced output, else
// the output itself when it is the run's only one, else the unnamed file
// that holds them until commit_all.
void Output::open() {
  opened_ = true;
  if (target_.kind() == TargetKind::replaced) {
    if (!temporary_.create(target_.folder(), ".kvp-")) {
      target_.fail("cannot create a temporary file beside it");
    }
    fd_ = temporary_.fd();
    return;
  }
  if (set_.size() > 1) {
    held_ = std::tmpfile();
    if (held_ == nullptr) target_.fail("cannot write (a temporary file to hold it)");
    return;
  }
  open_direct();
}

// A descriptor as it stands; a device, FIFO or socket opened by its name (a
// deleted file's /proc link emptied first, as a shell's > does).
void Output::open_direct() {
  if (target_.kind() == TargetKind::descriptor) {
    fd_ = target_.descriptor();
    return;
  }
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (target_.regular() ? O_TRUNC : 0);
  fd_ = ::open(target_.name().c_str(), flags);
  if (fd_ < 0) target_.fail("cannot open");
  own_fd_ = true;
}

void Output::write(std::string_view bytes) {
  if (!opened_) open();
  if (held_ != nullptr) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), held_) != bytes.size()) {
      target_.fail("cannot write (a temporary file to hold it)");
    }
    return;
  }
  const WriteResult w = write_fully(fd_, bytes);
  if (!w.ok()) {
    errno = w.error;
    target_.fail("cannot write");
  }
}

// A replaced output's new content on disk and closed.
void Output::finish_file() {
  if (!opened_) open();
  if (target_.kind() != TargetKind::replaced) return;
  // Private while written (0600); now the replaced file's owner and group
  // where the process may set them (its group alone where it belongs to
  // that group), and its permission bits; a new file's by the mask.
  if (target_.exists()) {
    const struct stat& old = target_.old();
    if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
      (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    }
    ::fchmod(fd_, old.st_mode & 0777);
  } else {
    ::fchmod(fd_, new_file_mode());
  }
  if (::fsync(fd_) != 0 && errno != EINVAL) target_.fail("cannot write");
  fd_ = -1;
  if (!temporary_.close()) target_.fail("cannot write");
}

// An output that is not replaced: the bytes held written out to it, and it
// closed when it was opened here.
void Output::write_out_held() {
  if (target_.kind() == TargetKind::replaced) return;
  if (held_ != nullptr) {
    std::FILE* held = std::exchange(held_, nullptr);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closing(held, std::fclose);
    if (std::fflush(held) != 0 || std::fseek(held, 0, SEEK_SET) != 0) {
      target_.fail("cannot write (a temporary file to hold it)");
    }
    open_direct();
    char block[1 << 16];
    for (;;) {
      const std::size_t n = std::fread(block, 1, sizeof block, held);
      if (n > 0) write(std::string_view(block, n));
      if (n < sizeof block) {
        if (std::ferror(held)) target_.fail("cannot write (a temporary file to hold it)");
        break;
      }
    }
  }
  close_direct();
}

void Output::close_direct() {
  if (!own_fd_ || fd_ < 0) return;
  own_fd_ = false;
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) target_.fail("cannot write");
}

void Output::put_in_place() {
  if (target_.kind() != TargetKind::replaced) return;
  if (!temporary_.rename_to(target_.final_name().c_str())) {
    target_.fail("cannot rename the temporary file to it");
  }
}

// ---- OutputSet

OutputSet::~OutputSet() = default;

void OutputSet::add_input(const std::string& name, int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) inputs_.push_back({name, file_id(st)});
}

Output& OutputSet::add(const std::string& name, std::string role) {
  auto output = std::make_unique<Output>(name, std::move(role), *this);
  const OutputTarget& target = output->target_;
  const std::string shown = shown_name(name);
  if (target.has_id() && target.regular()) {
    for (const Input& input : inputs_) {
      if (input.id != target.id()) continue;
      if (target.kind() == TargetKind::replaced) {
        throw OutputClash(shown + ": is an input; the " + output->role() + " would replace it");
      }
      throw OutputClash((name == "-" ? std::string("standard output") : shown) + ": is the input " +
                        (input.name == "-" ? "on standard input" : shown_name(input.name)) +
                        "; the " + output->role() + " would be written into it");
    }
  }
  for (const std::unique_ptr<Output>& earlier : outputs_) {
    const OutputTarget& other = earlier->target_;
    if (!target.same_as(other)) continue;
    if (target.kind() == TargetKind::descriptor && other.kind() == TargetKind::descriptor &&
        target.descriptor() == STDOUT_FILENO && other.descriptor() == STDOUT_FILENO) {
      throw OutputClash("the " + earlier->role() + " and the " + output->role() +
                        " cannot both go to standard output");
    }
    if (target.kind() == TargetKind::replaced) {
      throw OutputClash(shown + ": is also the " + earlier->role() + " file; the " +
                        output->role() + " would replace it");
    }
    throw OutputClash(shown + ": is also where the " + earlier->role() + " goes; the " +
                      output->role() + " would be mixed into it");
  }
  outputs_.push_back(std::move(output));
  return *outputs_.back();
}

const OutputSet::Input* OutputSet::input_at(const Output& output) const {
  const OutputTarget& target = output.target_;
  if (target.kind() != TargetKind::replaced) return nullptr;
  FileId now;
  for (const bool through_links : {true, false}) {
    const bool found = through_links ? target.now_leads_to(now) : target.now_replaces(now);
    if (!found) continue;
    for (const Input& input : inputs_) {
      if (input.id == now) return &input;
    }
  }
  return nullptr;
}

void OutputSet::commit_all() {
  try {
    put_all_in_place();
  } catch (...) {
    for (const auto& output : outputs_) output->temporary_.remove();
    throw;
  }
}

void OutputSet::put_all_in_place() {
  for (const auto& output : outputs_) output->finish_file();
  auto check = [&](const Output& output) {
    if (const Input* input = input_at(output)) {
      throw std::runtime_error(shown_name(output.name()) + ": now leads to the input " +
                               shown_name(input->name) +
                               " (changed during the run); nothing was replaced");
    }
  };
  for (const auto& output : outputs_) check(*output);
  for (const auto& output : outputs_) output->write_out_held();
  for (const auto& output : outputs_) {
    check(*output);
    output->put_in_place();
    const OutputTarget& target = output->target_;
    if (target.kind() == TargetKind::replaced && target.exists() && target.old().st_nlink > 1) {
      const auto others = target.old().st_nlink - 1;
      notes_.push_back(shown_name(output->name()) + ": replaced under this name only; " +
                       (others == 1
                            ? std::string("its other name (a hard link) keeps")
                            : "its " + std::to_string(others) + " other names (hard links) keep") +
                       " the old content");
    }
  }
}

}  // namespace kvx::plot
