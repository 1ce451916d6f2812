#include "game/ui/CourseNumber.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"

namespace game {

void CourseNumber::OnFirstFrame() {
  const engine::Scene* scene = GetGameObject().GetScene();
  engine::Text* text = GetComponent<engine::Text>();
  if (!scene || !text) return;
  // A scene run on its own (not from the build list) has no course number to show.
  text->text = scene->BuildIndex() >= 1 ? "COURSE " + std::to_string(scene->BuildIndex()) : "";
}

void CourseNumber::Register(engine::ComponentRegistry& registry) { registry.Add<CourseNumber>("CourseNumber"); }

}  // namespace game
