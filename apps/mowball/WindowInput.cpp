/*
 * Translates SDL events into engine input events and holds them in a pending list until the engine
 * polls. Handle filters and converts each event, using the mapping for positions, and the finger
 * map and mouse flag decide which pointer number a gesture carries from press to release. Poll
 * then hands over everything gathered since the previous call.
 */
#include "WindowInput.h"

namespace mowball {

using engine::InputEvent;
using engine::KeyCode;

KeyCode WindowInput::KeyFromSdl(SDL_Keycode key) {
  // The engine numbers letters, digits and the common control keys as their ASCII codes, as SDL does.
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) return static_cast<KeyCode>(key);
  switch (key) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    default: return KeyCode::None;
  }
}

void WindowInput::Pointer(InputEvent::Kind kind, int pointerId, engine::Vec2 position) {
  InputEvent e;
  e.kind = kind;
  e.pointerId = pointerId;
  e.position = position;
  _pending.push_back(e);
}

// Finds the lowest number not in use: with the mouse up and fingers holding 0 and 2, the next
// finger gets 1. The map is finite, so the loop ends.
int WindowInput::PointerForNewFinger() const {
  // The first finger down is the primary pointer, unless the mouse holds it.
  for (int id = _mouseDown ? 1 : 0;; ++id) {
    bool taken = false;
    for (auto& [finger, pointer] : _fingers) taken = taken || pointer == id;
    if (!taken) return id;
  }
}

bool WindowInput::Handle(const SDL_Event& event, const ScreenMapping& mapping) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Other buttons and mouse events made from touches count as taken but queue nothing; the
      // finger events already report the touch.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return true;
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      // Drops a repeated state, such as a release whose press was never seen here.
      if (down == _mouseDown) return true;
      _mouseDown = down;
      Pointer(down ? InputEvent::Kind::Press : InputEvent::Kind::Release, 0,
              mapping.ToEngine(float(event.button.x), float(event.button.y)));
      return true;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
      // The mouse moves pointer 0 unless a finger holds it.
      for (auto& [finger, pointer] : _fingers)
        if (pointer == 0) return true;
      Pointer(InputEvent::Kind::Move, 0, mapping.ToEngine(float(event.motion.x), float(event.motion.y)));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = event.tfinger;
      // SDL gives finger positions as fractions of the window, so they are scaled to window units
      // first. In a 540x960 window (0.5, 0.25) becomes (270, 240), then (540, 1440) in engine
      // units.
      engine::Vec2 at = mapping.ToEngine(f.x * mapping.windowWidth, f.y * mapping.windowHeight);
      auto known = _fingers.find(f.fingerId);
      if (event.type == SDL_FINGERDOWN) {
        if (known != _fingers.end()) return true;
        int id = PointerForNewFinger();
        _fingers[f.fingerId] = id;
        Pointer(InputEvent::Kind::Press, id, at);
      } else if (known != _fingers.end()) {
        // The release still needs the pointer number, so the finger is erased only afterwards.
        // Motion or lifting of an unknown finger is ignored.
        Pointer(event.type == SDL_FINGERUP ? InputEvent::Kind::Release : InputEvent::Kind::Move, known->second, at);
        if (event.type == SDL_FINGERUP) _fingers.erase(known);
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key's automatic repeats are dropped, so it yields one KeyDown.
      if (event.key.repeat) return true;
      KeyCode key = KeyFromSdl(event.key.keysym.sym);
      if (key == KeyCode::None) return true;
      InputEvent e;
      e.kind = event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      e.key = key;
      _pending.push_back(e);
      return true;
    }
    default:
      return false;
  }
}

void WindowInput::Poll(long, double, std::vector<InputEvent>& out) {
  // Events keep their arrival order, and clearing the list delivers each one only once.
  out.insert(out.end(), _pending.begin(), _pending.end());
  _pending.clear();
}

}  // namespace mowball
