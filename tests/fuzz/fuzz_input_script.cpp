// The `--input` script parser, and the input state the parsed events drive frame by frame.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "FuzzSupport.h"
#include "engine/input/Input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::ScriptedInput script;
  try {
    script = engine::ScriptedInput::Parse(std::string(fuzz::AsText(data, size)), "fuzzed.txt");
  } catch (const std::runtime_error&) {
    return 0;
  }
  engine::Input input;
  std::vector<engine::InputEvent> events;
  // Ten simulated minutes at most: later events never come due.
  for (long frame = 0; frame < 36000 && !script.Finished(); ++frame) {
    events.clear();
    script.Poll(frame, frame / 60.0, events);
    input.BeginFrame(events);
    (void)input.GetMouseButtonUp(0);
    (void)input.TouchCount();
  }
  return 0;
}
