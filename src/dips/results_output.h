// Where a batch run writes one input's results, by the rules the dialogue's
// files keep, and so that a name holds either what it held or the whole of
// the new results, never a part:
//   "-", or a name of standard output (/dev/stdout)   standard output
//   a new name, or a regular file with --force         a temporary file in the
//                                                      same folder (.kvx-XXXXXX),
//                                                      renamed over it when complete
//   a symbolic link                                    followed: its target is
//                                                      written so; the link stays
//   a device or a FIFO                                 written to as it is
// An existing regular file without --force, a folder, standard error and a
// file that is one of the run's inputs (by any name: the same device and
// inode) are refused, nothing touched. The temporary file is removed by every end of the run
// that does not rename it (a failure, a signal, memory run out).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace kvx {

// A file by its identity, to tell whether two names are one file.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

class ResultsOutput {
 public:
  // Connects `unit` to the output `name` (the screen unit for standard
  // output, whose number unit() then gives). On a refusal or a failure the
  // message (without the program's name) is in error() and nothing exists.
  ResultsOutput(int unit, std::string name, bool force, const std::vector<FileId>& inputs);
  ~ResultsOutput();
  ResultsOutput(const ResultsOutput&) = delete;
  ResultsOutput& operator=(const ResultsOutput&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int unit() const { return unit_; }
  bool to_standard_output() const;

  // Writes out and closes the unit, and gives the temporary file its name.
  // False with error() set when any of it fails (the temporary file is then
  // removed).
  bool commit();
  // A write to the unit failed with the system's error `number`: the unit
  // is closed, the temporary file removed, error() says so.
  void fail_write(int number);

 private:
  void open(bool force, const std::vector<FileId>& inputs);
  void open_temporary(const std::string& target);
  void remove_temporary();
  void refuse(const std::string& what);

  int unit_;
  std::string name_;
  std::string target_;     // the name the temporary file is renamed to
  std::string temporary_;  // empty when there is none
  std::string error_;
  bool open_ = false;
  bool replacing_ = false;  // the temporary file takes the place of a file
};

// The identity of a file name (or of standard input for "-"); false when
// it cannot be looked at.
bool file_id(const std::string& name, FileId& id);

}  // namespace kvx
