// A small JSON writer: objects, arrays, keys and values appended to a text,
// commas placed and strings escaped here and nowhere else, so what it writes
// is well formed by construction (a byte that is not UTF-8 is written as
// U+FFFD). Numbers are written in the shortest form
// that reads back to the same double; a value that is not finite (JSON has no
// infinity) is written as null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::plot {

class JsonWriter {
 public:
  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  // The key of the next value in an object.
  JsonWriter& key(std::string_view name);
  JsonWriter& value(std::string_view text);
  JsonWriter& value(const char* text) { return value(std::string_view(text)); }
  JsonWriter& value(double number);
  JsonWriter& value(std::int64_t number);
  JsonWriter& value(bool truth);
  JsonWriter& null();

  // The text written so far (whole once every object and array is closed).
  const std::string& text() const { return out_; }

 private:
  void separate();
  void string(std::string_view text);

  std::string out_;
  std::vector<bool> first_;  // per open object or array: no value yet
  bool after_key_ = false;
};

}  // namespace kvx::plot
