// Text kept until it can be written (a table whose file is opened after the
// reading): in memory up to kMemory bytes, beyond that in an unnamed
// temporary file, gone when the spool is (or when the process ends, however
// it ends), so memory stays bounded whatever its length.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kvx::plot {

class TextSpool {
 public:
  static constexpr std::size_t kMemory = 1 << 20;

  // Throws std::runtime_error when the temporary file cannot be written.
  void append(std::string_view text);
  // Gives the text in order, in blocks. Throws std::runtime_error on a failed
  // read back.
  void for_each_block(const std::function<void(std::string_view)>& f);

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::string memory_;
  std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace kvx::plot
