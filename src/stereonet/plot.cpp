#include "stereonet/plot.h"

#include <sys/stat.h>
#include <unistd.h>

#include "blocks/version.h"
#include "stereonet/data_file.h"
#include "stereonet/output_file.h"
#include "stereonet/picture.h"
#include "stereonet/plane_store.h"
#include "stereonet/shown_name.h"
#include "stereonet/xml_writer.h"

namespace kvx::stereonet {

namespace {

// What reading the inputs gathers, one plane at a time.
struct Gathered {
  explicit Gathered(const std::vector<std::string>& names) : lines(names) {}
  std::vector<InputFile> files;
  RunStatistics lines;  // of the lines, as axes
  OrientationStatistics statistics;
  KambDensity density;
  RoseCounts rose;
};

// Reads every input, gathering the planes and the lines. Throws InputError
// for an input that cannot be read, std::runtime_error when the planes or
// lines cannot be kept.
void gather(const PlotOptions& options, Gathered& g, PlaneStore& planes, LineStore& lines) {
  for (std::size_t k = 0; k < options.inputs.size(); ++k) {
    DataFile input(options.inputs[k], options.columns);
    InputFile info{options.inputs[k], input.title(), 0, 0};
    DataRecord record;
    while (input.next(record)) {
      if (record.skipped()) {
        ++info.skipped;
        continue;
      }
      const auto file = static_cast<std::int32_t>(k);
      if (record.has_line) {
        ++info.lines;
        lines.add({record.number, file, record.trend, record.plunge});
        g.lines.add(k, line_direction(record.trend, record.plunge));
      }
      if (!record.has_plane) continue;
      ++info.planes;
      const Vec3 pole = pole_of_plane(record.strike, record.dip);
      g.statistics.add(pole);
      g.density.add(pole);
      g.rose.add(record.strike);
      planes.add({record.number, file, record.strike, record.dip});
    }
    g.files.push_back(std::move(info));
  }
}

// A group of the statistics of lines: of kind lines, its reasons speaking
// of lines ("a single line: no spread to measure").
void as_lines(Group& group) {
  group.kind = GroupKind::lines;
  for (std::string* reason : {&group.statistics.fisher_reason, &group.statistics.girdle_reason}) {
    for (std::size_t at = 0; (at = reason->find("pole", at)) != std::string::npos; at += 4) {
      reason->replace(at, 4, "line");
    }
  }
}

// True (with a message) when the output is one of the inputs, by any name
// (the same device and inode; standard input when it is a file), which the
// picture would replace.
bool replaces_an_input(const PlotOptions& options, std::ostream& err) {
  if (options.output == "-") return false;
  struct stat output {};
  const bool exists = ::stat(options.output.c_str(), &output) == 0;
  for (const std::string& input : options.inputs) {
    bool same = input == options.output;
    if (!same && exists) {
      struct stat st {};
      const bool found = input == "-" ? ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)
                                      : ::stat(input.c_str(), &st) == 0;
      same = found && st.st_dev == output.st_dev && st.st_ino == output.st_ino;
    }
    if (same) {
      err << "korvanplot: " << shown_name(options.output)
          << ": is an input; the picture would replace it\n";
      return true;
    }
  }
  return false;
}

// Writes the picture of what was gathered. Throws std::runtime_error.
void write(const PlotOptions& options, Gathered& g, PlaneStore& planes, LineStore& lines) {
  PlotContent content =
      plot_content(options, std::move(g.files), g.statistics.summary(), g.rose, g.density);
  if (content.lines > 0) {
    content.line_groups = g.lines.groups();
    for (Group& group : content.line_groups) as_lines(group);
  }
  OutputFile file(options.output);
  XmlWriter writer([&](std::string_view bytes) { file.write(bytes); });
  write_picture(writer, content, planes, lines);
  file.commit();
}

}  // namespace

int korvanplot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CommandLine line;
  try {
    line = parse_command_line(args);
  } catch (const UsageError& e) {
    err << "korvanplot: " << e.message << "\nTry 'korvanplot --help' for more information.\n";
    return 2;
  }
  switch (line.action) {
    case Action::help:
      out << help_text();
      return 0;
    case Action::version:
      out << "korvanplot (korvandelix) " << program_version << "\n";
      return 0;
    case Action::plot:
      break;
  }
  const PlotOptions& options = line.options;
  if (replaces_an_input(options, err)) return 2;

  try {
    Gathered gathered(options.inputs);
    PlaneStore planes(static_cast<std::size_t>(kMaxPolesDrawn), options.planes || options.poles);
    LineStore lines(static_cast<std::size_t>(kMaxPolesDrawn), options.poles);
    gather(options, gathered, planes, lines);
    write(options, gathered, planes, lines);
  } catch (const InputError& e) {
    err << "korvanplot: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << "korvanplot: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kvx::stereonet
