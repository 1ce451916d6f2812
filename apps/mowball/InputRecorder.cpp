/*
 * Wraps another input source and writes each event it delivers to a file as replayable text. Poll
 * lets the inner source append its events, then writes them through Line; the destructor adds a
 * closing note with the frame number of the latest Poll.
 */
#include "InputRecorder.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace mowball {

using engine::InputEvent;

InputRecorder::InputRecorder(std::unique_ptr<engine::InputSource> inner, const std::string& path, const std::string& header)
    : _inner(std::move(inner)), _out(path), _path(path) {
  if (!_out) throw std::runtime_error(path + ": cannot write the recording");
  std::istringstream lines(header);
  for (std::string line; std::getline(lines, line);) _out << "# " << line << "\n";
  _out.flush();
}

std::string InputRecorder::Line(long frame, const InputEvent& e) {
  auto number = [](float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", double(v));  // exact for every float
    return std::string(buffer);
  };
  std::string when = "f" + std::to_string(frame) + " ";
  switch (e.kind) {
    case InputEvent::Kind::Press:
    case InputEvent::Kind::Move:
    case InputEvent::Kind::Release: {
      const char* verb = e.kind == InputEvent::Kind::Press ? "press" : e.kind == InputEvent::Kind::Move ? "move" : "release";
      std::string line = when + verb + " " + number(e.position.x) + " " + number(e.position.y);
      // Pointer 0 is left implicit; a press by pointer 2 on frame 75 gives "f75 press 540 700 2".
      if (e.pointerId != 0) line += " " + std::to_string(e.pointerId);
      return line;
    }
    case InputEvent::Kind::KeyDown: return when + "key " + std::to_string(int(e.key));
    case InputEvent::Kind::KeyUp: return when + "keyup " + std::to_string(int(e.key));
  }
  return when;
}

InputRecorder::~InputRecorder() {
  _out << "# the play ran " << _lastFrame << " frames: replay it with --frames " << _lastFrame << "\n";
}

void InputRecorder::Poll(long frame, double time, std::vector<InputEvent>& out) {
  _lastFrame = frame;
  // The caller's vector may already hold events, so only those from this index on are recorded.
  std::size_t first = out.size();
  _inner->Poll(frame, time, out);
  for (std::size_t i = first; i < out.size(); ++i) _out << Line(frame, out[i]) << "\n";
  // Flushed every frame with input: a recording is the bug report, it must survive a crash.
  if (out.size() > first) _out.flush();
  // A stream's failure state persists, so this also catches a write that failed earlier in the
  // call.
  if (!_out) throw std::runtime_error(_path + ": cannot write the recording");
}

}  // namespace mowball
