#pragma once
// Per-frame input state: pointers (mouse or touches), keys. The engine feeds it once at the start of
// every frame from an InputSource; components read it during the frame.
#include <string>
#include <vector>

#include "engine/core/EnumValues.h"
#include "engine/core/Math.h"

namespace engine {

/// Key codes in the engine's numbering (letters are their lower-case ASCII codes).
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276,
  Mouse0 = 323, Mouse1 = 324, Mouse2 = 325,
};

/// A key code read from a scene file may be any int: one no key has is never pressed.
template <>
struct EnumValues<KeyCode> {
  static constexpr bool anyValue = true;
};

/// One raw input happening, as an InputSource delivers it.
struct InputEvent {
  enum class Kind { Press, Move, Release, KeyDown, KeyUp };
  Kind kind = Kind::Move;
  int pointerId = 0;  // 0 is the primary pointer: the left mouse button or the first finger
  Vec2 position{0};   // pixels from the bottom-left corner of the screen
  KeyCode key = KeyCode::None;
};

/// A pointer's state in the current frame.
struct PointerState {
  int id = 0;
  Vec2 position{0};
  Vec2 delta{0};         // movement since the previous frame
  bool held = false;     // down at the end of this frame's events
  bool wentDown = false; // pressed during this frame
  bool wentUp = false;   // released during this frame
};

/// Where input comes from: the window, a script, a recording.
class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Appends the events of the frame that starts at `time` (seconds since start), frame number `frame`.
  virtual void Poll(long frame, double time, std::vector<InputEvent>& out) = 0;
  /// True once the source has nothing more to deliver.
  virtual bool Finished() const { return false; }
};

class Input {
 public:
  /// Applies this frame's events (called by the engine at the start of each frame).
  void BeginFrame(const std::vector<InputEvent>& events);

  // Primary pointer (button 0 is the left mouse button / first touch; other buttons are not tracked).
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vec2 MousePosition() const;

  bool GetKeyDown(KeyCode key) const;
  bool GetKey(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;

  /// Every pointer known this frame (held, or released this frame), primary first.
  const std::vector<PointerState>& Pointers() const { return _pointers; }
  const PointerState* Pointer(int id) const;
  /// Touches: the pointers that are down or went up this frame.
  int TouchCount() const;

 private:
  std::vector<PointerState> _pointers;  // sorted by id
  Vec2 _primaryPosition{0};
  std::vector<KeyCode> _held, _down, _up;
};

/// A list of timed events, for tests, the scripted play and the autoplay.
///
/// Text form, one event per line, '#' starts a comment:
///   <when> press <x> <y> [pointer]
///   <when> move <x> <y> [pointer]
///   <when> release <x> <y> [pointer]
///   <when> key <code>          (key down; `keyup <code>` for key up)
/// <when> is seconds since start ("1.25") or a frame number ("f75"). Events are delivered in the first
/// frame whose start time (or number) has reached them, in file order.
class ScriptedInput final : public InputSource {
 public:
  struct Timed {
    double time = -1;  // seconds, or -1 when `frame` is used
    long frame = -1;
    InputEvent event;
  };
  ScriptedInput() = default;
  explicit ScriptedInput(std::vector<Timed> events);
  /// Parses the text form; throws std::runtime_error naming `sourceName` and the line on bad input.
  static ScriptedInput Parse(const std::string& text, const std::string& sourceName);
  static ScriptedInput LoadFile(const std::string& path);

  void Add(Timed event);
  void AddAt(double time, InputEvent event) { Add({time, -1, event}); }
  void AddAtFrame(long frame, InputEvent event) { Add({-1, frame, event}); }
  void Poll(long frame, double time, std::vector<InputEvent>& out) override;
  bool Finished() const override { return _next >= _events.size(); }
  std::size_t Size() const { return _events.size(); }

 private:
  std::vector<Timed> _events;
  std::size_t _next = 0;
};

}  // namespace engine
