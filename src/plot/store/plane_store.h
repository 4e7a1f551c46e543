// The planes kept for drawing, in reading order: in memory up to the number
// of poles drawn by default; beyond it in an unnamed temporary file when the
// options ask for every plane to be drawn, else not at all (they will not be
// drawn, and memory does not grow with the input). The lines are kept the
// same way, in a store of their own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace kvx::plot {

// How a plane's uncertainty is drawn (--uncertainty).
enum class RegionMark : std::uint8_t {
  none,    // not computed, or no region
  region,  // its 95% region round the pole
  hollow,  // its region, wider than --max-cone: a hollow pole
  wide,    // wider than any region drawn: a hollow pole alone
};

// The kinematic verdicts of a plane against the first face analysed
// (orient/kinematics.h), as bits, and its probabilities of being critical
// in 250ths (kNoChance: not known).
enum KinematicMark : std::uint8_t {
  kPlanarCritical = 1,
  kFlexuralCritical = 2,
  kBaseCritical = 4,
};
inline constexpr std::uint8_t kNoChance = 255;

// One plane as drawn: its record number in its file, the file (from 0), its
// strike and dip as read, its 95% region (uncertainty.h): the semi-axes in
// degrees and the unit major axis in the tangent plane at the pole; its
// group (--group-by, from 0; -1 for none); and its kinematic verdicts with
// their probabilities (planar sliding, flexural toppling, base plane).
struct Plane {
  std::int64_t record;
  std::int32_t file;
  float strike;
  float dip;
  RegionMark mark = RegionMark::none;
  float major = 0.0f;
  float minor = 0.0f;
  float major_axis[3] = {0.0f, 0.0f, 0.0f};
  std::int32_t group = -1;
  std::int64_t line = 0;  // its (first) line in its file
  std::uint8_t kinematic = 0;
  std::uint8_t chance[3] = {kNoChance, kNoChance, kNoChance};
};

// One line as drawn: its record number in its file, the file (from 0), its
// trend and plunge as read, and its group (-1 for none).
struct Line {
  std::int64_t record;
  std::int32_t file;
  float trend;
  float plunge;
  std::int32_t group = -1;
  std::int64_t line = 0;  // its line in its file
};

// Record: Plane or Line.
template <class Record>
class RecordStore {
 public:
  // memory_limit: the records kept in memory; keep_all: spool the rest.
  RecordStore(std::size_t memory_limit, bool keep_all)
      : memory_limit_(memory_limit), keep_all_(keep_all) {}

  // Throws std::runtime_error when the temporary file cannot be written.
  void add(const Record& record);

  // Calls f(const Record&) for every record kept, in their order (none when
  // they were dropped). Throws std::runtime_error on a failed read back.
  template <class F>
  void for_each(F&& f) {
    if (dropped_) return;
    for (const Record& r : memory_) f(r);
    if (!spool_) return;
    rewind();
    Record r;
    while (read(r)) f(r);
  }

 private:
  void rewind();
  bool read(Record& record);

  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::size_t memory_limit_;
  bool keep_all_;
  bool dropped_ = false;
  std::vector<Record> memory_;
  std::unique_ptr<std::FILE, Closer> spool_;
};

using PlaneStore = RecordStore<Plane>;
using LineStore = RecordStore<Line>;

}  // namespace kvx::plot
