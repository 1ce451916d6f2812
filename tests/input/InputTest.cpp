// Input edges per frame and the scripted input's text form.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"

using namespace engine;

// Feeds press, move, release and key events to Input, through a scripted source stepped by an
// Engine or straight through BeginFrame, and checks the state each frame then shows. Down and up
// edges last one frame, while held state and the pointer list carry over. A released pointer stays
// listed for the frame of its release and drops out in the next. The last test gives the parser
// bad script text and checks the message of the exception it throws.
TEST(InputTest, PointerEdgesFallInTheRightFrames) {
  Engine engine;
  auto script = std::make_unique<ScriptedInput>(ScriptedInput::Parse(
      "f2 press 100 200\n"
      "f3 move 150 200\n"
      "f4 release 150 210\n"
      "f6 press 1 1\nf6 release 2 2   # a tap inside one frame\n"
      "f7 key 114\n",
      "test"));
  engine.SetInputSource(std::move(script));
  Input& in = engine.GetInput();
  struct Row { bool down, held, up; Vec2 pos; };
  // Script frames count from 1, so rows[f - 1] holds frame f: the f2 press is in rows[1], the f4
  // release in rows[3].
  std::vector<Row> rows;
  for (int f = 1; f <= 7; ++f) {
    engine.Step(0.02f);
    rows.push_back({in.GetMouseButtonDown(0), in.GetMouseButton(0), in.GetMouseButtonUp(0), in.MousePosition()});
    // The delta belongs to a single frame, so it is read inside the loop: 150 - 100 = 50 in x.
    if (f == 3) {
      EXPECT_EQ(in.Pointers().at(0).delta, Vec2(50, 0));
    }
    if (f == 7) {
      EXPECT_TRUE(in.GetKeyDown(KeyCode::R));
      EXPECT_TRUE(in.GetKey(KeyCode::R));
    }
  }
  EXPECT_FALSE(rows[0].down || rows[0].held || rows[0].up);
  EXPECT_TRUE(rows[1].down && rows[1].held && !rows[1].up);
  EXPECT_TRUE(!rows[2].down && rows[2].held && !rows[2].up);
  EXPECT_EQ(rows[2].pos, Vec2(150, 200));
  EXPECT_TRUE(!rows[3].down && !rows[3].held && rows[3].up);
  EXPECT_TRUE(!rows[4].down && !rows[4].held && !rows[4].up);
  // A tap inside one frame gives both edges but is never seen as held, so code polling only the
  // held state would miss it.
  EXPECT_TRUE(rows[5].down && !rows[5].held && rows[5].up);
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Mouse0) == in.GetMouseButtonDown(0));
  // Frame 8 has no events: the key's down edge is gone, but the key stays held because nothing
  // released it.
  engine.Step(0.02f);
  EXPECT_FALSE(in.GetKeyDown(KeyCode::R));
  EXPECT_TRUE(in.GetKey(KeyCode::R));
}

TEST(InputTest, SecondPointerIsTrackedByItsId) {
  Engine engine;
  auto script = std::make_unique<ScriptedInput>();
  script->AddAtFrame(1, {InputEvent::Kind::Press, 0, {10, 10}});
  script->AddAtFrame(1, {InputEvent::Kind::Press, 3, {500, 500}});
  script->AddAtFrame(2, {InputEvent::Kind::Release, 3, {510, 500}});
  engine.SetInputSource(std::move(script));
  engine.Step(0.02f);
  EXPECT_EQ(engine.GetInput().TouchCount(), 2);
  engine.Step(0.02f);
  // The pointer must outlive its release by this one frame, or wentUp could not be read.
  ASSERT_NE(engine.GetInput().Pointer(3), nullptr);
  EXPECT_TRUE(engine.GetInput().Pointer(3)->wentUp);
  // The mouse button follows pointer 0, so the release of pointer 3 leaves it held.
  EXPECT_TRUE(engine.GetInput().GetMouseButton(0));
  engine.Step(0.02f);
  EXPECT_EQ(engine.GetInput().Pointer(3), nullptr);
}

// Many fingers at once, pressed in no particular order: each keeps its own state and movement, the
// list stays in id order (the primary pointer first), and a finger pressed again starts afresh.
TEST(InputTest, ManyPointersKeepTheirOwnStateInIdOrder) {
  Input in;
  constexpr int kFingers = 300;
  auto event = [](InputEvent::Kind kind, int id, Vec2 at) {
    InputEvent e;
    e.kind = kind;
    e.pointerId = id;
    e.position = at;
    return e;
  };
  std::vector<InputEvent> frame;
  // Pressed from 299 down to 0, so finding id i at index i shows a list sorted by id, not by
  // arrival.
  for (int id = kFingers - 1; id >= 0; --id) frame.push_back(event(InputEvent::Kind::Press, id, {float(id), 0}));
  in.BeginFrame(frame);
  ASSERT_EQ(in.TouchCount(), kFingers);
  for (int i = 0; i < kFingers; ++i) {
    EXPECT_EQ(in.Pointers()[std::size_t(i)].id, i);
    ASSERT_NE(in.Pointer(i), nullptr);
    EXPECT_TRUE(in.Pointer(i)->wentDown);
  }

  frame.clear();
  for (int id = 0; id < kFingers; ++id) frame.push_back(event(InputEvent::Kind::Move, id, {float(id), float(id)}));
  // Odd ids are released where they have just moved to, so the release adds nothing to their delta
  // of (0, id).
  for (int id = 1; id < kFingers; id += 2) frame.push_back(event(InputEvent::Kind::Release, id, {float(id), float(id)}));
  frame.push_back(event(InputEvent::Kind::Press, kFingers + 5, {1, 1}));
  frame.push_back(event(InputEvent::Kind::Move, kFingers + 5, {4, 1}));  // pressed and moved in one frame
  in.BeginFrame(frame);
  for (int id = 0; id < kFingers; ++id) {
    const PointerState* p = in.Pointer(id);
    ASSERT_NE(p, nullptr) << id;
    EXPECT_EQ(p->delta, Vec2(0, float(id))) << id;
    EXPECT_FALSE(p->wentDown);
    EXPECT_EQ(p->wentUp, id % 2 == 1);
  }
  ASSERT_NE(in.Pointer(kFingers + 5), nullptr);
  // Movement counts from the previous frame's position; a pointer pressed in this frame has none,
  // so going from (1, 1) to (4, 1) gives zero.
  EXPECT_EQ(in.Pointer(kFingers + 5)->delta, Vec2(0));
  EXPECT_EQ(in.Pointers().back().id, kFingers + 5);

  in.BeginFrame({event(InputEvent::Kind::Press, 1, {7, 7})});  // released last frame: a new touch
  // The 150 odd pointers drop out and the 150 even ones stay; with id 305 and the new press of id
  // 1 that makes 152.
  EXPECT_EQ(in.TouchCount(), kFingers / 2 + 2);
  EXPECT_TRUE(in.Pointer(1)->wentDown);
  EXPECT_EQ(in.Pointer(1)->delta, Vec2(0));
  EXPECT_EQ(in.Pointer(3), nullptr);
  EXPECT_EQ(in.Pointers().front().id, 0);
  // Still the place of pointer 0, not that of the newest press at (7, 7).
  EXPECT_EQ(in.MousePosition(), Vec2(0, 0));
}

TEST(InputTest, ScriptErrorsNameTheSourceAndLine) {
  struct Case { const char* text; const char* message; };
  // Blank lines count towards the line number, hence test:3 in the second case. A number must fill
  // its whole word, so 3x is not read as 3, and nan and inf are refused as times.
  for (auto c : std::vector<Case>{{"0.5 press 1\n", "test:1: press needs a screen position"},
                                  {"\n\nabc press 1 2\n", "test:3: bad time 'abc'"},
                                  {"1 jump 1 2\n", "test:1: unknown event 'jump'"},
                                  {"1 key\n", "test:1: key needs a key code"},
                                  {"f-3 press 1 2\n", "test:1: bad frame number"},
                                  {"0.5 move 1 2\nnan press 1 2\n", "test:2: bad time 'nan'"},
                                  {"inf press 1 2\n", "test:1: bad time 'inf'"},
                                  {"-infinity press 1 2\n", "test:1: bad time '-infinity'"},
                                  {"1 press 1 2 left\n", "test:1: bad pointer 'left'"},
                                  {"1 press 1 2 3x\n", "test:1: bad pointer '3x'"},
                                  {"1 release 1 2 99999999999\n", "test:1: bad pointer '99999999999'"},
                                  {"1 move 1 2 -1\n", "test:1: bad pointer '-1'"}}) {
    try {
      ScriptedInput::Parse(c.text, "test");
      // Reached only when Parse did not throw; the failure is recorded and the loop goes on to the
      // next case.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}
