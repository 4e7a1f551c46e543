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

// The error and warning frames as texts, for a caller that writes a whole
// frame in one step (the record frames of the dip program), each line ended
// by its line feed, exactly as the routines above write them: the lines of
// errorhead or warninghead, and those of errortail00 or warningtail00 when
// their wait for Return reads nothing: the closing lines alone when pausing
// is off (prompt empty), the prompt once and then the closing lines when the
// error input has ended (the read that the tail would make ends the wait at
// once). The tail texts change with pausing and with the command file's
// state (iocom.lpause, iocom.lcmdopen). When frame_tail_waits() the tail
// would wait for the keyboard: the caller then calls the tail routine.
enum class FrameKind { error, warning };
std::string_view frame_head_text(FrameKind kind, const RoutineId& id);
bool frame_tail_waits();
void frame_tail_text(FrameKind kind, std::string_view& prompt, std::string_view& closing);

}  // namespace kvx
