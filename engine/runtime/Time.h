#pragma once
// Frame time, the fixed physics step and time since start, as the components read them.

namespace engine {

class Time {
 public:
  /// Seconds of the current frame; inside a fixed step, the fixed step.
  float DeltaTime() const { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
  /// The fixed physics step (default 0.02 s).
  float FixedDeltaTime() const { return _fixedDeltaTime; }
  void SetFixedDeltaTime(float seconds);
  /// Seconds since start, including the current frame.
  double TimeSinceStart() const { return _time; }
  /// Frames begun so far; the first frame is 1.
  long FrameCount() const { return _frameCount; }
  /// Most fixed steps run in one frame; the rest of a long frame is dropped.
  int MaxFixedStepsPerFrame() const { return _maxFixedSteps; }
  void SetMaxFixedStepsPerFrame(int steps) { _maxFixedSteps = steps < 1 ? 1 : steps; }
  bool InFixedStep() const { return _inFixedStep; }
  /// How far into the next fixed step time has run, in [0, 1): the renderer blends the last two
  /// poses by it. Meaningless inside the fixed steps.
  float FixedStepFraction() const { return float(_fixedAccumulator / _fixedDeltaTime); }

 private:
  friend class Engine;
  float _deltaTime = 0;
  float _fixedDeltaTime = 0.02f;
  double _time = 0;
  double _fixedAccumulator = 0;
  long _frameCount = 0;
  int _maxFixedSteps = 10;
  bool _inFixedStep = false;
};

}  // namespace engine
