// The phone's buzzes follow the game's events: one per fence burst and per cloner's wake, none for the
// rest, none at all while the stored "soundOn" is 0; the trace passes through unchanged.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "apps/mowball/web/HapticCues.h"

using mowball::HapticCues;

namespace {

struct Cues {
  std::unique_ptr<engine::KeyValueStore> store = engine::OpenMemoryStore();
  std::vector<int> pulses;
  std::ostringstream trace;
  HapticCues cues{*store, [this](int ms) { pulses.push_back(ms); }, &trace};
  std::ostream stream{&cues};
};

constexpr const char* kRun =
    "frame 100 OnFirstShot\n"
    "frame 150 OnClonerBallHit Cloner Ball\n"
    "frame 151 OnNewBallCreated Clone(Clone)\n"
    "frame 200 OnFenceBreak\n"
    "frame 201 button Next Button -> UIManager.NextLevel\n"
    "frame 300 OnFenceBreak\n"
    "frame 301 OnFinalFenceBreak\n";

TEST(HapticCues, PulsesAtFenceBurstsAndClonerWakesAndPassesTheTraceOn) {
  Cues c;
  c.stream << kRun << std::flush;
  EXPECT_EQ(c.pulses, (std::vector<int>{HapticCues::kClonerWakeMs, HapticCues::kFenceBurstMs, HapticCues::kFenceBurstMs}));
  EXPECT_EQ(c.trace.str(), kRun);
}

TEST(HapticCues, TheStoredSoundSwitchTurnsThemOffAndOnAtOnce) {
  Cues c;
  c.store->SetInt("soundOn", 0);
  c.stream << "frame 1 OnFenceBreak\nframe 2 OnClonerBallHit Cloner Ball\n";
  EXPECT_TRUE(c.pulses.empty());
  c.store->SetInt("soundOn", 1);  // read again at every cue
  c.stream << "frame 3 OnFenceBreak\n";
  EXPECT_EQ(c.pulses, std::vector<int>{HapticCues::kFenceBurstMs});
}

}  // namespace
