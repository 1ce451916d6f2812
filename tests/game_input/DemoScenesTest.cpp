// The demo scenes as shipped: they pass the build check, and played headless with the scripted drags
// of fixtures/ the joystick rolls the ball around its yard and the launcher kicks it down the field,
// with the camera keeping the ball in view. A check of misplaced widgets names every problem.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/EngineModules.h"
#include "engine/core/Log.h"
#include "engine/data/BuildList.h"
#include "engine/data/SceneFile.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/CanvasGroup.h"
#include "game/GameComponents.h"
#include "game/input/JoystickVelmar.h"
#include "support/GameTest.h"

namespace {

using namespace engine;

// A path fixed when the tests are compiled, so scenes and fixtures are found whatever directory
// the tests run from.
const std::string kSource = MOWBALL_SOURCE_DIR;

// Call Load first: it creates the engine that RunTo and the other helpers use. Load steps no frame
// itself, so the tests call RunTo before they look anything up in the scene.
class DemoScene : public gametest::GameTest {
 protected:
  LogCapture log;

  // The pointer script is attached before any frame is stepped, so its frame numbers and those
  // given to RunTo share one count. The build list holds just the scene under test.
  void Load(const std::string& scene, const std::string& input) {
    gametest::ScriptInput(StartEngine(), ScriptedInput::LoadFile(kSource + "/tests/game_input/fixtures/" + input));
    engine->GetScenes().SetBuildList({SceneFileEntry(kSource + "/assets/scenes/demos/" + scene)});
  }
  /// Runs until `frame` frames have run at 60 per second.
  void RunTo(long frame) {
    while (engine->GetTime().FrameCount() < frame) engine->Step(1.0f / 60);
  }
  Transform& Ball() const { return engine->FindWithTag("Ball")->GetTransform(); }
  Camera& MainCamera() const { return *Camera::Main(*engine); }
  bool OnScreen(Vec3 world) const {
    // x and y are pixels and z is the depth in front of the camera. Without the depth test, a
    // point behind the camera could still project inside the screen's bounds and pass.
    Vec3 s = MainCamera().WorldToScreenPoint(world);
    const Screen& screen = engine->GetScreen();
    return s.z > 0 && s.x >= 0 && s.x <= float(screen.width) && s.y >= 0 && s.y <= float(screen.height);
  }
  int LinesWith(const std::string& part) const {
    int n = 0;
    // Each comparison adds 0 or 1, so a line counts once even if it holds the text twice.
    for (const std::string& l : log.Lines()) n += l.find(part) != std::string::npos;
    return n;
  }
};

TEST(DemoBuild, TheDemoScenesCheckClean) {
  auto engine = gametest::CreateGameEngine();
  std::ostringstream out;
  EXPECT_EQ(CheckBuild(*engine, kSource + "/assets/demos.json", out), 0) << out.str();
  // The count matters as well as the result: a build list that had lost its scenes could pass with
  // nothing to check.
  EXPECT_NE(out.str().find("checked 2 scenes"), std::string::npos) << out.str();
}

TEST(DemoBuild, MisplacedWidgetsAreNamedByTheCheck) {
  auto engine = gametest::CreateGameEngine();
  std::string text;
  // All errors are joined into one text, so the expectations below depend neither on their order
  // nor on there being no others.
  for (const SceneLoadError& e : CheckSceneFile(*engine, kSource + "/tests/game_input/fixtures/misplaced_widgets.json"))
    text += e.ToString() + "\n";
  for (const char* want : {
           "Canvas/Stick: JoystickVelmar: needs a RectTransform on its own object",
           "Canvas/Stick: JoystickVelmar: the knob (pad) must be a child of the base (joystick)",
           "the scene has no EventSystem",
           "the scene has no object tagged MainCamera",
           "Ball: DragPower3D: needs a Rigidbody",
           "Ball: DragPower3D: needs a collider",
           "Ball: DragPower3D: needs a LineRenderer",
           "Ball: DragPower3D: maxDistance must be above 0",
           "Ball: DragPower3D: groundLayers is empty",
       })
    EXPECT_NE(text.find(want), std::string::npos) << "missing: " << want << "\ngot:\n" << text;
}

TEST_F(DemoScene, TheJoystickRollsTheBallUpTheScreenThenRightAndItStaysInTheYard) {
  Load("joystick.json", "joystick_drag.txt");
  RunTo(2);
  for (float x : {-6.5f, 6.5f})
    for (float z : {-9.5f, 9.5f}) EXPECT_TRUE(OnScreen({x, 0, z})) << "yard corner " << x << ", " << z << " out of view";

  // Frame numbers are absolute: coming from frame 2, this steps 75 more frames.
  RunTo(77);  // the stick has been pushed up since frame 33
  const game::JoystickVelmar* stick = game::JoystickVelmar::Instance.Get();
  ASSERT_NE(stick, nullptr);
  EXPECT_TRUE(stick->IsMoving());
  EXPECT_FLOAT_EQ(stick->canvasJoystick->alpha, 1);
  EXPECT_GT(Ball().Position().z, 1);
  // Straight up on the stick is world +z, so x should hardly change before the turn.
  EXPECT_NEAR(Ball().Position().x, 0, 0.05);

  // The 492 frames after the release, about 8 seconds, give the ball time to roll out.
  RunTo(600);  // pushed right from frame 78, released at frame 108
  EXPECT_FALSE(stick->IsMoving());
  EXPECT_FLOAT_EQ(stick->canvasJoystick->alpha, 0);
  const Vec3 end = Ball().Position();
  EXPECT_GT(end.x, 1);
  EXPECT_GT(end.z, 2);
  EXPECT_LT(std::abs(end.x), 6.6f);
  EXPECT_LT(std::abs(end.z), 9.6f);
  EXPECT_NEAR(end.y, 0.5f, 0.05f);
  // Exactly one start and one stop: the ball must not halt at the turn from up to right, nor creep
  // off again after resting.
  EXPECT_EQ(LinesWith("Ball: starts moving"), 1);
  EXPECT_EQ(LinesWith("Ball: comes to rest"), 1);
}

TEST_F(DemoScene, ThePullBackLauncherKicksTheBallDownTheFieldWithTheCameraBehindIt) {
  Load("drag_power.json", "drag_power_pull.txt");
  RunTo(2);
  EXPECT_TRUE(OnScreen(Ball().Position()));

  RunTo(59);  // pulled back since frame 33, not yet released
  const LineRenderer* line = engine->FindWithTag("Ball")->GetComponent<LineRenderer>();
  EXPECT_TRUE(line->Enabled());
  EXPECT_LT(line->GetPosition(1).z, -2);  // pulled back toward the camera
  // Pulling only aims, so the ball must still be at its starting point until the release.
  EXPECT_NEAR(Length(Ball().Position() - Vec3(0, 0.5f, 0)), 0, 0.01);

  RunTo(600);
  EXPECT_FALSE(line->Enabled());
  const Vec3 end = Ball().Position();
  EXPECT_GT(end.z, 5);
  EXPECT_NEAR(end.x, 0, 0.05);
  EXPECT_LT(end.z, 59.5f);
  EXPECT_NEAR(end.y, 0.5f, 0.05f);
  EXPECT_LT(Length(engine->FindWithTag("Ball")->GetComponent<Rigidbody>()->Velocity()), 0.05f);
  const Vec3 cameraAt = MainCamera().GetTransform().Position();
  // The camera keeps a fixed offset from the ball: with the ball at (0, 0.5, 20) it would be at
  // (0, 7.5, 5).
  EXPECT_NEAR(Length(cameraAt - (end + Vec3(0, 7, -15))), 0, 1e-3);
  EXPECT_TRUE(OnScreen(end));
  // Frame 60 directly follows the last held frame checked above, so the kick must act in the
  // release frame itself.
  EXPECT_EQ(LinesWith("Ball: starts moving at frame 60"), 1);
  EXPECT_EQ(LinesWith("Ball: comes to rest"), 1);
}

}  // namespace
