#pragma once
// Runs timed routines and delayed calls by name, both owned by components.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/scene/RoutineRunner.h"

namespace engine {

class Component;
class Engine;

class RoutineScheduler final : public RoutineRunner {
 public:
  explicit RoutineScheduler(Engine& engine) : _engine(engine) {}
  ~RoutineScheduler() override;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Starts `routine` for `owner` and runs it up to its first wait.
  void Start(Component& owner, Routine routine) override;
  /// Schedules the registered operation `operation` of `owner` after `delay` seconds.
  void CallLater(Component& owner, std::string operation, float delay) override;
  /// Stops the routines of `owner` (deactivation); delayed calls stay.
  void StopRoutines(const Component& owner) override;
  /// Cancels routines and delayed calls of `owner` (destruction).
  void CancelAll(const Component& owner) override;
  void Suspend(long id, float seconds) override;
  /// Resumes every routine and delayed call whose wait has elapsed (the frame's routine phase).
  void RunDue();

  std::size_t PendingRoutines() const;
  std::size_t PendingCalls() const;

 private:
  struct Entry {
    long id;
    Component* owner;  // valid while the entry is live: entries are cancelled before their owner dies
    Routine::Handle handle;  // empty for a delayed call
    std::string operation;
    double wakeTime = 0;
    long scheduledFrame = 0;
    bool cancelled = false;
    int ownerRecord = -1;             // its owner's place in _owners
    Entry* earlierOfOwner = nullptr;  // the owner's entry added before this one
  };
  // An owner's entries, newest first through earlierOfOwner; `owner` is nullptr while the record is
  // free. Only the scheduler's own memory is read through a record, so one may outlive its owner.
  struct OwnerEntries {
    const Component* owner = nullptr;
    Entry* newest = nullptr;
  };
  void Resume(Entry& e);
  Entry* FindEntry(long id);
  void Add(std::unique_ptr<Entry> entry);
  void Cancel(Entry& e);
  /// Marks `e` cancelled (once) and counts it for compaction.
  void MarkCancelled(Entry& e);
  /// Drops finished and cancelled entries once they make up half the list (always when `force`).
  void Compact(bool force = false);
  /// `owner`'s entries, oldest first (the order they were added in), into `out`.
  void EntriesOf(const Component& owner, std::vector<Entry*>& out);

  Engine& _engine;
  std::vector<std::unique_ptr<Entry>> _entries;  // by id; stable addresses: routines may start routines
  std::vector<long> _ids;                         // the id of each entry of _entries
  // Each owner's entries, found through the number kept on the owner: stopping one owner's routines
  // costs what it has, with no look-up.
  std::vector<OwnerEntries> _owners;
  std::vector<int> _freeOwners;
  std::vector<Entry*> _ownerScratch;
  std::size_t _cancelled = 0;  // entries marked cancelled and still in the list
  long _nextId = 1;
  std::vector<long> _runningStack;  // routines on the call stack now (one may start another)
  bool _iterating = false;
};

}  // namespace engine
