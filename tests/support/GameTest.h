#pragma once
// The start every game test shares: the event table and the fences' shared wait start and end clean,
// and an engine has every module, the game's components and a memory store.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineModules.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/course/Fence.h"
#include "game/flow/EventsManager.h"

namespace gametest {

/// An engine with every module, the game's components and a memory store.
inline std::unique_ptr<engine::Engine> CreateGameEngine() {
  auto engine = engine::CreateEngine();
  game::RegisterGameComponents(engine->GetRegistry());
  engine->SetStore(engine::OpenMemoryStore());
  return engine;
}

/// Gives `engine` a scripted input source (empty unless `source` is given) and returns it.
inline engine::ScriptedInput& ScriptInput(engine::Engine& engine, engine::ScriptedInput source = {}) {
  auto input = std::make_unique<engine::ScriptedInput>(std::move(source));
  engine::ScriptedInput& script = *input;
  engine.SetInputSource(std::move(input));
  return script;
}

/// The game's shared state that outlives an engine: the hub's event table and the fences' wait.
inline void ResetGameState() {
  game::EventsManager::ClearAllEvents();
  game::Fence::ResetDecreaseWaitTime();
}

/// A test that starts and ends on clean shared state; `engine`, when made, goes before the clean-up.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGameState(); }
  void TearDown() override {
    engine.reset();
    ResetGameState();
  }
  /// A fresh game engine in `engine`, replacing any before it.
  engine::Engine& StartEngine() {
    engine = CreateGameEngine();
    return *engine;
  }

  std::unique_ptr<engine::Engine> engine;
};

}  // namespace gametest
