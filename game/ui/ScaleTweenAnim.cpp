/*
 * Starts one ping-pong scale tween on the first frame and leaves it to the tween system, so no
 * per-frame code is needed.
 */
#include "game/ui/ScaleTweenAnim.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/TweenSystem.h"

namespace game {

void ScaleTweenAnim::OnFirstFrame() {
  engine::GetTweens(GetEngine()).Scale(GetGameObject(), engine::Vec3(1.2f), 1.0f).SetLoopPingPong(-1);
}

void ScaleTweenAnim::Register(engine::ComponentRegistry& registry) { registry.Add<ScaleTweenAnim>("ScaleTweenAnim"); }

}  // namespace game
