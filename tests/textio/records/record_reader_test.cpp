// The dip program's records are read straight from the unit's read buffer
// when their line is plain (textio/records/record_reader.h), and by
// read_free otherwise. Both readers (read_four_reals,
// read_reals_and_letters) must give the outcome of read_free, its values
// bit for bit, and leave the unit at the same place, for any input: lines
// of the common forms and their near misses, and random lines built from
// the pieces that change the meaning of a line (commas, slashes, repeat
// counts, exponents, quotes, tabs, carriage returns, NUL bytes, values
// missing or running on to the next line), each read twice from a unit
// holding it and the next line, once by each reader.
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
  IoStatus status;
  std::string rest;  // the line the next read gives

  bool operator==(const Outcome& o) const {
    for (int i = 0; i < 4; ++i)
      if (std::bit_cast<std::uint32_t>(reals[i]) != std::bit_cast<std::uint32_t>(o.reals[i]))
        return false;
    return letters[0] == o.letters[0] && letters[1] == o.letters[1] && status == o.status &&
           rest == o.rest;
  }
};

std::string show(const Outcome& v) {
  std::string s;
  for (float r : v.reals) s += std::to_string(r) + " ";
  s += std::string("[") + v.letters[0] + v.letters[1] + "] ";
  s += std::to_string(static_cast<int>(v.status.kind)) + "/" + std::to_string(v.status.number);
  return s + " next [" + v.rest + "]";
}

// Reads the text as a record of the shape: four reals (0), or real letter
// real letter (1), by read_free or by the record's own reader.
Outcome read(const std::string& text, int shape, bool own) {
  Outcome v;
  std::vector<ReadItem> items;
  if (shape == 0) {
    items = {v.reals[0], v.reals[1], v.reals[2], v.reals[3]};
  } else {
    items = {v.reals[0], std::span<char>(&v.letters[0], 1), v.reals[1],
             std::span<char>(&v.letters[1], 1)};
  }
  connect_unit_to_text(kUnit, text);
  const unsigned branches = err_branch | end_branch;
  if (!own) {
    v.status = read_free(kUnit, items, branches);
  } else if (shape == 0) {
    v.status = read_four_reals(kUnit, v.reals[0], v.reals[1], v.reals[2], v.reals[3], branches);
  } else {
    v.status =
        read_reals_and_letters(kUnit, v.reals[0], v.letters[0], v.reals[1], v.letters[1], branches);
  }
  std::string rest;
  if (read_line(kUnit, rest).ok()) v.rest = rest;
  close_unit(kUnit);
  return v;
}

void expect_same(const std::string& text, int& reported) {
  for (int shape = 0; shape < 2; ++shape) {
    const Outcome own = read(text, shape, true);
    const Outcome general = read(text, shape, false);
    if (own == general) continue;
    if (reported++ < 20) {
      ADD_FAILURE() << "shape " << shape << " [" << text << "]\n  record: " << show(own)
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
      // The common forms of the records' own readers, and their near misses.
      "19.2 59.9 36.9 109.5 and more\nnext\n",
      "19.25 59.9 36.9 109.5\nnext\n",
      "19. 59.9 36.9 109.5\nnext\n",
      "19.2  59.9\t36.9 \t 109.5\nnext\n",
      "  19.2 -59.9 +36.9 109.5\nnext\n",
      "1234567890.5 1 2 3\nnext\n",
      "123456789.5 1 2 3\nnext\n",
      "19.2x 59.9 36.9 109.5\nnext\n",
      "19.2 59.9 36.9 109.5x\nnext\n",
      "19.2 59.9 36.9 109.5\r\nnext\n",
      "19.2 59.9 36.9 109.\nnext\n",
      "16.0 'E' 50.0 'N'x\nnext\n",
      "16.0 'E'' 50.0 'N'\nnext\n",
      "16.0 'E'x 50.0 'N'\nnext\n",
      "16.0 'E'\t50.0 'N'\r\nnext\n",
      "16.0 'E' 50.0 '\nN'\n",
      "16.0 'E' 50.0 'N\n'\n",
      "16.0 'E' 50.0 '\n' 1\n",
      "16.0 'E' 50.0 '",
      "16.0 'E' 50.0 'N",
      "16.0 ''' 50.0 'N'\nnext\n",
      "16.0 'EW' 50.0 'N'\nnext\n",
      "16.0 \"E\" 50.0 'N'\nnext\n",
  };
  int reported = 0;
  for (const std::string& line : lines) expect_same(line, reported);
  reset_unit_table();
}

TEST(RecordReader, RandomLines) {
  const char* pieces[] = {"0",    "1",     "5",   "9",          ".",    "-",  "+",  " ",
                          " ",    " ",     ",",   "/",          "*",    "e",  "'",  "''",
                          "\"",   "E",     "N",   "12",         "3.",   ".7", "\t", "\r",
                          "45.5", "'S'",   "'A'", "00",         "1234", "x",  "\n", "109.5 ",
                          "'E' ", "19.25", "7 ",  "1234567890", "'N'\n"};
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
    for (const bool own : {false, true}) {
      if (in_memory) {
        connect_unit_to_text(kUnit, text);
      } else {
        ASSERT_TRUE(open_unit(kUnit, file, "old").ok());
      }
      count_unit_lines(kUnit);
      float a = 0, b = 0, c = 0, d = 0;
      const std::vector<ReadItem> items = {a, b, c, d};
      for (;;) {
        const unsigned branches = err_branch | end_branch;
        const IoStatus st =
            own ? read_four_reals(kUnit, a, b, c, d, branches) : read_free(kUnit, items, branches);
        if (st.is_end()) break;
        lines[own ? 1 : 0].push_back(unit_line_number(kUnit));
      }
      close_unit(kUnit);
    }
    EXPECT_EQ(lines[1], lines[0]) << (in_memory ? "memory" : "file");
    EXPECT_GT(lines[0].size(), 10000u);
  }
  reset_unit_table();
}

}  // namespace kvx::record_reader_test
