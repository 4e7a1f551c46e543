// Menu, error and warning frames. Every frame line is a blank and 50 frame
// characters. Menu frames go to iocom.istdout, error and warning frames to
// iocom.ierrout; the error and warning tails wait for Return on iocom.ierrin
// when iocom.lpause is true.
#pragma once

#include <string_view>

namespace kvx {

// The identity a routine shows in its frame heads: name, version and date,
// each with its own length ("korvandelix", "5.1", "2025-04-11").
struct RoutineId {
  std::string_view name;
  std::string_view vers;
  std::string_view date;
};

void mainmenuhead(const RoutineId& id);
void submenuhead(const RoutineId& id);
void menutail();
void errorhead(const RoutineId& id);
void errortail00();
void warninghead(const RoutineId& id);
void warningtail00();

}  // namespace kvx
