// korvanplot: draws the planes of korvandelix's results files on a
// stereonet, as an SVG picture. See `korvanplot --help`.
#include <iostream>
#include <string>
#include <vector>

#include "stereonet/plot.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return kvx::stereonet::korvanplot(args, std::cout, std::cerr);
}
