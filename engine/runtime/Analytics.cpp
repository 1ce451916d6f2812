/*
 * A process-wide flag, set before the log line is written, makes every call after the first do
 * nothing.
 */
#include "engine/runtime/Analytics.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
bool gInitialised = false;
}  // namespace

void InitialiseAnalytics() {
  if (gInitialised) return;
  gInitialised = true;
  Log::Info("analytics: initialised (local recording only)");
}

bool AnalyticsInitialised() { return gInitialised; }

}  // namespace engine
