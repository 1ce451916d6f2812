#pragma once
// Short buzzes of a phone in live play: one when a fence bursts, one when a cloner ball wakes. Reads the
// game's event trace as it is written (one "frame N Event argument" line at a time) and passes every
// line on to the player's trace when one was asked for. The stored "soundOn" switches the buzzes with
// the sound: 0 keeps the phone still.
#include <functional>
#include <ostream>
#include <string>

#include "apps/mowball/TraceLines.h"
#include "engine/store/KeyValueStore.h"
#include "game/flow/ProgressKeys.h"

namespace mowball {

class HapticCues final : public TraceLineReader {
 public:
  using Pulse = std::function<void(int milliseconds)>;
  static constexpr int kFenceBurstMs = 40;
  static constexpr int kClonerWakeMs = 25;

  /// `store`: read at every cue, never cached; `forward`: the trace's reader (nullptr: nobody).
  HapticCues(engine::KeyValueStore& store, Pulse pulse, std::ostream* forward)
      : _store(store), _pulse(std::move(pulse)), _forward(forward) {}

  std::string soundOnPrefName{game::ProgressKeys::soundOn};  // the sound's own switch

 protected:
  void TakeLine(const std::string& line) override;

 private:
  engine::KeyValueStore& _store;
  Pulse _pulse;
  std::ostream* _forward;
};

}  // namespace mowball
