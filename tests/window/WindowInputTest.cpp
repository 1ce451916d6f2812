// The window's input path: mouse and fingers become engine pointers through one mapping onto the
// engine's 1080-unit screen; the first finger (or the left button) is pointer 0.
#include <gtest/gtest.h>

#include "apps/mowball/ScreenMapping.h"
#include "apps/mowball/WindowInput.h"

using namespace engine;
using mowball::ScreenMapping;
using mowball::WindowInput;

namespace {

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

std::vector<InputEvent> Drain(WindowInput& input) {
  std::vector<InputEvent> out;
  input.Poll(1, 0, out);
  return out;
}

}  // namespace

TEST(ScreenMapping, ShorterSideIsAlways1080Units) {
  struct Case {
    int w, h, engineW, engineH;
  };
  for (Case c : {Case{540, 960, 1080, 1920}, Case{1080, 1920, 1080, 1920}, Case{1920, 1080, 1920, 1080}, Case{600, 600, 1080, 1080}}) {
    ScreenMapping m = ScreenMapping::ForWindow(c.w, c.h);
    EXPECT_EQ(m.EngineWidth(), c.engineW) << c.w << "x" << c.h;
    EXPECT_EQ(m.EngineHeight(), c.engineH) << c.w << "x" << c.h;
  }
  // Window points count from the top-left, engine points from the bottom-left.
  ScreenMapping half = ScreenMapping::ForWindow(540, 960);
  EXPECT_EQ(half.ToEngine(0, 0), Vec2(0, 1920));
  EXPECT_EQ(half.ToEngine(270, 960), Vec2(540, 0));
}

TEST(WindowInput, MouseAndFingersShareOnePathWithTheFirstAsPointerZero) {
  const ScreenMapping m = ScreenMapping::ForWindow(540, 960);
  WindowInput input;
  // A finger, then a second one, then the first lifts and a new finger takes pointer 0 again.
  input.Handle(Finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f), m);
  input.Handle(Finger(SDL_FINGERDOWN, 12, 0.25f, 0.75f), m);
  input.Handle(Finger(SDL_FINGERMOTION, 12, 0.3f, 0.75f), m);
  input.Handle(Finger(SDL_FINGERUP, 11, 0.5f, 0.5f), m);
  input.Handle(Finger(SDL_FINGERDOWN, 13, 0.1f, 0.1f), m);
  auto events = Drain(input);
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Press);
  EXPECT_EQ(events[0].pointerId, 0);
  EXPECT_EQ(events[0].position, Vec2(540, 960));
  EXPECT_EQ(events[1].pointerId, 1);
  EXPECT_EQ(events[1].position, Vec2(270, 480));
  EXPECT_EQ(events[2].kind, InputEvent::Kind::Move);
  EXPECT_EQ(events[2].pointerId, 1);
  EXPECT_EQ(events[3].kind, InputEvent::Kind::Release);
  EXPECT_EQ(events[3].pointerId, 0);
  EXPECT_EQ(events[4].pointerId, 0);
  EXPECT_TRUE(Drain(input).empty()) << "each event is delivered once";

  // The left button is pointer 0 in the same units; a finger down while it is held takes the next number.
  WindowInput mouse;
  mouse.Handle(Mouse(SDL_MOUSEMOTION, 100, 960), m);
  mouse.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 900), m);
  mouse.Handle(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), m);
  mouse.Handle(Mouse(SDL_MOUSEBUTTONUP, 110, 900), m);
  events = Drain(mouse);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Move);
  EXPECT_EQ(events[0].position, Vec2(200, 0));
  EXPECT_EQ(events[1].kind, InputEvent::Kind::Press);
  EXPECT_EQ(events[1].pointerId, 0);
  EXPECT_EQ(events[2].pointerId, 1);
  EXPECT_EQ(events[3].kind, InputEvent::Kind::Release);
  EXPECT_EQ(events[3].position, Vec2(220, 120));
}

TEST(WindowInput, KeysInTheEnginesNumbering) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode engine;
  };
  for (Case c : {Case{SDLK_r, KeyCode::R}, Case{SDLK_5, KeyCode::Alpha5}, Case{SDLK_SPACE, KeyCode::Space},
                 Case{SDLK_UP, KeyCode::UpArrow}, Case{SDLK_LEFT, KeyCode::LeftArrow}, Case{SDLK_F1, KeyCode::None}})
    EXPECT_EQ(WindowInput::KeyFromSdl(c.sdl), c.engine) << c.sdl;
}
