#include "game/ui/CourseNumber.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

namespace game {

void CourseNumber::OnFirstFrame() {
  const engine::Scene* scene = GetGameObject().GetScene();
  engine::Text* text = GetComponent<engine::Text>();
  if (scene && text) text->text = "COURSE " + std::to_string(scene->BuildIndex());
}

void CourseNumber::Register(engine::ComponentRegistry& registry) { registry.Add<CourseNumber>("CourseNumber"); }

}  // namespace game
