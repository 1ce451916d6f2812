// Course triggers: which entries they announce and how often.
#include "game/course/ChangeCameraFollow.h"
#include "game/course/ChangeOrentation.h"
#include "game/course/RampStart.h"
#include "game/course/UpdateNewGoal.h"
#include "game_course/CourseScene.h"

using namespace coursetest;

namespace {

// Drops balls of various tags into one trigger box and counts the events it raises in the shared
// log. Each case names the component to attach, the event to expect and its count after five
// clones: 5 means one raise per entry, 1 means a single raise for good.
struct TriggerCase {
  const char* name;
  const char* event;
  int perFiveClones;
};

class Triggers : public CourseTest, public ::testing::WithParamInterface<TriggerCase> {
 protected:
  // The case name selects the component and also names the test, so a name matching no branch
  // leaves a bare trigger and the clone count fails at 0.
  void AddTriggerComponent(GameObject& t) {
    const std::string kind = GetParam().name;
    if (kind == "RampStart") t.AddComponent<RampStart>();
    if (kind == "UpdateNewGoal") t.AddComponent<UpdateNewGoal>();
    if (kind == "ChangeOrentation") t.AddComponent<ChangeOrentation>();
    if (kind == "ChangeCameraFollow") t.AddComponent<ChangeCameraFollow>();
  }
  // Five balls sit at z -0.6 to 0.6, inside the box's 1.5 half-width; without a BallIdentifier,
  // only the tag sets them apart.
  void Crowd(const char* tag, float x, int n) {
    for (int i = 0; i < n; ++i)
      MakeBall(std::string(tag) + std::to_string(i), Vec3(x, 0, float(i) * 0.3f - 0.6f),
               BallOptions{.tag = tag, .identity = false, .layout = false});
  }
};

}  // namespace

TEST_P(Triggers, AnnounceBallsAndClonesOnlyAsOftenAsTheyShould) {
  const TriggerCase& c = GetParam();
  auto& trigger = MakeTrigger("Trigger", Vec3(0, 0, 0), Vec3(3, 3, 3));
  AddTriggerComponent(trigger);
  Crowd("Ramp", 0, 1);
  Crowd("Goal", 0.5f, 1);
  Crowd("Untagged", -0.5f, 1);
  Frames(3);
  EXPECT_EQ(events->Count(c.event), 0);

  Crowd("Clone", 0, 5);
  Frames(3);
  EXPECT_EQ(events->Count(c.event), c.perFiveClones);
  Crowd("Ball", 0.4f, 1);
  Frames(3);
  // A per-entry trigger adds this ball to the five clones, 5 + 1 = 6; a one-time trigger stays at
  // 1.
  EXPECT_EQ(events->Count(c.event), c.perFiveClones == 1 ? 1 : 6);
  // Only OnChangeOrientation fills this list, so the other kinds loop over nothing.
  for (int v : events->ints) EXPECT_EQ(v, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Triggers,
                         ::testing::Values(TriggerCase{"RampStart", "OnFinalRamp", 5},
                                           TriggerCase{"UpdateNewGoal", "OnUpdateGoal", 1},
                                           TriggerCase{"ChangeOrentation", "OnChangeOrientation", 5},
                                           TriggerCase{"ChangeCameraFollow", "OnChangeFollowingMethod", 5}),
                         [](const auto& info) { return std::string(info.param.name); });
