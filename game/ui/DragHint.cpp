#include "game/ui/DragHint.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/TweenSystem.h"

namespace game {

void DragHint::OnFirstFrame() {
  engine::Transform& t = GetTransform();
  const engine::Vec3 middle = t.LocalPosition();
  t.SetLocalPosition(middle - engine::Vec3(distance, 0, 0));
  engine::GetTweens(GetEngine()).MoveLocal(GetGameObject(), middle + engine::Vec3(distance, 0, 0), seconds).SetLoopPingPong(-1);
}

void DragHint::Register(engine::ComponentRegistry& registry) {
  registry.Add<DragHint>("DragHint").Field("distance", &DragHint::distance).Field("seconds", &DragHint::seconds);
}

}  // namespace game
