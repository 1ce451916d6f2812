#include "engine/runtime/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {
// Waits end within this margin of the frame time count as elapsed, so 15 frames of 0.02 s end a 0.3 s wait.
constexpr double kWaitTolerance = 1e-5;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : _entries)
    if (e->handle) e->handle.destroy();
}

void RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  auto entry = std::make_unique<Entry>();
  entry->id = _nextId++;
  entry->owner = &owner;
  entry->handle = h;
  h.promise().runner = this;
  h.promise().id = entry->id;
  Entry& ref = *entry;
  Add(std::move(entry));
  Resume(ref);
}

void RoutineScheduler::Add(std::unique_ptr<Entry> entry) {
  MarkOwner(*entry->owner);
  _byId[entry->id] = entry.get();
  _byOwner[entry->owner].push_back(entry.get());
  _entries.push_back(std::move(entry));
}

void RoutineScheduler::CallLater(Component& owner, std::string operation, float delay) {
  auto entry = std::make_unique<Entry>();
  entry->id = _nextId++;
  entry->owner = &owner;
  entry->operation = std::move(operation);
  entry->wakeTime = _engine.GetTime().TimeSinceStart() + delay;
  entry->scheduledFrame = _engine.GetTime().FrameCount();
  Add(std::move(entry));
}

void RoutineScheduler::Suspend(long id, float seconds) {
  if (Entry* e = FindEntry(id)) {
    e->wakeTime = _engine.GetTime().TimeSinceStart() + seconds;
    e->scheduledFrame = _engine.GetTime().FrameCount();
  }
}

void RoutineScheduler::Resume(Entry& e) {
  _runningStack.push_back(e.id);
  e.handle.resume();
  _runningStack.pop_back();
  if (e.handle.done() || e.cancelled) {
    std::exception_ptr error = e.handle.done() ? e.handle.promise().error : nullptr;
    e.handle.destroy();
    e.handle = {};
    MarkCancelled(e);
    if (!_iterating) Compact();
    if (error) std::rethrow_exception(error);
  }
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(long id) {
  auto found = _byId.find(id);
  return found == _byId.end() ? nullptr : found->second;
}

void RoutineScheduler::MarkCancelled(Entry& e) {
  if (e.cancelled) return;
  e.cancelled = true;
  ++_cancelled;
}

void RoutineScheduler::Cancel(Entry& e) {
  MarkCancelled(e);
  bool running = std::find(_runningStack.begin(), _runningStack.end(), e.id) != _runningStack.end();
  // A routine that is on the call stack right now is destroyed when it next suspends.
  if (e.handle && !running) {
    e.handle.destroy();
    e.handle = {};
  }
}

void RoutineScheduler::StopRoutines(const Component& owner) {
  auto found = _byOwner.find(&owner);
  if (found == _byOwner.end()) return;
  for (Entry* e : found->second)
    if (e->handle && !e->cancelled) Cancel(*e);
  if (!_iterating && _runningStack.empty()) Compact();
}

void RoutineScheduler::CancelAll(const Component& owner) {
  auto found = _byOwner.find(&owner);
  if (found == _byOwner.end()) return;
  for (Entry* e : found->second)
    if (!e->cancelled) Cancel(*e);
  if (!_iterating && _runningStack.empty()) Compact();
}

void RoutineScheduler::RunDue() {
  const double now = _engine.GetTime().TimeSinceStart();
  const long frame = _engine.GetTime().FrameCount();
  std::vector<Entry*> due;
  for (auto& e : _entries)
    if (!e->cancelled && e->scheduledFrame < frame && e->wakeTime <= now + kWaitTolerance) due.push_back(e.get());
  std::stable_sort(due.begin(), due.end(), [](const Entry* a, const Entry* b) {
    return a->wakeTime != b->wakeTime ? a->wakeTime < b->wakeTime : a->id < b->id;
  });
  _iterating = true;
  try {
    for (Entry* e : due) {
      if (e->cancelled) continue;  // cancelled by an earlier resume in this pass
      if (e->handle) {
        Resume(*e);
      } else {
        MarkCancelled(*e);  // a delayed call runs once
        if (!_engine.GetRegistry().Invoke(*e->owner, e->operation))
          Log::Error("delayed call on '" + e->owner->GetGameObject().Name() + "': no operation named '" + e->operation + "'");
      }
    }
  } catch (...) {
    _iterating = false;
    Compact();
    throw;
  }
  _iterating = false;
  Compact();
}

void RoutineScheduler::Compact(bool force) {
  if (_cancelled == 0 || (!force && _cancelled * 2 < _entries.size())) return;
  for (auto& e : _entries) {
    if (!e->cancelled || e->handle) continue;
    _byId.erase(e->id);
    auto owned = _byOwner.find(e->owner);
    std::vector<Entry*>& list = owned->second;
    list.erase(std::find(list.begin(), list.end(), e.get()));
    if (list.empty()) _byOwner.erase(owned);
  }
  std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) { return e->cancelled && !e->handle; });
  _cancelled = std::size_t(std::count_if(_entries.begin(), _entries.end(), [](auto& e) { return e->cancelled; }));
}

std::size_t RoutineScheduler::PendingRoutines() const {
  return std::count_if(_entries.begin(), _entries.end(), [](auto& e) { return !e->cancelled && e->handle; });
}
std::size_t RoutineScheduler::PendingCalls() const {
  return std::count_if(_entries.begin(), _entries.end(), [](auto& e) { return !e->cancelled && !e->handle; });
}

}  // namespace engine
