// Loading the showcase fixture, templates and instances, writing and reading back every field type.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "TestComponents.h"
#include "engine/data/BuildList.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneWriter.h"
#include "engine/data/TemplateLibrary.h"

using namespace engine;
using namespace testdata;

namespace {

// Looks at direct children and returns the first match, or null. Grandchildren are not searched,
// so tests go down one step at a time, as with Course, Fence 1, Counter. Most callers dereference
// the result at once and so rely on the fixture holding that name.
GameObject* Child(GameObject& parent, const std::string& name) {
  for (Transform* t : parent.GetTransform().Children())
    if (t->GetGameObject().Name() == name) return &t->GetGameObject();
  return nullptr;
}

// Returns the first root of that name, or null, which one test below uses to show that a root is
// gone. Where two roots share a name, the later one cannot be reached this way.
GameObject* Root(Scene& scene, const std::string& name) {
  for (GameObject* r : scene.Roots())
    if (r->Name() == name) return r;
  return nullptr;
}

// Allows 0.0001 of absolute difference on each axis: 0.25 against 0.25005 passes, 0.25 against
// 0.2502 does not.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Each test gets its own engine with the first scene of the fixture build already loaded, so a
// test may change objects without disturbing the others.
class SceneFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: component types have to be known before a scene names them, and the build
    // list has to be set before a scene can be loaded by its index.
    RegisterTestComponents(engine.GetRegistry());
    engine.GetScenes().SetBuildList(LoadBuildList(Fixture("build.json")));
    engine.GetScenes().LoadSceneImmediate(0);
    // Taken after the load, so it points at the scene just loaded. The engine owns that scene, and
    // the pointer is good for as long as it stays loaded.
    scene = &engine.GetScenes().ActiveScene();
  }
  Engine engine;
  Scene* scene = nullptr;
};

TEST_F(SceneFileTest, BuildListNamesScenesInOrder) {
  auto& build = engine.GetScenes().BuildList();
  ASSERT_EQ(build.size(), 2u);
  EXPECT_EQ(build[0].name, "showcase");
  EXPECT_EQ(build[1].name, "empty");
  EXPECT_EQ(scene->Name(), "showcase");
}

TEST_F(SceneFileTest, ObjectsTransformsAndEveryFieldKind) {
  // Stops here if the number differs, because the next lines index the roots.
  ASSERT_EQ(scene->Roots().size(), 4u);
  EXPECT_EQ(scene->Roots()[0]->Name(), "Course");
  EXPECT_EQ(scene->Roots()[1]->Name(), "Ball");  // an instance without a name keeps the template's
  EXPECT_EQ(scene->Roots()[2]->Name(), "Pair");
  EXPECT_EQ(scene->Roots()[3]->Name(), "Sleeper");

  GameObject& course = *Root(*scene, "Course");
  EXPECT_EQ(course.Tag(), "Course");
  EXPECT_EQ(course.Layer(), 2);
  ExpectNear(course.GetTransform().LocalPosition(), {1, 2, 3});
  ExpectNear(course.GetTransform().LocalScale(), {2, 2, 2});
  // A quaternion and its negative describe the same rotation, hence the absolute value. The dot
  // product is the cosine of half the angle between the two, so 0.9999 allows a difference of
  // about 1.6 degrees.
  EXPECT_GT(std::abs(Dot(course.GetTransform().LocalRotation(), EulerZXY({0, 90, 0}))), 0.9999f);
  GameObject& fence = *Child(course, "Fence 1");
  EXPECT_GT(std::abs(Dot(fence.GetTransform().LocalRotation(), EulerZXY({90, 0, 0}))), 0.9999f);
  GameObject& counter = *Child(fence, "Counter");
  EXPECT_FALSE(counter.ActiveSelf());

  // Course carries two components of one type: the first has the field values checked below, the
  // second is the one that the fence's peer points to.
  auto probes = course.GetComponents<Probe>();
  ASSERT_EQ(probes.size(), 2u);
  Probe& p = *probes[0];
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.count, 7);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_EQ(p.label, "course");
  EXPECT_EQ(p.size, Vec2(1, 2));
  EXPECT_EQ(p.offset, Vec3(0, 1, 0));
  EXPECT_EQ(p.tint, (Color{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(p.mode, Mode::Stop);
  // 12 is 4 + 8, so bits 2 and 3 are set.
  EXPECT_EQ(p.mask.value, 12);
  EXPECT_EQ(p.target.Get(), &fence);
  EXPECT_EQ(p.peer.Get(), fence.GetComponent<Probe>());
  EXPECT_EQ(p.pivot.Get(), &counter.GetTransform());
  EXPECT_EQ(p.numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(p.objects.size(), 3u);
  EXPECT_EQ(p.objects[0].Get(), &fence);
  // A null in the list keeps its place, so the elements after it do not move up.
  EXPECT_FALSE(p.objects[1]);
  GameObject& ball1 = *Child(course, "Ball 1");
  // The reference leads from the scene into an instance, to a child that exists only because the
  // template was copied there.
  EXPECT_EQ(p.objects[2].Get(), Child(ball1, "Trail"));
  ASSERT_EQ(p.path.size(), 1u);
  EXPECT_EQ(p.path[0].point, Vec3(0, 0, 5));
  EXPECT_FLOAT_EQ(p.path[0].wait, 0.5f);
  EXPECT_EQ(p.path[0].marker.Get(), &counter);

  // A component's own id; the disabled switch.
  EXPECT_EQ(fence.GetComponent<Probe>()->peer.Get(), probes[1]);
  // The switch belongs to the component: its object and the other Probe on it stay as they are.
  EXPECT_FALSE(probes[1]->Enabled());
  // Here a grandchild refers back up to the root that holds it, so references work against the
  // direction of the tree too.
  EXPECT_EQ(counter.GetComponent<Marker>()->needed.Get(), &course);

  // Button bindings call the named operation on the target.
  ASSERT_EQ(p.onClick.size(), 1u);
  EXPECT_TRUE(engine.GetRegistry().Invoke(*p.onClick[0].target, p.onClick[0].operation));
  // Shows that the call reached the fence's Probe and not merely that the name was found.
  EXPECT_EQ(fence.GetComponent<Probe>()->pings, 1);
}

TEST_F(SceneFileTest, CallbacksRunAfterEveryFieldIsSetAndOnlyForActiveObjects) {
  Probe& p = *Root(*scene, "Course")->GetComponent<Probe>();
  EXPECT_EQ(p.creates, 1);
  // The component noted this value during its creation callback, so 7 proves the field was set
  // before the callback ran, not just by the time of this check.
  EXPECT_EQ(p.countAtCreate, 7);
  // The target is the fence, a child of Course, so objects further down the tree must exist and be
  // linked before the root's callback runs.
  EXPECT_TRUE(p.targetSetAtCreate);
  Probe& sleeping = *Root(*scene, "Sleeper")->GetComponent<Probe>();
  EXPECT_EQ(sleeping.creates, 0);
  // Switching the object on runs the callback that loading held back, within this call.
  Root(*scene, "Sleeper")->SetActive(true);
  EXPECT_EQ(sleeping.creates, 1);
}

TEST_F(SceneFileTest, InstancesCopyTheTemplateWithOverridesAndTheirOwnReferences) {
  GameObject& course = *Root(*scene, "Course");
  GameObject& ball1 = *Child(course, "Ball 1");
  // Ball 1 sits below Course and has overrides; this one is a root that leaves count and peer
  // alone, so it shows the template's own values for comparison.
  GameObject& ball2 = *Root(*scene, "Ball");
  Probe& p1 = *ball1.GetComponent<Probe>();
  Probe& p2 = *ball2.GetComponent<Probe>();

  // Root properties: name and position from the instance, tag and layer from the template.
  ExpectNear(ball1.GetTransform().LocalPosition(), {0, 0, 4});
  EXPECT_EQ(ball1.Tag(), "Ball");
  EXPECT_EQ(ball1.Layer(), 3);
  // Field overrides, including a reference to a scene object; untouched fields keep the template's values.
  EXPECT_EQ(p1.count, 5);
  EXPECT_EQ(p1.peer.Get(), course.GetComponent<Probe>());
  EXPECT_EQ(p1.label, "ball");
  EXPECT_EQ(p2.count, 1);
  EXPECT_FALSE(p2.peer);
  // References inside the template point into each instance's own tree.
  GameObject& trail1 = *Child(ball1, "Trail");
  GameObject& trail2 = *Child(ball2, "Trail");
  // Copying the template's pointers as they are would make both instances share one trail. Each
  // reference has to be translated to the matching object in its own copy.
  EXPECT_EQ(p1.target.Get(), &trail1);
  EXPECT_EQ(p2.target.Get(), &trail2);
  EXPECT_EQ(p1.pivot.Get(), &trail1.GetTransform());
  EXPECT_EQ(p1.onClick[0].target.Get(), &p1);
  EXPECT_EQ(trail1.GetComponent<Marker>()->needed.Get(), &ball1);
  // Overrides of a child object's properties and fields.
  EXPECT_FALSE(trail1.ActiveSelf());
  EXPECT_TRUE(trail2.ActiveSelf());
  EXPECT_EQ(trail1.GetComponent<Marker>()->note, "overridden");
  // The override on the first instance must touch neither the template nor its other copies.
  EXPECT_EQ(trail2.GetComponent<Marker>()->note, "template");
  ExpectNear(trail2.GetTransform().LocalPosition(), {0, -0.5f, 0});

  // Nested instances: a template made of instances, overridden two levels down.
  GameObject& pair = *Root(*scene, "Pair");
  GameObject& left = *Child(pair, "Left");
  GameObject& right = *Child(pair, "Right");
  // A reference from one nested instance to its sibling, which belongs to the outer template and
  // must lead to the Left of this copy.
  EXPECT_EQ(right.GetComponent<Probe>()->target.Get(), &left);
  EXPECT_EQ(left.GetComponent<Probe>()->target.Get(), Child(left, "Trail"));
  // The override goes through the outer instance and the inner one down to the Trail of Left. The
  // Trail of Right comes from the same ball template and must keep its note.
  EXPECT_EQ(Child(left, "Trail")->GetComponent<Marker>()->note, "deep");
  EXPECT_EQ(Child(right, "Trail")->GetComponent<Marker>()->note, "template");
}

TEST_F(SceneFileTest, TemplateReferencesGiveOneCachedTemplateObjectThatCopiesCleanly) {
  Probe& p = *Root(*scene, "Course")->GetComponent<Probe>();
  // Has to hold before the reference is followed on the next line.
  ASSERT_TRUE(p.prefab);
  GameObject& tmpl = *p.prefab;
  EXPECT_TRUE(tmpl.IsTemplate());
  EXPECT_EQ(tmpl.Name(), "Ball");
  // Compares addresses, not contents: loading the same path again must return the object that the
  // scene's field already holds.
  EXPECT_EQ(&TemplateLibrary::Of(engine).Load("templates/ball.json", Fixture("")), &tmpl);
  EXPECT_EQ(TemplateLibrary::Of(engine).PathOf(tmpl), "templates/ball.json");
  EXPECT_EQ(tmpl.GetComponent<Probe>()->creates, 0);  // templates never run

  // The copy is a live object, so unlike the template it runs its creation callback, and its
  // references lead into its own tree instead of back to the template.
  GameObject& copy = engine.Instantiate(tmpl, Vec3(5, 0, 0), IdentityQuat());
  Probe& cp = *copy.GetComponent<Probe>();
  EXPECT_EQ(cp.creates, 1);
  EXPECT_EQ(cp.count, 1);
  EXPECT_EQ(cp.target.Get(), Child(copy, "Trail"));
  EXPECT_EQ(cp.onClick[0].target.Get(), &cp);
}

TEST(SceneFileRoundTrip, EveryFieldTypeSurvivesWriteAndLoad) {
  Engine engine;
  RegisterTestComponents(engine.GetRegistry());
  Scene& first = engine.GetScenes().CreateScene("first");
  // Loaded first so that prefab has something to refer to. The written scene is read back in the
  // same engine, where the reference must lead to this very object again.
  GameObject& tmpl = TemplateLibrary::Of(engine).Load(Fixture("templates/ball.json"), Fixture(""));

  GameObject& a = engine.CreateObject("A", &first);
  a.SetTag("Hub");
  a.SetLayer(5);
  a.GetTransform().SetLocal({1.5f, -2, 0.25f}, EulerZXY({10, 20, 30}), {1, 2, 3});
  GameObject& b = engine.CreateObject("B", a.GetTransform());
  b.SetActive(false);
  GameObject& c = engine.CreateObject("A", &first);  // same name: ids must still be unique
  Probe& pa = a.AddComponent<Probe>();
  Probe& second = a.AddComponent<Probe>();  // not the first of its type: needs an id of its own
  second.SetEnabled(false);
  second.label = "second";
  // Refers to the second root, which is written after this object, so reading it back needs a
  // reference to an object further down the file.
  b.AddComponent<Marker>().needed = &c;
  pa.flag = true;
  pa.count = -42;
  pa.speed = 0.1f;
  pa.label = "quote \" and slash /";
  pa.size = {3, 4};
  pa.offset = {-1, 0.5f, 7};
  pa.tint = {0.1f, 0.2f, 0.3f, 0.4f};
  pa.mode = Mode::Run;
  // Bits 3 and 8, that is 8 + 256 = 264.
  pa.mask.value = (1 << 3) | (1 << 8);
  pa.target = &b;
  pa.peer = &second;
  pa.pivot = &b.GetTransform();
  pa.prefab = &tmpl;
  pa.numbers = {5, -6};
  // Mixes another root, an empty slot and the object that holds the list itself, so the writer
  // must keep nulls and allow an object to refer to its own owner.
  pa.objects = {&c, nullptr, &a};
  pa.path = {{{1, 2, 3}, 0.75f, &b}, {{0, 0, 0}, 0, nullptr}};
  pa.onClick = {{&second, "Ping"}};

  // Kept for the comparison at the end, where the scene that was read is written out again.
  std::string written = WriteSceneText(engine, first.Roots());
  std::string file = (std::filesystem::temp_directory_path() / "mowball_roundtrip.json").string();
  WriteSceneFile(engine, first, file);

  Scene& second_scene = engine.GetScenes().CreateScene("second");
  // The file lies in the temporary directory, so the folder that template paths start from is
  // passed explicitly.
  auto roots = LoadSceneFile(engine, second_scene, file, {Fixture(""), true});
  std::remove(file.c_str());
  ASSERT_EQ(roots.size(), 2u);
  // Both roots are called "A", so they are told apart by their position in the returned list and
  // not by name.
  GameObject& la = *roots[0];
  GameObject& lc = *roots[1];
  GameObject& lb = *Child(la, "B");
  EXPECT_EQ(la.Tag(), "Hub");
  EXPECT_EQ(la.Layer(), 5);
  ExpectNear(la.GetTransform().LocalPosition(), {1.5f, -2, 0.25f});
  ExpectNear(la.GetTransform().LocalScale(), {1, 2, 3});
  // Stricter than the fixture checks: 0.99999 allows about half a degree.
  EXPECT_GT(std::abs(Dot(la.GetTransform().LocalRotation(), EulerZXY({10, 20, 30}))), 0.99999f);
  EXPECT_FALSE(lb.ActiveSelf());

  auto probes = la.GetComponents<Probe>();
  ASSERT_EQ(probes.size(), 2u);
  Probe& p = *probes[0];
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.count, -42);
  EXPECT_FLOAT_EQ(p.speed, 0.1f);
  EXPECT_EQ(p.label, pa.label);
  EXPECT_EQ(p.size, pa.size);
  EXPECT_EQ(p.offset, pa.offset);
  EXPECT_EQ(p.tint, pa.tint);
  EXPECT_EQ(p.mode, Mode::Run);
  EXPECT_EQ(p.mask, pa.mask);
  EXPECT_EQ(p.target.Get(), &lb);
  // Both probes sit on one object, so their type alone would not tell which is meant; the
  // reference must come back to the second.
  EXPECT_EQ(p.peer.Get(), probes[1]);
  EXPECT_FALSE(probes[1]->Enabled());
  EXPECT_EQ(probes[1]->label, "second");
  EXPECT_EQ(p.pivot.Get(), &lb.GetTransform());
  EXPECT_EQ(p.prefab.Get(), &tmpl);
  EXPECT_EQ(p.numbers, pa.numbers);
  ASSERT_EQ(p.objects.size(), 3u);
  EXPECT_EQ(p.objects[0].Get(), &lc);
  EXPECT_FALSE(p.objects[1]);
  EXPECT_EQ(p.objects[2].Get(), &la);
  ASSERT_EQ(p.path.size(), 2u);
  EXPECT_EQ(p.path[0].point, Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(p.path[0].wait, 0.75f);
  EXPECT_EQ(p.path[0].marker.Get(), &lb);
  EXPECT_FALSE(p.path[1].marker);
  ASSERT_EQ(p.onClick.size(), 1u);
  EXPECT_EQ(p.onClick[0].target.Get(), probes[1]);
  EXPECT_EQ(p.onClick[0].operation, "Ping");
  EXPECT_EQ(lb.GetComponent<Marker>()->needed.Get(), &lc);

  // Writing what was read gives the same document: nothing is lost or renamed on the way.
  EXPECT_EQ(WriteSceneText(engine, second_scene.Roots()), written);
  // The comma pins the end of the number. 0.1f widened to double and printed in full would read
  // 0.10000000149011612, which does not contain this text.
  EXPECT_NE(written.find("0.1,"), std::string::npos) << "floats are written in their short form";
}

TEST(SceneFileWriter, RefusesReferencesOutsideTheWrittenObjects) {
  Engine engine;
  RegisterTestComponents(engine.GetRegistry());
  GameObject& a = engine.CreateObject("A");
  GameObject& outside = engine.CreateObject("Outside");
  // The target exists in the engine but is not in the list handed to the writer, so the document
  // would have no object for the reference to name. The writer must throw instead of dropping the
  // reference.
  a.AddComponent<Probe>().target = &outside;
  EXPECT_THROW(WriteSceneText(engine, {&a}), std::runtime_error);
}

TEST(SceneFileCheck, TheFixtureBuildChecksCleanWithoutBuildingAnything) {
  Engine engine;
  RegisterTestComponents(engine.GetRegistry());
  std::ostringstream out;
  EXPECT_EQ(CheckBuild(engine, Fixture("build.json"), out), 0) << out.str();
  EXPECT_NE(out.str().find("checked 2 scenes"), std::string::npos);
  // Accepts either outcome: no scene is loaded, or whatever is loaded holds no roots.
  EXPECT_TRUE(engine.GetScenes().LoadedScenes().empty() || engine.AllRoots().empty());
}

}  // namespace

TEST(SceneFileActivation, ARootDestroyedByAnEarlierRootsCallbacksIsSkippedAndNotReturned) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("mowball-activation-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Enough roots after the destroyed one that the walk looks ahead past it.
  std::string objects = R"({"id": "first", "components": [{"type": "Spoiler", "fields": {"victim": {"ref": "second"}}}]},
    {"id": "second", "components": [{"type": "Probe"}]})";
  // Adds later0 to later5, which makes eight roots in the file with first and second.
  for (int i = 0; i < 6; ++i) objects += R"(, {"id": "later)" + std::to_string(i) + R"(", "components": [{"type": "Probe"}]})";
  std::ofstream(dir / "scene.json") << R"({"objects": [)" + objects + "]}";
  Engine engine;
  RegisterTestComponents(engine.GetRegistry());
  Scene& scene = engine.GetScenes().ActiveScene();
  std::vector<GameObject*> roots = LoadSceneFile(engine, scene, (dir / "scene.json").string(), {dir.string(), true});
  EXPECT_EQ(Root(scene, "second"), nullptr);
  // Eight roots less the destroyed one leaves 7. The returned pointers are followed below, so a
  // stale one among them would be dangerous.
  ASSERT_EQ(roots.size(), 7u) << "the destroyed root is left out of the returned roots";
  EXPECT_EQ(roots[0], Root(scene, "first"));
  EXPECT_EQ(roots[1], Root(scene, "later0"));
  // Starts at 1 because the first root has a Spoiler and no Probe. Exactly one creation each shows
  // that the walk neither passes over a root after the gap nor visits one twice.
  for (std::size_t i = 1; i < roots.size(); ++i) EXPECT_EQ(roots[i]->GetComponent<Probe>()->creates, 1);
  fs::remove_all(dir);
}

TEST(SceneFileInstances, AnInstanceCanAddComponentsAndChildrenOfItsOwn) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("mowball-instance-add-" + std::to_string(::getpid()));
  fs::create_directories(dir / "templates");
  // Takes paths relative to the test folder. The templates folder is made above because opening a
  // stream does not create it.
  auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(dir / p) << text; };
  write("build.json", R"({"scenes": ["scene.json"]})");
  write("templates/ball.json", R"({"root": {"id": "ball", "components": [{"type": "Probe", "fields": {"count": 1}}],
                                    "children": [{"id": "trail"}]}})");
  // Two ways of naming are at work: the overrides use the template's own id, "ball", while a
  // reference from the scene into the copy joins the instance's id and the template's id, as in
  // "cloner/trail". The added child refers to "target" by its plain scene id.
  write("scene.json", R"({"objects": [
    {"id": "target"},
    {"instance": "templates/ball.json", "id": "cloner", "name": "cloner",
     "overrides": {"ball": {"Probe": {"enabled": false}}},
     "components": [{"type": "Marker", "fields": {"note": "added", "needed": {"ref": "cloner/trail"}}}],
     "children": [{"id": "extra", "components": [{"type": "Probe", "fields": {"count": 3, "target": {"ref": "target"}}}]}]}
  ]})");
  Engine engine;
  RegisterTestComponents(engine.GetRegistry());
  engine.GetScenes().SetBuildList(LoadBuildList((dir / "build.json").string()));
  engine.GetScenes().LoadSceneImmediate(0);
  Scene& scene = engine.GetScenes().ActiveScene();
  GameObject& cloner = *Root(scene, "cloner");
  ASSERT_EQ(cloner.Components().size(), 3u) << "transform, the template's Probe, then the added Marker";
  // The override changes the switch alone, so the count from the template stays at 1.
  EXPECT_EQ(cloner.GetComponent<Probe>()->count, 1);
  EXPECT_FALSE(cloner.GetComponent<Probe>()->Enabled()) << "an override can switch a component off";
  EXPECT_EQ(cloner.GetComponent<Marker>()->note, "added");
  EXPECT_EQ(cloner.GetComponent<Marker>()->needed.Get(), Child(cloner, "trail"));
  ASSERT_EQ(cloner.GetTransform().ChildCount(), 2);
  // Added children come after the template's: trail is at index 0 and extra at 1.
  EXPECT_EQ(cloner.GetTransform().GetChild(1)->GetGameObject().Name(), "extra");
  EXPECT_EQ(Child(cloner, "extra")->GetComponent<Probe>()->target.Get(), Root(scene, "target"));
  fs::remove_all(dir);
}
