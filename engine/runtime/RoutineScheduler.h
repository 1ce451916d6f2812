#pragma once
// Runs timed routines and delayed calls by name, both owned by components.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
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
  };
  void Resume(Entry& e);
  Entry* FindEntry(long id);
  void Add(std::unique_ptr<Entry> entry);
  void Cancel(Entry& e);
  /// Marks `e` cancelled (once) and counts it for compaction.
  void MarkCancelled(Entry& e);
  /// Drops finished and cancelled entries once they make up half the list (always when `force`).
  void Compact(bool force = false);

  Engine& _engine;
  std::vector<std::unique_ptr<Entry>> _entries;  // stable addresses: routines may start routines
  std::unordered_map<long, Entry*> _byId;
  std::unordered_map<const Component*, std::vector<Entry*>> _byOwner;  // so stopping one owner's costs what it has
  std::size_t _cancelled = 0;  // entries marked cancelled and still in the list
  long _nextId = 1;
  std::vector<long> _runningStack;  // routines on the call stack now (one may start another)
  bool _iterating = false;
};

}  // namespace engine
