// The floating joystick: the base jumps under the pressing finger, the knob follows within its circle,
// the move direction lies on the ground plane, one finger holds it at a time, and it hides between
// touches.
#include <cmath>
#include <string>

#include "WidgetFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/input/CanvasJoystick.h"
#include "game/input/JoystickVelmar.h"

namespace inputtest {
namespace {

// The base is 200 canvas units wide, so the knob travels up to 150 units from its centre. Base and
// knob sit 5 units in front of the camera, half the canvas plane's distance: a canvas unit there
// covers half a pixel, so that travel is 300 pixels of finger movement.
constexpr float kBaseWidth = 200;
constexpr float kReach = 150;
constexpr float kReachPixels = 300;

class Joystick : public WidgetFixture {
 protected:
  JoystickVelmar* stick = nullptr;
  CanvasGroup* group = nullptr;
  Canvas* canvas = nullptr;
  Transform* base = nullptr;
  Transform* knob = nullptr;

  void SetUp() override {
    StartEngine(Vec3(0), Vec3(0));
    engine->CreateObject("Event System").AddComponent<EventSystem>();
    GameObject& canvasObject = engine->CreateObject("Joystick Canvas");
    canvas = &canvasObject.AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<CanvasJoystick>().canvas = canvas;

    GameObject& area = engine->CreateObject("Joystick Area", canvasObject.GetTransform());
    auto& areaRect = area.AddComponent<RectTransform>();
    areaRect.SetAnchorMin(Vec2(0));
    areaRect.SetAnchorMax(Vec2(1));
    areaRect.SetSizeDelta(Vec2(0));
    group = &area.AddComponent<CanvasGroup>();
    group->alpha = 0;

    GameObject& baseObject = engine->CreateObject("Base", area.GetTransform());
    auto& baseRect = baseObject.AddComponent<RectTransform>();
    baseRect.SetSizeDelta(Vec2(kBaseWidth));
    GameObject& knobObject = engine->CreateObject("Knob", baseObject.GetTransform());
    auto& knobRect = knobObject.AddComponent<RectTransform>();
    knobRect.SetSizeDelta(Vec2(60));
    base = &baseObject.GetTransform();
    knob = &knobObject.GetTransform();

    stick = &area.AddComponent<JoystickVelmar>();
    stick->joystick = &baseRect;
    stick->pad = &knobRect;
    stick->canvasJoystick = group;
    Frame();
  }

  Vec3 InFront(Vec2 screen) const { return camera->ScreenToWorldPoint(Vec3(screen, 5)); }
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(Joystick, FirstFrameGivesTheCanvasTheMainCameraAtTenUnits) {
  EXPECT_EQ(canvas->worldCamera.Get(), camera);
  EXPECT_FLOAT_EQ(canvas->planeDistance, 10);
  EXPECT_EQ(JoystickVelmar::Instance.Get(), stick);
}

TEST_F(Joystick, APressBringsTheBaseUnderTheFingerFiveUnitsOutAndShowsIt) {
  EXPECT_FLOAT_EQ(group->alpha, 0);
  Press({300, 400});
  Frame();
  ExpectNear(base->Position(), InFront({300, 400}));
  EXPECT_NEAR(base->Position().z, 5, 1e-4);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(stick->IsMoving());
  EXPECT_EQ(stick->GetMoveDirection(), Vec3(0));  // no drag yet
}

struct DragCase {
  const char* name;
  Vec2 offset;    // finger movement from the press point, pixels
  Vec3 move;      // expected move direction
  bool atTheRim;  // beyond the knob's reach
};

class JoystickDrag : public Joystick, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDrag, TheKnobFollowsWithinItsCircleAndTheDirectionLiesOnTheGround) {
  const DragCase& c = GetParam();
  const Vec2 pressAt{500, 800};
  Press(pressAt);
  Frame();
  MoveTo(pressAt + c.offset);
  Frame();

  const Vec3 local = knob->LocalPosition();
  EXPECT_NEAR(local.z, 0, 1e-4);
  if (c.atTheRim) {
    EXPECT_NEAR(std::hypot(local.x, local.y), kReach, 1e-2);
    const Vec2 direction = glm::normalize(c.offset);
    EXPECT_NEAR(local.x / kReach, direction.x, 1e-4);
    EXPECT_NEAR(local.y / kReach, direction.y, 1e-4);
  } else {
    ExpectNear(knob->Position(), InFront(pressAt + c.offset));
  }
  ExpectNear(stick->GetMoveDirection(), c.move, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, JoystickDrag,
    ::testing::Values(DragCase{"up", {0, 120}, {0, 0, 1}, false},
                      DragCase{"right", {120, 0}, {1, 0, 0}, false},
                      DragCase{"downLeft", {-60, -80}, {-0.6f, 0, -0.8f}, false},
                      DragCase{"justInsideTheRim", {0, kReachPixels - 2}, {0, 0, 1}, false},
                      DragCase{"farUpRight", {600, 800}, {0.6f, 0, 0.8f}, true},
                      DragCase{"farLeft", {-900, 0}, {-1, 0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Joystick, TheKnobBackOnTheCentreGivesNoDirection) {
  Press({500, 800});
  Frame();
  MoveTo({560, 880});
  Frame();
  ASSERT_NE(stick->GetMoveDirection(), Vec3(0));
  MoveTo({500, 800});
  Frame();
  EXPECT_EQ(stick->GetMoveDirection(), Vec3(0));
  EXPECT_TRUE(stick->IsMoving());
}

TEST_F(Joystick, ReleaseCentresTheKnobStopsAndHides) {
  Press({500, 800});
  Frame();
  MoveTo({500, 1000});
  Frame();
  Release({500, 1000});
  Frame();
  EXPECT_EQ(knob->LocalPosition(), Vec3(0));
  EXPECT_EQ(stick->GetMoveDirection(), Vec3(0));
  EXPECT_FALSE(stick->IsMoving());
  EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(Joystick, ASecondFingerCannotTakeItButItsDragsStillSteer) {
  Press({500, 800}, 0);
  Frame();
  MoveTo({500, 900}, 0);
  Frame();
  const Vec3 baseAt = base->Position();

  Press({200, 300}, 1);
  Frame();
  ExpectNear(base->Position(), baseAt);  // the press is ignored

  MoveTo({600, 800}, 1);  // drags are not checked against the holding finger
  Frame();
  ExpectNear(stick->GetMoveDirection(), {1, 0, 0}, 1e-5f);

  Release({600, 800}, 1);
  Frame();
  EXPECT_TRUE(stick->IsMoving());  // nor is its release
  EXPECT_FLOAT_EQ(group->alpha, 1);
  ExpectNear(stick->GetMoveDirection(), {1, 0, 0}, 1e-5f);

  Release({500, 900}, 0);
  Frame();
  EXPECT_FALSE(stick->IsMoving());

  Press({200, 300}, 1);  // free again: the next finger takes it
  Frame();
  EXPECT_TRUE(stick->IsMoving());
  ExpectNear(base->Position(), InFront({200, 300}));
  Release({200, 300}, 1);
  Frame();
  EXPECT_FALSE(stick->IsMoving());
}

TEST_F(Joystick, ShowChangesOnlyTheAlphaAndAPressShowsItAgain) {
  stick->Show(true);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_FALSE(stick->IsMoving());

  Press({500, 800});
  Frame();
  stick->Show(false);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_TRUE(stick->IsMoving());
  Release({500, 800});
  Frame();

  stick->Show(false);
  Press({400, 700});
  Frame();
  EXPECT_FLOAT_EQ(group->alpha, 1);
}

}  // namespace
}  // namespace inputtest
