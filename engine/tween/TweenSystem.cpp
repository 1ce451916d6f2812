/*
 * Changes game objects or plain values over time. A starting call builds a Tween in a slab block,
 * Add gives it an id and reads its start value, and the returned handle looks it up by that id for
 * each setting. Once per frame OnAfterFrameSteps passes the frame time to Advance, which turns it
 * into a share of the way, applies it and runs the callbacks. A tween that ends is only marked;
 * Compact drops it later, so references and indices hold during the walk. Compact and Add keep the
 * tween list and the id list index for index, in rising id order, which Find depends on.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

enum class Kind { Scale, Move, MoveLocal, RotateAround, Value };
enum class Loop { Once, Clamp, PingPong };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Scale: return "scale";
    case Kind::Move: return "move";
    case Kind::MoveLocal: return "local move";
    case Kind::RotateAround: return "rotate-around";
    case Kind::Value: return "value";
  }
  return "";
}

// Exact at both ends, so a finished tween lands on its target bit for bit.
template <class T>
T Mix(T a, T b, float share, bool atEnd) {
  // At the end a share of 0 means a ping-pong that is back at its start. The formula alone can
  // miss the target: in floats, from 1e8 to 1 with share 1 gives 0, because the difference rounds
  // to -1e8.
  if (atEnd) return share == 0 ? a : b;
  return a + (b - a) * share;
}

void CheckSeconds(float seconds, const char* what, Kind kind) {
  if (!std::isfinite(seconds) || seconds < 0)
    throw std::invalid_argument(std::string(KindName(kind)) + " tween: " + what + " must be a finite number >= 0, got " +
                                std::to_string(seconds));
}

}  // namespace

// One running tween. The kind decides which of the from, to and axis fields are used; the others
// keep their defaults.
struct TweenSystem::Tween {
  // Every kind starts the same way; each constructor sets its own ends after.
  Tween(Kind k, GameObject& t, float seconds) : kind(k), duration(seconds) {
    CheckSeconds(seconds, "duration", k);
    target = t;
  }

  int id = 0;
  Kind kind = Kind::Value;
  Ref<GameObject> target;
  long startedInFrame = 0;

  double duration = 0;
  double delay = 0;
  // Stays 0 until the first advance, which is how SetDelay knows that the tween has not run yet.
  double elapsed = 0;  // frame time received so far, delay included
  Ease ease = Ease::Linear;
  Loop loop = Loop::Once;
  int loops = 1;  // -1: endless
  bool begun = false;
  bool paused = false;
  // Set by Remove. The object stays in the list, readable, until Compact.
  bool ended = false;

  Vec3 fromVec{0}, toVec{0};
  float fromValue = 0, toValue = 0;
  Vec3 worldAxis{0, 1, 0};
  Vec3 parentAxis{0, 1, 0};
  Quat startLocalRotation{1, 0, 0, 0};
  float degrees = 0;

  std::function<void(float)> onUpdate;
  std::function<void()> onComplete;

  bool TargetAlive() const {
    GameObject* o = target.Get();
    return o && o->IsAlive();
  }
  // Seconds from the start (after the delay) to the end; infinite for endless loops.
  double Span() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    // Three ping-pong loops of 0.5 s span 3 s, since each loop is two passes.
    return duration * loops * (loop == Loop::PingPong ? 2 : 1);
  }
};

TweenSystem::TweenSystem(Engine& engine) : _engine(engine) {}
TweenSystem::~TweenSystem() = default;

// The memory belongs to the slabs, so the destructor is called by hand and the block goes back
// with the size it was taken with.
void TweenSystem::GiveBack::operator()(Tween* tween) const {
  tween->~Tween();
  slabs->Give(tween, sizeof(Tween));
}

template <class... Args>
TweenSystem::TweenPtr TweenSystem::Make(Args&&... args) {
  static_assert(alignof(Tween) <= BlockSlabs::kAlignment && sizeof(Tween) >= sizeof(void*));
  void* block = _slabs->Take(sizeof(Tween));
  try {
    // If the constructor throws, as for a negative duration, no TweenPtr owns the block yet, so
    // the catch has to return it.
    return TweenPtr(new (block) Tween(std::forward<Args>(args)...), GiveBack{_slabs.get()});
  } catch (...) {
    _slabs->Give(block, sizeof(Tween));
    throw;
  }
}

TweenHandle TweenSystem::Scale(GameObject& target, Vec3 to, float seconds) {
  auto t = Make(Kind::Scale, target, seconds);
  t->toVec = to;
  return Add(std::move(t));
}

TweenHandle TweenSystem::Move(GameObject& target, Vec3 to, float seconds) {
  auto t = Make(Kind::Move, target, seconds);
  t->toVec = to;
  return Add(std::move(t));
}

TweenHandle TweenSystem::MoveLocal(GameObject& target, Vec3 to, float seconds) {
  auto t = Make(Kind::MoveLocal, target, seconds);
  t->toVec = to;
  return Add(std::move(t));
}

TweenHandle TweenSystem::RotateAround(GameObject& target, Vec3 worldAxis, float degrees, float seconds) {
  auto t = Make(Kind::RotateAround, target, seconds);
  Vec3 axis = Normalized(worldAxis);
  // A throw here lets the TweenPtr give the block back; the tween was not added and has used no
  // id.
  if (axis == Vec3(0) || !std::isfinite(degrees))
    throw std::invalid_argument("rotate-around tween on '" + target.Name() + "': needs a non-zero axis and finite degrees");
  t->worldAxis = axis;
  t->degrees = degrees;
  return Add(std::move(t));
}

// The owner only ties the tween to a lifetime: nothing is written to it, and the value goes out
// through onUpdate.
TweenHandle TweenSystem::Value(GameObject& owner, float from, float to, float seconds) {
  auto t = Make(Kind::Value, owner, seconds);
  t->fromValue = from;
  t->toValue = to;
  return Add(std::move(t));
}

TweenHandle TweenSystem::Add(TweenPtr tween) {
  Tween& t = *tween;
  t.id = _nextId++;
  // Advance skips the tween during this frame, so the caller can finish its settings before any
  // time counts.
  t.startedInFrame = _engine.GetTime().FrameCount();
  Begin(t);  // no delay yet: the start value is the value now
  _tweens.push_back(std::move(tween));
  _ids.push_back(t.id);
  return TweenHandle(*this, t.id);
}

TweenSystem::Tween* TweenSystem::Find(int id) const {
  // Ids grow with every tween and the list keeps the order tweens were added in, so the ids beside it
  // are sorted: the newest (a handle being set up) is found at once, any other by a binary search
  // that reads no tween.
  if (_ids.empty()) return nullptr;
  // With ids 4, 7, 9, a search for 8 lands on 9, and the comparison below rejects it.
  const auto it = _ids.back() == id ? _ids.end() - 1 : std::lower_bound(_ids.begin(), _ids.end(), id);
  if (it == _ids.end() || *it != id) return nullptr;
  Tween* t = _tweens[std::size_t(it - _ids.begin())].get();
  return t->ended ? nullptr : t;
}

// Needs a live target. Runs in Add, and again when a delay set before the first advance is over.
void TweenSystem::Begin(Tween& t) {
  t.begun = true;
  Transform& tr = t.target->GetTransform();
  switch (t.kind) {
    case Kind::Scale: t.fromVec = tr.LocalScale(); break;
    case Kind::Move: t.fromVec = tr.Position(); break;
    case Kind::MoveLocal: t.fromVec = tr.LocalPosition(); break;
    case Kind::RotateAround: {
      Quat parent = tr.Parent() ? tr.Parent()->Rotation() : IdentityQuat();
      // Brings the world axis into the parent's space, where local rotations apply. Under a parent
      // turned 90 degrees about Z, world X becomes (0, -1, 0).
      t.parentAxis = glm::normalize(glm::inverse(parent) * t.worldAxis);
      t.startLocalRotation = tr.LocalRotation();
      break;
    }
    case Kind::Value: break;
  }
}

void TweenSystem::Apply(Tween& t, float share, bool atEnd) {
  Transform& tr = t.target->GetTransform();
  switch (t.kind) {
    case Kind::Scale: tr.SetLocalScale(Mix(t.fromVec, t.toVec, share, atEnd)); break;
    case Kind::Move: tr.SetPosition(Mix(t.fromVec, t.toVec, share, atEnd)); break;
    case Kind::MoveLocal: tr.SetLocalPosition(Mix(t.fromVec, t.toVec, share, atEnd)); break;
    case Kind::RotateAround: {
      // From the start rotation each time: no error builds up over endless turns.
      Quat turn = AngleAxis(t.degrees * share, t.parentAxis);
      // The turn stands on the left so that it acts about the parent-space axis; on the right it
      // would turn about the object's own axes.
      tr.SetLocalRotation(glm::normalize(turn * t.startLocalRotation));
      break;
    }
    case Kind::Value: break;
  }
}

void TweenSystem::Advance(Tween& t, double dt) {
  // Checked before the pause, so a paused tween whose target is gone is dropped too, without
  // callbacks.
  if (!t.TargetAlive()) {
    Remove(t);
    return;
  }
  if (t.paused || t.startedInFrame >= _engine.GetTime().FrameCount()) return;
  t.elapsed += dt;
  // Time beyond the delay counts towards the motion: with a delay of 0.5 and 0.52 elapsed, the
  // tween is already 0.02 s in.
  double active = t.elapsed - t.delay;
  if (active < 0) return;
  if (!t.begun) Begin(t);

  // A duration of 0 ends here at once, so the divisions below never see it; CheckLoops refuses it
  // for endless loops.
  bool atEnd = active >= t.Span();
  float share;
  if (atEnd) {
    share = t.loop == Loop::PingPong ? 0.0f : 1.0f;
  } else {
    // With a duration of 2 and 2.5 s active, one pass is done and progress is 0.25; a ping-pong is
    // then on its way back, at 0.75.
    double passes = std::floor(active / t.duration);
    double progress = (active - passes * t.duration) / t.duration;
    if (t.loop == Loop::PingPong && std::fmod(passes, 2.0) == 1.0) progress = 1.0 - progress;
    share = ApplyEase(t.ease, float(progress));
  }
  Apply(t, share, atEnd);
  // From here Find no longer returns the tween, so its handle changes nothing, but t itself stays
  // readable for the code below.
  if (atEnd) Remove(t);  // before the callbacks, which may start or query tweens

  // Copies: a callback may replace the tween's own callbacks through its handle.
  if (t.onUpdate) {
    auto update = t.onUpdate;
    update(t.kind == Kind::Value ? Mix(t.fromValue, t.toValue, share, atEnd) : share);
  }
  if (atEnd && t.onComplete) {
    auto complete = t.onComplete;
    complete();
  }
}

void TweenSystem::Remove(Tween& t) {
  if (t.ended) return;
  t.ended = true;
}

// Slides the live tweens forward in order: ids 3, 5, 8 with 5 ended become 3, 8. It must not run
// during the frame walk, whose indices would shift.
void TweenSystem::Compact() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _tweens.size(); ++i) {
    if (_tweens[i]->ended) continue;
    _tweens[kept] = std::move(_tweens[i]);
    _ids[kept++] = _ids[i];
  }
  _tweens.resize(kept);
  _ids.resize(kept);
}

void TweenSystem::OnAfterFrameSteps() {
  double dt = _engine.GetTime().DeltaTime();
  // While this is set, Cancel only marks.
  _advancing = true;
  // By index: callbacks may start tweens (appended, first advanced next frame) or end others.
  for (std::size_t i = 0, n = _tweens.size(); i < n; ++i) {
    Tween& t = *_tweens[i];
    if (t.ended) continue;
    try {
      Advance(t, dt);
    } catch (...) {
      // Without this reset, later calls to Cancel would go on leaving their tweens in the list.
      _advancing = false;
      Compact();
      throw;
    }
  }
  _advancing = false;
  Compact();
}

// A paused or delayed tween still counts; one whose target has died does not, even before Advance
// drops it.
bool TweenSystem::IsTweening(int id) const {
  Tween* t = Find(id);
  return t && t->TargetAlive();
}

// No time is added while paused, so a running delay stops as well.
void TweenSystem::Pause(int id) {
  if (Tween* t = Find(id)) t->paused = true;
}

void TweenSystem::Resume(int id) {
  if (Tween* t = Find(id)) t->paused = false;
}

bool TweenSystem::IsPaused(int id) const {
  Tween* t = Find(id);
  return t && t->paused;
}

void TweenSystem::Cancel(int id) {
  Tween* t = Find(id);
  if (!t) return;
  Remove(*t);
  if (!_advancing) Compact();
}

std::size_t TweenSystem::ActiveCount() const {
  return std::size_t(
      std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) { return !t->ended && t->TargetAlive(); }));
}

TweenSystem& GetTweens(Engine& engine) {
  TweenSystem* system = engine.GetSystem<TweenSystem>();
  if (!system) throw std::logic_error("no tween system in this engine: install the engine modules first");
  return *system;
}

// --- TweenHandle ---

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto* t = _system->Find(_id)) {
    CheckSeconds(seconds, "delay", t->kind);
    t->delay = seconds;
    // Set before the tween has run: the start value is read when the new delay is over.
    if (t->elapsed == 0) {
      t->begun = false;
      // A delay of 0 leaves no wait after which to read the start value, so it is read again now.
      if (seconds == 0 && t->TargetAlive()) _system->Begin(*t);
    }
  }
  return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto* t = _system->Find(_id)) t->ease = ease;
  return *this;
}

namespace {
void CheckLoops(int loops, double duration, Kind kind) {
  if (loops == 0 || loops < -1)
    throw std::invalid_argument(std::string(KindName(kind)) + " tween: loop count must be -1 (endless) or at least 1, got " +
                                std::to_string(loops));
  // An endless loop has no end to catch a zero duration, and Advance would divide by it.
  if (loops < 0 && duration == 0)
    throw std::invalid_argument(std::string(KindName(kind)) + " tween: an endless loop needs a duration above 0");
}
}  // namespace

TweenHandle& TweenHandle::SetLoopClamp(int loops) {
  if (auto* t = _system->Find(_id)) {
    // Checked before anything is stored, so a refused count leaves the tween as it was.
    CheckLoops(loops, t->duration, t->kind);
    t->loop = Loop::Clamp;
    t->loops = loops;
  }
  return *this;
}

TweenHandle& TweenHandle::SetLoopPingPong(int loops) {
  if (auto* t = _system->Find(_id)) {
    CheckLoops(loops, t->duration, t->kind);
    t->loop = Loop::PingPong;
    t->loops = loops;
  }
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void(float)> callback) {
  // Replaces the previous callback; a tween holds one of each sort.
  if (auto* t = _system->Find(_id)) t->onUpdate = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (auto* t = _system->Find(_id)) t->onComplete = std::move(callback);
  return *this;
}

}  // namespace engine
