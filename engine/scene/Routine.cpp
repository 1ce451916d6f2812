/*
 * Suspends an awaiting coroutine by passing its promise's id and the wait length to that promise's
 * runner, which must be set beforehand.
 */
#include "engine/scene/Routine.h"

#include "engine/scene/RoutineRunner.h"

namespace engine {

void Wait::await_suspend(Routine::Handle h) const { h.promise().runner->Suspend(h.promise().id, seconds); }

}  // namespace engine
