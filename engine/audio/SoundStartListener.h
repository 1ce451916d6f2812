#pragma once
// An engine system that wants to hear about every sound as it starts (a trace) also derives from this.
#include <string_view>

namespace engine {

class Engine;

class SoundStartListener {
 public:
  virtual ~SoundStartListener() = default;
  /// The clip `clip` has just started on a voice.
  virtual void OnSoundStart(Engine& engine, std::string_view clip) = 0;
};

}  // namespace engine
