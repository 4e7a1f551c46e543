// The file a picture is written to: under a temporary name beside its final
// name, renamed over it when complete; on any failure the temporary file is
// removed and the final name left as it was. "-" is standard output.
#pragma once

#include <string>
#include <string_view>

namespace kvx::stereonet {

class OutputFile {
 public:
  // Creates the temporary file. Throws std::runtime_error ("NAME: what:
  // system message").
  explicit OutputFile(std::string name);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes all of bytes. Throws std::runtime_error.
  void write(std::string_view bytes);
  // Makes the file complete under its final name. Throws std::runtime_error.
  void commit();

 private:
  [[noreturn]] void fail(std::string_view what) const;

  std::string name_;
  std::string temp_;  // empty: none (standard output, or renamed)
  int fd_ = -1;
};

}  // namespace kvx::stereonet
