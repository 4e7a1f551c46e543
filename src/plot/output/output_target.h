// What an output's name will be once written, found before anything is
// written, so that two outputs (or an output and an input) are compared by
// the file they will be rather than by how they are spelled.
//
// - A regular file, or a name that does not exist yet, is replaced: the
//   name's symbolic links are followed (link after link, a relative one from
//   its own folder), and the output is the final name in the final folder,
//   the folder held open, so that `out.svg`, `./out.svg`, `$PWD/out.svg` and
//   a link (dangling or not) to it are one output even before it exists.
// - One of the process's open descriptors ("-" is standard output;
//   /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N and links to them)
//   is written to as it stands, at its offset: never replaced, never
//   reopened (a deleted file's /dev/fd/N is written, not "N (deleted)"
//   made).
// - A device, a FIFO or a socket, named or linked to, is opened and written
//   to directly, never replaced by a regular file.
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace kvx::plot {

// A file by its device and inode.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId&) const = default;
};
FileId file_id(const struct stat& st);

enum class TargetKind {
  replaced,    // written under a temporary name in its folder, renamed over the name
  descriptor,  // an open descriptor of the process, written to as it stands
  direct,      // a device, FIFO or socket, opened by its name and written to
};

class OutputTarget {
 public:
  // Finds what name will be. Throws std::runtime_error ("NAME: what:
  // system message", the name as messages show it) for a name that cannot
  // be written: a folder, a read-only file (refused as `cp` refuses it, not
  // replaced), a folder that cannot be written in, a descriptor not open for
  // writing.
  explicit OutputTarget(std::string name);
  ~OutputTarget();
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;

  const std::string& name() const { return name_; }
  TargetKind kind() const { return kind_; }

  // descriptor: its number.
  int descriptor() const { return descriptor_; }
  // replaced: the folder (an O_PATH descriptor) and the final name in it;
  // whether a file stands there now, and what it was (mode, owner, links).
  int folder() const { return folder_; }
  const std::string& final_name() const { return final_name_; }
  bool exists() const { return exists_; }
  const struct stat& old() const { return old_; }

  // What it is now: the file it replaces, the descriptor's file, the device
  // (false for a new file).
  bool has_id() const { return has_id_; }
  FileId id() const { return id_; }
  // A regular file (replaced or written into): what an input can be.
  bool regular() const { return regular_; }
  // Of the many outputs one thing may take (a terminal, /dev/null).
  bool takes_many() const { return takes_many_; }

  // Two outputs that would be one file (or, but for a terminal or
  // /dev/null, one thing written to).
  bool same_as(const OutputTarget& other) const;

  // The file the name now leads to, following its links again, when it is
  // one that exists (false otherwise): where a link moved during the run
  // now points.
  bool now_leads_to(FileId& id) const;
  // The file that now stands at the final name in the folder (false when
  // none does).
  bool now_replaces(FileId& id) const;

  [[noreturn]] void fail(std::string_view what) const;

 private:
  void as_replaced(const std::string& path);

  std::string name_;
  TargetKind kind_ = TargetKind::replaced;
  int descriptor_ = -1;
  int folder_ = -1;
  FileId folder_id_;
  std::string final_name_;
  bool exists_ = false;
  struct stat old_ {};
  bool has_id_ = false;
  FileId id_;
  bool regular_ = false;
  bool takes_many_ = false;
};

}  // namespace kvx::plot
