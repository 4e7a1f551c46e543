/*
 * Keeps poles in one of two forms, and changes once from the first to the second. add() lists each
 * pole until the list is full; the next pole turns the list into cell counts, copying it to the
 * temporary file first if one is wanted, and later poles go straight to both. Whether histogram_
 * is set tells the methods which form holds. Weights begin, in either form, at the first one that
 * is not 1.
 */
#include "stereonet/pole_sample.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kvx::stereonet {

namespace {

// Poles read back from the spool at a time (48 KiB).
constexpr std::size_t kSpoolBlock = 4096;

// Reads errno, so call it straight after the failing call.
[[noreturn]] void spool_failed() {
  throw std::runtime_error(std::string("temporary file: ") + std::strerror(errno));
}

}  // namespace

void PoleSample::add(const Vec3& pole, double weight) {
  ++count_;
  // Must come before this pole is stored: start_weights() gives weight 1 to what is already held,
  // and this pole then adds its own.
  if (weight != 1.0 && !weighted_) start_weights();
  if (!histogram_ && exact_.size() < 3 * exact_capacity) {
    exact_.push_back(static_cast<float>(pole.e));
    exact_.push_back(static_cast<float>(pole.n));
    exact_.push_back(static_cast<float>(pole.d));
    if (weighted_) exact_weights_.push_back(weight);
    return;
  }
  if (!histogram_) {
    // Written before the list is cleared, so the file holds the poles from the first, in order.
    if (spool_wanted_) spool(exact_.data(), exact_.size() / 3);
    const std::size_t cells = static_cast<std::size_t>(grid_cells) * grid_cells;
    histogram_ = std::make_unique<std::uint32_t[]>(cells);
    if (weighted_) cell_weights_ = std::make_unique<double[]>(2 * cells);
    for (std::size_t k = 0, i = 0; k < exact_.size(); k += 3, ++i) {
      bin({exact_[k], exact_[k + 1], exact_[k + 2]}, weighted_ ? exact_weights_[i] : 1.0);
    }
    exact_.clear();
    exact_.shrink_to_fit();
    exact_weights_.clear();
    exact_weights_.shrink_to_fit();
  }
  if (spool_wanted_) {
    const float p[3] = {static_cast<float>(pole.e), static_cast<float>(pole.n),
                        static_cast<float>(pole.d)};
    spool(p, 1);
  }
  bin(pole, weight);
}

void PoleSample::spool(const float* poles, std::size_t count) {
  if (!spool_) {
    spool_.reset(std::tmpfile());
    if (!spool_) spool_failed();
  }
  // After a read the file is written at its end again.
  if (spool_read_ && std::fseek(spool_.get(), 0, SEEK_END) != 0) spool_failed();
  spool_read_ = false;
  if (count > 0 && std::fwrite(poles, 3 * sizeof(float), count, spool_.get()) != count) {
    spool_failed();
  }
}

// Without from_start it goes on from the file's current position, so no pole may be added between
// the blocks of one reading.
std::size_t PoleSample::read_spool(std::vector<float>& buffer, bool from_start) const {
  std::FILE* file = spool_.get();
  if (from_start && (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0)) {
    spool_failed();
  }
  spool_read_ = true;
  buffer.resize(3 * kSpoolBlock);
  const std::size_t n = std::fread(buffer.data(), 3 * sizeof(float), kSpoolBlock, file);
  // A short block is normal at the end of the file; only ferror() tells a failure from it.
  if (n < kSpoolBlock && std::ferror(file)) spool_failed();
  return n;
}

void PoleSample::start_weights() {
  // Every pole so far weighed 1.
  weighted_ = true;
  if (!histogram_) {
    exact_weights_.assign(exact_.size() / 3, 1.0);
    return;
  }
  const std::size_t cells = static_cast<std::size_t>(grid_cells) * grid_cells;
  cell_weights_ = std::make_unique<double[]>(2 * cells);
  for (std::size_t c = 0; c < cells; ++c) {
    // With weights of 1 both sums equal the count: 7 poles give 7 and 7.
    cell_weights_[2 * c] = cell_weights_[2 * c + 1] = static_cast<double>(histogram_[c]);
  }
}

// Cells are numbered row by row, which must match equal_area_cell() as used by bin(). Cell 524800
// is i = 512, j = 512, centred at 0.5 * 2 / 1024, about 0.00098, both ways.
Vec3 PoleSample::cell_centre(std::size_t cell) {
  const double width = 2.0 / grid_cells;
  const std::size_t i = cell % grid_cells;
  const std::size_t j = cell / grid_cells;
  const Point centre{-1.0 + (static_cast<double>(i) + 0.5) * width,
                     -1.0 + (static_cast<double>(j) + 0.5) * width};
  return unproject(Net::equal_area, centre);
}

void PoleSample::bin(const Vec3& pole, double weight) {
  const std::size_t c = equal_area_cell(pole, grid_cells);
  ++histogram_[c];
  if (weighted_) {
    cell_weights_[2 * c] += weight;
    cell_weights_[2 * c + 1] += weight * weight;
  }
}

}  // namespace kvx::stereonet
