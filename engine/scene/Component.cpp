/*
 * Passes a component's requests on to the object model and its routine runner, both reached
 * through the game object. State changes set the component's own fields first and then notify the
 * model, so it sees the new values. The default per-frame callbacks use the same path to report
 * themselves as idle.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/ObjectModel.h"
#include "engine/scene/Routine.h"
#include "engine/scene/RoutineRunner.h"

namespace engine {


void Component::OnEveryFrame() { MarkIdle(LivePhase::EveryFrame); }
void Component::OnAfterAllUpdates() { MarkIdle(LivePhase::AfterAllUpdates); }
void Component::OnFixedStep() { MarkIdle(LivePhase::FixedStep); }

void Component::MarkIdle(LivePhase phase) {
  // FixedStep sets bit value 1 and AfterAllUpdates 4, so a class overriding only OnEveryFrame ends
  // up with 5.
  _idlePhases = std::uint8_t(_idlePhases | (1u << unsigned(phase)));
  _gameObject->_model->OnIdleFound(*this, phase);
}

RestTicket Component::Rest() {
  _resting = true;
  // Each rest gets a new number, so tickets from an earlier rest no longer match.
  ++_restCount;
  _gameObject->_model->OnRestChanged(*this);
  return RestTicket{Ref<Component>(this), _restCount};
}

void Component::WakeFromRest() {
  if (!_resting) return;
  _resting = false;
  _gameObject->_model->OnRestChanged(*this);
  OnRestEnded();
}

bool Component::IsActiveAndEnabled() const { return _enabled && _gameObject->ActiveInHierarchy(); }

void Component::SetEnabledInternal(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  _gameObject->_model->OnEnabledChanged(*this);
}

void Component::StartRoutine(Routine routine) {
  if (!_gameObject->ActiveInHierarchy()) {
    Log::Warning("routine not started: '" + _gameObject->Name() + "' is not active");
    return;
  }
  _gameObject->_model->GetRoutines().Start(*this, std::move(routine));
}

void RoutineRunner::MarkOwner(Component& owner) { owner._hadRoutines = true; }
// A reference, so the scheduler can store its record number in the component.
int& RoutineRunner::OwnerRecord(const Component& owner) { return const_cast<Component&>(owner)._routineRecord; }

void Component::StopAllRoutines() { _gameObject->_model->GetRoutines().StopRoutines(*this); }

void Component::CallLater(std::string_view operation, float delaySeconds) {
  _gameObject->_model->GetRoutines().CallLater(*this, std::string(operation), delaySeconds);
}

}  // namespace engine
