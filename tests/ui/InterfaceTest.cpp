// The interface model driven through real frames: layout and hit testing on the three kinds of canvas,
// selection rules in the frame order the game reads them, and pointer routing by pointer id.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonClickListener.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceRaycast.h"
#include "engine/ui/InterfaceSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Reads the selection in its per-frame step, as the game's components do.
class SelectionReader : public Behaviour {
 public:
  std::vector<std::string> seen;
  void OnEveryFrame() override {
    GameObject* s = EventSystem::Current(GetEngine())->CurrentSelectedGameObject();
    seen.push_back(s ? s->Name() : "-");
  }
};

// Counts clicks delivered through a button binding and remembers the frame phase they came in.
class ClickCounter : public Behaviour {
 public:
  int clicks = 0;
  Engine::Phase phase = Engine::Phase::Idle;
  void Hit() {
    ++clicks;
    phase = GetEngine().CurrentPhase();
  }
};

// Logs every pointer notification it receives.
class Pad : public Behaviour, public PointerHandler {
 public:
  std::vector<std::string>* log = nullptr;
  void Note(const char* what, const PointerEvent& e) {
    log->push_back(GetGameObject().Name() + "." + what + "#" + std::to_string(e.pointerId) + "@" +
                   std::to_string(int(e.position.x)) + "," + std::to_string(int(e.position.y)));
  }
  void OnPointerPress(const PointerEvent& e) override { Note("press", e); }
  void OnPointerDrag(const PointerEvent& e) override { Note("drag", e); }
  void OnPointerRelease(const PointerEvent& e) override { Note("release", e); }
  void OnPointerClick(const PointerEvent& e) override { Note("click", e); }
};

InputEvent Ev(InputEvent::Kind kind, Vec2 at, int id = 0) { return InputEvent{kind, id, at, KeyCode::None}; }

class InterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine->GetRegistry().Add<ClickCounter>("ClickCounter").Operation("Hit", &ClickCounter::Hit);
    auto source = std::make_unique<ScriptedInput>();
    script = source.get();
    engine->SetInputSource(std::move(source));
    engine->CreateObject("EventSystem").AddComponent<EventSystem>();
    canvas = &NewCanvas("Canvas", RenderMode::ScreenSpaceOverlay);
  }

  Canvas& NewCanvas(const std::string& name, RenderMode mode) {
    GameObject& o = engine->CreateObject(name);
    o.AddComponent<RectTransform>();
    Canvas& c = o.AddComponent<Canvas>();
    c.renderMode = mode;
    return c;
  }
  // An element centred on its parent's centre, offset by `at`.
  GameObject& Element(const std::string& name, Transform& parent, Vec2 at, Vec2 size) {
    GameObject& o = engine->CreateObject(name, parent);
    RectTransform& r = o.AddComponent<RectTransform>();
    r.SetAnchoredPosition(at);
    r.SetSizeDelta(size);
    return o;
  }
  GameObject& NewButton(const std::string& name, Transform& parent, Vec2 at, ClickCounter& counter) {
    GameObject& o = Element(name, parent, at, {200, 100});
    o.AddComponent<Image>();
    o.AddComponent<Button>().onClick.push_back({Ref<Component>(&counter), "Hit"});
    return o;
  }
  Pad& NewPad(const std::string& name, Transform& parent, Vec2 at, Vec2 size) {
    Pad& p = Element(name, parent, at, size).AddComponent<Pad>();
    p.log = &log;
    return p;
  }
  void At(long frame, InputEvent::Kind kind, Vec2 p, int id = 0) { script->AddAtFrame(frame, Ev(kind, p, id)); }
  void Frames(int n) { engine->RunFrames(n, 1.0f / 60.0f); }
  Transform& Root() { return canvas->GetTransform(); }

  std::unique_ptr<Engine> engine = CreateEngine();
  ScriptedInput* script = nullptr;
  Canvas* canvas = nullptr;
  std::vector<std::string> log;
};

// The screen centre is (540, 960) on the default 1080 x 1920 screen.
constexpr Vec2 kCentre{540, 960};

}  // namespace

TEST_F(InterfaceTest, SelectionIsSetOrClearedBeforeThePerFrameStepsOfThePressFrame) {
  ClickCounter& counter = engine->CreateObject("Shop").AddComponent<ClickCounter>();
  NewButton("Buy", Root(), {0, 0}, counter);
  SelectionReader& reader = engine->CreateObject("Reader").AddComponent<SelectionReader>();
  At(2, InputEvent::Kind::Press, kCentre);             // on the button
  At(3, InputEvent::Kind::Release, kCentre);           // over it again: a click
  At(4, InputEvent::Kind::Press, {100, 100});          // empty screen
  At(5, InputEvent::Kind::Release, {100, 100});
  At(6, InputEvent::Kind::Press, kCentre + Vec2(90, 40));  // inside the button's corner
  At(7, InputEvent::Kind::Move, {1000, 1800});
  At(8, InputEvent::Kind::Release, {1000, 1800});  // released elsewhere: no click
  Frames(8);
  EXPECT_EQ(reader.seen, (std::vector<std::string>{"-", "Buy", "Buy", "-", "-", "Buy", "Buy", "Buy"}));
  EXPECT_EQ(counter.clicks, 1);
  EXPECT_EQ(counter.phase, Engine::Phase::BeforeFrameSteps);
}

TEST_F(InterfaceTest, PressOnNonSelectableElementsClearsTheSelection) {
  ClickCounter& counter = engine->CreateObject("Shop").AddComponent<ClickCounter>();
  GameObject& buy = NewButton("Buy", Root(), {0, 0}, counter);
  GameObject& locked = NewButton("Locked", Root(), {0, 300}, counter);
  locked.GetComponent<Button>()->interactable = false;
  NewPad("Pad", Root(), {0, -300}, {200, 100});
  EventSystem& events = *EventSystem::Current(*engine);
  struct Case {
    const char* name;
    Vec2 press;
  } cases[] = {{"non-interactable button", kCentre + Vec2(0, 300)}, {"pointer handler that is not selectable", kCentre - Vec2(0, 300)},
               {"nothing", {10, 10}}};
  long frame = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.SetSelectedGameObject(&buy);
    At(++frame, InputEvent::Kind::Press, c.press);
    At(++frame, InputEvent::Kind::Release, c.press);
    engine->RunFrames(2, 1.0f / 60.0f);
    EXPECT_EQ(events.CurrentSelectedGameObject(), nullptr);
  }
  EXPECT_EQ(counter.clicks, 0);  // the locked button catches its press but does not click
}

TEST_F(InterfaceTest, PressDragAndReleaseFollowThePressByPointerId) {
  NewPad("Left", Root(), {-270, 0}, {540, 1920});
  NewPad("Right", Root(), {270, 0}, {540, 1920});
  At(1, InputEvent::Kind::Press, {100, 500}, 0);   // finger 0 on the left
  At(2, InputEvent::Kind::Press, {900, 500}, 1);   // finger 1 on the right
  At(3, InputEvent::Kind::Move, {800, 600}, 0);    // finger 0 crosses to the right
  At(4, InputEvent::Kind::Move, {200, 700}, 1);    // finger 1 crosses to the left
  At(5, InputEvent::Kind::Release, {200, 700}, 1);  // released over the left pad: still the right pad's
  At(6, InputEvent::Kind::Release, {100, 500}, 0);  // back over its own pad: a click
  Frames(6);
  EXPECT_EQ(log, (std::vector<std::string>{"Left.press#0@100,500", "Right.press#1@900,500", "Left.drag#0@800,600",
                                           "Right.drag#1@200,700", "Right.release#1@200,700", "Left.release#0@100,500",
                                           "Left.click#0@100,500"}));
}

TEST_F(InterfaceTest, TopmostElementTakesThePress) {
  // Overlapping in the middle of the screen.
  NewPad("Under", Root(), {0, 0}, {400, 400});
  NewPad("Over", Root(), {0, 0}, {400, 400});
  Canvas& high = NewCanvas("High", RenderMode::ScreenSpaceOverlay);
  Canvas& low = NewCanvas("Low", RenderMode::ScreenSpaceOverlay);
  high.sortingOrder = 5;
  low.sortingOrder = -5;
  NewPad("OnHigh", high.GetTransform(), {0, 300}, {400, 100});
  NewPad("OnLow", low.GetTransform(), {0, 300}, {400, 100});
  NewPad("LowOnly", low.GetTransform(), {0, -500}, {400, 100});
  // A plain image in front of a pad hides it from the pointer; a label inside a pad passes presses to it.
  NewPad("Covered", Root(), {0, 600}, {200, 100});
  Element("Cover", Root(), {0, 600}, {200, 100}).AddComponent<Image>();
  Pad& labelled = NewPad("Labelled", Root(), {0, -700}, {200, 100});
  Element("Label", labelled.GetTransform(), {0, 0}, {150, 50}).AddComponent<Text>().text = "Go";
  // A group that lets presses through uncovers the pad under it.
  NewPad("Behind", Root(), {300, 0}, {100, 100});
  GameObject& glass = Element("Glass", Root(), {300, 0}, {100, 100});
  glass.AddComponent<Image>();
  glass.AddComponent<CanvasGroup>().blocksRaycasts = false;
  engine->Step(0);

  struct Case {
    Vec2 at;
    const char* expected;  // "" = nothing handles the press
  } cases[] = {{kCentre, "Over"},         {kCentre + Vec2(0, 300), "OnHigh"},   {kCentre - Vec2(0, 500), "LowOnly"},
               {kCentre + Vec2(0, 600), ""}, {kCentre - Vec2(0, 700), "Labelled"}, {kCentre + Vec2(300, 0), "Behind"},
               {{5, 5}, ""}};
  for (const Case& c : cases) {
    GameObject* target = PointerTargetOf(RaycastInterface(*engine, c.at));
    EXPECT_EQ(target ? target->Name() : "", c.expected) << "at " << c.at.x << "," << c.at.y;
  }
  // Inactive elements and disabled canvases take nothing.
  high.SetEnabled(false);
  EXPECT_EQ(PointerTargetOf(RaycastInterface(*engine, kCentre + Vec2(0, 300)))->Name(), "OnLow");
  Pad* over = nullptr;
  for (Pad* p : engine->FindAll<Pad>())
    if (p->GetGameObject().Name() == "Over") over = p;
  over->GetGameObject().SetActive(false);
  EXPECT_EQ(PointerTargetOf(RaycastInterface(*engine, kCentre))->Name(), "Under");
}

TEST_F(InterfaceTest, AnchorsPivotAndSizeLayOutInCanvasUnits) {
  GameObject& panel = Element("Panel", Root(), {0, 0}, {0, 0});
  RectTransform& pr = *panel.GetComponent<RectTransform>();
  pr.SetAnchorMin({0, 0});  // stretched over the lower half of the screen, 20 units in from each side
  pr.SetAnchorMax({1, 0.5f});
  pr.SetSizeDelta({-40, -40});
  GameObject& corner = Element("Corner", panel.GetTransform(), {-10, -10}, {100, 50});
  RectTransform& cr = *corner.GetComponent<RectTransform>();
  cr.SetAnchors({1, 1});  // top-right of the panel, pivot at its own top-right
  cr.SetPivot({1, 1});
  engine->Step(0);

  EXPECT_EQ(pr.GetRect(), (Rect{-520, -460, 1040, 920}));
  EXPECT_EQ(panel.GetTransform().Position(), Vec3(540, 480, 0));
  EXPECT_EQ(cr.GetRect(), (Rect{-100, -50, 100, 50}));
  auto corners = cr.ScreenCorners();
  ASSERT_TRUE(corners);
  EXPECT_EQ((*corners)[0], Vec2(1060 - 10 - 100, 940 - 10 - 50));
  EXPECT_EQ((*corners)[2], Vec2(1050, 930));

  // Code may move an element's Transform; the layout writes again only when its inputs change.
  corner.GetTransform().SetLocalPosition({0, 0, 0});
  engine->Step(0);
  EXPECT_EQ(corner.GetTransform().LocalPosition(), Vec3(0));
  cr.SetAnchoredPosition({-20, -20});
  engine->Step(0);
  EXPECT_EQ(corner.GetTransform().LocalPosition(), Vec3(520 - 20, 460 - 20, 0));
  // A new screen size re-lays the stretched panel.
  engine->GetScreen() = {1920, 1080};
  engine->Step(0);
  EXPECT_FLOAT_EQ(pr.GetRect().width, 1880);
  EXPECT_EQ(panel.GetTransform().Position(), Vec3(960, 270, 0));
}

TEST_F(InterfaceTest, TheLayoutFollowsTheTreeAsElementsComeMoveAndGo) {
  GameObject& left = Element("Left", Root(), {-300, 0}, {200, 200});
  GameObject& right = Element("Right", Root(), {300, 0}, {200, 200});
  GameObject& plain = engine->CreateObject("Plain", left.GetTransform());  // no rectangle of its own
  GameObject& item = Element("Item", plain.GetTransform(), {10, 20}, {50, 50});
  item.GetTransform().SetLocalPosition({1, 2, 3});
  engine->Step(0);
  EXPECT_EQ(left.GetTransform().Position(), Vec3(240, 960, 0));
  EXPECT_EQ(item.GetTransform().LocalPosition(), Vec3(1, 2, 3)) << "under an object without a rectangle: left alone";
  plain.AddComponent<RectTransform>().SetSizeDelta({100, 100});
  engine->Step(0);
  EXPECT_EQ(item.GetTransform().LocalPosition(), Vec3(10, 20, 3)) << "its parent got a rectangle";
  item.GetTransform().SetParent(&right.GetTransform(), false);
  GameObject& added = Element("Added", item.GetTransform(), {-5, 5}, {10, 10});
  RectTransform& itemRect = *item.GetComponent<RectTransform>();
  itemRect.SetAnchors({1, 1});
  engine->Step(0);
  EXPECT_EQ(item.GetTransform().LocalPosition(), Vec3(110, 120, 3)) << "moved to the top-right of another panel";
  EXPECT_EQ(added.GetTransform().LocalPosition(), Vec3(-5, 5, 0)) << "an element added below it";
  EXPECT_EQ(added.GetTransform().Position(), Vec3(840 + 110 - 5, 960 + 120 + 5, 3));
}

TEST_F(InterfaceTest, ACanvasIsARootExactlyWhileNoAncestorCarriesACanvas) {
  // Asked every frame, answered from what the last answer saw while the tree is as it was.
  Canvas& inner = NewCanvas("Inner", RenderMode::WorldSpace);
  GameObject& holder = engine->CreateObject("Holder");
  EXPECT_TRUE(inner.IsRootCanvas());
  inner.GetTransform().SetParent(&holder.GetTransform());
  EXPECT_TRUE(inner.IsRootCanvas()) << "under an object without a canvas";
  holder.GetTransform().SetParent(&Root());
  EXPECT_FALSE(inner.IsRootCanvas()) << "its parent moved under a canvas";
  EXPECT_EQ(inner.RootCanvas(), canvas);
  holder.GetTransform().SetParent(nullptr);
  EXPECT_TRUE(inner.IsRootCanvas()) << "its parent moved out again";
  Canvas& added = holder.AddComponent<Canvas>();
  EXPECT_FALSE(inner.IsRootCanvas()) << "a canvas added to its parent";
  engine->DestroyImmediate(added);
  EXPECT_TRUE(inner.IsRootCanvas()) << "that canvas removed";
}

TEST_F(InterfaceTest, CameraAndWorldCanvasesAreHitWhereTheyAppearOnScreen) {
  GameObject& camObject = engine->CreateObject("Camera");
  camObject.SetTag("MainCamera");
  Camera& camera = camObject.AddComponent<Camera>();
  camObject.GetTransform().SetPositionAndRotation({3, 1, -2}, AngleAxis(30, {0, 1, 0}));

  Canvas& cameraCanvas = NewCanvas("CameraCanvas", RenderMode::ScreenSpaceCamera);
  cameraCanvas.worldCamera = &camera;
  cameraCanvas.planeDistance = 10;
  GameObject& topRight = Element("TopRight", cameraCanvas.GetTransform(), {0, 0}, {100, 100});
  RectTransform& tr = *topRight.GetComponent<RectTransform>();
  tr.SetAnchors({1, 1});
  tr.SetPivot({1, 1});
  topRight.AddComponent<Image>();
  engine->Step(0);

  // The camera canvas fills the view 10 units ahead: its corner element projects onto the screen corner.
  Vec3 plane = cameraCanvas.GetTransform().Position();
  EXPECT_NEAR(glm::distance(plane, camera.ScreenToWorldPoint({540, 960, 10})), 0, 1e-4);
  auto corners = tr.ScreenCorners();
  ASSERT_TRUE(corners);
  EXPECT_NEAR((*corners)[2].x, 1080, 0.05);
  EXPECT_NEAR((*corners)[2].y, 1920, 0.05);
  EXPECT_NEAR((*corners)[0].x, 980, 0.05);
  EXPECT_EQ(RaycastInterface(*engine, {1030, 1870}), &topRight);

  // An element moved through its Transform to a point 5 units ahead (as the joystick places its base) is
  // hit under that screen point.
  GameObject& base = Element("Base", cameraCanvas.GetTransform(), {0, 0}, {100, 100});
  base.AddComponent<Image>();
  engine->Step(0);
  base.GetTransform().SetPosition(camera.ScreenToWorldPoint({200, 300, 5}));
  EXPECT_EQ(RaycastInterface(*engine, {200, 300}), &base);
  EXPECT_EQ(RaycastInterface(*engine, {200, 300 + 120}), nullptr);  // 100 units at half the depth cover 200 pixels

  // A world-space canvas (2 x 1 units) straight ahead of the main camera, seen through it.
  Canvas& world = NewCanvas("WorldCanvas", RenderMode::WorldSpace);
  world.GetComponent<RectTransform>()->SetSizeDelta({2, 1});
  world.GetTransform().SetPositionAndRotation(camera.ScreenToWorldPoint({540, 960, 5}), camObject.GetTransform().Rotation());
  world.GetGameObject().AddComponent<Image>();
  cameraCanvas.SetEnabled(false);
  engine->Step(0);
  EXPECT_EQ(RaycastInterface(*engine, {540, 960}), &world.GetGameObject());
  Vec3 rightEdge = world.GetTransform().TransformPoint({1.05f, 0, 0});
  EXPECT_EQ(RaycastInterface(*engine, Vec2(camera.WorldToScreenPoint(rightEdge))), nullptr);
  // Behind the camera it is not hit.
  camObject.GetTransform().Rotate({0, 180, 0});
  EXPECT_EQ(RaycastInterface(*engine, {540, 960}), nullptr);
}

TEST_F(InterfaceTest, ButtonReportsABindingToAMissingOperation) {
  ClickCounter& counter = engine->CreateObject("Shop").AddComponent<ClickCounter>();
  GameObject& b = NewButton("Buy", Root(), {0, 0}, counter);
  b.GetComponent<Button>()->onClick.push_back({Ref<Component>(&counter), "Hti"});
  try {
    b.GetComponent<Button>()->Click();
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Button 'Buy', onClick[1]: component 'ClickCounter' on 'Shop' has no operation 'Hti'");
  }
  EXPECT_EQ(counter.clicks, 1);  // bindings before the bad one ran
  // A binding whose target is gone is skipped.
  engine->DestroyImmediate(counter);
  EXPECT_NO_THROW(b.GetComponent<Button>()->Click());
}

// A system that hears of each operation a button calls, in the order called, before the call.
class ClickLog final : public EngineSystem, public ButtonClickListener {
 public:
  explicit ClickLog(const ClickCounter& counter) : _counter(counter) {}
  std::vector<std::string> heard;
  void OnButtonClick(const Button& button, const Component& target, std::string_view typeName,
                     std::string_view operation) override {
    heard.push_back(button.GetGameObject().Name() + " -> " + target.GetGameObject().Name() + " " + std::string(typeName) +
                    "." + std::string(operation) + " after " + std::to_string(_counter.clicks));
  }

 private:
  const ClickCounter& _counter;
};

TEST_F(InterfaceTest, ButtonTellsListenersOfEachOperationBeforeCallingIt) {
  ClickCounter& counter = engine->CreateObject("Shop").AddComponent<ClickCounter>();
  ClickLog& log = engine->AddSystem(std::make_unique<ClickLog>(counter));
  GameObject& b = NewButton("Buy", Root(), {0, 0}, counter);
  b.GetComponent<Button>()->onClick.push_back({Ref<Component>(&counter), "Hit"});
  b.GetComponent<Button>()->onClick.push_back({Ref<Component>(&counter), "Hti"});
  EXPECT_THROW(b.GetComponent<Button>()->Click(), std::runtime_error);
  // The binding to a missing operation is not reported as called.
  EXPECT_EQ(log.heard, (std::vector<std::string>{"Buy -> Shop ClickCounter.Hit after 0", "Buy -> Shop ClickCounter.Hit after 1"}));
}

TEST_F(InterfaceTest, CanvasGroupAlphasMultiplyDownTheTree) {
  GameObject& panel = Element("Panel", Root(), {0, 0}, {100, 100});
  GameObject& icon = Element("Icon", panel.GetTransform(), {0, 0}, {10, 10});
  canvas->GetGameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
  panel.AddComponent<CanvasGroup>().alpha = 0.5f;
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(icon), 0.25f);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(canvas->GetGameObject()), 0.5f);
}

TEST_F(InterfaceTest, ElementsShrunkToNothingCatchNoPresses) {
  ClickCounter& counter = engine->CreateObject("Shop").AddComponent<ClickCounter>();
  NewButton("Buy", Root(), {0, 0}, counter);
  // Drawn over the button: a panel waiting at zero scale to pop in, and an image with no size.
  GameObject& popIn = Element("PopIn", Root(), {300, 600}, {400, 200});
  popIn.AddComponent<Image>();
  popIn.GetTransform().SetLocalScale(Vec3(0));
  Element("Empty", Root(), {-200, -200}, {0, 0}).AddComponent<Image>();
  At(1, InputEvent::Kind::Press, kCentre);
  At(2, InputEvent::Kind::Release, kCentre);
  Frames(2);
  EXPECT_EQ(counter.clicks, 1);
  for (Vec2 at : {kCentre, Vec2(10, 10), kCentre + Vec2(300, 600), kCentre - Vec2(200, 200)})
    EXPECT_NE(RaycastInterface(*engine, at), &popIn) << "at " << at.x << "," << at.y;
  EXPECT_EQ(RaycastInterface(*engine, {10, 10}), nullptr);
  // Grown back, the panel is hit again.
  popIn.GetTransform().SetLocalScale(Vec3(1));
  EXPECT_EQ(RaycastInterface(*engine, kCentre + Vec2(300, 600)), &popIn);
}
