/*
 * Folds each frame's input events into the pointer and key state that game code queries, and
 * supplies such events from text scripts. BeginFrame drops the previous frame's edges, applies the
 * new events in order and leaves _pointers sorted by id, which the binary search in Pointer relies
 * on. Mouse queries read pointer 0, and key queries for Mouse0 go to them. ScriptedInput parses a
 * script into timed events, and Poll hands out the due ones in the form BeginFrame takes.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace engine {

// The result points into _pointers, so it must not be kept past the next BeginFrame.
const PointerState* Input::Pointer(int id) const {
  // Kept sorted by id between frames.
  auto it = std::lower_bound(_pointers.begin(), _pointers.end(), id, [](const PointerState& p, int i) { return p.id < i; });
  return it != _pointers.end() && it->id == id ? &*it : nullptr;
}

// Linear in the pointers held and the events of the frame, however many fingers a script holds down:
// during the frame pointers are found through an index by id, new ones are appended, and the list is
// sorted once at the end.
void Input::BeginFrame(const std::vector<InputEvent>& events) {
  // A released pointer stays listed through the frame of its release, so that wentUp can be read,
  // and goes here at the start of the next one.
  std::erase_if(_pointers, [](const PointerState& p) { return !p.held; });
  const std::size_t known = _pointers.size();
  std::vector<Vec2> start(known);
  // Holds positions in the list, not addresses, because appending a pointer may reallocate
  // _pointers.
  std::unordered_map<int, std::size_t> index;
  index.reserve(known + events.size());
  for (std::size_t i = 0; i < known; ++i) {
    PointerState& p = _pointers[i];
    p.wentDown = p.wentUp = false;
    start[i] = p.position;
    index.emplace(p.id, i);
  }
  auto find = [&](int id) -> PointerState* {
    auto it = index.find(id);
    return it == index.end() ? nullptr : &_pointers[it->second];
  };
  auto findOrAdd = [&](int id) -> PointerState& {
    if (PointerState* p = find(id)) return *p;
    PointerState p;
    p.id = id;
    p.position = id == 0 ? _primaryPosition : Vec2(0);
    index.emplace(id, _pointers.size());
    _pointers.push_back(p);
    return _pointers.back();
  };
  _down.clear();
  _up.clear();
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::Press: {
        PointerState& p = findOrAdd(e.pointerId);
        p.position = e.position;
        // A second press of a held pointer only moves it. A press and release within one frame
        // leave held false but both wentDown and wentUp true, so a quick tap is not lost.
        if (!p.held) {
          p.held = true;
          p.wentDown = true;
        }
        break;
      }
      case InputEvent::Kind::Move: {
        // A move never adds a pointer, so hovering with nothing pressed changes only
        // _primaryPosition below.
        if (PointerState* p = find(e.pointerId)) p->position = e.position;
        break;
      }
      case InputEvent::Kind::Release: {
        PointerState& p = findOrAdd(e.pointerId);
        p.position = e.position;
        if (p.held) {
          p.held = false;
          p.wentUp = true;
        }
        break;
      }
      case InputEvent::Kind::KeyDown:
        // Repeated KeyDown events for a held key are ignored, so GetKeyDown is true only in the
        // frame the key first went down.
        if (std::find(_held.begin(), _held.end(), e.key) == _held.end()) {
          _held.push_back(e.key);
          _down.push_back(e.key);
        }
        break;
      case InputEvent::Kind::KeyUp:
        // A KeyUp counts only if the key was held.
        if (std::erase(_held, e.key) > 0) _up.push_back(e.key);
        break;
    }
    if (e.pointerId == 0 && e.kind != InputEvent::Kind::KeyDown && e.kind != InputEvent::Kind::KeyUp)
      _primaryPosition = e.position;
  }
  // Pointers that went down this frame have no earlier position: they have not moved.
  for (std::size_t i = 0; i < _pointers.size(); ++i) _pointers[i].delta = i < known ? _pointers[i].position - start[i] : Vec2(0);
  // Removal keeps the order, so only appended pointers call for a sort. It must follow the delta
  // loop, which pairs start[i] with _pointers[i].
  if (_pointers.size() > known)
    std::sort(_pointers.begin(), _pointers.end(), [](const PointerState& a, const PointerState& b) { return a.id < b.id; });
}

// Only button 0 is tracked; these three queries return false for any other.
bool Input::GetMouseButtonDown(int button) const {
  const PointerState* p = button == 0 ? Pointer(0) : nullptr;
  return p && p->wentDown;
}
bool Input::GetMouseButton(int button) const {
  const PointerState* p = button == 0 ? Pointer(0) : nullptr;
  return p && p->held;
}
bool Input::GetMouseButtonUp(int button) const {
  const PointerState* p = button == 0 ? Pointer(0) : nullptr;
  return p && p->wentUp;
}
Vec2 Input::MousePosition() const { return _primaryPosition; }

bool Input::GetKeyDown(KeyCode key) const {
  if (key == KeyCode::Mouse0) return GetMouseButtonDown(0);
  return std::find(_down.begin(), _down.end(), key) != _down.end();
}
bool Input::GetKey(KeyCode key) const {
  if (key == KeyCode::Mouse0) return GetMouseButton(0);
  return std::find(_held.begin(), _held.end(), key) != _held.end();
}
bool Input::GetKeyUp(KeyCode key) const {
  if (key == KeyCode::Mouse0) return GetMouseButtonUp(0);
  return std::find(_up.begin(), _up.end(), key) != _up.end();
}

// Includes pointers released this frame.
int Input::TouchCount() const { return int(_pointers.size()); }

// --- ScriptedInput ---

ScriptedInput::ScriptedInput(std::vector<Timed> events) : _events(std::move(events)) {}

// Goes behind the events already queued and waits for them, even if its own time is earlier.
void ScriptedInput::Add(Timed event) { _events.push_back(event); }

// _next persists between calls, so each event is delivered once. With a line for f90 followed by
// one for 0.5, the second waits until frame 90 however early half a second passes.
void ScriptedInput::Poll(long frame, double time, std::vector<InputEvent>& out) {
  // File order is delivery order: an event waits for the ones before it.
  while (_next < _events.size()) {
    const Timed& t = _events[_next];
    // The slack absorbs rounding in summed time: ten steps of 0.1 add up to 0.9999999999999999,
    // and an event at 1.0 is still due then.
    bool due = t.frame >= 0 ? t.frame <= frame : t.time <= time + 1e-6;
    if (!due) break;
    out.push_back(t.event);
    ++_next;
  }
}

ScriptedInput ScriptedInput::Parse(const std::string& text, const std::string& sourceName) {
  std::vector<Timed> events;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& msg) {
    throw std::runtime_error(sourceName + ":" + std::to_string(lineNo) + ": " + msg);
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // A # starts a comment anywhere in a line; lines left blank are skipped but still counted for
    // messages.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string when, verb;
    if (!(words >> when)) continue;
    if (!(words >> verb)) fail("expected an event after '" + when + "'");
    Timed t;
    // stol and stod throw kinds of logic_error, which the catch rewords. fail throws a
    // runtime_error, so its more exact messages pass through.
    try {
      std::size_t used = 0;
      if (when[0] == 'f') {
        t.frame = std::stol(when.substr(1), &used);
        // `used` counts from after the f: "f90x" gives 2 where 3 is needed, so trailing characters
        // are rejected.
        if (used != when.size() - 1 || t.frame < 0) fail("bad frame number '" + when + "'");
      } else {
        t.time = std::stod(when, &used);
        // nan and inf read as numbers, but such a time never comes due and would hold back every later line.
        if (used != when.size() || !std::isfinite(t.time) || t.time < 0) fail("bad time '" + when + "'");
      }
    } catch (const std::logic_error&) {
      fail("bad time '" + when + "' (seconds like 1.5, or a frame like f90)");
    }
    InputEvent& e = t.event;
    if (verb == "press" || verb == "move" || verb == "release") {
      e.kind = verb == "press" ? InputEvent::Kind::Press : verb == "move" ? InputEvent::Kind::Move : InputEvent::Kind::Release;
      float x, y;
      if (!(words >> x >> y)) fail(verb + " needs a screen position: x y");
      e.position = {x, y};
      std::string pointer;
      if (words >> pointer) {
        std::size_t used = 0;
        int id = -1;
        try {
          id = std::stoi(pointer, &used);
        } catch (const std::logic_error&) {
          // The word is never empty, so 0 cannot match its size and the check below reports it.
          used = 0;
        }
        if (used != pointer.size() || id < 0) fail("bad pointer '" + pointer + "' (a whole number from 0; 0 is the primary pointer)");
        e.pointerId = id;
      }
    } else if (verb == "key" || verb == "keyup") {
      e.kind = verb == "key" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      int code;
      if (!(words >> code)) fail(verb + " needs a key code (for example 114 for R)");
      e.key = static_cast<KeyCode>(code);
    } else {
      fail("unknown event '" + verb + "' (press, move, release, key, keyup)");
    }
    std::string extra;
    if (words >> extra) fail("unexpected '" + extra + "'");
    events.push_back(t);
  }
  return ScriptedInput(std::move(events));
}

ScriptedInput ScriptedInput::LoadFile(const std::string& path) {
  std::error_code ec;
  // On some platforms a folder opens as a stream without error and would then read as an empty
  // script.
  if (std::filesystem::is_directory(path, ec)) throw std::runtime_error(path + ": is a folder, not an input script");
  std::ifstream f(path);
  if (!f) throw std::runtime_error(path + ": cannot open input script");
  std::stringstream ss;
  ss << f.rdbuf();
  return Parse(ss.str(), path);
}

}  // namespace engine
