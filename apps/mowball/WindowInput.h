#pragma once
// Live input from the window: SDL's mouse, touch and key events become engine input events, queued
// until the engine's next frame. Mouse and fingers share one path: the left button and the first finger
// down are pointer 0; further fingers take the next free pointer numbers.
#include <map>
#include <vector>

#include <SDL.h>

#include "ScreenMapping.h"
#include "engine/input/Input.h"

namespace mowball {

class WindowInput final : public engine::InputSource {
 public:
  /// Takes the events it understands; returns false for the others.
  bool Handle(const SDL_Event& event, const ScreenMapping& mapping);
  void Poll(long frame, double time, std::vector<engine::InputEvent>& out) override;

  /// The engine's number of an SDL key, or None for keys the engine does not know.
  static engine::KeyCode KeyFromSdl(SDL_Keycode key);

 private:
  void Pointer(engine::InputEvent::Kind kind, int pointerId, engine::Vec2 position);
  int PointerForNewFinger() const;
  std::vector<engine::InputEvent> _pending;
  std::map<SDL_FingerID, int> _fingers;  // finger down -> pointer number
  bool _mouseDown = false;
};

}  // namespace mowball
