#pragma once
// The course number on the heads-up display ("COURSE 3"): the build index of the scene it is in;
// empty in a scene run outside the build list.
#include "engine/runtime/Engine.h"

namespace game {

class CourseNumber : public engine::Behaviour {
 public:
  void OnFirstFrame() override;

  static void Register(engine::ComponentRegistry& registry);
};

}  // namespace game
