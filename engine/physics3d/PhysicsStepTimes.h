#pragma once
// Where the time of the 3D physics steps goes, for whoever measures it (benchmarks, a profiler page).

#include <chrono>

namespace engine {

/// Seconds summed over the steps taken while measuring (Physics3D::MeasureStepTimes).
struct PhysicsStepTimes {
  /// Bullet's own step.
  double bullet = 0;
  /// Syncing moved transforms in before the step and writing poses back after it.
  double sync = 0;
  /// Finding the contact pairs that started and ended.
  double collect = 0;
  /// Handing the contacts to the components, the callbacks' own work included.
  double deliver = 0;
  /// The part of `deliver` spent inside the components' contact callbacks.
  double callbacks = 0;
  long steps = 0;
};

/// Adds the seconds its scope lasts to one field of `times`; with no times, reads no clock.
class StepTimer {
 public:
  using Clock = std::chrono::steady_clock;
  StepTimer(PhysicsStepTimes* times, double PhysicsStepTimes::*field)
      : _times(times), _field(field), _start(times ? Clock::now() : Clock::time_point()) {}
  ~StepTimer() {
    if (_times) _times->*_field += std::chrono::duration<double>(Clock::now() - _start).count();
  }
  StepTimer(const StepTimer&) = delete;
  StepTimer& operator=(const StepTimer&) = delete;

 private:
  PhysicsStepTimes* _times;
  double PhysicsStepTimes::*_field;
  Clock::time_point _start;
};

}  // namespace engine
