/*
 * Keeps poles, three floats each, in a temporary file that can be appended to again after reading.
 * Both uses share one file position: read_ tells append to return to the end, while the first read
 * after an append must ask for from_start, the only path that flushes and repositions.
 */
#include "plot/store/spool_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kvx::plot {

namespace {

[[noreturn]] void spool_failed() {
  throw std::runtime_error(std::string("temporary file: ") + std::strerror(errno));
}

class SpoolFile final : public orient::PoleSpool {
 public:
  ~SpoolFile() override {
    if (file_ != nullptr) std::fclose(file_);
  }

  void append(const float* poles, std::size_t count) override {
    if (file_ == nullptr) {
      file_ = std::tmpfile();
      if (file_ == nullptr) spool_failed();
    }
    // After a read the file is written at its end again.
    if (read_ && std::fseek(file_, 0, SEEK_END) != 0) spool_failed();
    read_ = false;
    if (count > 0 && std::fwrite(poles, 3 * sizeof(float), count, file_) != count) spool_failed();
  }

  std::size_t read(float* buffer, std::size_t most, bool from_start) override {
    // Nothing was appended yet, so there is no file and no pole to give.
    if (file_ == nullptr) return 0;
    if (from_start && (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)) {
      spool_failed();
    }
    read_ = true;
    const std::size_t n = std::fread(buffer, 3 * sizeof(float), most, file_);
    // A short count means the end of the poles unless the stream reports an error.
    if (n < most && std::ferror(file_)) spool_failed();
    return n;
  }

 private:
  std::FILE* file_ = nullptr;
  bool read_ = false;  // read since the last write
};

}  // namespace

std::unique_ptr<orient::PoleSpool> make_spool_file() { return std::make_unique<SpoolFile>(); }

}  // namespace kvx::plot
