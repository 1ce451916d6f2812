#include "game/ui/DragHint.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace game {

void DragHint::OnEveryFrame() {
  engine::Transform& t = GetTransform();
  if (!_placed) {
    // The sweep is about the laid-out place, so take it after the layout has been applied.
    if (auto* rect = GetComponent<engine::RectTransform>()) rect->ApplyLayout();
    _middle = t.LocalPosition();
    _placed = true;
  }
  // A triangle wave from -1 to 1 and back, one sweep per `seconds`.
  const float phase = std::fmod(_time / std::max(seconds, 1e-3f), 2.0f);
  const float share = phase < 1 ? 2 * phase - 1 : 3 - 2 * phase;
  t.SetLocalPosition(_middle + engine::Vec3(distance * share, 0, 0));
  _time += GetEngine().GetTime().DeltaTime();
}

void DragHint::Register(engine::ComponentRegistry& registry) {
  registry.Add<DragHint>("DragHint").Field("distance", &DragHint::distance).Field("seconds", &DragHint::seconds);
}

}  // namespace game
