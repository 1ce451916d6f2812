/*
 * Turns game state into sound along two paths. Hub events and button clicks arrive as calls and
 * play a clip at once, except clone blips, which are queued. Launches, fence hits and ball speed
 * are instead polled after all updates, by comparing this frame with what was remembered from the
 * last one. The mute setting lives in the store, and both the mixer and the speaker icons are
 * brought in line with it. Enabling and disabling must stay paired, since they add and remove the
 * subscriptions and the click listener.
 */
#include "game/audio/SoundBoard.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/InterfaceSystem.h"
#include "game/ball/BallLaunchController.h"
#include "game/common/SceneChecks.h"
#include "game/course/BallCloner.h"
#include "game/course/Fence.h"

namespace game {

namespace {

// A ball at or below this speed is stopped dead by its controller: the hum is silent there.
constexpr float kStopSpeed = 2.5f;
// How fast the hum follows the balls' speed.
constexpr float kHumFadeSeconds = 0.25f;

}  // namespace

engine::AudioSystem* SoundBoard::Audio() const { return GetEngine().GetSystem<engine::AudioSystem>(); }

// Without an audio system the sound is dropped, so the callers need no check of their own.
void SoundBoard::Play(const std::string& clip, float volume, float pitch) {
  if (engine::AudioSystem* audio = Audio()) audio->Play(clip, volume, pitch);
}

bool SoundBoard::SoundOn() const {
  return GetEngine().GetStore().GetInt(soundOnPrefName, ProgressDefaults::soundOn) != 0;
}

void SoundBoard::ToggleSound() {
  GetEngine().GetStore().SetInt(soundOnPrefName, SoundOn() ? 0 : 1);
  ApplySoundSetting();
}

// Runs every frame as well as on a toggle, so a store value changed elsewhere is picked up too.
// The icons are switched only when their state differs, and either may be unset.
void SoundBoard::ApplySoundSetting() {
  const bool on = SoundOn();
  if (engine::AudioSystem* audio = Audio()) audio->GetMixer().SetMuted(!on);
  if (engine::GameObject* icon = soundOnIcon.Get(); icon && icon->ActiveSelf() != on) icon->SetActive(on);
  if (engine::GameObject* icon = soundOffIcon.Get(); icon && icon->ActiveSelf() == on) icon->SetActive(!on);
}

void SoundBoard::OnEnable() {
  Subscriptions::Subscribe(*this);
  if (auto* ui = GetEngine().GetSystem<engine::InterfaceSystem>()) ui->AddClickListener(*this);
  ApplySoundSetting();
}

void SoundBoard::OnDisable() {
  Subscriptions::Unsubscribe(*this);
  if (auto* ui = GetEngine().GetSystem<engine::InterfaceSystem>()) ui->RemoveClickListener(*this);
  // The hum is looped and would not end by itself; once disabled, this component no longer adjusts
  // it.
  if (engine::AudioSystem* audio = Audio()) audio->GetMixer().Stop(_hum);
  _hum = 0;
}

void SoundBoard::OnEveryFrame() { ApplySoundSetting(); }

void SoundBoard::OnAfterAllUpdates() {
  ListenForLaunch();
  KnockOnFenceHits();
  ReleaseBlips();
}

void SoundBoard::OnButtonClick(const engine::Button& button, const engine::Component&, std::string_view, std::string_view) {
  const long frame = GetEngine().GetTime().FrameCount();
  // One press can be reported several times, once per call it makes. Repeats share both button and
  // frame; the same button in a later frame clicks again. The stored pointer is only compared,
  // never followed.
  if (&button == _lastClicked && frame == _lastClickFrame) return;
  _lastClicked = &button;
  _lastClickFrame = frame;
  Play(clickClip);
}

// --- Hub handlers ---

void SoundBoard::ClonerPop(engine::GameObject*) {
  // Restarts the pitch run at its lowest step. Blips still waiting from an earlier burst stay
  // queued and join the new run.
  _blipsPlayed = 0;
  Play(clonerPopClip);
}

void SoundBoard::CloneBlip(engine::GameObject* ball) {
  // A cloner ball announces itself as it wakes; only the balls it makes are new.
  if (!ball || ball->Tag() != clonedBallTagName || ball->GetComponent<BallCloner>()) return;
  // With the default queue of 16, a 17th waiting clone leaves the count at 16 and gets no blip.
  _blipsWaiting = std::min(_blipsWaiting + 1, blipQueue);
}

void SoundBoard::ReleaseBlips() {
  // Stopping at zero keeps quiet time from building up credit, so with a positive interval at most
  // one blip starts per frame. At 0.035 seconds and frames of 0.016, the clock runs 0.035, 0.019,
  // 0.003, 0, and the next blip plays on the third frame after the last.
  _blipClock = std::max(0.0f, _blipClock - GetEngine().GetTime().DeltaTime());
  while (_blipsWaiting > 0 && _blipClock <= 0) {
    --_blipsWaiting;
    // The count goes up after use: the first blip has pitch 1, the second 1.06, and from the 18th
    // on (1 + 0.06 * 17 = 2.02) the cap of 2 holds.
    Play(cloneBlipClip, blipVolume, std::min(blipMaxPitch, 1 + blipPitchStep * float(_blipsPlayed++)));
    _blipClock += blipInterval;
  }
}

void SoundBoard::FenceBurst() { Play(fenceBurstClip); }

void SoundBoard::FinalBurst() { Play(finalBurstClip); }

void SoundBoard::UpgradeBought() { Play(upgradeClip); }

// --- Watching the course ---

void SoundBoard::ListenForLaunch() {
  // The aimed ball is the idle one marked closest; it stops being idle when the touch pad launches it.
  if (BallLaunchController* aimed = _aimedBall.Get(); aimed && !aimed->_isIdle) Play(launchClip);
  // The launch test above needs last frame's ball, so it must come before this reset. Without the
  // reset, a launched ball would stay remembered and play the launch clip every frame.
  _aimedBall = nullptr;
  float fastest = 0;
  GetEngine().ForEachUnordered<BallLaunchController>([&](BallLaunchController* ball) {
    if (!ball->IsActiveAndEnabled()) return;
    if (ball->isClosestBall && ball->_isIdle) _aimedBall = ball;
    if (auto* body = ball->GetGameObject().GetComponent<engine::Rigidbody>())
      fastest = std::max(fastest, glm::length(body->Velocity()));
  });
  FollowBallsWithHum(fastest);
}

void SoundBoard::FollowBallsWithHum(float fastestSpeed) {
  engine::AudioSystem* audio = Audio();
  if (!audio) return;
  // The lower bound keeps the division below valid when bladeHumFullSpeed is set at or under the
  // stop speed.
  const float span = std::max(bladeHumFullSpeed - kStopSpeed, 0.01f);
  // With the defaults, a speed of 7.25 is halfway from 2.5 to 12, which gives half of 0.5, a
  // volume of 0.25.
  const float target = bladeHumVolume * std::clamp((fastestSpeed - kStopSpeed) / span, 0.0f, 1.0f);
  engine::Mixer& mixer = audio->GetMixer();
  if (!mixer.IsPlaying(_hum)) {
    _hum = 0;
    if (target <= 0) return;
    _hum = audio->Play(bladeHumClip, 0, 1, true);
    // The new voice starts at volume 0. No real target is near -1, so the comparison below lets
    // its first fade through.
    _humTarget = -1;
  }
  // Compares with the last target sent, not last frame's, so slow changes add up until they are
  // worth a new fade.
  if (std::fabs(target - _humTarget) < 0.01f) return;
  _humTarget = target;
  if (target <= 0) mixer.FadeOut(_hum, kHumFadeSeconds);
  else mixer.FadeTo(_hum, target, kHumFadeSeconds);
}

void SoundBoard::KnockOnFenceHits() {
  // Building a fresh list each frame drops fences that are gone. A fence seen for the first time
  // has no earlier count and makes no knock.
  std::vector<std::pair<engine::Ref<Fence>, int>> seen;
  int knocks = 0;
  GetEngine().ForEachUnordered<Fence>([&](Fence* fence) {
    auto before = std::find_if(_fenceHits.begin(), _fenceHits.end(), [&](auto& f) { return f.first.Get() == fence; });
    // A drop of any size is one knock: a counter going from 5 to 3 within a frame knocks once.
    if (before != _fenceHits.end() && fence->numberOfHits < before->second) ++knocks;
    seen.emplace_back(fence, fence->numberOfHits);
  });
  _fenceHits = std::move(seen);
  for (int i = 0; i < knocks; ++i) Play(fenceKnockClip);
}

void SoundBoard::Register(engine::ComponentRegistry& registry) {
  registry.Add<SoundBoard>("SoundBoard")
      .Check(&SoundBoard::CheckSceneData)
      .Field("launchClip", &SoundBoard::launchClip)
      .Field("clonerPopClip", &SoundBoard::clonerPopClip)
      .Field("cloneBlipClip", &SoundBoard::cloneBlipClip)
      .Field("fenceKnockClip", &SoundBoard::fenceKnockClip)
      .Field("fenceBurstClip", &SoundBoard::fenceBurstClip)
      .Field("finalBurstClip", &SoundBoard::finalBurstClip)
      .Field("upgradeClip", &SoundBoard::upgradeClip)
      .Field("clickClip", &SoundBoard::clickClip)
      .Field("bladeHumClip", &SoundBoard::bladeHumClip)
      .Field("bladeHumVolume", &SoundBoard::bladeHumVolume)
      .Field("bladeHumFullSpeed", &SoundBoard::bladeHumFullSpeed)
      .Field("blipPitchStep", &SoundBoard::blipPitchStep)
      .Field("blipMaxPitch", &SoundBoard::blipMaxPitch)
      .Field("blipInterval", &SoundBoard::blipInterval)
      .Field("blipQueue", &SoundBoard::blipQueue)
      .Field("blipVolume", &SoundBoard::blipVolume)
      .Field("clonedBallTagName", &SoundBoard::clonedBallTagName)
      .Field("soundOnPrefName", &SoundBoard::soundOnPrefName)
      .Field("soundOnIcon", &SoundBoard::soundOnIcon)
      .Field("soundOffIcon", &SoundBoard::soundOffIcon)
      .Operation("ToggleSound", &SoundBoard::ToggleSound);
}

void SoundBoard::CheckSceneData(engine::SceneDataCheck& check) const {
  checks::NeedsHub(check);
  const engine::AudioSystem* audio = Audio();
  // The hub check has already run by now; only the clip checks are skipped when there is no audio
  // system or no sound folder to look in.
  if (!audio || audio->Clips().Folder().empty()) return;
  const std::pair<const char*, const std::string*> clips[] = {
      {"launchClip", &launchClip},         {"clonerPopClip", &clonerPopClip}, {"cloneBlipClip", &cloneBlipClip},
      {"fenceKnockClip", &fenceKnockClip}, {"fenceBurstClip", &fenceBurstClip}, {"finalBurstClip", &finalBurstClip},
      {"upgradeClip", &upgradeClip},       {"clickClip", &clickClip},         {"bladeHumClip", &bladeHumClip}};
  for (const auto& [field, clip] : clips)
    if (!audio->Clips().Has(*clip))
      check.Problem(std::string(field) + " \"" + *clip + "\": no sound file " + audio->Clips().ShortPathOf(*clip));
}

}  // namespace game
