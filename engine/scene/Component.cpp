#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

namespace engine {

Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }
Engine& Component::GetEngine() const { return _gameObject->GetEngine(); }

bool Component::IsActiveAndEnabled() const { return _enabled && _gameObject->ActiveInHierarchy(); }

void Component::SetEnabledInternal(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  GetEngine().OnEnabledChanged(*this);
}

void Component::StartRoutine(Routine routine) {
  if (!_gameObject->ActiveInHierarchy()) {
    Log::Warning("routine not started: '" + _gameObject->Name() + "' is not active");
    return;
  }
  GetEngine().GetRoutines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() { GetEngine().GetRoutines().StopRoutines(*this); }

void Component::CallLater(std::string_view operation, float delaySeconds) {
  GetEngine().GetRoutines().CallLater(*this, std::string(operation), delaySeconds);
}

}  // namespace engine
