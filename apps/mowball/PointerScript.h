#pragma once
// Input that a player program writes as it goes: events queued for given frame numbers, delivered
// to the engine like a person's pointer (press, move, release at screen pixels).
#include <deque>
#include <vector>

#include "engine/input/Input.h"

namespace mowball {

class PointerScript final : public engine::InputSource {
 public:
  /// Queues `event` for the frame numbered `frame` (or the first frame polled after it).
  void At(long frame, engine::InputEvent event) { _queue.push_back({frame, event}); }
  void Poll(long frame, double, std::vector<engine::InputEvent>& out) override {
    while (!_queue.empty() && _queue.front().frame <= frame) {
      out.push_back(_queue.front().event);
      _queue.pop_front();
    }
  }
  /// Nothing queued: the last gesture has been delivered.
  bool Idle() const { return _queue.empty(); }

 private:
  struct Queued {
    long frame;
    engine::InputEvent event;
  };
  std::deque<Queued> _queue;  // in frame order: gestures are queued one after another
};

}  // namespace mowball
