#pragma once
// Where the time of the 3D physics steps goes, for whoever measures it (benchmarks, a profiler page).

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

}  // namespace engine
