// Trajectory drawers: recording their object, redrawing after runs, showing and hiding together.
#include <vector>

#include "PredictionFixture.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/LineRenderer.h"
#include "physics_prediction/TrajectoryPredictionDrawer.h"

namespace prediction_test {
namespace {

using prediction::TrajectoryPredictionDrawer;

// No PredictionObject is added here: adding a drawer marks its object by itself, so the tests
// reach the marker through Target().
class DrawerTest : public PredictionFixture {
 protected:
  // A falling marked ball with a drawer and its line, past its first frame.
  TrajectoryPredictionDrawer& DrawnBall(Vec3 at, const char* name = "drawn") {
    // The object stays inactive until its collider, body, line and drawer are in place, because
    // activation is what makes the clone and the clone copies what is there.
    GameObject& o = Inactive(name, at);
    o.AddComponent<engine::SphereCollider>();
    o.AddComponent<engine::Rigidbody>();
    engine::LineRenderer& line = o.AddComponent<engine::LineRenderer>();
    // Starting from local space lets the first test's check for world space prove that the drawer
    // switched the line over, rather than that it happened to start that way.
    line.useWorldSpace = false;
    TrajectoryPredictionDrawer& drawer = o.AddComponent<TrajectoryPredictionDrawer>();
    drawer.line = &line;
    o.SetActive(true);
    // The ball may have moved from `at` once this returns, so a test that needs the starting point
    // reads it from the target.
    Frame();
    return drawer;
  }
};

TEST_F(DrawerTest, AfterARunTheLineRunsThroughTheClonesPositionsAfterEachStep) {
  TrajectoryPredictionDrawer& drawer = DrawnBall(Vec3(0, 10, 0));
  PredictionObject* target = drawer.Target();
  ASSERT_NE(target, nullptr) << "adding the drawer marked its object";
  EXPECT_TRUE(target->IsOriginal());
  engine::LineRenderer& line = *drawer.line;
  EXPECT_TRUE(line.useWorldSpace);
  const Vec3 start = target->Position();
  // A run of 40 steps gives 40 points, and the start is not one of them: point 0 is the clone
  // after the first step, already below the start, and point 39 is where the clone ends up.
  PredictionSystem::Simulate(40);
  ASSERT_EQ(line.PositionCount(), 40);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(line.GetPosition(i), (*drawer.Timeline())[std::size_t(i)].Position());
  EXPECT_NE(line.GetPosition(0), start);
  EXPECT_LT(line.GetPosition(0).y, start.y);
  EXPECT_EQ(line.GetPosition(39), target->Clone()->Position());
  // A run of no steps empties the line instead of leaving the 40 old points on show.
  PredictionSystem::Simulate(0);
  EXPECT_EQ(line.PositionCount(), 0);
}

TEST_F(DrawerTest, DrawersAreShownAndHiddenTogetherWhileRunsLeaveVisibilityAlone) {
  TrajectoryPredictionDrawer& a = DrawnBall(Vec3(0, 10, 0), "a");
  TrajectoryPredictionDrawer& b = DrawnBall(Vec3(5, 10, 0), "b");
  TrajectoryPredictionDrawer::HideAll();
  EXPECT_FALSE(a.Visibile());
  EXPECT_FALSE(b.Visibile());
  // The lines are hidden at this point, so the run shows that filling points and showing them are
  // separate: five points arrive and the line stays off.
  PredictionSystem::Simulate(5);
  EXPECT_EQ(a.line->PositionCount(), 5);
  EXPECT_FALSE(a.Visibile()) << "a run refills the points but does not show the line";
  TrajectoryPredictionDrawer::ShowAll();
  EXPECT_TRUE(a.Visibile());
  EXPECT_TRUE(b.Visibile());
  // Setting one drawer goes through its own line's enabled flag and, unlike HideAll, raises
  // nothing for the others, so b stays visible.
  a.SetVisibile(false);
  EXPECT_FALSE(a.line->Enabled());
  EXPECT_TRUE(b.Visibile());
  a.Show();
  EXPECT_TRUE(a.Visibile());
}

TEST_F(DrawerTest, CopiesLoseTheDrawerAndADestroyedDrawerStopsRedrawing) {
  TrajectoryPredictionDrawer& a = DrawnBall(Vec3(0, 10, 0), "a");
  TrajectoryPredictionDrawer& b = DrawnBall(Vec3(5, 10, 0), "b");
  // A clone that kept its drawer would record and subscribe as well, so both the drawer and the
  // line it draws with are stripped from it.
  EXPECT_EQ(a.Target()->Clone()->GetGameObject().GetComponent<TrajectoryPredictionDrawer>(), nullptr);
  EXPECT_EQ(a.Target()->Clone()->GetGameObject().GetComponent<engine::LineRenderer>(), nullptr);
  // A second copy, retrieved directly and given a frame to start in, must not subscribe either.
  // The counts of two below are a and b alone.
  GameObject& copy = Clone::Retrieve(a.GetGameObject(), PredictionPhysicsMode::Physics3D);
  Frame();
  EXPECT_EQ(copy.GetComponent<TrajectoryPredictionDrawer>(), nullptr);
  EXPECT_EQ(RecordObjects::Collection().size(), 2u) << "only the two originals record";
  EXPECT_EQ(PredictionSystem::OnSimulate.Count(), 2u);
  EXPECT_EQ(TrajectoryPredictionDrawer::OnShowAll.Count(), 2u);
  EXPECT_EQ(TrajectoryPredictionDrawer::OnHideAll.Count(), 2u);

  // The line is a component of its own and outlives the drawer. The reference is taken first
  // because `a` must not be touched after it is destroyed.
  engine::LineRenderer& aLine = *a.line;
  engine->DestroyImmediate(a);
  EXPECT_EQ(RecordObjects::Collection().size(), 1u);
  EXPECT_EQ(PredictionSystem::OnSimulate.Count(), 1u);
  EXPECT_EQ(TrajectoryPredictionDrawer::OnShowAll.Count(), 1u);
  // There was no earlier run, so a's line begins with no points and stays that way, while b's
  // takes all seven.
  PredictionSystem::Simulate(7);
  EXPECT_EQ(aLine.PositionCount(), 0);
  EXPECT_EQ(b.line->PositionCount(), 7);
  // The line left behind is still enabled after HideAll, which shows that the hide event lost its
  // handler for a too.
  TrajectoryPredictionDrawer::HideAll();
  EXPECT_TRUE(aLine.Enabled());
  EXPECT_FALSE(b.Visibile());
}

TEST_F(DrawerTest, ADrawerDestroyedByAnEarlierHandlerOfTheSameRaiseIsNotCalled) {
  // The first handler of each raise destroys the drawers in `doomed`; the raise goes on with the list
  // it started with, which still holds their handlers.
  std::vector<TrajectoryPredictionDrawer*> doomed;
  // The list is emptied after use, so later raises find nothing to destroy and no dead pointer is
  // used twice.
  auto destroy = [&] {
    for (TrajectoryPredictionDrawer* d : doomed) engine->DestroyImmediate(*d);
    doomed.clear();
  };
  int owner = 0;
  // Handlers are called in subscription order, so these two must be added before the drawers
  // exist. Added later, they would run after the drawers' own handlers and the test would prove
  // nothing.
  PredictionSystem::OnSimulate.Add(&owner, [&](int) { destroy(); });
  TrajectoryPredictionDrawer::OnShowAll.Add(&owner, destroy);
  TrajectoryPredictionDrawer& a = DrawnBall(Vec3(0, 10, 0), "a");
  TrajectoryPredictionDrawer& b = DrawnBall(Vec3(5, 10, 0), "b");
  TrajectoryPredictionDrawer& c = DrawnBall(Vec3(10, 10, 0), "c");
  engine::LineRenderer& aLine = *a.line;
  doomed = {&a};
  // The raise starts with a's handler in its list, then the first handler destroys a. When a's
  // turn comes it must do nothing: its line keeps 0 points while b, later in the same list, still
  // gets 6.
  PredictionSystem::Simulate(6);
  EXPECT_EQ(aLine.PositionCount(), 0);
  EXPECT_EQ(b.line->PositionCount(), 6);

  engine::LineRenderer& cLine = *c.line;
  // Hiding first gives the check its meaning: c's line is off before the raise, so it could be
  // found on afterwards only if the destroyed drawer's handler had still acted.
  TrajectoryPredictionDrawer::HideAll();
  doomed = {&c};
  TrajectoryPredictionDrawer::ShowAll();
  EXPECT_FALSE(cLine.Enabled());
  EXPECT_TRUE(b.Visibile());
  // The events are static and outlive this test, while the handlers capture its locals by
  // reference. Left subscribed, they would reach into a dead stack frame at the next raise.
  PredictionSystem::OnSimulate.Remove(&owner);
  TrajectoryPredictionDrawer::OnShowAll.Remove(&owner);
}

TEST_F(DrawerTest, ADrawerMarksAnUnmarkedObjectWithTheKindOfPhysicsItsCollidersHave) {
  GameObject& round = Inactive("round", Vec3(0, 10, 0));
  round.AddComponent<engine::SphereCollider>();
  round.AddComponent<engine::Rigidbody>();
  GameObject& flat = Inactive("flat", Vec3(5, 10, 0));
  flat.AddComponent<engine::CircleCollider2D>();
  flat.AddComponent<engine::Rigidbody2D>();
  struct Case {
    GameObject& object;
    PredictionPhysicsMode mode;
    const char* scene;
  };
  std::vector<TrajectoryPredictionDrawer*> drawers;
  // Neither object gets a marker or a mode from the test. The sphere collider leads to mode 3D and
  // the circle collider to 2D, and the clone's scene confirms that the choice was acted on.
  for (const Case& c : {Case{round, PredictionPhysicsMode::Physics3D, "Prediction 3D"},
                        Case{flat, PredictionPhysicsMode::Physics2D, "Prediction 2D"}}) {
    SCOPED_TRACE(c.scene);
    TrajectoryPredictionDrawer& drawer = c.object.AddComponent<TrajectoryPredictionDrawer>();
    drawer.line = &c.object.AddComponent<engine::LineRenderer>();
    c.object.SetActive(true);
    // The marker and its clone are there as soon as the object is activated, with no frame in
    // between.
    ASSERT_NE(drawer.Target(), nullptr);
    EXPECT_EQ(drawer.Target()->Mode(), c.mode);
    EXPECT_EQ(drawer.Target()->Clone()->GetGameObject().GetScene()->Name(), c.scene);
    drawers.push_back(&drawer);
  }
  // Only the original is in the game's 2D world: the clone is in its private one.
  EXPECT_EQ(engine::GetPhysics2D(*engine).OverlapCircle(Vec2(5, 10), 0.1f).size(), 1u);
  Frame();
  PredictionSystem::Simulate(10);
  for (TrajectoryPredictionDrawer* drawer : drawers) {
    SCOPED_TRACE(drawer->GetGameObject().Name());
    ASSERT_EQ(drawer->line->PositionCount(), 10);
    EXPECT_LT(drawer->line->GetPosition(9).y, drawer->line->GetPosition(0).y - 0.01f) << "the path falls";
  }
}

// No Frame() comes between activation and destruction, unlike in DrawnBall. The last two calls
// have no expectation of their own: they would fail by throwing or crashing if a handler had
// stayed behind.
TEST_F(DrawerTest, ADrawerDestroyedBeforeItsFirstFrameLeavesNothingBehind) {
  GameObject& o = Inactive("early");
  o.AddComponent<engine::SphereCollider>();
  TrajectoryPredictionDrawer& drawer = o.AddComponent<TrajectoryPredictionDrawer>();
  o.SetActive(true);
  engine->DestroyImmediate(drawer);
  EXPECT_TRUE(RecordObjects::Collection().empty());
  EXPECT_EQ(PredictionSystem::OnSimulate.Count(), 0u);
  TrajectoryPredictionDrawer::ShowAll();
  PredictionSystem::Simulate(2);
}

}  // namespace
}  // namespace prediction_test
