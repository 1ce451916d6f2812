/*
 * Keeps coroutine routines and delayed calls as entries of one list, which RunDue scans for those
 * whose wake time has come. Start runs a routine at once, and Suspend sets when it goes on.
 * Cancelling only marks an entry and, unless it is running, destroys its coroutine; Compact
 * removes marked entries later, so pointers to entries hold during a pass. _entries and _ids stay
 * parallel and in id order, which FindEntry relies on.
 */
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
  // Taken before the move below empties `entry`. The entry has to be filed before it first runs,
  // or a Suspend with its id would find nothing.
  Entry& ref = *entry;
  Add(std::move(entry));
  Resume(ref);
}

void RoutineScheduler::Add(std::unique_ptr<Entry> entry) {
  Component& owner = *entry->owner;
  MarkOwner(owner);
  int& record = OwnerRecord(owner);
  // A record the owner lost in a compaction may serve another owner by now.
  if (record < 0 || std::size_t(record) >= _owners.size() || _owners[std::size_t(record)].owner != &owner) {
    if (_freeOwners.empty()) {
      record = int(_owners.size());
      _owners.emplace_back();
    } else {
      record = _freeOwners.back();
      _freeOwners.pop_back();
    }
    _owners[std::size_t(record)] = {&owner, nullptr};
  }
  // Bound only now, since emplace_back above may have moved the records.
  OwnerEntries& entries = _owners[std::size_t(record)];
  entry->ownerRecord = record;
  entry->earlierOfOwner = entries.newest;
  entries.newest = entry.get();
  _ids.push_back(entry->id);
  _entries.push_back(std::move(entry));
}

void RoutineScheduler::EntriesOf(const Component& owner, std::vector<Entry*>& out) {
  out.clear();
  const int record = OwnerRecord(owner);
  if (record < 0 || std::size_t(record) >= _owners.size() || _owners[std::size_t(record)].owner != &owner) return;
  for (Entry* e = _owners[std::size_t(record)].newest; e; e = e->earlierOfOwner) out.push_back(e);
  std::reverse(out.begin(), out.end());
}

void RoutineScheduler::CallLater(Component& owner, std::string operation, float delay) {
  auto entry = std::make_unique<Entry>();
  entry->id = _nextId++;
  entry->owner = &owner;
  entry->operation = std::move(operation);
  entry->wakeTime = _engine.GetTime().TimeSinceStart() + delay;
  // RunDue wants a later frame than this one, so even a delay of 0 waits for the next frame.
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
    // The error lives in the coroutine frame, so it is copied out before destroy().
    std::exception_ptr error = e.handle.done() ? e.handle.promise().error : nullptr;
    e.handle.destroy();
    e.handle = {};
    // A finished routine is counted as cancelled too, which is what lets Compact drop it.
    MarkCancelled(e);
    if (!_iterating) Compact();
    // Thrown last, when the bookkeeping is complete; `e` may already be freed by Compact here.
    if (error) std::rethrow_exception(error);
  }
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(long id) {
  // Ids grow and compaction keeps order, so they are sorted: the newest at once, others by bisection.
  if (_ids.empty()) return nullptr;
  // With ids 3, 5, 8, looking for 5 gives index 1 and so _entries[1]; looking for 6 lands on 8,
  // which differs, and yields nullptr.
  const auto found = _ids.back() == id ? _ids.end() - 1 : std::lower_bound(_ids.begin(), _ids.end(), id);
  return found != _ids.end() && *found == id ? _entries[std::size_t(found - _ids.begin())].get() : nullptr;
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
  // A scratch list: cancelling may compact the entries.
  std::vector<Entry*> entries = std::move(_ownerScratch);
  EntriesOf(owner, entries);
  if (!entries.empty()) {
    for (Entry* e : entries)
      if (e->handle && !e->cancelled) Cancel(*e);
    // Left for later while a routine or a pass is under way; Resume or RunDue then compacts.
    if (!_iterating && _runningStack.empty()) Compact();
  }
  _ownerScratch = std::move(entries);
}

void RoutineScheduler::CancelAll(const Component& owner) {
  std::vector<Entry*> entries = std::move(_ownerScratch);
  EntriesOf(owner, entries);
  if (!entries.empty()) {
    for (Entry* e : entries)
      if (!e->cancelled) Cancel(*e);
    if (!_iterating && _runningStack.empty()) Compact();
  }
  _ownerScratch = std::move(entries);
}

void RoutineScheduler::RunDue() {
  const double now = _engine.GetTime().TimeSinceStart();
  const long frame = _engine.GetTime().FrameCount();
  // Collected first because resumed routines may add entries, which can reallocate _entries. What
  // is added during the pass waits for a later one.
  std::vector<Entry*> due;
  for (auto& e : _entries)
    if (!e->cancelled && e->scheduledFrame < frame && e->wakeTime <= now + kWaitTolerance) due.push_back(e.get());
  // Earliest wake time first, ties in the order of creation.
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
        // Marked before the call, so an operation that throws is not run again.
        MarkCancelled(*e);  // a delayed call runs once
        if (!_engine.GetRegistry().Invoke(*e->owner, e->operation))
          Log::Error("delayed call on '" + e->owner->GetGameObject().Name() + "': no operation named '" + e->operation + "'");
      }
    }
  } catch (...) {
    // Due entries not reached yet keep their wake times and run in a later pass.
    _iterating = false;
    Compact();
    throw;
  }
  _iterating = false;
  Compact();
}

void RoutineScheduler::Compact(bool force) {
  // With 7 entries, 3 cancelled ones stay (6 < 7), while 4 trigger the clean-up (8 >= 7).
  if (_cancelled == 0 || (!force && _cancelled * 2 < _entries.size())) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _entries.size(); ++i) {
    // A cancelled routine still on the call stack keeps its handle, and its entry must stay
    // because Resume holds a reference to it.
    if (_entries[i]->cancelled && !_entries[i]->handle) continue;
    _entries[kept] = std::move(_entries[i]);
    _ids[kept++] = _ids[i];
  }
  _entries.resize(kept);
  _ids.resize(kept);
  // The owners' lists again, from what is left; owners left without entries give their records back.
  for (OwnerEntries& o : _owners) o.newest = nullptr;
  // Walking in id order makes each list newest first again. Only ownerRecord is used, never the
  // owner, which may be destroyed by now.
  for (auto& e : _entries) {
    OwnerEntries& o = _owners[std::size_t(e->ownerRecord)];
    e->earlierOfOwner = o.newest;
    o.newest = e.get();
  }
  // The owner test keeps a record that is already free from entering _freeOwners twice.
  for (std::size_t r = 0; r < _owners.size(); ++r)
    if (_owners[r].owner && !_owners[r].newest) {
      _owners[r].owner = nullptr;
      _freeOwners.push_back(int(r));
    }
  // Counted afresh, as cancelled entries that are still running were kept.
  _cancelled = std::size_t(std::count_if(_entries.begin(), _entries.end(), [](auto& e) { return e->cancelled; }));
}

std::size_t RoutineScheduler::PendingRoutines() const {
  return std::count_if(_entries.begin(), _entries.end(), [](auto& e) { return !e->cancelled && e->handle; });
}
std::size_t RoutineScheduler::PendingCalls() const {
  return std::count_if(_entries.begin(), _entries.end(), [](auto& e) { return !e->cancelled && !e->handle; });
}

}  // namespace engine
