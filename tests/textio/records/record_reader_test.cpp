// A data record is read straight from the unit's read buffer when its line
// is plain (textio/records/record_reader.h), and by read_free otherwise. Both must
// give the same outcome, the same values bit for bit and leave the unit at
// the same place, for any input: random lines built from the pieces that
// change the meaning of a line (commas, slashes, repeat counts, exponents,
// quotes, tabs, carriage returns, NUL bytes, values missing or running on
// to the next line), each read twice from a unit holding it and the next
// line, once by each reader.
#include "textio/records/record_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/files.h"
#include "textio/records/freeform.h"
#include "textio/units/units.h"

namespace kvx::record_reader_test {

constexpr int kUnit = 42;

struct Outcome {
  float reals[4] = {-7.0f, -7.0f, -7.0f, -7.0f};
  char letters[2] = {'?', '?'};
  FixedText title{3, "???"};
  IoStatus status;
  std::string rest;  // the line the next read gives

  bool operator==(const Outcome& o) const {
    for (int i = 0; i < 4; ++i)
      if (std::bit_cast<std::uint32_t>(reals[i]) != std::bit_cast<std::uint32_t>(o.reals[i]))
        return false;
    return letters[0] == o.letters[0] && letters[1] == o.letters[1] &&
           title.view() == o.title.view() && status == o.status && rest == o.rest;
  }
};

std::string show(const Outcome& v) {
  std::string s;
  for (float r : v.reals) s += std::to_string(r) + " ";
  s += std::string("[") + v.letters[0] + v.letters[1] + "][" + std::string(v.title.view()) + "] ";
  s += std::to_string(static_cast<int>(v.status.kind)) + "/" + std::to_string(v.status.number);
  return s + " next [" + v.rest + "]";
}

// Reads the text as a record of the shape: four reals, real letter real
// letter, or real text real real (a text wider than one character).
Outcome read(const std::string& text, int shape, bool dedicated) {
  Outcome v;
  std::vector<ReadItem> items;
  switch (shape) {
    case 0:
      items = {v.reals[0], v.reals[1], v.reals[2], v.reals[3]};
      break;
    case 1:
      items = {v.reals[0], std::span<char>(&v.letters[0], 1), v.reals[1],
               std::span<char>(&v.letters[1], 1)};
      break;
    default:
      items = {v.reals[0], v.title, v.reals[1], v.reals[2]};
  }
  connect_unit_to_text(kUnit, text);
  const unsigned branches = err_branch | end_branch;
  v.status =
      dedicated ? read_free_record(kUnit, items, branches) : read_free(kUnit, items, branches);
  std::string rest;
  if (read_line(kUnit, rest).ok()) v.rest = rest;
  close_unit(kUnit);
  return v;
}

void expect_same(const std::string& text, int& reported) {
  for (int shape = 0; shape < 3; ++shape) {
    const Outcome fast = read(text, shape, true);
    const Outcome general = read(text, shape, false);
    if (fast == general) continue;
    if (reported++ < 20) {
      ADD_FAILURE() << "shape " << shape << " [" << text << "]\n  record: " << show(fast)
                    << "\n  free:   " << show(general);
    }
  }
}

TEST(RecordReader, SameAsTheGeneralReader) {
  const std::vector<std::string> lines = {
      "19.2 59.9 36.9 109.5\nnext\n",
      "16.0 'E'  50 'N'\nnext\n",
      "16 'E' 50 'N'\r\nnext\n",
      "1\t2 3 4\r\nnext\n",
      "16 '\tE' 50 'N'\nnext\n",
      "1 2\r3 4\nnext\n",
      "16 'E\r' 50 'N'\nnext\n",
      "-.5 3. 0 7\nnext\n",
      "1 2 3\n4 next\n",
      "1 2 3 4",  // the last line, without its line feed
      "16,180,,200\nnext\n",
      "2*45 0 90\nnext\n",
      "1e3 2 3 4\nnext\n",
      "16 'it''s' 50 'N'\nnext\n",
      "16 '' 50 \"N\"\nnext\n",
      "30 /\nnext\n",
      "1234567890123456 1 2 3\nnext\n",
      "12345678901234567890 1 2 3\nnext\n",
      "0.000000000000001 1 2 3\nnext\n",
      "nan inf -inf 1\nnext\n",
      "16 'toolong' 50 'ab'\nnext\n",
      std::string("1 2 3 4\0x\nnext\n", 14),
      std::string("16 'E\0' 50 'N'\nnext\n", 20),
      "\nnext\n",
  };
  int reported = 0;
  for (const std::string& line : lines) expect_same(line, reported);
  reset_unit_table();
}

TEST(RecordReader, RandomLines) {
  const char* pieces[] = {"0",  "1",  "5",    "9",   ".",   "-",  "+",    " ", " ",  " ",  ",",
                          "/",  "*",  "e",    "'",   "''",  "\"", "E",    "N", "12", "3.", ".7",
                          "\t", "\r", "45.5", "'S'", "'A'", "00", "1234", "x", "\n"};
  const std::string nul(1, '\0');
  std::mt19937 random(20270103);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 16);
  int reported = 0;
  for (int i = 0; i < 60000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) {
      const std::size_t k = piece(random);
      text += k == 0 && n % 7 == 0 ? nul : std::string(pieces[k]);
    }
    if (i % 3 != 0) text += "\n9 8 7 6\n";
    expect_same(text, reported);
  }
  reset_unit_table();
}

// The unit's count of lines follows the records read from its buffer as it
// follows those read_free reads: the same line number after each record,
// in memory and from a file whose blocks end inside a record.
TEST(RecordReader, TheLineNumberFollowsTheRecords) {
  std::string text;
  for (int i = 0; i < 12000; ++i) {
    text += i % 5 == 0 ? "1,2\n3 4\n" : i % 7 == 0 ? "16 'E' 50 'N'\n" : "19.2 59.9 36.9 109.5\n";
  }
  const kvx_test::ScratchDir dir;
  const std::string file = (dir / "records.txt").string();
  kvx_test::write_file(file, text);
  for (const bool in_memory : {true, false}) {
    std::vector<std::int64_t> lines[2];
    for (const bool dedicated : {true, false}) {
      if (in_memory) {
        connect_unit_to_text(kUnit, text);
      } else {
        ASSERT_TRUE(open_unit(kUnit, file, "old").ok());
      }
      count_unit_lines(kUnit);
      float a = 0, b = 0, c = 0, d = 0;
      const std::vector<ReadItem> items = {a, b, c, d};
      for (;;) {
        const IoStatus st = dedicated ? read_free_record(kUnit, items, err_branch | end_branch)
                                      : read_free(kUnit, items, err_branch | end_branch);
        if (st.is_end()) break;
        lines[dedicated ? 0 : 1].push_back(unit_line_number(kUnit));
      }
      close_unit(kUnit);
    }
    EXPECT_EQ(lines[0], lines[1]) << (in_memory ? "memory" : "file");
    EXPECT_GT(lines[0].size(), 10000u);
  }
  reset_unit_table();
}

}  // namespace kvx::record_reader_test
