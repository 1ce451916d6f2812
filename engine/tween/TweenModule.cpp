/*
 * Creates the tween system and hands its ownership to the engine, where GetTweens looks it up.
 */
#include "engine/tween/TweenModule.h"

#include <memory>

#include "engine/runtime/Engine.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

void InstallTween(Engine& engine) { engine.AddSystem(std::make_unique<TweenSystem>(engine)); }

}  // namespace engine
