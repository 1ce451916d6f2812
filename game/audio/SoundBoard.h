#pragma once
// The game's sounds. It plays a clip for each hub event worth hearing, a click for every button the
// interface reports, a wooden knock each time a fence's counter ticks down, a whoosh when the aimed
// ball is launched and a blade hum that follows the fastest ball; and it keeps the sound switched on or
// off as the store's "soundOn" says (the HUD's speaker button flips it). The panels, the money sprites
// and the lava carry their own AudioSources.
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/ButtonClickListener.h"
#include "game/flow/EventsManager.h"
#include "game/flow/ProgressKeys.h"
#include "game/flow/SubscriptionTable.h"

namespace engine {
class AudioSystem;
}

namespace game {

class BallLaunchController;
class Fence;

class SoundBoard : public engine::Behaviour, public engine::ButtonClickListener {
 public:
  // Clip names (assets/sounds/<name>.wav).
  std::string launchClip{"launch"};
  std::string clonerPopClip{"clonerPop"};
  /// Each clone's blip; its pitch steps up with the clone's number in the burst.
  std::string cloneBlipClip{"cloneBlip"};
  std::string fenceKnockClip{"fenceKnock"};
  std::string fenceBurstClip{"fenceBurst"};
  /// Played over the burst of the final fence.
  std::string finalBurstClip{"finalBurst"};
  std::string upgradeClip{"upgrade"};
  std::string clickClip{"click"};
  /// Looped while a ball moves.
  std::string bladeHumClip{"bladeHum"};
  /// The hum's volume at `bladeHumFullSpeed` and above; it falls to nothing as the balls slow to a stop.
  float bladeHumVolume = 0.5f;
  float bladeHumFullSpeed = 12;
  /// Pitch added per clone of a burst, up to `blipMaxPitch`.
  float blipPitchStep = 0.06f;
  float blipMaxPitch = 2;
  /// Clones made together blip one after another, this many seconds apart: a rising run, not a blast.
  float blipInterval = 0.035f;
  /// At most this many blips wait; the clones beyond them in a big burst are not heard one by one.
  int blipQueue = 16;
  float blipVolume = 0.7f;
  std::string clonedBallTagName{"Clone"};
  std::string soundOnPrefName{ProgressKeys::soundOn};
  /// The speaker button's two faces: shown while the sound is on, and while it is off.
  engine::Ref<engine::GameObject> soundOnIcon;
  engine::Ref<engine::GameObject> soundOffIcon;

  /// Bound to the HUD's speaker button: stores the sound as off if it was on, else as on.
  void ToggleSound();
  bool SoundOn() const;
  /// The voice of the blade hum (0 while the balls rest).
  engine::VoiceId HumVoice() const { return _hum; }

  void OnEnable() override;
  void OnDisable() override;
  void OnEveryFrame() override;
  void OnAfterAllUpdates() override;
  void OnButtonClick(const engine::Button& button, const engine::Component& target, std::string_view typeName,
                     std::string_view operation) override;

  static void Register(engine::ComponentRegistry& registry);
  /// What `mowball --check` verifies: every clip named has its file, and the scene has a hub.
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  // Hub handlers.
  void ClonerPop(engine::GameObject* cloner);
  void CloneBlip(engine::GameObject* ball);
  void FenceBurst();
  void FinalBurst();
  void UpgradeBought();

  engine::AudioSystem* Audio() const;
  void Play(const std::string& clip, float volume = 1, float pitch = 1);
  /// Mutes or unmutes the mixer and shows the matching face of the speaker button.
  void ApplySoundSetting();
  void ListenForLaunch();
  void KnockOnFenceHits();
  void FollowBallsWithHum(float fastestSpeed);
  void ReleaseBlips();

  int _blipsWaiting = 0;
  int _blipsPlayed = 0;  // blips of this burst heard so far (sets the next one's pitch)
  float _blipClock = 0;   // seconds until the next blip may start
  engine::Ref<BallLaunchController> _aimedBall;  // the idle ball the player aims, last frame
  std::vector<std::pair<engine::Ref<Fence>, int>> _fenceHits;  // each fence's counter, last frame
  engine::VoiceId _hum = 0;
  float _humTarget = 0;
  const engine::Button* _lastClicked = nullptr;  // one click sound per press, whatever it calls
  long _lastClickFrame = -1;

 public:
  /// Hub handlers, subscribed in this order when enabled.
  using Subscriptions = SubscriptionTable<Handle<EventsManager::OnClonerBallHit, &SoundBoard::ClonerPop>,
                                          Handle<EventsManager::OnNewBallCreated, &SoundBoard::CloneBlip>,
                                          Handle<EventsManager::OnFenceBreak, &SoundBoard::FenceBurst>,
                                          Handle<EventsManager::OnFinalFenceBreak, &SoundBoard::FinalBurst>,
                                          Handle<EventsManager::OnIncomeUpgrade, &SoundBoard::UpgradeBought>,
                                          Handle<EventsManager::OnBallClonerUpgrade, &SoundBoard::UpgradeBought>>;
};

}  // namespace game
