#include "stereonet/plot.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "blocks/version.h"
#include "stereonet/density.h"
#include "stereonet/results_file.h"
#include "stereonet/statistics.h"
#include "stereonet/svg_text.h"
#include "textio/write_fully.h"

namespace kvx::stereonet {

namespace {

constexpr std::string_view kHelp =
    "Usage: korvanplot [OPTION]... RESULTS... [-o OUT.svg]\n"
    "Draw the planes of korvandelix results files on a stereonet (lower hemisphere)\n"
    "and write the picture as SVG.\n"
    "\n"
    "RESULTS are files written by korvandelix; - reads standard input (then -o is\n"
    "needed). Rejected records (blank strike and dip) are skipped and counted.\n"
    "\n"
    "  -o, --output=FILE   write the picture to FILE (default: the first input's\n"
    "                      name with .svg; - writes to standard output)\n"
    "      --equal-area    equal-area (Schmidt) net (the default)\n"
    "      --equal-angle   equal-angle (Wulff) net\n"
    "      --grid          draw a 10-degree grid\n"
    "      --planes        draw the great circles even above 2,000 planes\n"
    "      --poles         draw the poles even above 50,000 planes\n"
    "      --contours      contour the density of the poles (exponential Kamb\n"
    "                      counting, bands at multiples of the standard deviation;\n"
    "                      on by itself when the poles are left out)\n"
    "      --girdle        draw the best-fit girdle as a dashed great circle\n"
    "      --rose          add a rose diagram of the strikes (10-degree bins)\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 the picture could not be written, 2 a wrong option or\n"
    "an input that is not a results file (nothing is written then).\n";

// Colours of the files (readable for the common colour-vision deficiencies).
constexpr std::string_view kFileColours[] = {"#0072b2", "#d55e00", "#009e73", "#cc79a7",
                                             "#e69f00", "#56b4e9", "#000000"};

struct UsageError {
  std::string message;
};

// --- arguments --------------------------------------------------------------

struct LongOption {
  std::string_view name;
  bool takes_value;
  char id;
};
constexpr LongOption kLongOptions[] = {
    {"output", true, 'o'},    {"equal-area", false, 'a'}, {"equal-angle", false, 'w'},
    {"grid", false, 'g'},     {"planes", false, 'p'},     {"poles", false, 'P'},
    {"contours", false, 'c'}, {"girdle", false, 'G'},     {"rose", false, 'r'},
    {"help", false, 'h'},     {"version", false, 'V'},
};

// What the arguments ask for: a picture, the help or the version.
enum class Action { plot, help, version };

Action parse_arguments(const std::vector<std::string>& args, PlotOptions& options) {
  bool output_given = false;
  auto apply = [&](char id, const std::string* value) {
    switch (id) {
      case 'o':
        if (value->empty()) throw UsageError{"the output name is empty"};
        options.output = *value;
        output_given = true;
        break;
      case 'a':
        options.net = Net::equal_area;
        break;
      case 'w':
        options.net = Net::equal_angle;
        break;
      case 'g':
        options.grid = true;
        break;
      case 'p':
        options.planes = true;
        break;
      case 'P':
        options.poles = true;
        break;
      case 'c':
        options.contours = true;
        break;
      case 'G':
        options.girdle = true;
        break;
      case 'r':
        options.rose = true;
        break;
      default:
        break;
    }
  };
  bool help = false;
  bool version = false;
  bool only_operands = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (only_operands || arg == "-" || arg.empty() || arg[0] != '-') {
      options.inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_operands = true;
      continue;
    }
    if (arg.rfind("--", 0) == 0) {
      // --name, --name=value, --name value; an unambiguous beginning of a
      // name serves for the name.
      const std::size_t eq = arg.find('=');
      const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      const LongOption* found = nullptr;
      int matches = 0;
      for (const LongOption& option : kLongOptions) {
        if (option.name == name) {
          found = &option;
          matches = 1;
          break;
        }
        if (option.name.rfind(name, 0) == 0) {
          found = &option;
          ++matches;
        }
      }
      if (matches == 0) throw UsageError{"unrecognized option '" + arg + "'"};
      if (matches > 1) throw UsageError{"option '" + arg + "' is ambiguous"};
      if (found->id == 'h') help = true;
      if (found->id == 'V') version = true;
      if (found->takes_value) {
        std::string value;
        if (eq != std::string::npos) {
          value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else {
          throw UsageError{"option '--" + std::string(found->name) + "' requires an argument"};
        }
        apply(found->id, &value);
      } else {
        if (eq != std::string::npos) {
          throw UsageError{"option '--" + std::string(found->name) + "' doesn't allow an argument"};
        }
        apply(found->id, nullptr);
      }
      continue;
    }
    // Short options, possibly grouped: -hV, -oFILE, -o FILE.
    for (std::size_t k = 1; k < arg.size(); ++k) {
      const char c = arg[k];
      if (c == 'h') {
        help = true;
      } else if (c == 'V') {
        version = true;
      } else if (c == 'o') {
        std::string value;
        if (k + 1 < arg.size()) {
          value = arg.substr(k + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else {
          throw UsageError{"option requires an argument -- 'o'"};
        }
        apply('o', &value);
        break;
      } else {
        throw UsageError{std::string("invalid option -- '") + c + "'"};
      }
    }
  }
  if (help) return Action::help;
  if (version) return Action::version;
  if (options.inputs.empty()) throw UsageError{"no results file given"};
  for (const std::string& input : options.inputs) {
    if (input.empty()) throw UsageError{"an input name is empty"};
  }
  if (!output_given) {
    if (options.inputs.front() == "-") {
      throw UsageError{"reading standard input needs -o OUT.svg"};
    }
    options.output = default_output_name(options.inputs.front());
  }
  if (std::count(options.inputs.begin(), options.inputs.end(), "-") > 1) {
    throw UsageError{"standard input (-) can be read only once"};
  }
  return Action::plot;
}

// --- the planes kept for drawing ---------------------------------------------

struct Plane {
  std::int64_t record;
  std::int32_t file;
  float strike;
  float dip;
};

// The planes in reading order: in memory up to the largest number that is
// drawn by default, beyond it in an unnamed temporary file when the options
// ask for them all, else not at all (they will not be drawn).
class PlaneStore {
 public:
  explicit PlaneStore(bool keep_all) : keep_all_(keep_all) {}

  void add(const Plane& plane) {
    if (dropped_) return;
    if (!spool_ && memory_.size() < static_cast<std::size_t>(kMaxPolesDrawn)) {
      memory_.push_back(plane);
      return;
    }
    if (!keep_all_) {
      dropped_ = true;
      memory_.clear();
      memory_.shrink_to_fit();
      return;
    }
    if (!spool_) {
      spool_.reset(std::tmpfile());
      if (!spool_) throw std::runtime_error(std::string("temporary file: ") + std::strerror(errno));
    }
    if (std::fwrite(&plane, sizeof plane, 1, spool_.get()) != 1) {
      throw std::runtime_error(std::string("temporary file: ") + std::strerror(errno));
    }
  }

  template <class F>
  void for_each(F&& f) {
    if (dropped_) return;
    for (const Plane& p : memory_) f(p);
    if (!spool_) return;
    std::rewind(spool_.get());
    Plane p;
    while (std::fread(&p, sizeof p, 1, spool_.get()) == 1) f(p);
  }

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  bool keep_all_;
  bool dropped_ = false;
  std::vector<Plane> memory_;
  std::unique_ptr<std::FILE, Closer> spool_;
};

struct FileInfo {
  std::string name;
  std::string title;
  std::int64_t planes = 0;
  std::int64_t skipped = 0;
};

// --- output ------------------------------------------------------------------

// The picture goes to a temporary file beside its final name and is renamed
// over it when complete; on any failure the temporary file is removed.
class PictureFile {
 public:
  explicit PictureFile(std::string name) : name_(std::move(name)) {
    if (name_ == "-") {
      fd_ = STDOUT_FILENO;
      return;
    }
    std::string pattern = name_ + ".tmp-XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) fail("cannot create a temporary file beside it");
    temp_ = pattern;
    // The rights a new file gets: 666 less the file-creation mask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, static_cast<mode_t>(0666 & ~mask));
  }
  ~PictureFile() {
    if (!temp_.empty()) {
      ::close(fd_);
      ::unlink(temp_.c_str());
    }
  }
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  // Writes and empties text.
  void write(std::string& text) {
    const WriteResult w = write_fully(fd_, text);
    if (!w.ok()) {
      errno = w.error;
      fail("cannot write");
    }
    text.clear();
  }

  void commit() {
    if (temp_.empty()) return;
    if (::fsync(fd_) != 0 && errno != EINVAL) fail("cannot write");
    if (::close(fd_) != 0) {
      fd_ = -1;
      fail("cannot write");
    }
    fd_ = -1;
    if (::rename(temp_.c_str(), name_.c_str()) != 0) {
      const int error = errno;
      ::unlink(temp_.c_str());
      temp_.clear();
      errno = error;
      fail("cannot rename the temporary file to it");
    }
    temp_.clear();
  }

 private:
  [[noreturn]] void fail(std::string_view what) {
    throw std::runtime_error(name_ + ": " + std::string(what) + ": " + std::strerror(errno));
  }
  std::string name_;
  std::string temp_;
  int fd_ = -1;
};

// --- drawing -----------------------------------------------------------------

// "x y" of a point of the page.
void append_pair(std::string& out, double x, double y) {
  append_number(out, x);
  out += ' ';
  append_number(out, y);
}

std::string fixed_text(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Strike/dip written as three and two digits: 045/30.
std::string strike_dip_text(const StrikeDip& sd) {
  long strike = std::lround(sd.strike) % 360;
  const long dip = std::lround(sd.dip);
  char text[32];
  std::snprintf(text, sizeof text, "%03ld/%02ld", strike, dip);
  return text;
}

// A colour between the anchors of the density scale, t from 0 to 1.
std::string band_colour(double t) {
  static constexpr std::array<std::array<double, 3>, 5> kAnchors = {
      {{255, 247, 188}, {254, 217, 118}, {253, 141, 60}, {227, 26, 28}, {128, 0, 38}}};
  const double x = std::clamp(t, 0.0, 1.0) * (kAnchors.size() - 1);
  const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(x), kAnchors.size() - 2);
  const double u = x - static_cast<double>(k);
  char text[8];
  int c[3];
  for (std::size_t m = 0; m < 3; ++m) {
    c[m] = static_cast<int>(std::lround(kAnchors[k][m] * (1 - u) + kAnchors[k + 1][m] * u));
  }
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c[0], c[1], c[2]);
  return text;
}

struct LegendLine {
  enum Kind { heading, text, file, band, mean, girdle, gap } kind;
  std::string content;
  int index = 0;  // file number (from 1) or band number (from 1)
};

struct Layout {
  double width = 0.0;
  double height = 0.0;
  Frame net;
  Frame rose;
  double legend_x = 0.0;
  double legend_y = 0.0;
};

constexpr double kMargin = 8.0;
constexpr double kNetRadius = 60.0;
constexpr double kLabelRoom = 10.0;
constexpr double kRoseRadius = 42.0;
constexpr double kLegendWidth = 84.0;
constexpr double kLineHeight = 4.6;
constexpr double kFontSize = 3.2;
constexpr double kPoleRadius = 0.7;
constexpr int kCurvePieces = 12;
constexpr int kDensityCells = 200;
constexpr int kMaxBands = 10;

class Picture {
 public:
  Picture(const PlotOptions& options, std::vector<FileInfo> files, const Summary& summary,
          const std::array<std::int64_t, 18>& rose, std::int64_t skipped)
      : options_(options),
        files_(std::move(files)),
        summary_(summary),
        rose_(rose),
        skipped_(skipped) {}

  // Writes the whole picture through file; the density and the kept planes
  // are taken as they are needed.
  void write(PictureFile& file, const KambDensity& density, PlaneStore& planes);

 private:
  void flush(PictureFile& file, bool force = false) {
    if (force || out_.size() > (1u << 20)) file.write(out_);
  }
  void style(int bands);
  void net_grid();
  void circle_with_ticks(const Frame& f, const char* cls, double major, double minor);
  void primitive();
  void plane_curve(double strike, double dip);
  void rose_panel();
  void legend(const std::vector<LegendLine>& lines);
  void mean_marker();
  void girdle();

  const PlotOptions& options_;
  std::vector<FileInfo> files_;
  Summary summary_;
  std::array<std::int64_t, 18> rose_;
  std::int64_t skipped_;
  Layout layout_;
  std::string out_;
  std::vector<std::string> band_colours_;
};

void Picture::style(int bands) {
  out_ +=
      "<style>\n"
      "svg { font-family: 'DejaVu Sans', 'Helvetica Neue', Helvetica, Arial, sans-serif; }\n"
      ".background { fill: #ffffff; }\n"
      ".net-face { fill: #ffffff; }\n"
      ".primitive { fill: none; stroke: #000000; stroke-width: 0.4; }\n"
      ".tick { stroke: #000000; stroke-width: 0.3; }\n"
      ".cardinal { font-size: 4.6px; font-weight: bold; text-anchor: middle; fill: #000000; }\n"
      ".grid path { fill: none; stroke: #9a9a9a; stroke-width: 0.12; }\n"
      ".plane { fill: none; stroke-width: 0.2; stroke-opacity: 0.6; }\n"
      ".pole { stroke: #ffffff; stroke-width: 0.12; }\n"
      ".contours path { stroke: none; }\n"
      ".contours .edge { fill: none; stroke: #7f0000; stroke-width: 0.1; stroke-opacity: 0.35; }\n"
      ".mean { fill: #ffffff; stroke: #000000; stroke-width: 0.45; }\n"
      ".mean-centre { fill: #000000; }\n"
      ".girdle { fill: none; stroke: #000000; stroke-width: 0.5; stroke-dasharray: 2.2 1.4; }\n"
      ".rose .petal { fill: #8d99ae; stroke: #2b2d42; stroke-width: 0.25; }\n"
      ".rose .ring { fill: none; stroke: #9a9a9a; stroke-width: 0.15; }\n"
      ".rose .frame { fill: none; stroke: #000000; stroke-width: 0.4; }\n"
      ".legend text, .caption { font-size: 3.2px; fill: #000000; }\n"
      ".legend .heading { font-weight: bold; }\n"
      ".legend .swatch { stroke: #000000; stroke-width: 0.15; }\n";
  for (std::size_t k = 0; k < files_.size(); ++k) {
    const std::string_view colour = kFileColours[k % std::size(kFileColours)];
    const std::string n = std::to_string(k + 1);
    out_ += ".file-" + n + " .plane { stroke: " + std::string(colour) + "; }\n";
    out_ +=
        ".file-" + n + " .pole, .legend .file-" + n + " { fill: " + std::string(colour) + "; }\n";
  }
  for (int k = 1; k <= bands; ++k) {
    const std::string colour = band_colour(bands == 1 ? 0.35 : (k - 1.0) / (bands - 1.0));
    band_colours_.push_back(colour);
    out_ += ".band-" + std::to_string(k) + " { fill: " + colour + "; }\n";
  }
  out_ += "</style>\n";
}

void Picture::net_grid() {
  // The equatorial net: great circles striking north every 10 degrees of dip
  // and small circles about the north-south axis every 10 degrees.
  const Net net = options_.net;
  out_ += "<g class=\"grid\">\n";
  for (int dip = 10; dip <= 80; dip += 10) {
    for (double strike : {0.0, 180.0}) {
      out_ += "<path d=\"";
      append_curve(
          out_, net, layout_.net, [&](double t) { return great_circle_direction(strike, dip, t); },
          0.0, 180.0, kCurvePieces);
      out_ += "\"/>\n";
    }
  }
  for (int cone = 10; cone <= 80; cone += 10) {
    for (double axis : {0.0, 180.0}) {
      const Vec3 a = line_direction(axis, 0.0);
      const Vec3 across = line_direction(axis + 90.0, 0.0);
      const double c = std::cos(radians(cone));
      const double s = std::sin(radians(cone));
      out_ += "<path d=\"";
      append_curve(
          out_, net, layout_.net,
          [&](double t) {
            const double u = radians(t);
            return Vec3{c * a.e + s * (std::cos(u) * across.e),
                        c * a.n + s * (std::cos(u) * across.n), s * std::sin(u)};
          },
          0.0, 180.0, kCurvePieces);
      out_ += "\"/>\n";
    }
  }
  // The two diameters.
  const Frame& f = layout_.net;
  out_ += "<path d=\"M" + number_text(f.cx) + " " + number_text(f.cy - f.radius) + "V" +
          number_text(f.cy + f.radius) + "M" + number_text(f.cx - f.radius) + " " +
          number_text(f.cy) + "H" + number_text(f.cx + f.radius) + "\"/>\n";
  out_ += "</g>\n";
}

// The circle of class cls round the frame, and outward ticks every 10
// degrees: major long at N, E, S and W, minor long elsewhere.
void Picture::circle_with_ticks(const Frame& f, const char* cls, double major, double minor) {
  out_ += std::string("<circle class=\"") + cls + "\" cx=\"" + number_text(f.cx) + "\" cy=\"" +
          number_text(f.cy) + "\" r=\"" + number_text(f.radius) + "\"/>\n";
  out_ += "<path class=\"tick\" d=\"";
  for (int a = 0; a < 360; a += 10) {
    const double length = a % 90 == 0 ? major : minor;
    const double s = std::sin(radians(a));
    const double c = std::cos(radians(a));
    out_ += 'M';
    append_pair(out_, f.cx + f.radius * s, f.cy - f.radius * c);
    out_ += 'L';
    append_pair(out_, f.cx + (f.radius + length) * s, f.cy - (f.radius + length) * c);
  }
  out_ += "\"/>\n";
}

void Picture::primitive() {
  const Frame& f = layout_.net;
  circle_with_ticks(f, "primitive", 3.0, 1.8);
  const double gap = f.radius + 4.8;
  const double lift = 4.6 * 0.35;  // half the height of a capital
  out_ += "<g class=\"cardinal\">";
  out_ +=
      "<text x=\"" + number_text(f.cx) + "\" y=\"" + number_text(f.cy - gap + lift) + "\">N</text>";
  out_ += "<text x=\"" + number_text(f.cx + gap + 0.6) + "\" y=\"" + number_text(f.cy + lift) +
          "\">E</text>";
  out_ +=
      "<text x=\"" + number_text(f.cx) + "\" y=\"" + number_text(f.cy + gap + lift) + "\">S</text>";
  out_ += "<text x=\"" + number_text(f.cx - gap - 0.6) + "\" y=\"" + number_text(f.cy + lift) +
          "\">W</text>";
  out_ += "</g>\n";
}

void Picture::plane_curve(double strike, double dip) {
  append_curve(
      out_, options_.net, layout_.net,
      [&](double t) { return great_circle_direction(strike, dip, t); }, 0.0, 180.0, kCurvePieces);
}

void Picture::mean_marker() {
  const Point p = project(options_.net, summary_.mean_pole);
  const Frame& f = layout_.net;
  const double x = f.page_x(p);
  const double y = f.page_y(p);
  const double s = 1.5;
  // A square turned on its corner, with a dot in the middle.
  out_ += "<path class=\"mean\" d=\"M" + number_text(x) + " " + number_text(y - s * 1.3) + "L" +
          number_text(x + s * 1.3) + " " + number_text(y) + "L" + number_text(x) + " " +
          number_text(y + s * 1.3) + "L" + number_text(x - s * 1.3) + " " + number_text(y) +
          "Z\"/>\n";
  out_ += "<circle class=\"mean-centre\" cx=\"" + number_text(x) + "\" cy=\"" + number_text(y) +
          "\" r=\"0.35\"/>\n";
}

void Picture::girdle() {
  const StrikeDip sd = plane_of_pole(summary_.girdle_pole);
  out_ += "<path class=\"girdle\" d=\"";
  plane_curve(sd.strike, sd.dip);
  out_ += "\"/>\n";
}

void Picture::rose_panel() {
  const Frame& f = layout_.rose;
  const std::int64_t most = *std::max_element(rose_.begin(), rose_.end());
  out_ += "<g class=\"rose\">\n";
  for (double share : {0.25, 0.5, 0.75}) {
    out_ += "<circle class=\"ring\" cx=\"" + number_text(f.cx) + "\" cy=\"" + number_text(f.cy) +
            "\" r=\"" + number_text(f.radius * std::sqrt(share)) + "\"/>\n";
  }
  if (most > 0) {
    // Petal areas in proportion to the counts; each bin of strikes is drawn
    // with its opposite, as a strike and strike + 180 are one direction.
    for (std::size_t b = 0; b < rose_.size(); ++b) {
      if (rose_[b] == 0) continue;
      const double r =
          f.radius * std::sqrt(static_cast<double>(rose_[b]) / static_cast<double>(most));
      out_ += "<path class=\"petal\" data-strikes=\"" + std::to_string(b * 10) + "-" +
              std::to_string(b * 10 + 10) + "\" data-count=\"" + std::to_string(rose_[b]) +
              "\" d=\"";
      for (int half = 0; half < 2; ++half) {
        const double a0 = radians(static_cast<double>(b) * 10.0 + 180.0 * half);
        const double a1 = a0 + radians(10.0);
        out_ += "M" + number_text(f.cx) + " " + number_text(f.cy) + "L" +
                number_text(f.cx + r * std::sin(a0)) + " " + number_text(f.cy - r * std::cos(a0)) +
                "A" + number_text(r) + " " + number_text(r) + " 0 0 1 " +
                number_text(f.cx + r * std::sin(a1)) + " " + number_text(f.cy - r * std::cos(a1)) +
                "Z";
      }
      out_ += "\"/>\n";
    }
  }
  circle_with_ticks(f, "frame", 2.4, 1.4);
  out_ += "<text class=\"cardinal\" x=\"" + number_text(f.cx) + "\" y=\"" +
          number_text(f.cy - f.radius - 4.0 + 1.6) + "\">N</text>\n";
  out_ += "<text class=\"caption\" x=\"" + number_text(f.cx) + "\" y=\"" +
          number_text(f.cy + f.radius + 7.5) +
          "\" text-anchor=\"middle\">Strikes, 10\xC2\xB0 bins" +
          (most > 0 ? ", largest petal " + group_digits(most) : std::string()) + "</text>\n";
  out_ += "</g>\n";
}

void Picture::legend(const std::vector<LegendLine>& lines) {
  double y = layout_.legend_y;
  const double x = layout_.legend_x;
  const double text_x = x + 6.0;
  out_ += "<g class=\"legend\">\n";
  for (const LegendLine& line : lines) {
    const std::string base = number_text(y + kFontSize * 0.35);
    switch (line.kind) {
      case LegendLine::gap:
        y += kLineHeight * 0.5;
        continue;
      case LegendLine::heading:
        out_ += "<text class=\"heading\" x=\"" + number_text(x) + "\" y=\"" + base + "\">" +
                escaped(line.content) + "</text>\n";
        break;
      case LegendLine::text:
        out_ += "<text x=\"" + number_text(text_x) + "\" y=\"" + base + "\">" +
                escaped(line.content) + "</text>\n";
        break;
      case LegendLine::file:
        out_ += "<circle class=\"swatch file-" + std::to_string(line.index) + "\" cx=\"" +
                number_text(x + 2.0) + "\" cy=\"" + number_text(y) + "\" r=\"1.3\"/>\n";
        out_ += "<text x=\"" + number_text(text_x) + "\" y=\"" + base + "\">" +
                escaped(line.content) + "</text>\n";
        break;
      case LegendLine::band:
        out_ += "<rect class=\"swatch band-" + std::to_string(line.index) + "\" x=\"" +
                number_text(x + 0.5) + "\" y=\"" + number_text(y - 1.6) +
                "\" width=\"3.4\" height=\"3.2\"/>\n";
        out_ += "<text x=\"" + number_text(text_x) + "\" y=\"" + base + "\">" +
                escaped(line.content) + "</text>\n";
        break;
      case LegendLine::mean: {
        const double s = 1.6;
        out_ += "<path class=\"mean\" d=\"M" + number_text(x + 2.0) + " " + number_text(y - s) +
                "L" + number_text(x + 2.0 + s) + " " + number_text(y) + "L" + number_text(x + 2.0) +
                " " + number_text(y + s) + "L" + number_text(x + 2.0 - s) + " " + number_text(y) +
                "Z\"/>\n";
        out_ += "<text x=\"" + number_text(text_x) + "\" y=\"" + base + "\">" +
                escaped(line.content) + "</text>\n";
        break;
      }
      case LegendLine::girdle:
        out_ += "<path class=\"girdle\" d=\"M" + number_text(x - 0.5) + " " + number_text(y) + "H" +
                number_text(x + 4.5) + "\"/>\n";
        out_ += "<text x=\"" + number_text(text_x) + "\" y=\"" + base + "\">" +
                escaped(line.content) + "</text>\n";
        break;
    }
    y += kLineHeight;
  }
  out_ += "</g>\n";
}

void Picture::write(PictureFile& file, const KambDensity& density, PlaneStore& planes) {
  const std::int64_t n = summary_.count;
  const bool draw_planes = options_.planes || n <= kMaxPlanesDrawn;
  const bool draw_poles = options_.poles || n <= kMaxPolesDrawn;
  const bool contours = n > 0 && (options_.contours || !draw_poles);

  // The density first: its bands go into the style and the legend.
  std::vector<ContourBand> bands;
  double step = 0.0;
  double maximum = 0.0;
  if (contours) {
    const DensityGrid grid = density.grid(options_.net, kDensityCells);
    maximum = grid.maximum;
    step = contour_step(grid.maximum, kMaxBands);
    bands = contour_bands(grid, step);
  }

  // The legend's lines.
  std::vector<LegendLine> lines;
  lines.push_back({LegendLine::heading,
                   std::string(options_.net == Net::equal_area ? "Equal-area" : "Equal-angle") +
                       " net, lower hemisphere",
                   0});
  lines.push_back({LegendLine::gap, "", 0});
  for (std::size_t k = 0; k < files_.size(); ++k) {
    const FileInfo& f = files_[k];
    const std::string name = f.name == "-" ? "standard input" : f.name;
    lines.push_back({LegendLine::file, name, static_cast<int>(k + 1)});
    if (!f.title.empty())
      lines.push_back({LegendLine::text, "\xE2\x80\x9C" + f.title + "\xE2\x80\x9D", 0});
    lines.push_back(
        {LegendLine::text,
         group_digits(f.planes) + (f.planes == 1 ? " plane" : " planes") +
             (f.skipped > 0 ? ", " + group_digits(f.skipped) + " skipped" : std::string()),
         0});
  }
  lines.push_back({LegendLine::gap, "", 0});
  lines.push_back({LegendLine::heading, "Statistics", 0});
  lines.push_back({LegendLine::text,
                   "Planes plotted: " + group_digits(n) + ", skipped: " + group_digits(skipped_),
                   0});
  if (n > 0) {
    lines.push_back(
        {LegendLine::mean,
         "Mean plane (principal axis): " + strike_dip_text(plane_of_pole(summary_.mean_pole)), 0});
    if (summary_.fisher_defined) {
      const std::string k = std::isinf(summary_.fisher_k) ? std::string("\xE2\x88\x9E")
                                                          : fixed_text(summary_.fisher_k, 1);
      lines.push_back({LegendLine::text,
                       "Fisher k = " + k +
                           ", \xCE\xB1"
                           "95 = " +
                           fixed_text(summary_.alpha95, 1) + "\xC2\xB0",
                       0});
    } else {
      lines.push_back({LegendLine::text,
                       "Fisher k, \xCE\xB1"
                       "95: need two planes",
                       0});
    }
    lines.push_back({LegendLine::text,
                     "Eigenvalues S1, S2, S3: " + fixed_text(summary_.eigenvalues[0], 3) + ", " +
                         fixed_text(summary_.eigenvalues[1], 3) + ", " +
                         fixed_text(summary_.eigenvalues[2], 3),
                     0});
    if (options_.girdle) {
      lines.push_back({LegendLine::girdle,
                       "Best-fit girdle: " + strike_dip_text(plane_of_pole(summary_.girdle_pole)),
                       0});
    }
  }
  if (!draw_planes || !draw_poles) {
    lines.push_back({LegendLine::gap, "", 0});
    lines.push_back({LegendLine::heading, "Left out", 0});
    if (!draw_planes) {
      lines.push_back(
          {LegendLine::text,
           "Great circles: over " + group_digits(kMaxPlanesDrawn) + " planes (--planes)", 0});
    }
    if (!draw_poles) {
      lines.push_back({LegendLine::text,
                       "Poles: over " + group_digits(kMaxPolesDrawn) + " planes (--poles)", 0});
    }
  }
  if (contours) {
    lines.push_back({LegendLine::gap, "", 0});
    lines.push_back({LegendLine::heading, "Pole density (exponential Kamb)", 0});
    lines.push_back(
        {LegendLine::text,
         "\xCF\x83 units; uniform: 3\xCF\x83; max " + fixed_text(maximum, 1) + "\xCF\x83", 0});
    if (bands.empty()) {
      lines.push_back(
          {LegendLine::text, "No band: density below " + number_text(step) + "\xCF\x83", 0});
    }
    for (std::size_t k = 0; k < bands.size(); ++k) {
      const std::string lo = number_text(bands[k].level);
      const std::string text =
          k + 1 < bands.size() ? lo + "\xE2\x80\x93" + number_text(bands[k + 1].level) + "\xCF\x83"
                               : "\xE2\x89\xA5 " + lo + "\xCF\x83";
      lines.push_back({LegendLine::band, text, static_cast<int>(k + 1)});
    }
  }

  // Layout: the net, the rose beside it, the legend on the right.
  Layout& l = layout_;
  const double panel = 2.0 * (kNetRadius + kLabelRoom);
  l.net = {kMargin + kLabelRoom + kNetRadius, kMargin + kLabelRoom + kNetRadius, kNetRadius};
  double x = kMargin + panel;
  if (options_.rose) {
    l.rose = {x + 6.0 + kRoseRadius + kLabelRoom, l.net.cy - 4.0, kRoseRadius};
    x += 6.0 + 2.0 * (kRoseRadius + kLabelRoom);
  }
  l.legend_x = x + 4.0;
  l.legend_y = kMargin + kLabelRoom + 2.0;
  double legend_height = 2.0;
  for (const LegendLine& line : lines)
    legend_height += line.kind == LegendLine::gap ? kLineHeight * 0.5 : kLineHeight;
  l.width = l.legend_x + kLegendWidth + kMargin;
  l.height = std::max(kMargin * 2 + panel, l.legend_y + legend_height + kMargin);

  // Head.
  std::string title;
  for (std::size_t k = 0; k < files_.size(); ++k) {
    if (k > 0) title += "; ";
    const FileInfo& f = files_[k];
    title += f.title.empty() ? (f.name == "-" ? "standard input" : f.name) : f.title;
  }
  out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
          number_text(l.width) + "mm\" height=\"" + number_text(l.height) + "mm\" viewBox=\"0 0 " +
          number_text(l.width) + " " + number_text(l.height) + "\">\n";
  out_ += "<title>Stereonet: " + escaped(title) + "</title>\n";
  out_ += "<desc>" + std::string(options_.net == Net::equal_area ? "Equal-area" : "Equal-angle") +
          " lower-hemisphere net of " + group_digits(n) + " planes, drawn by korvanplot " +
          std::string(program_version) + "</desc>\n";
  style(static_cast<int>(bands.size()));
  out_ += "<defs><clipPath id=\"net-clip\"><circle cx=\"" + number_text(l.net.cx) + "\" cy=\"" +
          number_text(l.net.cy) + "\" r=\"" + number_text(l.net.radius) +
          "\"/></clipPath></defs>\n";
  out_ += "<rect class=\"background\" width=\"100%\" height=\"100%\"/>\n";
  out_ += "<circle class=\"net-face\" cx=\"" + number_text(l.net.cx) + "\" cy=\"" +
          number_text(l.net.cy) + "\" r=\"" + number_text(l.net.radius) + "\"/>\n";

  // Density bands, each region where the density reaches its level, the
  // higher ones drawn over the lower.
  if (contours) {
    out_ += "<g class=\"contours\" data-step=\"" + number_text(step) +
            "\" clip-path=\"url(#net-clip)\">\n";
    for (std::size_t k = 0; k < bands.size(); ++k) {
      out_ += "<path class=\"band band-" + std::to_string(k + 1) + "\" data-sigma=\"" +
              number_text(bands[k].level) + "\" fill-rule=\"evenodd\" d=\"";
      for (const std::vector<Point>& ring : bands[k].rings) {
        std::int64_t ux = 0;
        std::int64_t uy = 0;
        bool first = true;
        for (const Point& p : ring) {
          const std::int64_t px = std::llround(l.net.page_x(p) * 100.0);
          const std::int64_t py = std::llround(l.net.page_y(p) * 100.0);
          if (first) {
            out_ += 'M';
            append_number(out_, static_cast<double>(px) / 100.0);
            out_ += ' ';
            append_number(out_, static_cast<double>(py) / 100.0);
            out_ += 'l';
            first = false;
          } else {
            if (px == ux && py == uy) continue;
            if (out_.back() != 'l' && px - ux >= 0) out_ += ' ';
            append_number(out_, static_cast<double>(px - ux) / 100.0);
            if (py - uy >= 0) out_ += ' ';
            append_number(out_, static_cast<double>(py - uy) / 100.0);
          }
          ux = px;
          uy = py;
        }
        out_ += 'z';
      }
      out_ += "\"/>\n";
      flush(file);
    }
    out_ += "</g>\n";
  }
  if (options_.grid) net_grid();
  flush(file);

  // Great circles, then poles, one group per file.
  if (n > 0 && (draw_planes || draw_poles)) {
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 0 && !draw_planes) continue;
      if (pass == 1 && !draw_poles) continue;
      const std::string kind = pass == 0 ? "planes" : "poles";
      out_ += "<g class=\"" + kind + "\" clip-path=\"url(#net-clip)\">\n";
      int open_file = -1;
      planes.for_each([&](const Plane& p) {
        if (p.file != open_file) {
          if (open_file >= 0) out_ += "</g>\n";
          open_file = p.file;
          out_ += "<g class=\"file-" + std::to_string(p.file + 1) + "\">\n";
        }
        if (pass == 0) {
          out_ += "<path class=\"plane\" data-record=\"" + std::to_string(p.record) + "\" d=\"";
          plane_curve(p.strike, p.dip);
          out_ += "\"/>\n";
        } else {
          const Point q = project(options_.net, pole_of_plane(p.strike, p.dip));
          out_ += "<circle class=\"pole\" data-record=\"" + std::to_string(p.record) + "\" cx=\"";
          append_number(out_, l.net.page_x(q));
          out_ += "\" cy=\"";
          append_number(out_, l.net.page_y(q));
          out_ += "\" r=\"" + number_text(kPoleRadius) + "\"/>\n";
        }
        flush(file);
      });
      if (open_file >= 0) out_ += "</g>\n";
      out_ += "</g>\n";
    }
  }
  if (n > 0 && options_.girdle) girdle();
  if (n > 0) mean_marker();
  primitive();
  if (options_.rose) rose_panel();
  legend(lines);
  out_ += "</svg>\n";
  flush(file, true);
}

}  // namespace

std::string default_output_name(const std::string& input) {
  const std::filesystem::path path(input);
  std::filesystem::path out = path;
  if (path.has_extension() && path.stem() != "") {
    out.replace_extension(".svg");
  } else {
    out += ".svg";
  }
  return out.string();
}

int korvanplot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  PlotOptions options;
  try {
    switch (parse_arguments(args, options)) {
      case Action::help:
        out << kHelp;
        return 0;
      case Action::version:
        out << "korvanplot (korvandelix) " << program_version << "\n";
        return 0;
      case Action::plot:
        break;
    }
  } catch (const UsageError& e) {
    err << "korvanplot: " << e.message << "\nTry 'korvanplot --help' for more information.\n";
    return 2;
  }

  // The picture never replaces an input.
  if (options.output != "-") {
    std::error_code ec;
    for (const std::string& input : options.inputs) {
      if (input == options.output ||
          (input != "-" && std::filesystem::equivalent(input, options.output, ec))) {
        err << "korvanplot: " << options.output << ": is an input; the picture would replace it\n";
        return 2;
      }
    }
  }

  std::vector<FileInfo> files;
  OrientationStatistics statistics;
  KambDensity density;
  std::array<std::int64_t, 18> rose{};
  std::int64_t skipped = 0;
  try {
    PlaneStore planes(options.planes || options.poles);
    for (std::size_t k = 0; k < options.inputs.size(); ++k) {
      ResultsFile results(options.inputs[k]);
      FileInfo info{options.inputs[k], results.title(), 0, 0};
      ResultRecord record;
      while (results.next(record)) {
        if (!record.converted) {
          ++info.skipped;
          continue;
        }
        ++info.planes;
        const Vec3 pole = pole_of_plane(record.strike, record.dip);
        statistics.add(pole);
        density.add(pole);
        double s = std::fmod(static_cast<double>(record.strike), 180.0);
        if (s < 0.0) s += 180.0;
        ++rose[std::min<std::size_t>(17, static_cast<std::size_t>(s / 10.0))];
        planes.add({record.number, static_cast<std::int32_t>(k), record.strike, record.dip});
      }
      skipped += info.skipped;
      files.push_back(std::move(info));
    }
    Picture picture(options, std::move(files), statistics.summary(), rose, skipped);
    try {
      PictureFile file(options.output);
      picture.write(file, density, planes);
      file.commit();
    } catch (const std::exception& e) {
      err << "korvanplot: " << e.what() << "\n";
      return 1;
    }
  } catch (const ResultsError& e) {
    err << "korvanplot: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << "korvanplot: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kvx::stereonet
