#pragma once
// The analytics service. This build records locally only: initialising it writes one log line and
// never touches the network. Initialisation happens once per process; later calls do nothing.

namespace engine {

/// Initialises the analytics service (once per process).
void InitialiseAnalytics();
/// Whether InitialiseAnalytics has run in this process.
bool AnalyticsInitialised();

}  // namespace engine
