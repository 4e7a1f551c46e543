// The inputs of a run, opened at its start and held open to its end: each is
// read from the descriptor opened then (so a name moved meanwhile cannot
// change what is read), and the outputs are checked against them up to the
// moment each is put in place (plot/output/output_set.h).
#pragma once

#include <string>
#include <vector>

#include "plot/input/text_source.h"

namespace kvx::plot {

class HeldInputs {
 public:
  // Opens every name ("-": standard input, not opened again). Throws
  // InputError ("NAME: system message") for one that cannot be opened. The
  // limit of open files is raised (to the system's hard limit) where there
  // are many.
  explicit HeldInputs(const std::vector<std::string>& names);
  ~HeldInputs();
  HeldInputs(const HeldInputs&) = delete;
  HeldInputs& operator=(const HeldInputs&) = delete;

  std::size_t size() const { return names_.size(); }
  const std::string& name(std::size_t k) const { return names_[k]; }
  int fd(std::size_t k) const { return fds_[k]; }
  // The k-th input to be read once, from its start.
  TextSource source(std::size_t k) const { return TextSource(names_[k], fds_[k]); }

 private:
  void close_all();

  std::vector<std::string> names_;
  std::vector<int> fds_;
};

}  // namespace kvx::plot
