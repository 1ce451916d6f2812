/*
 * Turns the frame's pointer states into press, drag, release and click notifications.
 * ProcessPointers compares them with the press records kept per pointer id; Press opens a record
 * and sets the selection, Release closes it and decides on a click. Targets are held as references
 * and resolved again after callbacks, because a handler may destroy objects.
 */
#include "engine/ui/EventSystem.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/InterfaceRaycast.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

namespace {

// Collected first: a handler may add, remove or disable components while notifications go out.
std::vector<Ref<Component>> HandlersOn(const GameObject& o) {
  std::vector<Ref<Component>> out;
  for (auto& c : o.Components())
    if (dynamic_cast<PointerHandler*>(c.get()) && c->IsActiveAndEnabled()) out.emplace_back(c.get());
  return out;
}

template <class F>
void Notify(GameObject* target, F&& call) {
  if (!target) return;
  // Each handler is checked again just before its call, since an earlier one may have removed or
  // disabled it.
  for (const Ref<Component>& ref : HandlersOn(*target))
    if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) call(*dynamic_cast<PointerHandler*>(c));
}

bool IsSelectable(const GameObject& o) {
  for (auto& c : o.Components())
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->IsActiveAndEnabled() && h->IsSelectable()) return true;
  return false;
}

}  // namespace

EventSystem* EventSystem::Current(Engine& engine) {
  auto all = engine.FindAll<EventSystem>();
  return all.empty() ? nullptr : all.front();
}

GameObject* EventSystem::PressTarget(int pointerId) const {
  auto it = _presses.find(pointerId);
  return it == _presses.end() ? nullptr : it->second.target.Get();
}

void EventSystem::Press(const PointerState& pointer) {
  GameObject* target = PointerTargetOf(RaycastInterface(GetEngine(), pointer.position));
  // Recorded even when nothing was hit, so the pointer counts as tracked until its release. The
  // record and the selection are both set before handlers run and can read them.
  _presses[pointer.id] = {target, pointer.position};
  _selected = target && IsSelectable(*target) ? target : nullptr;
  Notify(target, [&](PointerHandler& h) { h.OnPointerPress({pointer.id, pointer.position, Vec2(0)}); });
}

void EventSystem::Release(int pointerId, Vec2 position, bool mayClick) {
  auto it = _presses.find(pointerId);
  if (it == _presses.end()) return;
  Ref<GameObject> target = it->second.target;
  Vec2 delta = position - it->second.lastPosition;
  // The record goes before any handler is called, so PressTarget already returns nullptr for this
  // pointer during release and click.
  _presses.erase(it);
  GameObject* t = target.Get();
  if (!t) return;
  PointerEvent event{pointerId, position, delta};
  Notify(t, [&](PointerHandler& h) { h.OnPointerRelease(event); });
  // The raycast is repeated after the release handlers, so a target they destroyed, hid or covered
  // gets no click.
  if (mayClick && target.Get() && PointerTargetOf(RaycastInterface(GetEngine(), position)) == target.Get())
    Notify(target.Get(), [&](PointerHandler& h) { h.OnPointerClick(event); });
}

void EventSystem::ProcessPointers(const Input& input) {
  const std::vector<PointerState>& pointers = input.Pointers();
  // A pointer that vanished without a release (a lost touch) ends its press without a click.
  for (auto it = _presses.begin(); it != _presses.end();) {
    const PointerState* p = input.Pointer(it->first);
    int id = it->first;
    Vec2 last = it->second.lastPosition;
    // Release erases the record, which would invalidate an iterator still standing on it.
    ++it;
    if (!p) Release(id, last, false);
  }
  for (const PointerState& p : pointers) {
    bool tracked = _presses.count(p.id) > 0;
    if (p.wentDown) {
      // Up and down in one frame after an earlier press: that press ends first.
      if (tracked && p.wentUp) Release(p.id, p.position, true);
      Press(p);
      // A tap that starts and ends within one frame still gets its press, release and click.
      if (!p.held && p.wentUp) Release(p.id, p.position, true);
    } else if (p.wentUp) {
      Release(p.id, p.position, true);
    } else if (p.held && tracked) {
      auto& press = _presses[p.id];
      if (p.position != press.lastPosition) {
        PointerEvent event{p.id, p.position, p.position - press.lastPosition};
        // Stored before notifying, so the next delta starts here: moves from x 10 to 14 to 15
        // report 4, then 1.
        press.lastPosition = p.position;
        Notify(press.target.Get(), [&](PointerHandler& h) { h.OnPointerDrag(event); });
      }
    }
  }
}

}  // namespace engine
