#include "plot/output/output_set.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/files.h"

namespace kvx::plot {
namespace {

using kvx_test::read_file;
using kvx_test::ScratchDir;
using kvx_test::write_file;
namespace fs = std::filesystem;

// The names in the folder that are temporary files.
std::vector<std::string> set_temporaries(const ScratchDir& dir) {
  std::vector<std::string> out;
  for (const std::string& name : dir.names()) {
    if (name.rfind(".kvp-", 0) == 0) out.push_back(name);
  }
  return out;
}

// An input held open as the driver holds it.
struct HeldFile {
  explicit HeldFile(const fs::path& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~HeldFile() { ::close(fd); }
  int fd;
};

// The refusal of the last of the outputs ("" when all are taken).
std::string refusal(const std::vector<std::string>& outputs, const std::string& input = "") {
  OutputSet set;
  std::optional<HeldFile> held;
  if (!input.empty()) {
    held.emplace(input);
    set.add_input(input, held->fd);
  }
  const char* roles[] = {"picture", "statistics", "table"};
  try {
    for (std::size_t k = 0; k < outputs.size(); ++k) set.add(outputs[k], roles[k]);
  } catch (const OutputClash& e) {
    return e.what();
  }
  return "";
}

// Outputs are compared by the file they will be, however they are spelled,
// before any exists: two names of one file are refused, as is an output
// that is an input; two outputs to /dev/null are not.
TEST(OutputSet, OutputsAreComparedByWhatTheyWillBe) {
  ScratchDir dir;
  const std::string d = dir.path().string();
  write_file(dir / "r.txt", "input");
  fs::create_hard_link(dir / "r.txt", dir / "hard.txt");
  fs::create_symlink("r.txt", dir / "soft.txt");
  fs::create_symlink("new.svg", dir / "dangling");
  fs::create_directory(dir / "sub");
  fs::create_symlink("sub", dir / "folder-link");
  write_file(dir / "a.svg", "old");
  fs::create_hard_link(dir / "a.svg", dir / "b.svg");
  const struct {
    std::vector<std::string> outputs;
    std::string input;
    std::string refusal;
  } cases[] = {
      {{d + "/new.svg", d + "/./new.svg"},
       "",
       d + "/./new.svg: is also the picture file; the statistics would replace it"},
      {{d + "/new.svg", d + "/sub/../new.svg"},
       "",
       d + "/sub/../new.svg: is also the picture file; the statistics would replace it"},
      {{d + "/dangling", d + "/new.svg"},
       "",
       d + "/new.svg: is also the picture file; the statistics would replace it"},
      {{d + "/sub/x.svg", d + "/folder-link/x.svg"},
       "",
       d + "/folder-link/x.svg: is also the picture file; the statistics would replace it"},
      {{d + "/a.svg", d + "/b.svg"},
       "",
       d + "/b.svg: is also the picture file; the statistics would replace it"},
      {{d + "/new.svg", d + "/new.json", d + "/NEW.svg"}, "", ""},
      {{"-", "/dev/stdout"},
       "",
       "the picture and the statistics cannot both go to standard output"},
      {{"/dev/fd/1", "-"}, "", "the picture and the statistics cannot both go to standard output"},
      {{"/proc/self/fd/1", d + "/x", "/dev/stdout"},
       "",
       "the picture and the table cannot both go to standard output"},
      {{"/dev/null", "/dev/null"}, "", ""},
      {{d + "/./r.txt"}, d + "/r.txt", d + "/./r.txt: is an input; the picture would replace it"},
      {{d + "/hard.txt"}, d + "/r.txt", d + "/hard.txt: is an input; the picture would replace it"},
      {{d + "/soft.txt"}, d + "/r.txt", d + "/soft.txt: is an input; the picture would replace it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outputs.back());
    EXPECT_EQ(refusal(c.outputs, c.input), c.refusal);
  }
  EXPECT_TRUE(set_temporaries(dir).empty());
  EXPECT_FALSE(fs::exists(dir / "new.svg"));
}

// A descriptor named as an output is written to as it stands: a deleted
// file's /dev/fd/N gets the bytes (no "N (deleted)" file made), and a
// descriptor open for reading only is refused at once.
TEST(OutputSet, DescriptorsAreWrittenAsTheyStand) {
  ScratchDir dir;
  const int fd = ::open((dir / "zz").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::unlink((dir / "zz").c_str()), 0);
  {
    OutputSet set;
    Output& out = set.add("/dev/fd/" + std::to_string(fd), "picture");
    out.write("<svg/>");
    set.commit_all();
  }
  char got[16] = {};
  EXPECT_EQ(::pread(fd, got, sizeof got, 0), 6);
  EXPECT_STREQ(got, "<svg/>");
  EXPECT_TRUE(dir.names().empty()) << dir.names().front();
  ::close(fd);

  const int reading = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  OutputSet set;
  try {
    set.add("/dev/fd/" + std::to_string(reading), "picture");
    ADD_FAILURE() << "a descriptor open for reading taken";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "/dev/fd/" + std::to_string(reading) + ": cannot write: Bad file descriptor");
  }
  ::close(reading);
}

// Nothing is in place until commit_all, and nothing is left of a run that
// ends before it (a failure, an exception): every old file as it was, no
// temporary file; no temporary file before the first byte.
TEST(OutputSet, AllOrNothing) {
  ScratchDir dir;
  write_file(dir / "old.svg", "old picture");
  {
    OutputSet set;
    Output& picture = set.add((dir / "old.svg").string(), "picture");
    Output& table = set.add((dir / "t.csv").string(), "table");
    EXPECT_TRUE(set_temporaries(dir).empty()) << "made before its first byte";
    table.write("a,b\n");
    picture.write("<svg/>");
    EXPECT_EQ(set_temporaries(dir).size(), 2u);
  }
  EXPECT_EQ(read_file(dir / "old.svg"), "old picture");
  EXPECT_FALSE(fs::exists(dir / "t.csv"));
  EXPECT_TRUE(set_temporaries(dir).empty());

  // An output that cannot be written at the end (here /dev/full, held
  // until then) leaves the files as they were.
  if (::access("/dev/full", W_OK) == 0) {
    OutputSet set;
    Output& picture = set.add((dir / "old.svg").string(), "picture");
    Output& stats = set.add("/dev/full", "statistics");
    picture.write("<svg/>");
    stats.write("{}");
    try {
      set.commit_all();
      ADD_FAILURE() << "/dev/full took the statistics";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "/dev/full: cannot write: No space left on device");
    }
    EXPECT_EQ(read_file(dir / "old.svg"), "old picture");
    EXPECT_TRUE(set_temporaries(dir).empty());
  }

  OutputSet set;
  Output& picture = set.add((dir / "old.svg").string(), "picture");
  Output& table = set.add((dir / "t.csv").string(), "table");
  picture.write("<svg/>");
  table.write("a,b\n");
  set.commit_all();
  EXPECT_EQ(read_file(dir / "old.svg"), "<svg/>");
  EXPECT_EQ(read_file(dir / "t.csv"), "a,b\n");
  EXPECT_TRUE(set_temporaries(dir).empty());
}

// Among other outputs, one that cannot be put back (a pipe here) gets its
// bytes only when every file is complete.
TEST(OutputSet, AStreamAmongOthersIsWrittenAtTheEnd) {
  ScratchDir dir;
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  OutputSet set;
  Output& picture = set.add((dir / "p.svg").string(), "picture");
  Output& stats = set.add("/dev/fd/" + std::to_string(fds[1]), "statistics");
  stats.write("{\"n\": 1}");
  picture.write("<svg/>");
  char got[32] = {};
  EXPECT_EQ(::read(fds[0], got, sizeof got), -1) << "written before the end";
  set.commit_all();
  EXPECT_EQ(::read(fds[0], got, sizeof got), 8);
  EXPECT_STREQ(got, "{\"n\": 1}");
  ::close(fds[0]);
  ::close(fds[1]);
}

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// A replaced file keeps its permission bits; a new one has 666 less the
// mask; a read-only one is refused, not replaced (root too); one with
// other names is replaced under this name with a note, the others keeping
// the old content.
TEST(OutputSet, ModesAndLinksAreKept) {
  ScratchDir dir;
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}, mode_t{0604}}) {
    write_file(dir / "f.svg", "old");
    ::chmod((dir / "f.svg").c_str(), mode);
    OutputSet set;
    set.add((dir / "f.svg").string(), "picture").write("new");
    set.commit_all();
    EXPECT_EQ(read_file(dir / "f.svg"), "new");
    EXPECT_EQ(mode_of(dir / "f.svg"), mode);
  }
  {
    const mode_t mask = ::umask(027);
    OutputSet set;
    set.add((dir / "fresh.svg").string(), "picture").write("new");
    set.commit_all();
    ::umask(mask);
    EXPECT_EQ(mode_of(dir / "fresh.svg"), 0640u);
  }
  write_file(dir / "ro.svg", "old");
  ::chmod((dir / "ro.svg").c_str(), 0444);
  try {
    OutputSet set;
    set.add((dir / "ro.svg").string(), "picture");
    ADD_FAILURE() << "a read-only file taken";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), (dir / "ro.svg").string() +
                                         ": is read-only; not replaced (make it writable, or "
                                         "remove it, first)");
  }
  EXPECT_EQ(read_file(dir / "ro.svg"), "old");

  write_file(dir / "h.svg", "old");
  fs::create_hard_link(dir / "h.svg", dir / "h2.svg");
  fs::create_hard_link(dir / "h.svg", dir / "h3.svg");
  OutputSet set;
  set.add((dir / "h.svg").string(), "picture").write("new");
  set.commit_all();
  EXPECT_EQ(read_file(dir / "h.svg"), "new");
  EXPECT_EQ(read_file(dir / "h2.svg"), "old");
  EXPECT_EQ(set.notes(),
            std::vector<std::string>{(dir / "h.svg").string() +
                                     ": replaced under this name only; its 2 other names (hard "
                                     "links) keep the old content"});
  EXPECT_TRUE(set_temporaries(dir).empty());
}

// A link moved during the run to point at an input: the rename is refused
// when it comes, the input untouched.
TEST(OutputSet, ALinkMovedOntoAnInputDuringTheRunIsRefusedAtTheRename) {
  ScratchDir dir;
  write_file(dir / "r.txt", "input");
  fs::create_symlink("new.svg", dir / "out.svg");
  HeldFile held(dir / "r.txt");
  OutputSet set;
  set.add_input((dir / "r.txt").string(), held.fd);
  set.add((dir / "out.svg").string(), "picture").write("<svg/>");
  // Moved in one step, as a rename of another link over it.
  fs::create_symlink("r.txt", dir / "moved");
  fs::rename(dir / "moved", dir / "out.svg");
  try {
    set.commit_all();
    ADD_FAILURE() << "renamed";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), (dir / "out.svg").string() + ": now leads to the input " +
                                         (dir / "r.txt").string() +
                                         " (changed during the run); nothing was replaced");
  }
  EXPECT_EQ(read_file(dir / "r.txt"), "input");
  EXPECT_FALSE(fs::exists(dir / "new.svg"));
  EXPECT_TRUE(set_temporaries(dir).empty());
}

}  // namespace
}  // namespace kvx::plot
