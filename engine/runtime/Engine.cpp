/*
 * Runs start-up and the frame loop, and forwards scene events to the systems in the order they
 * were added. Step sets the clock first, then walks the phases in a fixed order, recording each in
 * _phase; destruction and scene loads wait until the end of the frame.
 */
#include "engine/runtime/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace engine {
Engine::Engine() = default;

Engine::~Engine() {
  // Scenes first, so components see their disable and destruction callbacks while systems exist.
  _objects.Clear();
}

KeyValueStore& Engine::GetStore() const {
  if (!_store) throw std::logic_error("no key-value store has been set on the engine");
  return *_store;
}
void Engine::SetStore(std::unique_ptr<KeyValueStore> store) { _store = std::move(store); }

// --- Scene events, passed on to the systems ---

void Engine::OnSceneCreated(Scene& scene) {
  for (auto& s : _systems) s->OnSceneCreated(scene);
}
void Engine::OnSceneUnloaded(Scene& scene) {
  for (auto& s : _systems) s->OnSceneUnloaded(scene);
}
void Engine::OnObjectMovedToScene(GameObject& root, Scene& from, Scene& to) {
  for (auto& s : _systems) s->OnObjectMovedToScene(root, from, to);
}

// --- Frame loop ---

void Engine::AddStartupHook(std::function<void(Engine&)> hook) {
  if (_startupHooksRan) throw std::logic_error("start-up hooks must be added before the engine starts");
  _startupHooks.push_back(std::move(hook));
}

void Engine::Start() {
  if (_started) return;
  // Set before the hooks run, so a hook that calls Start or Step does not start the engine again.
  _started = true;
  // Also set early: a hook that adds another hook throws instead of growing the vector being
  // looped over.
  _startupHooksRan = true;
  for (auto& hook : _startupHooks) hook(*this);
  // A load already requested by a hook takes the place of build index 0.
  if (GetScenes().SceneCountInBuildSettings() > 0 && !GetScenes().HasPendingLoad()) GetScenes().LoadSceneImmediate(0);
  else GetScenes().ProcessPendingLoad();
}

void Engine::Step(float frameTime) {
  if (!_started) Start();
  // The negated comparison also rejects NaN, which fails every comparison.
  if (!(frameTime >= 0) || !std::isfinite(frameTime)) throw std::invalid_argument("frame time must be a finite number >= 0");
  _time._deltaTime = frameTime;
  _time._time += frameTime;
  ++_time._frameCount;

  _phase = Phase::Input;
  _frameEvents.clear();
  if (_inputSource) _inputSource->Poll(_time._frameCount, _time._time, _frameEvents);
  _input.BeginFrame(_frameEvents);

  _phase = Phase::FirstFrame;
  _objects.RunFirstFrames();

  _phase = Phase::FixedStep;
  const double fixed = _time._fixedDeltaTime;
  _time._fixedAccumulator += frameTime;
  int steps = 0;
  // With a fixed step of 0.02, a 0.05 frame runs two steps and leaves 0.01 for the next. The small
  // tolerance stops rounding from delaying a step that is due.
  while (_time._fixedAccumulator + 1e-7 >= fixed) {
    if (steps == _time._maxFixedSteps) {
      _time._fixedAccumulator = std::fmod(_time._fixedAccumulator, fixed);  // drop what a slow frame cannot catch up
      break;
    }
    _time._fixedAccumulator -= fixed;
    ++steps;
    _time._inFixedStep = true;
    _objects.RunLivePhase(LivePhase::FixedStep);
    for (auto& s : _systems) s->OnFixedStep(float(fixed));
    _time._inFixedStep = false;
  }
  // The tolerance can leave a tiny negative remainder, which is cleared here.
  if (_time._fixedAccumulator < 0) _time._fixedAccumulator = 0;

  _phase = Phase::BeforeFrameSteps;
  for (auto& s : _systems) s->OnBeforeFrameSteps();

  _phase = Phase::FrameSteps;
  _objects.RunLivePhase(LivePhase::EveryFrame);

  _phase = Phase::AfterFrameSteps;
  for (auto& s : _systems) s->OnAfterFrameSteps();
  _phase = Phase::Routines;
  _routines.RunDue();

  _phase = Phase::AfterAllUpdates;
  _objects.RunLivePhase(LivePhase::AfterAllUpdates);

  _phase = Phase::EndOfFrame;
  // Queued objects go before a requested scene loads.
  _objects.ProcessDestroyQueue();
  GetScenes().ProcessPendingLoad();
  _objects.Compact();
  _phase = Phase::Idle;
}

void Engine::RunFrames(int frames, float frameTime) {
  for (int i = 0; i < frames; ++i) Step(frameTime);
}

}  // namespace engine
