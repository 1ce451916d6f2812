// Marked objects, their clones, stripping and anchoring.
#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "PredictionFixture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "physics_prediction/PredictionErrors.h"

namespace prediction_test {
namespace {

using prediction::PredictionError;

// These behaviours differ only in type, so the stripping tests can tell from a copy's component
// types what was kept. DerivedKept shows that listing Kept does not cover a type derived from it.
struct Script : engine::Behaviour {};
struct Kept : engine::Behaviour {};
struct DerivedKept : Kept {};

// Null except while a test points it at its own local vector. Note drops lines while it is null,
// so a test must set it back before that vector goes out of scope.
std::vector<std::string>* gWhere = nullptr;

// Notes, as its creation and enable callbacks run, the scene its object is in and whether the main
// world's queries find the object's own collider there: "create in <scene>", "enable in <scene>, main
// world: yes|no". It comes after the object's colliders, so they have joined their world by then.
struct WhereCreated : engine::Behaviour {
  void OnCreate() override { Note("create in " + GetGameObject().GetScene()->Name()); }
  void OnEnable() override {
    Note("enable in " + GetGameObject().GetScene()->Name() + ", main world: " + (InMainWorld() ? "yes" : "no"));
  }
  // Asks both of the engine's main-world queries at the object's own position and compares owners
  // by address. A name or position match would prove nothing, because a clone has the same name
  // and stands at the same point as its original.
  bool InMainWorld() const {
    const Vec3 at = GetTransform().Position();
    for (engine::Collider* c : engine::GetPhysics3D(GetEngine()).OverlapSphere(at, 0.1f))
      if (&c->GetGameObject() == &GetGameObject()) return true;
    for (engine::Collider2D* c : engine::GetPhysics2D(GetEngine()).OverlapCircle(Vec2(at), 0.1f))
      if (&c->GetGameObject() == &GetGameObject()) return true;
    return false;
  }
  static void Note(const std::string& line) {
    if (gWhere) gWhere->push_back(line);
  }
};

class ObjectsTest : public PredictionFixture {
 protected:
  ObjectsTest() {
    // A copy fails on a component type the registry does not know, even one that stripping would
    // drop afterwards. A new component type used on a source in these tests therefore has to be
    // added here first.
    engine->GetRegistry().Add<WhereCreated>("WhereCreated");
    engine->GetRegistry().Add<Script>("Script");
    engine->GetRegistry().Add<Kept>("Kept");
    engine->GetRegistry().Add<DerivedKept>("DerivedKept");
  }
  // The list of persistent types is process-wide and outlives the engine. Erasing here rather than
  // in the test body also covers a test that returns early from a failed ASSERT; for tests that
  // never listed Kept there is nothing to erase.
  ~ObjectsTest() override { Clone::PersistentComponents().erase(typeid(Kept)); }

  // Type names of every component of the tree, inactive parts included, in enumeration order.
  static std::vector<std::string> Kinds(const GameObject& root) {
    std::vector<std::string> out;
    for (engine::Component* c : root.GetComponentsInChildren<engine::Component>(true)) {
      // Dereferencing the base pointer gives the dynamic type. The name is the mangled one of the
      // Itanium C++ ABI, as with GCC and Clang: "N6engine9TransformE" loses its leading "N6" and
      // becomes "engine9TransformE". The expected strings in the tests depend on that form.
      std::string name = typeid(*c).name();
      out.push_back(name.substr(name.find_first_not_of("0123456789N")));
    }
    return out;
  }
  // A source with a renderer, a 3D collider, a 3D body, a script and, on an inactive child, more of each.
  GameObject& Source() {
    // The root stays inactive until a test marks it, or is copied as it is through
    // Clone::Retrieve. The order of the AddComponent calls matters, since Kinds lists components
    // in enumeration order and the tests compare whole lists.
    GameObject& o = Inactive("source");
    o.AddComponent<engine::MeshRenderer>();
    o.AddComponent<engine::BoxCollider>();
    o.AddComponent<engine::Rigidbody>();
    o.AddComponent<Script>();
    o.AddComponent<Kept>();
    GameObject& child = engine->CreateObject("child", o.GetTransform());
    // The child's own flag stays off when Mark activates the root, so the stripping tests also
    // cover a part of the tree that is never active.
    child.SetActive(false);
    child.AddComponent<engine::MeshRenderer>();
    child.AddComponent<DerivedKept>();
    child.AddComponent<engine::SphereCollider>();
    return o;
  }
};

// Marks one object per physics kind and checks the pair from both sides: Other leads across in
// either direction, while asking a side for what it already is throws.
TEST_F(ObjectsTest, AnOriginalIsPairedWithASameNamedCloneInThePrivateSceneOfItsKind) {
  struct Case {
    PredictionPhysicsMode mode;
    const char* scene;
  };
  for (Case c : {Case{PredictionPhysicsMode::Physics3D, "Prediction 3D"}, Case{PredictionPhysicsMode::Physics2D, "Prediction 2D"}}) {
    SCOPED_TRACE(c.scene);
    PredictionObject& original = Mark(Inactive("marked"), c.mode);
    EXPECT_TRUE(original.IsOriginal());
    EXPECT_FALSE(original.IsClone());
    PredictionObject* clone = original.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsClone());
    EXPECT_EQ(clone->GetGameObject().Name(), "marked");
    EXPECT_EQ(clone->GetGameObject().GetScene()->Name(), c.scene);
    EXPECT_EQ(clone->Original(), &original);
    EXPECT_EQ(clone->Other(), &original);
    EXPECT_EQ(original.Other(), clone);
    EXPECT_TRUE(clone->Active());
    try {
      (void)original.Original();
      // FAIL records the failure and returns from the test body instead of throwing, so the catch
      // below cannot swallow a missing exception.
      FAIL();
    } catch (const PredictionError& e) {
      EXPECT_STREQ(e.what(), "Current Object is Already The Original");
    }
    try {
      (void)clone->Clone();
      FAIL();
    } catch (const PredictionError& e) {
      EXPECT_STREQ(e.what(), "Current Object is Already The Clone");
    }
  }
  // One entry per original, two passes, so 2: clones are not registered themselves. The flag has
  // to be down again once the copies are made.
  EXPECT_EQ(Objects::Collection().size(), 2u);
  EXPECT_FALSE(Clone::Flag());
}

TEST_F(ObjectsTest, AClonesCallbacksRunInItsPrivateSceneAndNothingOfItEverEntersTheMainWorld) {
  struct Case {
    PredictionPhysicsMode mode;
    const char* scene;
  };
  for (Case c : {Case{PredictionPhysicsMode::Physics3D, "Prediction 3D"}, Case{PredictionPhysicsMode::Physics2D, "Prediction 2D"}}) {
    SCOPED_TRACE(c.scene);
    std::vector<std::string> where;
    // Set before the source is built, yet nothing is noted until Mark activates the object,
    // because the source is inactive. The expected list of exactly four lines relies on this.
    gWhere = &where;
    GameObject& source = Inactive("moving", Vec3(4, 2, 0));
    if (c.mode == PredictionPhysicsMode::Physics3D) {
      source.AddComponent<engine::SphereCollider>();
      source.AddComponent<engine::Rigidbody>();
    } else {
      source.AddComponent<engine::CircleCollider2D>();
      source.AddComponent<engine::Rigidbody2D>();
    }
    source.AddComponent<WhereCreated>();
    PredictionObject& original = Mark(source, c.mode);
    // Cleared before the local vector dies at the end of this pass, and before the queries below,
    // so that later callbacks cannot write to it.
    gWhere = nullptr;
    const std::string main = source.GetScene()->Name();
    const std::string priv = c.scene;
    // The clone is made as the mark comes into being, before the original's later components start.
    // The original's lines show the probe sees the main world; the clone's show it never was there.
    EXPECT_EQ(where, (std::vector<std::string>{"create in " + priv, "enable in " + priv + ", main world: no",
                                               "create in " + main, "enable in " + main + ", main world: yes"}));

    // Afterwards too: the main world holds the original only, the private world the clone.
    GameObject& clone = original.Clone()->GetGameObject();
    if (c.mode == PredictionPhysicsMode::Physics3D) {
      std::vector<engine::Collider*> inMain = engine::GetPhysics3D(*engine).OverlapSphere(Vec3(4, 2, 0), 0.1f);
      ASSERT_EQ(inMain.size(), 1u);
      EXPECT_EQ(&inMain[0]->GetGameObject(), &source);
      engine::RaycastHit hit;
      // The ray starts at y = 10 and goes straight down through (4, 2, 0), where original and
      // clone both stand. Comparing the hit by address shows that the private world holds the
      // clone and not the original.
      ASSERT_TRUE(Scenes::Physics3D().Physics().Raycast(Vec3(4, 10, 0), Vec3(0, -1, 0), hit));
      EXPECT_EQ(&hit.collider->GetGameObject(), &clone);
    } else {
      // The 3D source of the first pass still stands at the same point, but this query returns 2D
      // colliders only, so exactly one hit is still right.
      std::vector<engine::Collider2D*> inMain = engine::GetPhysics2D(*engine).OverlapCircle(Vec2(4, 2), 0.1f);
      ASSERT_EQ(inMain.size(), 1u);
      EXPECT_EQ(&inMain[0]->GetGameObject(), &source);
    }
  }
}

TEST_F(ObjectsTest, StrippingKeepsTransformsCollidersBodiesAndMarkedComponentsOnly) {
  GameObject& source = Source();
  // Retrieve copies and strips without marking or registering anything, so the stripping rules are
  // tested here apart from the pairing of objects.
  GameObject& copy = Clone::Retrieve(source, PredictionPhysicsMode::Physics3D);
  EXPECT_EQ(copy.GetScene(), Scenes::Physics3D().Scene());
  // Root first, then child: each keeps its transform and collider, and the root its body. The two
  // renderers, Script, Kept and DerivedKept are gone.
  EXPECT_EQ(Kinds(copy), (std::vector<std::string>{"engine9TransformE", "engine11BoxColliderE", "engine9RigidbodyE",
                                                   "engine9TransformE", "engine14SphereColliderE"}));
  // A marked object keeps its mark; a marked object's clone keeps exactly what the source had to offer.
  PredictionObject& marked = Mark(Source());
  EXPECT_EQ(Kinds(marked.Clone()->GetGameObject()),
            (std::vector<std::string>{"engine9TransformE", "engine11BoxColliderE", "engine9RigidbodyE",
                                      "prediction16PredictionObjectE", "engine9TransformE", "engine14SphereColliderE"}));
}

TEST_F(ObjectsTest, PersistentTypesCountByExactTypeAndOnlyForLaterCopies) {
  GameObject& source = Source();
  GameObject& before = Clone::Retrieve(source, PredictionPhysicsMode::Physics3D);
  // The list is read when a copy is made, so the copy taken above stays stripped. Of the Kept on
  // the root and the DerivedKept on the child, just the first survives in the next copy.
  Clone::PersistentComponents().insert(typeid(Kept));
  GameObject& after = Clone::Retrieve(source, PredictionPhysicsMode::Physics3D);
  EXPECT_EQ(before.GetComponentsInChildren<Kept>(true).size(), 0u);
  std::vector<Kept*> kept = after.GetComponentsInChildren<Kept>(true);
  ASSERT_EQ(kept.size(), 1u);
  const Kept& survivor = *kept[0];
  EXPECT_EQ(typeid(survivor), typeid(Kept)) << "a type derived from a listed one is stripped";
}

TEST_F(ObjectsTest, TheEvaluatorDecidesWhatTheRulesLeaveAndIsGivenTheCopysRoot) {
  GameObject& source = Source();
  std::vector<std::pair<GameObject*, std::string>> asked;
  // Answering true to each question keeps whatever the fixed rules would have dropped, so the copy
  // ends up with the same kinds as the source. The lambda refers to a local vector, and the
  // fixture's destructor resets the evaluator so that it does not reach later tests.
  Clone::EvaluateComponentPersistence = [&](GameObject& root, engine::Component& c) {
    asked.emplace_back(&root, c.GetGameObject().Name());
    return true;
  };
  GameObject& copy = Clone::Retrieve(source, PredictionPhysicsMode::Physics3D);
  EXPECT_EQ(Kinds(copy), Kinds(source));
  // Asked about the renderer, script and Kept of the root and the renderer and DerivedKept of the
  // child, always with the copy's root; never about transforms, colliders or bodies.
  ASSERT_EQ(asked.size(), 5u);
  for (auto& [root, owner] : asked) EXPECT_EQ(root, &copy);
  EXPECT_EQ(asked.back().second, "child");
}

TEST_F(ObjectsTest, TheCloneFollowsTheOriginalsEnabledStateAndDiesWithIt) {
  PredictionObject& original = MarkedBall(Vec3(0));
  // The Ref turns false once its object is destroyed, which lets the test watch the clone's end
  // without holding a dangling pointer.
  engine::Ref<GameObject> clone(&original.Clone()->GetGameObject());
  // Two ways to switch the original off are tried, the component's enabled state and the object's
  // active state. Each has to show on the clone's own active flag, in both directions.
  original.SetEnabled(false);
  EXPECT_FALSE(clone->ActiveSelf());
  original.SetEnabled(true);
  EXPECT_TRUE(clone->ActiveSelf());
  original.GetGameObject().SetActive(false);
  EXPECT_FALSE(clone->ActiveSelf());
  original.GetGameObject().SetActive(true);
  EXPECT_TRUE(clone->ActiveSelf());

  // Destroy is deferred: the clone still exists right after the call and is gone once the frame
  // has ended. A check placed before Frame would see the old state.
  engine->Destroy(original.GetGameObject());
  EXPECT_TRUE(clone);
  Frame();
  EXPECT_FALSE(clone) << "the clone goes at the end of the original's last frame";
  EXPECT_TRUE(Objects::Collection().empty());
  PredictionObject& other = MarkedBall(Vec3(0), "other");
  // Removing by hand succeeds once. The second call finds no entry and reports false instead of
  // throwing.
  EXPECT_TRUE(Objects::Remove(other));
  EXPECT_FALSE(Objects::Remove(other));
}

TEST_F(ObjectsTest, AnchoringCopiesPoseLocalScaleAndMotionOfTheOriginal) {
  GameObject& parent = engine->CreateObject("parent");
  parent.GetTransform().SetLocalScale(Vec3(3));
  GameObject& o = Inactive("scaled");
  // With a parent scale of 3 and the local scale of 2 set below, the world scale would be 6. The
  // clone has no such parent, and the expected value of 2 shows that the local figure is copied.
  o.GetTransform().SetParent(&parent.GetTransform(), false);
  o.AddComponent<engine::SphereCollider>();
  engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
  PredictionObject& original = Mark(o);
  // These values are set after Mark has made the clone, so the clone can get them only from the
  // Anchor call below, not from the copying.
  o.GetTransform().SetLocalScale(Vec3(2));
  body.SetPosition(Vec3(1, 2, 3));
  body.SetRotation(engine::AngleAxis(30, Vec3(0, 1, 0)));
  body.SetVelocity(Vec3(4, 5, 6));
  body.SetAngularVelocity(Vec3(0, 1, 0));

  // Anchor is called directly, with no step after it, so position and velocities can be compared
  // exactly. Rotations get a small tolerance.
  Objects::Anchor();
  PredictionObject& clone = *original.Clone();
  EXPECT_EQ(clone.GetTransform().LocalScale(), Vec3(2)) << "local, not world, scale";
  EXPECT_EQ(clone.Position(), Vec3(1, 2, 3));
  EXPECT_LT(engine::Angle(clone.Rotation(), engine::AngleAxis(30, Vec3(0, 1, 0))), 0.01f);
  EXPECT_EQ(clone.Rigidbody()->Velocity(), Vec3(4, 5, 6));
  EXPECT_EQ(clone.Rigidbody()->AngularVelocity(), Vec3(0, 1, 0));

  PredictionObject& circle = MarkedCircle(Vec2(1, 1));
  circle.Rigidbody2D()->SetPosition(Vec2(-2, 3));
  circle.Rigidbody2D()->SetRotation(45);
  circle.Rigidbody2D()->SetVelocity(Vec2(7, 8));
  circle.Rigidbody2D()->SetAngularVelocity(90);
  Objects::Anchor();
  engine::Rigidbody2D& copy2D = *circle.Clone()->Rigidbody2D();
  EXPECT_EQ(copy2D.Position(), Vec2(-2, 3));
  EXPECT_NEAR(copy2D.Rotation(), 45, 1e-3f);
  EXPECT_EQ(copy2D.Velocity(), Vec2(7, 8));
  EXPECT_NEAR(copy2D.AngularVelocity(), 90, 1e-3f);
}

TEST_F(ObjectsTest, AMarkedChildOfAMarkedObjectIsCopiedTwice) {
  GameObject& parent = Inactive("parent");
  GameObject& child = engine->CreateObject("child", parent.GetTransform());
  // The parent is still inactive, so this mark makes no clone yet. Activating the parent in Mark
  // brings both marks to life, which gives two registry entries.
  PredictionObject& childMark = child.AddComponent<PredictionObject>();
  PredictionObject& parentMark = Mark(parent);
  EXPECT_EQ(Objects::Collection().size(), 2u);
  // The parent's clone contains a copy of the child, and that copy kept its mark because marks
  // survive stripping. It knows it is a clone but is paired with nothing; the child's real clone
  // is a separate object.
  PredictionObject* copyInParent = parentMark.Clone()->GetGameObject().GetTransform().GetChild(0)->GetGameObject().GetComponent<PredictionObject>();
  ASSERT_NE(copyInParent, nullptr);
  EXPECT_TRUE(copyInParent->IsClone());
  EXPECT_EQ(copyInParent->Other(), nullptr) << "no original points at the copy inside the parent's clone";
  EXPECT_NE(childMark.Clone(), copyInParent);
  EXPECT_EQ(childMark.Clone()->Original(), &childMark);
}

TEST_F(ObjectsTest, AFailedCopyLowersTheFlagAndARegisteredOriginalCannotRegisterAgain) {
  GameObject& source = Inactive("source");
  // The kind 7 is none of the enum's values. Whichever way Retrieve fails, it must leave the flag
  // down.
  EXPECT_THROW(Clone::Retrieve(source, static_cast<PredictionPhysicsMode>(7)), prediction::PredictionNotImplemented);
  EXPECT_FALSE(Clone::Flag());
  // A copy that fails inside the engine (an unregistered component cannot be copied) lowers it too.
  struct Unregistered : engine::Component {};
  source.AddComponent<Unregistered>();
  EXPECT_THROW(Clone::Retrieve(source, PredictionPhysicsMode::Physics3D), std::logic_error);
  EXPECT_FALSE(Clone::Flag());
  // Shows the effect of the lowered flag: a mark made after two failed copies still counts as an
  // original.
  PredictionObject& later = MarkedBall(Vec3(0));
  EXPECT_TRUE(later.IsOriginal());

  // Activation has already registered the ball, so a second Add throws and the registry stays at
  // one entry.
  EXPECT_THROW(Objects::Add(later, PredictionPhysicsMode::Physics3D), PredictionError);
  EXPECT_EQ(Objects::Collection().size(), 1u);
}

// A build of two levels, each with a marked ball at its own height.
class LevelLoadTest : public PredictionFixture {
 protected:
  // Index 0 puts the ball at height 5, index 1 at height 20. Each builder captures its own height
  // by value, since it runs long after this loop has ended. The mark is added last, when the
  // collider and body to be copied are already there.
  LevelLoadTest() {
    std::vector<engine::BuildEntry> build;
    for (float height : {5.0f, 20.0f})
      build.push_back({"level", "", [height](engine::Engine& e, engine::Scene& scene) {
                         GameObject& o = e.CreateObject("ball", &scene);
                         o.GetTransform().SetPosition(Vec3(0, height, 0));
                         o.AddComponent<engine::SphereCollider>();
                         o.AddComponent<engine::Rigidbody>();
                         o.AddComponent<PredictionObject>();
                       }});
    engine->GetScenes().SetBuildList(std::move(build));
  }
  // Takes the first match without checking, so a marked object must exist. The test asserts the
  // registry's count before it calls this.
  PredictionObject& Ball() { return *engine->FindAll<PredictionObject>().front(); }
};

TEST_F(LevelLoadTest, ARunAfterEachLevelLoadMovesTheClonesOfTheNewLevel) {
  // Going back to level 0 at the end also covers loading a level that was loaded and replaced
  // before.
  for (int load : {0, 1, 0}) {
    SCOPED_TRACE(load);
    engine->GetScenes().LoadScene(load);
    Frame();
    ASSERT_EQ(Objects::Collection().size(), 1u) << "only the new level's ball is registered";
    PredictionObject& ball = Ball();
    const float start = ball.Position().y;
    EXPECT_EQ(start, load == 0 ? 5.0f : 20.0f);
    PredictionObject& clone = *ball.Clone();
    EXPECT_EQ(clone.GetGameObject().GetScene(), Scenes::Physics3D().Scene());
    // Ten steps of 0.02 s under a gravity of 9.81 make a fall of about 0.2, so the clone must end
    // below its start but within 1 of it. A clone left from the other level, 15 away, would miss
    // that range.
    PredictionSystem::Simulate(10);
    EXPECT_LT(clone.Position().y, start);
    EXPECT_GT(clone.Position().y, start - 1);
  }
}

}  // namespace
}  // namespace prediction_test
