#pragma once
// What components need from whoever runs their timed routines and delayed calls. The object model
// stops a component's routines when it is deactivated and cancels them when it is destroyed.
#include <string>

namespace engine {

class Component;
class Routine;

class RoutineRunner {
 public:
  virtual ~RoutineRunner() = default;
  /// Starts `routine` for `owner` and runs it up to its first wait.
  virtual void Start(Component& owner, Routine routine) = 0;
  /// Schedules the registered operation `operation` of `owner` after `delay` seconds.
  virtual void CallLater(Component& owner, std::string operation, float delay) = 0;
  /// Stops the routines of `owner` (deactivation); delayed calls stay.
  virtual void StopRoutines(const Component& owner) = 0;
  /// Cancels routines and delayed calls of `owner` (destruction).
  virtual void CancelAll(const Component& owner) = 0;
  /// The routine `id` (one this runner started) waits `seconds` before it resumes.
  virtual void Suspend(long id, float seconds) = 0;

 protected:
  /// Every routine and delayed call a runner takes on marks its owner: the object model asks to stop
  /// or cancel the routines of marked components only.
  static void MarkOwner(Component& owner);
  /// A number the runner keeps on each owner, for its own record of the owner's routines (-1 at first).
  static int& OwnerRecord(const Component& owner);
};

}  // namespace engine
