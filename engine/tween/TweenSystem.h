#pragma once
// Tweens: scale, position, rotation and plain float values driven over time, advanced once per
// frame after the per-frame steps and before timed routines.
//
// Timing: a tween advances by the frame time of every frame that begins after it was started, so a
// tween started during frame N first moves in frame N+1. Values are computed from the tween's
// elapsed time, never by adding steps, so endless loops do not drift. Tweens on one object run side
// by side; the one started later writes last. A tween keeps running while its object is inactive;
// it ends silently (no callbacks) once its object is destroyed.
//
// A tween "is tweening" from its start until it completes, is cancelled or loses its object; a
// paused tween keeps its state and still is tweening.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/BlockSlabs.h"
#include "engine/core/Math.h"
#include "engine/runtime/EngineSystem.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Engine;
class GameObject;

class TweenSystem final : public EngineSystem {
 public:
  explicit TweenSystem(Engine& engine);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  /// Local scale from its value at the start to `to`.
  TweenHandle Scale(GameObject& target, Vec3 to, float seconds);
  /// World position from its value at the start to `to`.
  TweenHandle Move(GameObject& target, Vec3 to, float seconds);
  /// Local position from its value at the start to `to`.
  TweenHandle MoveLocal(GameObject& target, Vec3 to, float seconds);
  /// Turns the object by `degrees` per pass about `worldAxis` through its own position. The axis is
  /// taken relative to the object's parent at the start, so a spinning child stays with a turning parent.
  TweenHandle RotateAround(GameObject& target, Vec3 worldAxis, float degrees, float seconds);
  /// A float from `from` to `to`, handed to the update callback; ends with `owner`.
  TweenHandle Value(GameObject& owner, float from, float to, float seconds);

  /// True from the start until the tween completes, is cancelled or loses its object; paused counts.
  bool IsTweening(int id) const;
  /// Holds the tween where it is (also during its delay) until Resume.
  void Pause(int id);
  void Resume(int id);
  bool IsPaused(int id) const;
  /// Ends the tween now, without callbacks.
  void Cancel(int id);
  /// Tweens that are tweening, paused ones included.
  std::size_t ActiveCount() const;

  void OnAfterFrameSteps() override;

 private:
  friend class TweenHandle;
  struct Tween;
  // Tweens come and go by the thousand (every new ball's label starts three): they live in slabs.
  struct GiveBack {
    BlockSlabs* slabs;
    void operator()(Tween* tween) const;
  };
  using TweenPtr = std::unique_ptr<Tween, GiveBack>;
  template <class... Args>
  TweenPtr Make(Args&&... args);
  TweenHandle Add(TweenPtr tween);
  Tween* Find(int id) const;
  void Begin(Tween& t);
  void Advance(Tween& t, double dt);
  void Apply(Tween& t, float share, bool atEnd);
  void Remove(Tween& t);
  void Compact();

  Engine& _engine;
  BlockSlabs::Owned _slabs = BlockSlabs::CreateOwned();  // before the tweens, which go back to it
  std::vector<TweenPtr> _tweens;                // by id; ended ones until the next compaction
  std::vector<int> _ids;                        // the id of each entry of _tweens
  int _nextId = 1;
  bool _advancing = false;
};

/// The engine's tween system; throws std::logic_error when the engine modules are not installed.
TweenSystem& GetTweens(Engine& engine);

}  // namespace engine
