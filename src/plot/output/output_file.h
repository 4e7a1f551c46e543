// The file a picture is written to.
//
// - A regular file, or a name that does not exist yet: the picture goes to a
//   temporary file in the same folder (".kvp-XXXXXX", short whatever the
//   final name's length) and is renamed over the name when complete, so the
//   name holds the old file or the whole new one, never a part.
// - A symbolic link is followed (link after link) and its final target
//   written in the same way, in the target's folder: the link stays a link.
// - A device, a FIFO, standard output ("-") and a link to standard output
//   or standard error (/dev/stdout) are written to directly: they are never
//   replaced by a regular file.
//
// No temporary file outlives the run but for SIGKILL: on a failure it is
// removed, and while it exists SIGINT, SIGTERM, SIGHUP and SIGQUIT remove
// it and then end the process by the same signal (so a shell sees 128 + n);
// a signal ignored when the file was made stays ignored. SIGPIPE and SIGXFSZ
// are ignored while the file is open: a reader that has gone or the
// file-size limit is a failed write like a full disk. The actions found are
// put back when the file is closed.
#pragma once

#include <csignal>
#include <string>
#include <string_view>

namespace kvx::plot {

class OutputFile {
 public:
  // Opens the output, or creates the temporary file. Throws
  // std::runtime_error ("NAME: what: system message", the name as shown in
  // messages).
  explicit OutputFile(std::string name);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes all of bytes. Throws std::runtime_error.
  void write(std::string_view bytes);
  // Makes the file complete under its name. Throws std::runtime_error.
  void commit();

 private:
  void open_direct(int standard_fd);
  void create_temporary(const std::string& target);
  void remove_temporary();
  [[noreturn]] void fail(std::string_view what) const;

  // Signal actions set while the output is open; those found are put back
  // when it is destroyed (also when its constructor fails).
  class SignalActions {
   public:
    SignalActions() = default;
    ~SignalActions();
    SignalActions(const SignalActions&) = delete;
    SignalActions& operator=(const SignalActions&) = delete;
    // Sets the action of sig; a signal found ignored stays ignored.
    void set(int sig, void (*handler)(int));

   private:
    struct Saved {
      int signal = 0;
      struct sigaction action {};
    };
    Saved saved_[6];
    int count_ = 0;
  };

  SignalActions signals_;
  std::string name_;
  std::string target_;      // the name a temporary file is renamed to
  bool temporary_ = false;  // a temporary file exists
  int fd_ = -1;
  bool own_fd_ = false;
};

}  // namespace kvx::plot
