#pragma once
// Layout checks shared by the game's components for `mowball --check`: what a component needs of the
// scene beyond its own fields.
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace game::checks {

/// The scene needs the hub: every component that raises or handles game events does.
void NeedsHub(engine::SceneDataCheck& check);
/// The component's own object carries a physics body.
void NeedsBody(const engine::Component& c, engine::SceneDataCheck& check);
/// The first collider on the component's object exists and is a trigger.
void NeedsTrigger(const engine::Component& c, engine::SceneDataCheck& check);
/// The object has a child at `index`; returns it (nullptr after reporting).
engine::Transform* NeedsChild(const engine::Transform& parent, int index, const std::string& what,
                              engine::SceneDataCheck& check);

}  // namespace game::checks
