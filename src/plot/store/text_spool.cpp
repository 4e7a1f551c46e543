/*
 * Gathers text in memory and moves it to a temporary file whenever it reaches kMemory. The file
 * thus holds the earlier text and memory_ the latest, which is why the file is given first.
 */
#include "plot/store/text_spool.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace kvx::plot {

namespace {

[[noreturn]] void spool_failed() {
  throw std::runtime_error(std::string("temporary file: ") + std::strerror(errno));
}

}  // namespace

void TextSpool::append(std::string_view text) {
  memory_ += text;
  if (memory_.size() < kMemory) return;
  if (!file_) {
    file_.reset(std::tmpfile());
    if (!file_) spool_failed();
  }
  if (std::fwrite(memory_.data(), 1, memory_.size(), file_.get()) != memory_.size()) spool_failed();
  memory_.clear();
}

void TextSpool::for_each_block(const std::function<void(std::string_view)>& f) {
  if (file_) {
    if (std::fflush(file_.get()) != 0 || std::fseek(file_.get(), 0, SEEK_SET) != 0) spool_failed();
    std::vector<char> block(kMemory);
    for (;;) {
      const std::size_t n = std::fread(block.data(), 1, block.size(), file_.get());
      // Blocks are cut by size, so a line or a UTF-8 sequence can straddle two. With 1048586 bytes
      // in the file, f gets 1048576 and then 10.
      if (n > 0) f(std::string_view(block.data(), n));
      if (n < block.size()) {
        if (std::ferror(file_.get())) spool_failed();
        break;
      }
    }
    // Appending after a read goes on at the end.
    if (std::fseek(file_.get(), 0, SEEK_END) != 0) spool_failed();
  }
  if (!memory_.empty()) f(memory_);
}

}  // namespace kvx::plot
