// FindAll answers from the per-class index; its answer must be exactly what a walk of every tree of
// the loaded scenes gives: the same components, in hierarchy order, inactive ones only when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

// Compares the engine's class searches with a plain walk over the trees, mainly through 600 random
// edits of a small world. Derived components must turn up in searches for Base, while Other is an
// unrelated class that must not. ExpectSameAsWalk runs after each edit and compares ordered
// searches as they are, unordered ones after sorting. A second test pins down exact results for
// templates and for a scene still being built.
class Base : public Behaviour {};
class Derived : public Base {};
class Other : public Behaviour {};

template <class T>
std::vector<T*> Walk(const Engine& engine, bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* root : engine.AllRoots())
    for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

// Sorts by address, which gives two lists of the same components one common order. Duplicates are
// kept, so a component reported twice still shows as a difference.
template <class T>
std::vector<T*> Sorted(std::vector<T*> v) {
  std::sort(v.begin(), v.end());
  return v;
}

void ExpectSameAsWalk(const Engine& engine, const std::string& after) {
  // The unordered search takes no flag for inactive objects and is held against the walk that
  // leaves them out.
  EXPECT_EQ(Sorted(engine.FindAllUnordered<Base>()), Sorted(Walk<Base>(engine, false))) << after << ", unordered";
  EXPECT_EQ(Sorted(engine.FindAllUnordered<Derived>()), Sorted(Walk<Derived>(engine, false))) << after << ", unordered";
  for (bool inactive : {false, true}) {
    EXPECT_EQ(engine.FindAll<Base>(inactive), Walk<Base>(engine, inactive)) << after << ", includeInactive " << inactive;
    EXPECT_EQ(engine.FindAll<Derived>(inactive), Walk<Derived>(engine, inactive)) << after << ", includeInactive " << inactive;
    EXPECT_EQ(engine.FindAll<Transform>(inactive), Walk<Transform>(engine, inactive)) << after << ", includeInactive " << inactive;
  }
}

}  // namespace

// Random edits of a small world (create, add, reparent, reorder by reparenting, deactivate, destroy,
// copy, move between scenes, unload), checked against the walk after every edit.
TEST(FindAllTest, MatchesTheTreeWalkThroughEveryKindOfEdit) {
  Engine engine;
  engine.GetRegistry().Add<Base>("Base");
  engine.GetRegistry().Add<Derived>("Derived");
  engine.GetRegistry().Add<Other>("Other");
  // A pointer, because unloading the scene sets it to null; the edits that use it test it first.
  Scene* second = &engine.GetScenes().CreateScene("second");
  // A template with a Derived on its root and a Base on its child. The template itself must stay
  // out of the results, while each copy of it adds two matches for Base.
  GameObject& tmpl = engine.CreateTemplate("template");
  tmpl.AddComponent<Derived>();
  engine.CreateObject("child", tmpl.GetTransform()).AddComponent<Base>();

  // The fixed seed repeats the same edits on every run, so a failing step can be reproduced.
  std::mt19937 rng(7);
  // Needs n above zero. An empty world is sent to the create case, and the component list is
  // tested before a pick from it.
  auto pick = [&](std::size_t n) { return std::size_t(rng() % n); };
  // Refs rather than pointers, since edits destroy objects: an entry whose object is gone yields
  // null and is skipped by live().
  std::vector<Ref<GameObject>> objects;
  auto live = [&] {
    std::vector<GameObject*> out;
    for (auto& r : objects)
      if (GameObject* g = r.Get()) out.push_back(g);
    return out;
  };
  for (int step = 0; step < 600; ++step) {
    // Rebuilt in each step; the raw pointers in it may not outlive the edit that follows.
    std::vector<GameObject*> all = live();
    // Creation and additions are drawn more often than removals, so the world grows.
    const int draw = int(pick(14));
    // Draws 10 to 13 map to cases 0 to 3 again, for example 12 to adding a component. Those four
    // cases thus come up twice in 14 draws, the others once.
    const int op = all.empty() ? 0 : draw >= 10 ? draw - 10 : draw;
    std::string what;
    switch (op) {
      case 0: {
        Scene* scene = (second && pick(3) == 0) ? second : nullptr;
        objects.emplace_back(&engine.CreateObject("o", scene));
        what = "create";
        break;
      }
      case 1: {
        GameObject& o = engine.CreateObject("c", all[pick(all.size())]->GetTransform());
        objects.emplace_back(&o);
        what = "create child";
        break;
      }
      case 2: {
        GameObject* o = all[pick(all.size())];
        // The two draws give each class one chance in three: 1/3 for Other, then half of the
        // remaining 2/3 for either of the rest.
        if (pick(3) == 0) o->AddComponent<Other>();
        else if (pick(2) == 0) o->AddComponent<Derived>();
        else o->AddComponent<Base>();
        what = "add component";
        break;
      }
      case 3: {
        GameObject* o = all[pick(all.size())];
        GameObject* p = all[pick(all.size())];
        Transform* parent = pick(4) == 0 ? nullptr : &p->GetTransform();
        try {
          o->GetTransform().SetParent(parent);
        } catch (const std::logic_error&) {
          // under its own descendant: refused, nothing changes
        }
        what = "reparent";
        break;
      }
      case 4: {
        GameObject* o = all[pick(all.size())];
        o->SetActive(!o->ActiveSelf());
        what = "toggle active";
        break;
      }
      case 5: {
        engine.DestroyImmediate(*all[pick(all.size())]);
        what = "destroy object";
        break;
      }
      case 6: {
        GameObject* o = all[pick(all.size())];
        auto bases = o->GetComponents<Base>();
        // The list includes Derived components and may hold several of one class. When it is empty
        // nothing is destroyed, and the comparison still runs.
        if (!bases.empty()) engine.DestroyImmediate(*bases[pick(bases.size())]);
        what = "destroy component";
        break;
      }
      case 7: {
        const std::size_t how = pick(3);
        // Copies the template as a root, a live object with whatever subtree and state the edits
        // gave it, or the template under a live parent.
        GameObject& copy = how == 0   ? engine.Instantiate(tmpl)
                           : how == 1 ? engine.Instantiate(*all[pick(all.size())])
                                      : engine.Instantiate(tmpl, &all[pick(all.size())]->GetTransform());
        objects.emplace_back(&copy);
        what = "instantiate";
        break;
      }
      case 8: {
        GameObject* o = all[pick(all.size())];
        // Only roots are moved, since moving a child throws.
        if (second && !o->GetTransform().Parent()) {
          engine.GetScenes().MoveGameObjectToScene(*o, o->GetScene() == second ? engine.GetScenes().ActiveScene() : *second);
        }
        what = "move to scene";
        break;
      }
      case 9: {
        // About one step in 280 gets here (1/14 times 1/20). Once the scene is unloaded, this case
        // only does deferred destroys.
        if (second && pick(20) == 0) {
          engine.GetScenes().UnloadScene(*second);
          second = nullptr;
        } else {
          engine.Destroy(*all[pick(all.size())]);
          // The destroy is deferred, so a frame is run to carry it out before the comparison.
          engine.Step(0.02f);
        }
        what = "unload or deferred destroy";
        break;
      }
    }
    ExpectSameAsWalk(engine, "step " + std::to_string(step) + " (" + what + ")");
    // Later edits build on this state, so going on would only repeat the first difference.
    if (HasFailure()) return;
  }
  EXPECT_GT(engine.FindAll<Base>(true).size(), 10u) << "the edits should leave a world worth checking";
}

TEST(FindAllTest, FindsDerivedClassesAndSkipsTemplatesAndScenesStillLoading) {
  Engine engine;
  GameObject& tmpl = engine.CreateTemplate("template");
  tmpl.AddComponent<Derived>();
  GameObject& a = engine.CreateObject("a");
  Base& base = a.AddComponent<Base>();
  Derived& derived = engine.CreateObject("b", a.GetTransform()).AddComponent<Derived>();
  // Hierarchy order puts the component on the parent before the one on its child.
  EXPECT_EQ(engine.FindAll<Base>(true), (std::vector<Base*>{&base, &derived}));
  EXPECT_EQ(engine.FindAll<Derived>(true), (std::vector<Derived*>{&derived}));

  std::vector<std::size_t> seenWhileBuilding;
  engine.GetScenes().SetBuildList({{"level", "", [&](Engine& e, Scene& s) {
                                      // The component exists when the searches run inside the
                                      // build function, yet both must return nothing until loading
                                      // is over.
                                      e.CreateObject("x", &s).AddComponent<Base>();
                                      seenWhileBuilding.push_back(e.FindAll<Base>(true).size());
                                      seenWhileBuilding.push_back(e.FindAllUnordered<Base>().size());
                                    }}});
  engine.GetScenes().LoadSceneImmediate(0);
  EXPECT_EQ(seenWhileBuilding, (std::vector<std::size_t>{0, 0}));
  // Only the new scene's component is left: the load replaced the scene that held the first two
  // objects.
  EXPECT_EQ(engine.FindAll<Base>().size(), 1u);
  EXPECT_EQ(engine.FindAllUnordered<Base>().size(), 1u);
}
