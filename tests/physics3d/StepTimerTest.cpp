#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/physics3d/PhysicsStepTimes.h"

namespace {

// A timer adds its scope's time to its own field only, and scopes add up.
TEST(StepTimer, AddsItsScopeToItsFieldOnly) {
  engine::PhysicsStepTimes times;
  for (int i = 0; i < 2; ++i) {
    engine::StepTimer timer(&times, &engine::PhysicsStepTimes::collect);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GE(times.collect, 0.004);
  EXPECT_EQ(times.bullet, 0);
  EXPECT_EQ(times.sync, 0);
  EXPECT_EQ(times.deliver, 0);
  EXPECT_EQ(times.callbacks, 0);
  engine::StepTimer unmeasured(nullptr, &engine::PhysicsStepTimes::collect);  // no times: nothing to add to
}

}  // namespace
