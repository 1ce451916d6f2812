// The course's interface on the screens phones and windows have: portrait from 16:9 to 21:9 and
// landscape. Every element stays on the screen, the heads-up display's money and clone counter keep
// apart, and a press on a shop button's middle lands on that button.
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineModules.h"
#include "engine/data/BuildList.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/InterfaceRaycast.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "game/GameComponents.h"
#include "game/course/Fence.h"
#include "game/flow/EventsManager.h"
#include "game/ui/UIManager.h"
#include "support/GameTest.h"

using namespace engine;

namespace {

// Returns the first match when several objects share the name. A missing name throws instead of
// giving null, so callers use the reference unchecked.
GameObject& Named(Engine& engine, const std::string& name) {
  for (Transform* t : engine.FindAll<Transform>(true))
    if (t->GetGameObject().Name() == name) return t->GetGameObject();
  throw std::runtime_error("no object named " + name);
}

// Takes the smallest and largest coordinates over the corners, so a rotated element gives its
// enclosing upright box. The object must have a RectTransform, since the component pointer is used
// unchecked.
Rect ScreenRect(const GameObject& o) {
  auto corners = o.GetComponent<RectTransform>()->ScreenCorners();
  if (!corners) throw std::runtime_error(o.Name() + " is not laid out on the screen");
  // The bounds start inside out, so the first corner replaces both.
  Vec2 lo(1e9f), hi(-1e9f);
  for (Vec2 c : *corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The comparisons are strict, so boxes that only share an edge do not overlap: with a spanning 0
// to 100 and b starting at 100, 100 < 100 is false.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class InterfaceScreens : public gametest::GameTest, public ::testing::WithParamInterface<engine::Screen> {};

}  // namespace

TEST_P(InterfaceScreens, EveryElementStaysOnTheScreenAndTheShopButtonsTakeTheirPresses) {
  const engine::Screen s = GetParam();
  auto engine = gametest::CreateGameEngine();
  engine->GetStore().SetFloat("playerMoney", 1234.5f);  // the shop opens at the start
  engine->GetScreen() = s;
  engine->GetScenes().SetBuildList({SceneFileEntry(std::string(MOWBALL_SOURCE_DIR) + "/assets/scenes/course1.json")});
  // 40 frames at 1/60 s give about 0.67 s of game time.
  engine->RunFrames(40, 1.0f / 60);  // the shop has popped in

  for (const char* name : {"Income Button", "Clones Button"}) {
    GameObject& button = Named(*engine, name);
    const Rect r = ScreenRect(button);
    // Compares addresses, so the press must resolve to the button object itself; a hit on any
    // other object fails.
    EXPECT_EQ(RaycastInterface(*engine, {r.x + r.width / 2, r.y + r.height / 2}), &button) << name;
  }

  // Every panel shown at once, at full size: each element lies inside the screen.
  GameObject& root = Named(*engine, "Interface");
  // Comes after the press check because panels shown together could cover the shop buttons. No
  // frame runs after this loop, so no per-frame update can hide or rescale a panel before it is
  // measured.
  for (Transform* panel : root.GetTransform().Children()) {
    panel->GetGameObject().SetActive(true);
    panel->SetLocalScale(Vec3(1));
  }
  const Rect screen{0, 0, float(s.width), float(s.height)};
  int checked = 0;
  for (RectTransform* element : engine->FindAll<RectTransform>()) {
    // The search covers the whole engine; only elements under the Interface root count.
    if (&element->GetTransform().Root() != &root.GetTransform()) continue;
    const Rect r = ScreenRect(element->GetGameObject());
    ++checked;
    // Half a pixel of slack absorbs rounding: on a 1080 wide screen a right edge at 1080.4 passes
    // and 1080.6 fails.
    EXPECT_GE(r.x, screen.x - 0.5f) << element->GetGameObject().Name();
    EXPECT_GE(r.y, screen.y - 0.5f) << element->GetGameObject().Name();
    EXPECT_LE(r.x + r.width, screen.width + 0.5f) << element->GetGameObject().Name();
    EXPECT_LE(r.y + r.height, screen.height + 0.5f) << element->GetGameObject().Name();
  }
  // Keeps the loop from passing with little or nothing to measure.
  EXPECT_GT(checked, 30);
  const Rect money = ScreenRect(Named(*engine, "Money Text")), icon = ScreenRect(Named(*engine, "Clone Icon"));
  EXPECT_FALSE(Overlap(money, icon)) << "the money runs under the clone icon";
  EXPECT_FALSE(Overlap(icon, ScreenRect(Named(*engine, "Clone Counter"))));
}

// The size becomes the test name's suffix, such as 1080x1920, so each size may be listed only
// once.
INSTANTIATE_TEST_SUITE_P(Shapes, InterfaceScreens,
                         ::testing::Values(engine::Screen{1080, 1920}, engine::Screen{1080, 2160}, engine::Screen{1080, 2340}, engine::Screen{1080, 2400},
                                           engine::Screen{1080, 2520}, engine::Screen{1920, 1080}, engine::Screen{2520, 1080}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });
