#pragma once
// Prints every hub event as it is raised: frame number, event name and argument, one line each; and
// every operation a button calls ("frame 700 button Next Button -> UIManager.NextLevel") and every
// sound as it starts ("frame 142 sound clonerPop"), so a run reads end to end. Added to the engine by `mowball --trace events`.
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/SoundStartListener.h"
#include "engine/runtime/EngineSystem.h"
#include "engine/ui/ButtonClickListener.h"

namespace game {

class EventTrace : public engine::EngineSystem, public engine::ButtonClickListener, public engine::SoundStartListener {
 public:
  explicit EventTrace(std::ostream& out, std::set<std::string, std::less<>> ignored = {})
      : _out(out), _ignored(std::move(ignored)) {}
  void Write(long frame, std::string_view event, const std::string& argument);
  long Lines() const { return _lines; }
  void OnButtonClick(const engine::Button& button, const engine::Component& target, std::string_view typeName,
                     std::string_view operation) override;
  void OnSoundStart(engine::Engine& engine, std::string_view clip) override;

 private:
  std::ostream& _out;
  std::set<std::string, std::less<>> _ignored;  // events left out (one raised every frame drowns the rest)
  long _lines = 0;
};

}  // namespace game
