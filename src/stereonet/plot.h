// korvanplot: stereonets of the planes in korvandelix's results files.
//
//   korvanplot [OPTION]... RESULTS... [-o OUT.svg]
//
// Reads the files one record at a time (memory does not grow with their
// length), gathers the statistics, the density of the poles and the strikes
// as it goes, and writes one SVG picture at the end: to a temporary name
// beside the output, renamed when complete.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "stereonet/geometry.h"

namespace kvx::stereonet {

struct PlotOptions {
  std::vector<std::string> inputs;
  std::string output;  // empty: the first input's name with .svg
  Net net = Net::equal_area;
  bool grid = false;
  bool planes = false;  // great circles whatever their number
  bool poles = false;   // poles whatever their number
  bool contours = false;
  bool girdle = false;
  bool rose = false;
};

// Above these numbers of planes the great circles, then the single poles are
// left out unless asked for.
inline constexpr long long kMaxPlanesDrawn = 2000;
inline constexpr long long kMaxPolesDrawn = 50000;

// The whole program: arguments without the program's name; messages to out
// and err. Returns the exit status: 0 done, 2 a bad argument or input file
// (nothing written), 1 the picture could not be written.
int korvanplot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The picture's name when -o is not given: the input's name with its
// extension (if any) replaced by .svg.
std::string default_output_name(const std::string& input);

}  // namespace kvx::stereonet
