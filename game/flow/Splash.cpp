/*
 * Waits one second after the first frame, then reads the stored build index and loads that scene,
 * falling back to index 1 when the value lies outside the build's levels.
 */
#include "game/flow/Splash.h"

#include "engine/runtime/Analytics.h"
#include "engine/store/KeyValueStore.h"
#include "game/flow/ProgressKeys.h"

namespace game {

void Splash::OnFirstFrame() {
  engine::InitialiseAnalytics();
  CallLater("StartGame", 1.0f);
}

void Splash::StartGame() {
  engine::SceneManager& scenes = GetEngine().GetScenes();
  const int count = scenes.SceneCountInBuildSettings();
  // With a count of 1 only index 0 exists, so even the fallback to level 1 would be out of range.
  if (count < 2) {
    _noLevels.Warn(*this, "the build has no level after the boot scene; nothing to load");
    return;
  }
  int level = GetEngine().GetStore().GetInt(ProgressKeys::lastScene, ProgressDefaults::lastScene);
  // Index 0 is this boot scene: loading it would boot again and again.
  if (level < 1 || level >= count) {
    _badLastScene.Warn(*this, "stored lastScene " + std::to_string(level) + " is not a level of the build (1.." +
                                  std::to_string(count - 1) + "); loading level 1");
    level = 1;
  }
  scenes.LoadScene(level);
}

// CallLater refers to this operation by its string, so both spellings must stay the same.
void Splash::Register(engine::ComponentRegistry& registry) {
  registry.Add<Splash>("Splash").Operation("StartGame", &Splash::StartGame);
}

}  // namespace game
