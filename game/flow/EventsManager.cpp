/*
 * Gives access to the current hub and writes the optional trace of its raises. Raise calls Trace
 * before the handlers, so an event raised inside a handler is printed after the one that caused
 * it. The overloads of Trace differ only in how they turn the argument into text.
 */
#include "game/flow/EventsManager.h"

#include <sstream>

#include "game/common/EventTrace.h"

namespace game {

using engine::GameObject;

engine::Ref<EventsManager> EventsManager::Instance;

void EventsManager::OnCreate() { Instance = this; }

EventsManager* EventsManager::Reach(const engine::Component& from, LogOnce& missing, std::string_view consequence) {
  EventsManager* hub = Instance.Get();
  // The caller owns the LogOnce, so each holder warns once for itself, however often it tries to
  // raise.
  if (!hub && !missing.Logged()) missing.Warn(from, "no event hub in the scene; " + std::string(consequence));
  return hub;
}

// The argument is formatted only while tracing, so an untraced raise allocates nothing.
EventTrace* EventsManager::Tracer() const {
  const std::size_t systems = GetEngine().Systems().size();
  // A null result is cached as well, so an untraced raise normally costs one comparison of counts.
  if (systems != _tracerAtSystems) {
    _tracer = GetEngine().GetSystem<EventTrace>();
    _tracerAtSystems = systems;
  }
  return _tracer;
}

void EventsManager::Trace(const char* event) {
  if (auto* t = Tracer()) t->Write(GetEngine().GetTime().FrameCount(), event, {});
}
void EventsManager::Trace(const char* event, const GameObject* argument) {
  if (auto* t = Tracer()) t->Write(GetEngine().GetTime().FrameCount(), event, argument ? argument->Name() : "none");
}
void EventsManager::Trace(const char* event, float argument) {
  if (auto* t = Tracer()) {
    std::ostringstream s;
    // The stream prints 2.5 as "2.5", where std::to_string would give "2.500000".
    s << argument;
    t->Write(GetEngine().GetTime().FrameCount(), event, s.str());
  }
}
void EventsManager::Trace(const char* event, int argument) {
  if (auto* t = Tracer()) t->Write(GetEngine().GetTime().FrameCount(), event, std::to_string(argument));
}

void EventsManager::ClearAllEvents() {
  // Only the handler lists are emptied; the events stay registered and can be subscribed to again.
  for (GameEventBase* event : GameEventBase::All()) event->Clear();
}

void EventsManager::Register(engine::ComponentRegistry& registry) { registry.Add<EventsManager>("EventsManager"); }

}  // namespace game
