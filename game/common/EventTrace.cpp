/*
 * Writes button clicks and sound starts as text lines stamped with the frame count; both handlers
 * go through Write, which drops ignored event names uncounted.
 */
#include "game/common/EventTrace.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"

namespace game {

void EventTrace::Write(long frame, std::string_view event, const std::string& argument) {
  if (_ignored.count(event)) return;
  _out << "frame " << frame << " " << event;
  if (!argument.empty()) _out << " " << argument;
  _out << "\n";
  ++_lines;
}

void EventTrace::OnButtonClick(const engine::Button& button, const engine::Component&, std::string_view typeName,
                               std::string_view operation) {
  // A click in frame 12 on a button named Go reads "frame 12 button Go ->
  // TouchPad.ActivateTouchpad".
  Write(button.GetEngine().GetTime().FrameCount(), "button",
        button.GetGameObject().Name() + " -> " + std::string(typeName) + "." + std::string(operation));
}

}  // namespace game

namespace game {

void EventTrace::OnSoundStart(engine::Engine& engine, std::string_view clip) {
  Write(engine.GetTime().FrameCount(), "sound", std::string(clip));
}

}  // namespace game
