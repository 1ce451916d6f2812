#pragma once
// Passes another input source's events through and writes each one, with the number of the frame that
// received it, in the scripted-input text form: the file replays the play with --input, frame for frame.
#include <fstream>
#include <memory>
#include <string>

#include "engine/input/Input.h"

namespace mowball {

class InputRecorder final : public engine::InputSource {
 public:
  /// Opens `path` for writing, with `header` lines as comments; throws std::runtime_error naming the
  /// file when it cannot be written.
  InputRecorder(std::unique_ptr<engine::InputSource> inner, const std::string& path, const std::string& header);
  /// Ends the file with the number of frames played, which the replay's --frames needs.
  ~InputRecorder() override;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  void Poll(long frame, double time, std::vector<engine::InputEvent>& out) override;
  bool Finished() const override { return _inner->Finished(); }

  /// One event as a line of the scripted-input form, e.g. "f75 press 540 700".
  static std::string Line(long frame, const engine::InputEvent& event);

 private:
  std::unique_ptr<engine::InputSource> _inner;
  std::ofstream _out;
  std::string _path;
  long _lastFrame = 0;
};

}  // namespace mowball
