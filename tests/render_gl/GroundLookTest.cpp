// The look of every course of the build as a player first sees it: the grass a ball has mown differs from the grass
// beside it (and not before the launch), and no course's start view shows sky at the bottom of the
// screen, in portrait, on a tall phone or in landscape.
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/EngineModules.h"
#include "engine/data/BuildList.h"
#include "engine/input/Input.h"
#include "engine/render/Atmosphere.h"
#include "engine/render/Camera.h"
#include "engine/render/GroundMask.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/course/Fence.h"
#include "game/flow/EventsManager.h"

using namespace engine;

namespace {

const std::string kAssets = std::string(MOWBALL_SOURCE_DIR) + "/assets";

class GroundLook : public RenderFixture {
 protected:
  void SetUp() override {
    game::EventsManager::ClearAllEvents();
    game::Fence::ResetDecreaseWaitTime();
  }
  void TearDown() override { game::EventsManager::ClearAllEvents(); }

  static std::unique_ptr<Engine> Course(const BuildEntry& scene, int width, int height, const std::string& input = "") {
    auto engine = CreateEngine();
    game::RegisterGameComponents(engine->GetRegistry());
    engine->SetStore(OpenMemoryStore());
    engine->GetScreen() = {width, height};
    if (!input.empty()) engine->SetInputSource(std::make_unique<ScriptedInput>(ScriptedInput::Parse(input, "test input")));
    engine->GetScenes().SetBuildList({scene});
    engine->Step(1.0f / 60);
    return engine;
  }
};

// The mean colour of the frame over a rectangle of the ground (x0..x1 across, z0..z1 along, at height 0).
Rgb MeanOver(const FrameImage& image, const Camera& camera, float scale, float x0, float x1, float z0, float z1) {
  long r = 0, g = 0, b = 0, n = 0;
  for (float z = z0; z <= z1; z += 0.1f)
    for (float x = x0; x <= x1; x += 0.1f) {
      Vec3 s = camera.WorldToScreenPoint({x, 0, z}) * scale;
      if (!image.Inside(int(s.x), int(s.y))) continue;
      Rgb c = image.At(int(s.x), int(s.y));
      r += c.r, g += c.g, b += c.b, ++n;
    }
  EXPECT_GT(n, 50) << "the rectangle is on screen";
  return n ? Rgb{int(r / n), int(g / n), int(b / n)} : Rgb{};
}

// The courses of the build, without the boot scene.
std::vector<BuildEntry> BuildCourses() {
  std::vector<BuildEntry> courses;
  for (const BuildEntry& entry : LoadBuildList(kAssets + "/build.json"))
    if (entry.name.find("course") != std::string::npos) courses.push_back(entry);
  return courses;
}

}  // namespace

TEST_F(GroundLook, TheBallsPathIsMownAfterTheLaunchAndNotBefore) {
  const std::vector<BuildEntry> courses = BuildCourses();
  EXPECT_EQ(courses.size(), 15u);
  for (const BuildEntry& entry : courses) {
    SCOPED_TRACE(entry.name);
    game::EventsManager::ClearAllEvents();
    game::Fence::ResetDecreaseWaitTime();
    // A launch up the first lane at 1.7 s, nearly straight: every course starts its ball at the origin facing +Z.
    auto engine = Course(entry, 1080, 1920, "0 move 540 700\n1.6 press 540 700\n1.65 move 542 700\n1.7 release 542 700\n");
    ASSERT_EQ(engine->FindAll<GroundMask>().size(), 1u) << "the course has a lawn";
    GroundMask* mask = engine->FindAll<GroundMask>().front();
    auto pathAndBeside = [&] {
      FrameImage image = Draw(*engine, 540, 960);
      const Camera& camera = *Camera::Main(*engine);
      // The strip the ball rolls over from z 1.5 to 3, and a strip as wide 3 m beside it.
      return std::pair{MeanOver(image, camera, 0.5f, -0.4f, 0.4f, 1.5f, 3), MeanOver(image, camera, 0.5f, 2.6f, 3.4f, 1.5f, 3)};
    };
    for (int i = 0; i < 90; ++i) engine->Step(1.0f / 60);
    EXPECT_EQ(mask->PaintedCells(), 0) << "nothing is mown before the launch";
    auto [pathBefore, besideBefore] = pathAndBeside();
    // Long grass is a pattern: strips of it differ a little, and far less than mown from long.
    EXPECT_TRUE(pathBefore.Near(besideBefore, 12)) << "before: path " << pathBefore.r << " " << pathBefore.g << " " << pathBefore.b
                                                  << ", beside " << besideBefore.r << " " << besideBefore.g << " " << besideBefore.b;

    for (int i = 0; i < 30; ++i) engine->Step(1.0f / 60);
    EXPECT_GT(mask->PaintedCells(), 100);
    auto [pathAfter, besideAfter] = pathAndBeside();
    EXPECT_GT(pathAfter.g, besideAfter.g + 30) << "the mown path is lighter: " << pathAfter.g << " against " << besideAfter.g;
    EXPECT_TRUE(besideAfter.Near(besideBefore, 4)) << "and the grass beside it is as it was";
  }
}

TEST_F(GroundLook, NoCourseShowsSkyInTheBottomFifthOfItsStartView) {
  const Rgb magenta{255, 0, 255};
  struct Size {
    int width, height;
  } sizes[] = {{540, 960}, {540, 1200}, {960, 540}};
  const std::vector<BuildEntry> courses = BuildCourses();
  for (const BuildEntry& entry : courses) {
    const std::string& file = entry.name;
    for (Size size : sizes) {
      game::EventsManager::ClearAllEvents();
      game::Fence::ResetDecreaseWaitTime();
      auto engine = Course(entry, size.width, size.height);
      for (int i = 0; i < 30; ++i) engine->Step(1.0f / 60);
      // Whatever the sky's colours, paint it magenta: nothing else on a course is.
      Camera::Main(*engine)->backgroundColor = {1, 0, 1, 1};
      for (Atmosphere* a : engine->FindAll<Atmosphere>()) a->skyColor = a->horizonColor = {1, 0, 1, 1}, a->fogStart = a->fogEnd = 1e6f;
      FrameImage image = Draw(*engine, size.width, size.height);
      const int sky = image.Count({0, 0, float(size.width), float(size.height) / 5}, [&](Rgb c) { return c.Near(magenta, 24); });
      EXPECT_EQ(sky, 0) << file << " at " << size.width << "x" << size.height;
    }
  }
  EXPECT_EQ(courses.size(), 15u);
}
