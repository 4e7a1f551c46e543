// All the outputs of a run as one transaction: each is written whole first,
// and only when every one is complete are they put in place, so that a
// failure of any one (a full disk, a reader gone, a signal, memory that runs
// out) leaves every output as it was.
//
//   OutputSet outputs;
//   outputs.add_input(name, fd);                    // every input, held open
//   Output& picture = outputs.add("out.svg", "picture");
//   Output& table = outputs.add("-", "table");     // every output, before any write
//   picture.write(...); table.write(...);
//   outputs.commit_all();                          // then they are in place
//
// What each name will be is found when it is added (output_target.h). An
// output that is an input, by any name (a hard link, a link, standard output
// appended to the input), or one file with an output added before (two
// spellings of one new file; standard output twice, as "-", /dev/stdout or
// /dev/fd/1) is refused then, before anything is read or written: status 2.
//
// - A file that is replaced (a regular file, a new name) is written under a
//   temporary name in its own folder (".kvp-XXXXXX", private while written),
//   made at its first byte, so that a picture rendered in memory first has
//   none while the renderer runs. The set holds the ending-signal handler
//   (textio/base/ending_signals.h) for its lifetime, which removes it on
//   every signal whose default action ends the process. The
//   new file gets the permission bits of the file it replaces (and its owner
//   and group where the process may set them); a new name gets 666 less the
//   file-creation mask. A file with other names (hard links) is replaced
//   under this name only, with a note that the others keep the old content.
// - A descriptor, device or FIFO cannot be put back as it was: when it is
//   the run's only output it is written as the bytes come; otherwise they
//   are held in an unnamed temporary file (gone however the run ends) and
//   written out by commit_all before any file is renamed.
//
// commit_all: every temporary file written to disk and closed; the held
// outputs written out; each name checked again against the inputs (what its
// links lead to now, what stands at its final name: a link moved during the
// run cannot make an input the target), and renamed. The one window left:
// a rename that fails after others have been made leaves those in place
// (the renames take microseconds: a full disk, a signal or a failed write
// comes before them).
#pragma once

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "plot/output/output_target.h"
#include "textio/base/ending_signals.h"

namespace kvx::plot {

// An output refused before anything is written: a wrong command line
// (status 2).
class OutputClash : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OutputSet;

// One output of the set: where its bytes go.
class Output {
 public:
  // Throws std::runtime_error ("NAME: cannot write: system message").
  void write(std::string_view bytes);
  const std::string& name() const { return target_.name(); }
  const std::string& role() const { return role_; }

  Output(std::string name, std::string role, const OutputSet& set);
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

 private:
  friend class OutputSet;
  void open();
  void open_direct();
  void finish_file();
  void write_out_held();
  void put_in_place();
  void close_direct();

  OutputTarget target_;
  std::string role_;
  const OutputSet& set_;
  bool opened_ = false;
  TemporaryFile temporary_;    // replaced: the new content
  std::FILE* held_ = nullptr;  // not replaced, among others: the bytes until commit_all
  int fd_ = -1;                // where the bytes go now
  bool own_fd_ = false;
};

class OutputSet {
 public:
  OutputSet() = default;
  ~OutputSet();  // every temporary file not put in place is removed
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // An input of the run (its name as given, its open descriptor, which the
  // caller keeps open for the run): no output may be it. Inputs are added
  // before the outputs.
  void add_input(const std::string& name, int fd);

  // Adds an output; role names it in messages ("picture", "statistics",
  // "table"). Throws OutputClash when it is an input or one with an output
  // added before, std::runtime_error when it cannot be written (a folder,
  // a read-only file, a folder that cannot be written in). Every output is
  // added before any is written.
  Output& add(const std::string& name, std::string role);

  // Puts every output in place (above). Throws std::runtime_error; the
  // temporary files are then removed and no file output replaced, but for
  // the renames made before one that failed.
  void commit_all();

  // What the user is told once the outputs are in place (a file whose other
  // names keep the old content).
  const std::vector<std::string>& notes() const { return notes_; }

  std::size_t size() const { return outputs_.size(); }

 private:
  struct Input {
    std::string name;
    FileId id;
  };
  void put_all_in_place();
  // The input an output now leads to or stands over (null: none).
  const Input* input_at(const Output& output) const;

  EndingSignals signals_{FirstSignal::ends_at_once};
  std::vector<Input> inputs_;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::vector<std::string> notes_;
};

}  // namespace kvx::plot
