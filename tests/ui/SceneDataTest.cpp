// The interface and render components as scene data sees them: fields read by their code names from
// JSON, and copies (instantiate) that keep editor-set values and remap references inside the copy.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/EngineModules.h"
#include "engine/data/JsonFieldValue.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;
using Json = nlohmann::json;

namespace {

// Resolves {"ref": n} to the n-th object registered by the test, and {"ref": n, "type": name} to its
// component of that registered type, as the scene loader resolves ids.
class Ids : public FieldLoadContext {
 public:
  explicit Ids(ComponentRegistry& registry) : registry(registry) {}
  // Held by reference, so the engine that owns the registry has to outlive this resolver.
  ComponentRegistry& registry;
  std::map<int, GameObject*> objects;
  // Both at() calls throw, on a value without "ref" or on an id the test never registered, so a
  // mistyped id stops the test instead of loading as a null reference.
  GameObject* ResolveObject(const FieldValue& value) override { return objects.at(ToJson(value).at("ref").get<int>()); }
  // Walks the object's components in order and returns the first match. A "type" in the JSON
  // decides alone; without it the field's own accepts test does. The type_info is not used.
  Component* ResolveComponent(const FieldValue& value, const std::type_info&, const std::function<bool(const Component&)>& accepts) override {
    const Json v = ToJson(value);
    for (auto& c : ResolveObject(value)->Components()) {
      const ComponentType* t = registry.Find(*c);
      // The conditional covers the whole test: a component whose type is not registered has a null
      // t and is skipped when "type" is given, but can still pass accepts.
      if (v.contains("type") ? t && t->name == v["type"] : accepts(*c)) return c.get();
    }
    // A known object without a matching component gives null, while an unknown id throws.
    return nullptr;
  }
};

// Looks up each JSON key among the component's registered fields and runs that field's loader.
// Json objects iterate in key order, not as written, so "anchorMax" loads before "anchorMin". A
// failed ASSERT leaves only this function; the calling test goes on.
void Load(Engine& engine, Component& c, const Json& fields, FieldLoadContext& ctx) {
  const ComponentType* type = engine.GetRegistry().Find(c);
  ASSERT_NE(type, nullptr);
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const FieldInfo* f = type->FindField(it.key());
    ASSERT_NE(f, nullptr) << type->name << "." << it.key();
    f->load(c, ToFieldValue(it.value()), ctx);
  }
}

class Counter : public Behaviour {
 public:
  int hits = 0;
  void Hit() { ++hits; }
};

}  // namespace

TEST(SceneDataTest, FieldsLoadByTheirCodeNames) {
  auto engine = CreateEngine();
  // Registered before any binding loads, because Ids matches "type": "Counter" against the
  // registered name and the button names its operation as the string "Hit".
  engine->GetRegistry().Add<Counter>("Counter").Operation("Hit", &Counter::Hit);
  GameObject& camObject = engine->CreateObject("Cam");
  Camera& camera = camObject.AddComponent<Camera>();
  GameObject& shop = engine->CreateObject("Shop");
  Counter& counter = shop.AddComponent<Counter>();
  Ids ids(engine->GetRegistry());
  ids.objects = {{1, &camObject}, {2, &shop}};

  GameObject& ui = engine->CreateObject("UI");
  Canvas& canvas = ui.AddComponent<Canvas>();
  // The camera reference has no "type", so accepts has to pick the Camera from object 1's
  // components.
  Load(*engine, canvas, Json::parse(R"({"renderMode": 1, "worldCamera": {"ref": 1}, "planeDistance": 10, "sortingOrder": 3})"), ids);
  EXPECT_EQ(canvas.renderMode, RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas.worldCamera.Get(), &camera);
  EXPECT_EQ(canvas.planeDistance, 10);
  EXPECT_EQ(canvas.sortingOrder, 3);

  RectTransform& rect = ui.AddComponent<RectTransform>();
  Load(*engine, rect, Json::parse(R"({"anchorMin": [0, 0], "anchorMax": [1, 0.5], "pivot": [0, 1], "anchoredPosition": [5, -5], "sizeDelta": [10, 20]})"), ids);
  EXPECT_EQ(rect.AnchorMax(), Vec2(1, 0.5f));
  EXPECT_EQ(rect.SizeDelta(), Vec2(10, 20));

  Button& button = ui.AddComponent<Button>();
  // Object 2 is Shop; "type" selects its Counter by name, so the click below must reach that very
  // instance.
  Load(*engine, button, Json::parse(R"({"onClick": [{"target": {"ref": 2, "type": "Counter"}, "operation": "Hit"}], "interactable": true})"), ids);
  button.Click();
  EXPECT_EQ(counter.hits, 1);

  Text& text = ui.AddComponent<Text>();
  Load(*engine, text, Json::parse(R"({"text": "x 5", "color": [1, 0, 0], "fontSize": 40, "alignment": 4})"), ids);
  EXPECT_EQ(text.text, "x 5");
  // Three numbers are enough for a colour: alpha becomes 1.
  EXPECT_EQ(text.color, (Color{1, 0, 0, 1}));

  LineRenderer& line = camObject.AddComponent<LineRenderer>();
  Load(*engine, line, Json::parse(R"({"positions": [[0, 0, 0], [1, 2, 3]], "useWorldSpace": false, "endWidth": 0.5})"), ids);
  EXPECT_EQ(line.PositionCount(), 2);
  EXPECT_EQ(line.GetPosition(1), Vec3(1, 2, 3));

  // A wrong value names what was expected.
  const FieldInfo* size = engine->GetRegistry().Find("RectTransform")->FindField("sizeDelta");
  try {
    // One number is too few for a two-part vector, so the loader must throw a FieldError whose
    // message contains "Vec2".
    size->load(rect, ToFieldValue(Json::parse("[1]")), ids);
    FAIL() << "expected an error";
  } catch (const FieldError& e) {
    EXPECT_NE(std::string(e.what()).find("Vec2"), std::string::npos) << e.what();
  }
  // Every component of both modules is registered.
  for (const char* name : {"Canvas", "CanvasGroup", "RectTransform", "Text", "Image", "Button", "EventSystem", "Camera",
                           "MeshRenderer", "LineRenderer", "ParticleSystem", "Light", "VirtualCamera", "VirtualCameraRig"})
    EXPECT_NE(engine->GetRegistry().Find(name), nullptr) << name;
}

TEST(SceneDataTest, CopiesKeepFieldsAndRemapBindingsInsideTheCopy) {
  auto engine = CreateEngine();
  engine->GetRegistry().Add<Counter>("Counter").Operation("Hit", &Counter::Hit);
  Camera& camera = engine->CreateObject("Cam").AddComponent<Camera>();
  GameObject& panel = engine->CreateTemplate("Panel");
  panel.AddComponent<Canvas>().worldCamera = &camera;
  Counter& original = panel.AddComponent<Counter>();
  // Parented to the panel, so the button belongs to the tree that Instantiate copies.
  GameObject& buy = engine->CreateObject("Buy", panel.GetTransform());
  buy.AddComponent<RectTransform>().SetSizeDelta({300, 80});
  // The target sits on the parent, not on the button's own object, so remapping has to work across
  // objects of the tree.
  buy.AddComponent<Button>().onClick.push_back({Ref<Component>(&original), "Hit"});

  GameObject& copy = engine->Instantiate(panel);
  Button& copied = *copy.GetComponentInChildren<Button>();
  EXPECT_EQ(copied.GetGameObject().GetComponent<RectTransform>()->SizeDelta(), Vec2(300, 80));
  EXPECT_EQ(copy.GetComponent<Canvas>()->worldCamera.Get(), &camera);  // outside the tree: kept
  // One click tells the outcomes apart: a remapped target leaves the copy at 1 and the original at
  // 0, a kept one the reverse.
  copied.Click();
  EXPECT_EQ(copy.GetComponent<Counter>()->hits, 1);  // inside the tree: the copy's own counter
  EXPECT_EQ(original.hits, 0);
}
