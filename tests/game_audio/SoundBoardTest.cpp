// The game's sounds on a small course built in code: the clones' blips, a click per press, the speaker
// button's setting, and the blade hum following the balls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundStartListener.h"
#include "engine/ui/Button.h"
#include "game/audio/SoundBoard.h"
#include "game/course/BallCloner.h"
#include "game_course/CourseScene.h"

namespace {

using namespace coursetest;

struct StartLog final : EngineSystem, SoundStartListener {
  std::vector<std::pair<long, std::string>> starts;
  void OnSoundStart(Engine& engine, std::string_view clip) override { starts.emplace_back(engine.GetTime().FrameCount(), clip); }
  std::vector<long> FramesOf(const std::string& clip) const {
    std::vector<long> frames;
    for (auto& [frame, name] : starts)
      if (name == clip) frames.push_back(frame);
    return frames;
  }
};

struct SoundBoardTest : CourseTest {
  SoundBoard* board = nullptr;
  StartLog* log = nullptr;
  AudioSystem* audio = nullptr;

  void SetUp() override {
    CourseTest::SetUp();
    audio = engine->GetSystem<AudioSystem>();
    for (const char* clip : {"launch", "clonerPop", "cloneBlip", "fenceKnock", "fenceBurst", "finalBurst", "upgrade", "click", "bladeHum"})
      audio->Clips().Add(AudioClip::FromSamples(clip, AudioSystem::kSampleRate, std::vector<float>(4410, 0.2f)));
    log = &engine->AddSystem(std::make_unique<StartLog>());
    GameObject& ui = engine->CreateObject("Interface");
    board = &ui.AddComponent<SoundBoard>();
    ui.AddComponent<AudioListener>();
  }
  GameObject& Tagged(const std::string& name, const std::string& tag) {
    GameObject& o = engine->CreateObject(name);
    o.SetTag(tag);
    return o;
  }
};

TEST_F(SoundBoardTest, EachNewCloneBlipsOneAfterAnotherUpToTheQueue) {
  GameObject& cloner = Tagged("Cloner Ball", "Clone");
  cloner.AddComponent<BallCloner>();
  hub->ClonerBallHit(&cloner);
  hub->NewBallCreated(&cloner);                      // the cloner waking is no new clone
  hub->NewBallCreated(&Tagged("Launched", "Ball"));  // nor is a launched ball
  for (int i = 0; i < 5; ++i) hub->NewBallCreated(&Tagged("Clone " + std::to_string(i), "Clone"));
  Frames(30);
  std::vector<long> blips = log->FramesOf("cloneBlip");
  // The first in the next frame, the others 0.035 s apart: every other frame of 0.02 s.
  EXPECT_EQ(blips, (std::vector<long>{1, 3, 5, 7, 9}));
  EXPECT_EQ(log->FramesOf("clonerPop"), std::vector<long>{0});
  // A hundred at once: the queue's worth is heard, the rest is not.
  for (int i = 0; i < 100; ++i) hub->NewBallCreated(&Tagged("Crowd " + std::to_string(i), "Clone"));
  Frames(60);
  blips = log->FramesOf("cloneBlip");
  EXPECT_EQ(int(blips.size()), 5 + board->blipQueue);
}

TEST_F(SoundBoardTest, APressClicksOnceWhateverItCalls) {
  auto& button = engine->CreateObject("Sound Button").AddComponent<Button>();
  button.onClick = {{board, "ToggleSound"}, {board, "ToggleSound"}};  // two calls, one press
  Frames(1);
  button.Click();
  Frames(1);
  button.Click();
  EXPECT_EQ(log->FramesOf("click"), (std::vector<long>{1, 2}));
}

TEST_F(SoundBoardTest, TheSpeakerButtonStoresTheSettingAndMutes) {
  GameObject& on = engine->CreateObject("On Icon");
  GameObject& off = engine->CreateObject("Off Icon");
  board->soundOnIcon = &on;
  board->soundOffIcon = &off;
  Frames(1);
  EXPECT_TRUE(on.ActiveSelf());
  EXPECT_FALSE(off.ActiveSelf());
  EXPECT_FALSE(audio->GetMixer().Muted());
  board->ToggleSound();
  EXPECT_EQ(Store().GetInt("soundOn", 1), 0);
  EXPECT_TRUE(audio->GetMixer().Muted());
  EXPECT_FALSE(on.ActiveSelf());
  EXPECT_TRUE(off.ActiveSelf());
  // The store is what counts: a setting written elsewhere (an earlier run) holds from the next frame.
  Store().SetInt("soundOn", 1);
  Frames(1);
  EXPECT_FALSE(audio->GetMixer().Muted());
  EXPECT_TRUE(on.ActiveSelf());
}

TEST_F(SoundBoardTest, TheHumFollowsTheFastestBallAndStopsWithIt) {
  BallOptions options;
  options.controller = true;
  options.identity = false;  // no extra gravity either
  GameObject& ball = MakeBall("Ball", {0, 0.5f, 0}, options);
  ball.GetComponent<Rigidbody>()->useGravity = false;  // it flies at the speed it is given
  Frames(2);
  EXPECT_TRUE(log->FramesOf("bladeHum").empty());  // a ball at rest is silent
  ball.GetComponent<Rigidbody>()->SetVelocity({0, 0, 30});
  Frames(20);  // 0.4 s: the hum has faded in to its full volume
  ASSERT_EQ(log->FramesOf("bladeHum").size(), 1u);
  EXPECT_TRUE(audio->GetMixer().IsPlaying(board->HumVoice()));
  EXPECT_NEAR(audio->GetMixer().Volume(board->HumVoice()), board->bladeHumVolume, 0.01f);
  const engine::VoiceId hum = board->HumVoice();
  ball.GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  Frames(20);
  EXPECT_FALSE(audio->GetMixer().IsPlaying(hum));  // faded out and stopped
}

}  // namespace
