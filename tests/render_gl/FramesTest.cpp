// Frames drawn by the renderer and checked by their pixels: where things land on screen, in which colour,
// and that nothing is drawn where nothing is.
#include <algorithm>
#include <string>

#include "RenderFixture.h"
#include "engine/EngineModules.h"
#include "engine/data/BuildList.h"
#include "engine/data/SceneFile.h"
#include "engine/render/Camera.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/InterfaceRaycast.h"
#include "engine/ui/RectTransform.h"
#include "game/GameComponents.h"
#include "game/course/Fence.h"
#include "game/flow/EventsManager.h"

using namespace engine;

namespace {

std::unique_ptr<Engine> LoadScene(const std::string& path, int screenWidth, int screenHeight) {
  auto engine = CreateEngine();
  game::RegisterGameComponents(engine->GetRegistry());
  engine->SetStore(OpenMemoryStore());
  engine->GetScreen() = {screenWidth, screenHeight};
  engine->GetScenes().SetBuildList({SceneFileEntry(path)});
  engine->Step(1.0f / 60);
  return engine;
}

GameObject& Named(Engine& engine, const std::string& name) {
  for (Transform* t : engine.FindAll<Transform>())
    if (t->GetGameObject().Name() == name) return t->GetGameObject();
  throw std::runtime_error("no object named " + name);
}

// The element's rectangle on screen, in framebuffer pixels.
Rect PixelRect(Engine& engine, const std::string& name, float pixelsPerUnit) {
  auto corners = Named(engine, name).GetComponent<RectTransform>()->ScreenCorners();
  EXPECT_TRUE(corners.has_value()) << name;
  Vec2 lo(1e9f), hi(-1e9f);
  for (Vec2 c : *corners) lo = glm::min(lo, c * pixelsPerUnit), hi = glm::max(hi, c * pixelsPerUnit);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect Grown(Rect r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

bool In(const Rect& r, int x, int y) { return r.Contains({float(x) + 0.5f, float(y) + 0.5f}); }

// The bounding box of the pixels near `color`, in pixels.
Rect BoxOf(const FrameImage& image, Rgb color) {
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.At(x, y).Near(color, 3)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

const std::string kInterface = std::string(MOWBALL_TEST_FIXTURES) + "/interface.json";
const Rgb kBackground{26, 26, 26};
const Rgb kPanel = Rgb::Of({0.9f, 0.2f, 0.6f, 1});
const Rgb kBadge = Rgb::Of({1, 0.9f, 0.1f, 1});
const Rgb kFaded = Rgb::Of({0.15f, 0.25f, 0.55f, 1});  // half the panel's blue over the background

class Frames : public RenderFixture {};

TEST_F(Frames, InterfacePanelsTextAndNothingElse) {
  // The window sizes a phone-shaped window may have; the engine's screen is the 1080 x 1920 one.
  for (int width : {540, 1080}) {
    SCOPED_TRACE("framebuffer width " + std::to_string(width));
    auto engine = LoadScene(kInterface, 1080, 1920);
    const float k = float(width) / 1080;
    FrameImage image = Draw(*engine, width, width * 16 / 9);
    Rect panel = PixelRect(*engine, "Panel", k), title = PixelRect(*engine, "Title", k);
    Rect badge = PixelRect(*engine, "Badge", k), faded = PixelRect(*engine, "Faded", k);

    int strayOutside = 0, wrongPanel = 0, wrongBadge = 0, wrongFaded = 0, textInTitle = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        Rgb c = image.At(x, y);
        bool nearEdge = false;
        for (const Rect& r : {panel, badge, faded})
          nearEdge = nearEdge || (In(Grown(r, 1.5f), x, y) && !In(Grown(r, -1.5f), x, y));
        if (nearEdge) continue;
        if (In(badge, x, y)) wrongBadge += !c.Near(kBadge);  // sorted above the panel it overlaps
        else if (In(panel, x, y)) {
          if (In(title, x, y)) textInTitle += c.r > 240 && c.g > 200 && c.b > 220;
          else wrongPanel += !c.Near(kPanel);
        } else if (In(faded, x, y)) wrongFaded += !c.Near(kFaded);
        else strayOutside += !c.Near(kBackground);
      }
    EXPECT_EQ(strayOutside, 0);
    EXPECT_EQ(wrongPanel, 0) << "the panel outside its title shows only its colour";
    EXPECT_EQ(wrongBadge, 0);
    EXPECT_EQ(wrongFaded, 0) << "the canvas group's alpha blends the image with what lies below";
    EXPECT_GT(textInTitle, int(title.width * title.height * 0.03f)) << "the title's glyphs are drawn inside its rectangle";
  }
}

TEST_F(Frames, InterfaceLaysOutAlikeAtHalfAndFullSize) {
  auto engine = LoadScene(kInterface, 1080, 1920);
  FrameImage half = Draw(*engine, 540, 960), full = Draw(*engine, 1080, 1920);
  int differing = 0;
  for (int y = 0; y < half.height; ++y)
    for (int x = 0; x < half.width; ++x) {
      Rgb a = half.At(x, y), b[4] = {full.At(2 * x, 2 * y), full.At(2 * x + 1, 2 * y), full.At(2 * x, 2 * y + 1),
                                     full.At(2 * x + 1, 2 * y + 1)};
      Rgb mean{(b[0].r + b[1].r + b[2].r + b[3].r) / 4, (b[0].g + b[1].g + b[2].g + b[3].g) / 4,
               (b[0].b + b[1].b + b[2].b + b[3].b) / 4};
      differing += !a.Near(mean, 48);
    }
  EXPECT_LT(differing, half.width * half.height / 500) << "only glyph edges may differ";
}

TEST_F(Frames, ScaledInterfaceIsDrawnWherePointerHitsFindIt) {
  // Screens of other shapes: the scaler matches the height, so the panel keeps its share of it.
  struct Case {
    int screenWidth, screenHeight;
  };
  for (Case c : {Case{1920, 1080}, Case{1500, 1500}, Case{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
    auto engine = LoadScene(kInterface, c.screenWidth, c.screenHeight);
    const float k = 0.5f;  // framebuffer pixels per screen unit
    FrameImage image = Draw(*engine, c.screenWidth / 2, c.screenHeight / 2);
    Rect drawn = BoxOf(image, kPanel);
    const float scale = float(c.screenHeight) / 1920;
    EXPECT_NEAR(drawn.width, 600 * scale * k, 2);
    EXPECT_NEAR(drawn.height, 400 * scale * k, 2);  // the badge covers the panel's lower middle, not its corners
    GameObject* panel = &Named(*engine, "Panel");
    Vec2 insideCorner = (drawn.Min() + Vec2(4)) / k, leftOfIt = (Vec2(drawn.x - 4, drawn.y + 4)) / k;
    EXPECT_EQ(RaycastInterface(*engine, insideCorner), panel) << "a press on the drawn panel hits it";
    EXPECT_NE(RaycastInterface(*engine, leftOfIt), panel) << "a press beside the drawn panel misses it";
  }
}

TEST_F(Frames, LinesMeshesShadowsAndCameraCanvasesLandWhereTheCameraProjects) {
  auto engine = LoadScene(std::string(MOWBALL_TEST_FIXTURES) + "/scene3d.json", 1080, 1920);
  const float k = 0.5f;
  FrameImage image = Draw(*engine, 540, 960);
  Camera& camera = *Camera::Main(*engine);
  auto pixel = [&](Vec3 world) {
    Vec3 s = camera.WorldToScreenPoint(world) * k;
    EXPECT_TRUE(image.Inside(int(s.x), int(s.y)));
    return image.Inside(int(s.x), int(s.y)) ? image.At(int(s.x), int(s.y)) : Rgb{};
  };
  Rgb start = pixel({-2.8f, 2, 10}), middle = pixel({0, 2, 10}), end = pixel({2.8f, 2, 10});
  EXPECT_TRUE(start.r > 200 && start.b < 40) << start.r << " " << start.b;
  EXPECT_TRUE(end.b > 200 && end.r < 40) << end.r << " " << end.b;
  EXPECT_TRUE(middle.r > 90 && middle.b > 90) << middle.r << " " << middle.b;
  // Width shades from 0.6 to 0.2: the start is drawn 0.25 above the line, the end is not.
  EXPECT_FALSE(pixel({-2.8f, 2.25f, 10}).Near({0, 0, 0}, 10));
  EXPECT_TRUE(pixel({2.8f, 2.25f, 10}).Near({0, 0, 0}, 10));

  Rgb sphere = pixel({1, -1, 8}), wall = pixel({-1.5f, -1, 12});
  EXPECT_TRUE(sphere.r > 150 && sphere.g > 150 && sphere.b > 150) << "the white sphere is in front of the green wall";
  EXPECT_TRUE(wall.g > 100 && wall.r < 60 && wall.b < 60);
  EXPECT_TRUE(pixel({-3, -1, 12}).Near({0, 0, 0}, 2)) << "beside the wall the clear colour shows";

  // A camera-space canvas is drawn in the scene where its camera projects it.
  Rect marker = PixelRect(*engine, "Marker", k);
  EXPECT_NEAR(marker.width, 100, 1);
  EXPECT_TRUE(image.At(int(marker.Center().x), int(marker.Center().y)).Near({255, 0, 255}, 2));
  EXPECT_TRUE(image.At(int(marker.x) - 3, int(marker.Center().y)).Near({0, 0, 0}, 2));

  // The moving body casts a soft shadow on the floor under it; the fixed sphere casts none.
  Rgb underBody = pixel({-1.2f, -2.5f, 7}), openFloor = pixel({0.3f, -2.5f, 7}), underSphere = pixel({1, -2.5f, 8.3f});
  EXPECT_LT(underBody.g, openFloor.g * 0.85f) << underBody.g << " vs " << openFloor.g;
  EXPECT_TRUE(underSphere.Near(openFloor, 3));

  // When the body moves, its shadow goes with it.
  Named(*engine, "Body").GetTransform().SetPosition({-1.2f, -1.5f, 10});
  image = Draw(*engine, 540, 960);
  EXPECT_TRUE(pixel({-1.2f, -2.5f, 7}).Near(pixel({0.3f, -2.5f, 7}), 3)) << "no shadow left where it was";
  EXPECT_LT(pixel({-1.2f, -2.5f, 10}).g, pixel({0.3f, -2.5f, 10}).g * 0.85f);
}

class Course : public RenderFixture {
 protected:
  void SetUp() override {
    game::EventsManager::ClearAllEvents();
    game::Fence::ResetDecreaseWaitTime();
  }
  void TearDown() override { game::EventsManager::ClearAllEvents(); }
};

TEST_F(Course, BallAimGuideAndFenceCounterShowWhereTheCameraPutsThem) {
  auto engine = CreateEngine();
  game::RegisterGameComponents(engine->GetRegistry());
  engine->SetStore(OpenMemoryStore());
  // Hold the pointer down after the level has started, dragging a little: the aimed ball shows its guide.
  engine->SetInputSource(std::make_unique<ScriptedInput>(
      ScriptedInput::Parse("0.5 move 540 700\n1.6 press 540 700\n1.65 move 560 700\n", "aim")));
  engine->GetScenes().SetBuildList(LoadBuildList(std::string(MOWBALL_SOURCE_DIR) + "/assets/build.json"));
  for (int i = 0; i < 110; ++i) engine->Step(1.0f / 60);
  const float k = 0.5f;
  FrameImage image = Draw(*engine, 540, 960);
  Camera& camera = *Camera::Main(*engine);
  auto pixelAt = [&](Vec3 world) {
    Vec3 s = camera.WorldToScreenPoint(world) * k;
    EXPECT_TRUE(image.Inside(int(s.x), int(s.y)));
    return image.Inside(int(s.x), int(s.y)) ? image.At(int(s.x), int(s.y)) : Rgb{};
  };

  // Below the heads-up display, left of the walls, the field beyond the course shows; at the bottom of
  // the screen the grass reaches back behind the starting ball.
  const Rgb beyond = image.At(3, image.height - 130);
  EXPECT_TRUE(beyond.g > beyond.r + 40 && beyond.g > beyond.b + 40) << "the field beyond the course, not the sky";
  const Rgb bottom = image.At(3, 3);
  EXPECT_TRUE(bottom.g > bottom.r + 40 && bottom.g > bottom.b + 40) << "ground, not sky, at the bottom of the screen";
  GameObject& ball = Named(*engine, "Ball");
  Rgb ballPixel = pixelAt(ball.GetTransform().Position() + Vec3(0, 0.2f, 0));
  EXPECT_TRUE(ballPixel.r > 180 && ballPixel.g > 180 && ballPixel.b > 170) << "the white ball";
  Rgb grass = pixelAt(ball.GetTransform().Position() + Vec3(3, -0.5f, 0));
  EXPECT_TRUE(grass.g > grass.r + 40 && grass.g > grass.b + 40) << "green ground beside it";

  Transform& guide = *ball.GetTransform().GetChild(1)->GetChild(2);
  for (float along : {0.15f, 0.3f, 0.45f}) {
    Rgb c = pixelAt(guide.TransformPoint({0, along, 0}));
    EXPECT_TRUE(c.r > 190 && c.g > 190 && c.b > 180) << "the aim guide along the aim, at " << along;
  }
  // The guide is a picture: beside its arrow's shaft the quad is see-through and the ground shows.
  Rgb besideShaft = pixelAt(guide.TransformPoint({0.38f, 0, 0}));
  EXPECT_TRUE(besideShaft.g > besideShaft.r + 40) << besideShaft.r << " " << besideShaft.g << " " << besideShaft.b;

  GameObject& counter = Named(*engine, "Hits");
  Rect text = PixelRect(*engine, "Hits", k);
  ASSERT_EQ(&counter.GetTransform().Root(), &Named(*engine, "Fence 1").GetTransform());
  auto white = [](Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; };
  EXPECT_GT(image.Count(text, white), 20) << "the counter's digit is drawn inside its rectangle";
  Rect ring = Grown(text, 6);
  int around = image.Count(ring, white) - image.Count(text, white);
  EXPECT_EQ(around, 0) << "and nothing of it outside";
}

// The notice: a yellow bar along the bottom, inset from the edges, its dark text wrapped to the
// framebuffer's width (a narrow one needs more lines, so a taller bar); cleared, nothing of it stays.
TEST_F(Frames, TheNoticeIsABarAlongTheBottomWithItsTextWrappedInside) {
  const Rgb kNotice{255, 224, 138};
  auto engine = LoadScene(kInterface, 1080, 1920);
  auto noticePixels = [&](const FrameImage& image) {
    return image.Count({0, 0, float(image.width), float(image.height)}, [&](Rgb c) { return c.Near(kNotice, 3); });
  };
  const int height = 700;  // one notice unit per pixel
  const std::string text =
      "Progress could not be saved (database or disk is full): the game keeps it and saves it as soon as the disk takes it.";
  float lastBarHeight = 1e9f;
  for (int width : {400, 1200}) {
    SCOPED_TRACE("framebuffer width " + std::to_string(width));
    renderer->SetNotice(text);
    FrameImage image = Draw(*engine, width, height);
    renderer->SetNotice("");
    const Rect bar = BoxOf(image, kNotice);
    EXPECT_NEAR(bar.x, 8, 1);
    EXPECT_NEAR(bar.y, 8, 1);
    EXPECT_NEAR(bar.x + bar.width, float(width) - 8, 1);
    EXPECT_LT(bar.height, lastBarHeight) << "a wider framebuffer wraps the text into fewer lines";
    lastBarHeight = bar.height;
    auto dark = [](Rgb c) { return c.r < 90 && c.g < 90 && c.b < 90; };
    EXPECT_GT(image.Count({bar.x + 12, bar.y + 10, bar.width - 24, bar.height - 20}, dark), 200) << "its text";
    for (float x : {bar.x, bar.x + bar.width - 11})
      EXPECT_EQ(image.Count({x, bar.y, 11, bar.height}, dark), 0) << "inside the bar's padding, at x " << x;
    EXPECT_EQ(noticePixels(Draw(*engine, width, height)), 0) << "a cleared notice draws nothing";
  }
}

}  // namespace

namespace {

// The bounding box of the pixels inside `within` that pass `test`, in pixels.
template <class Test>
Rect BoxWhere(const FrameImage& image, const Rect& within, Test test) {
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = std::max(0, int(within.y)); y < std::min(image.height, int(within.y + within.height)); ++y)
    for (int x = std::max(0, int(within.x)); x < std::min(image.width, int(within.x + within.width)); ++x)
      if (test(image.At(x, y))) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

}  // namespace

// A 20:9 phone, at two densities: the shop is drawn whole inside the screen with its margins, the money
// of 1234.50 is drawn clear of the clone icon, and a press on the drawn clones button lands on it.
TEST_F(Course, TallScreensShowTheShopWholeAndTheMoneyClearOfTheCloneIcon) {
  auto engine = CreateEngine();
  game::RegisterGameComponents(engine->GetRegistry());
  engine->SetStore(OpenMemoryStore());
  engine->GetStore().SetFloat("playerMoney", 1234.5f);
  engine->GetStore().SetInt("tutorial", 1);
  engine->GetScreen() = {1080, 2400};  // the engine's screen of a 1080 x 2400 and of a 1440 x 3200 phone
  engine->GetScenes().SetBuildList({SceneFileEntry(std::string(MOWBALL_SOURCE_DIR) + "/assets/scenes/course1.json")});
  for (int i = 0; i < 40; ++i) engine->Step(1.0f / 60);  // the shop has popped in

  for (int width : {1080, 1440}) {
    SCOPED_TRACE("framebuffer " + std::to_string(width) + " wide");
    const float k = float(width) / 1080;
    FrameImage image = Draw(*engine, width, width * 2400 / 1080);

    const Rect panel = PixelRect(*engine, "Upgrade Panel", k);
    const Rect drawnPanel = BoxWhere(image, panel, [](Rgb c) { return c.r < 45 && c.g < 55 && c.b > c.r + 15; });
    EXPECT_NEAR(drawnPanel.x, 80 * k, 3) << "the panel's left margin";
    EXPECT_NEAR(drawnPanel.width, 920 * k, 3) << "the whole panel is drawn";

    const Rect icon = PixelRect(*engine, "Clone Icon", k);
    const Rect drawnIcon = BoxOf(image, Rgb::Of({0.55f, 0.8f, 1, 1}));
    EXPECT_NEAR(drawnIcon.x, icon.x, 2);
    EXPECT_NEAR(drawnIcon.width, 84 * k, 2);
    auto white = [](Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; };
    const Rect money = PixelRect(*engine, "Money Text", k);
    const Rect glyphs = BoxWhere(image, Rect{money.x, money.y, icon.x + icon.width - money.x, money.height}, white);
    EXPECT_GT(image.Count(money, white), 200) << "the money is drawn";
    EXPECT_LT(glyphs.x + glyphs.width, icon.x - 10 * k) << "the money's last digit stops short of the clone icon";

    const Rect button = PixelRect(*engine, "Clones Button", k);
    const Vec2 middle(button.x + button.width / 2, button.y + button.height / 2);
    EXPECT_TRUE(image.At(int(middle.x), int(middle.y + 30 * k)).Near(Rgb::Of({0.25f, 0.72f, 0.32f, 1}), 3));
    EXPECT_EQ(RaycastInterface(*engine, middle / k), &Named(*engine, "Clones Button"));
  }
}

// The views a player meets on the first course: the final fence's burst, the win panel and the game-over
// panel. Below the middle of the screen the ground shows everywhere: the field around the course fills
// what the course itself leaves open.
TEST_F(Course, TheFirstCoursesViewsShowGroundAndNoSkyInTheLowerHalf) {
  struct View {
    const char* what;
    const char* input;  // a scripted play: a fixture of the end-to-end tests, or the script itself
    int frames;
    const char* shown;  // an object the view shows
  };
  const std::string twoLaunches = std::string(MOWBALL_SOURCE_DIR) + "/tests/e2e/fixtures/two_launches.txt";
  const View views[] = {
      {"final fence", twoLaunches.c_str(), 540, "Lava Drop"},
      {"win panel", twoLaunches.c_str(), 700, "Win Level Panel"},
      // Three launches that wake no cloner ball, each turned far to the left (a ball handed the aim
      // points up the lane again, so each launch needs its own drag).
      {"game over", "1.6 press 540 700\n1.65 move 240 700\n1.7 release 240 700\n6.0 press 540 700\n6.05 move 240 700\n"
                    "6.1 release 240 700\n10.0 press 540 700\n10.05 move 240 700\n10.1 release 240 700\n", 700, "Game Over Panel"},
  };
  for (const View& v : views) {
    SCOPED_TRACE(v.what);
    game::EventsManager::ClearAllEvents();
    game::Fence::ResetDecreaseWaitTime();
    auto engine = CreateEngine();
    game::RegisterGameComponents(engine->GetRegistry());
    engine->SetStore(OpenMemoryStore());
    const std::string input(v.input);
    engine->SetInputSource(std::make_unique<ScriptedInput>(input == twoLaunches ? ScriptedInput::LoadFile(input)
                                                                                : ScriptedInput::Parse(input, v.what)));
    engine->GetScenes().SetBuildList(LoadBuildList(std::string(MOWBALL_SOURCE_DIR) + "/assets/build.json"));
    for (int i = 0; i < v.frames; ++i) engine->Step(1.0f / 60);
    ASSERT_EQ(engine->GetScenes().ActiveScene().BuildIndex(), 1);
    ASSERT_TRUE(Named(*engine, v.shown).ActiveInHierarchy());
    FrameImage image = Draw(*engine, 540, 960);
    const Rgb sky = Rgb::Of(Camera::Main(*engine)->backgroundColor);
    const int skyPixels = image.Count(Rect{0, 0, float(image.width), float(image.height / 2)}, [&](Rgb c) { return c.Near(sky, 2); });
    EXPECT_EQ(skyPixels, 0);
  }
}
