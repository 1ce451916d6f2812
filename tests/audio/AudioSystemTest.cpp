// The engine's sound through real frames: how much is mixed per frame, when a scene is heard, what an
// AudioSource does as it is enabled and disabled, and who hears each sound start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/EngineModules.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundStartListener.h"
#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

struct Recording final : AudioOutput {
  std::vector<float>* samples;
  explicit Recording(std::vector<float>* into) : samples(into) {}
  void Write(const float* s, int count) override { samples->insert(samples->end(), s, s + count); }
};

struct StartLog final : EngineSystem, SoundStartListener {
  std::vector<std::string> lines;
  void OnSoundStart(Engine& engine, std::string_view clip) override {
    lines.push_back(std::to_string(engine.GetTime().FrameCount()) + " " + std::string(clip));
  }
};

class AudioSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    audio = engine->GetSystem<AudioSystem>();
    audio->SetOutput(std::make_unique<Recording>(&heard));
    // A quarter-second hum at a steady 0.25, and a long one.
    audio->Clips().Add(AudioClip::FromSamples("beep", AudioSystem::kSampleRate, std::vector<float>(11025, 0.25f)));
    audio->Clips().Add(AudioClip::FromSamples("drone", AudioSystem::kSampleRate, std::vector<float>(4410, 0.25f)));
    log = &engine->AddSystem(std::make_unique<StartLog>());
  }
  AudioSource& Source(const std::string& clip, bool loop = false, bool playOnEnable = true) {
    GameObject& o = engine->CreateObject("Speaker " + clip);
    o.SetActive(false);
    AudioSource& s = o.AddComponent<AudioSource>();
    s.clip = clip;
    s.loop = loop;
    s.playOnEnable = playOnEnable;
    o.SetActive(true);
    return s;
  }
  void Listen() { engine->CreateObject("Ears").AddComponent<AudioListener>(); }
  float LoudestOfLastFrame() const {
    float peak = 0;
    for (std::size_t i = heard.size() - 735; i < heard.size(); ++i) peak = std::max(peak, std::fabs(heard[i]));
    return peak;
  }

  std::unique_ptr<Engine> engine = CreateEngine();
  AudioSystem* audio = nullptr;
  StartLog* log = nullptr;
  std::vector<float> heard;
};

TEST_F(AudioSystemTest, EachFrameMixesItsOwnLengthOfSound) {
  engine->Step(1.0f / 60);
  EXPECT_EQ(heard.size(), 735u);
  for (int i = 0; i < 59; ++i) engine->Step(1.0f / 60);
  EXPECT_EQ(heard.size(), 44100u);  // a second of frames is a second of sound
  for (int i = 0; i < 3; ++i) engine->Step(0.01f);  // 441 samples each
  EXPECT_EQ(heard.size(), 44100u + 1323u);
}

TEST_F(AudioSystemTest, ASceneIsHeardOnlyWhileAListenerIsEnabled) {
  Source("drone", true);
  engine->Step(1.0f / 60);
  EXPECT_EQ(LoudestOfLastFrame(), 0.0f);
  Listen();
  engine->Step(1.0f / 60);
  EXPECT_NEAR(LoudestOfLastFrame(), 0.25f, 1e-4f);
  engine->FindAll<AudioListener>()[0]->SetEnabled(false);
  engine->Step(1.0f / 60);
  EXPECT_EQ(LoudestOfLastFrame(), 0.0f);
}

TEST_F(AudioSystemTest, ALoopStopsWithItsSourceAOneShotPlaysToItsEnd) {
  Listen();
  AudioSource& loop = Source("drone", true);
  AudioSource& shot = Source("beep");
  AudioSource& waiting = Source("beep", false, false);
  engine->Step(1.0f / 60);
  EXPECT_TRUE(loop.IsPlaying());
  EXPECT_TRUE(shot.IsPlaying());
  EXPECT_FALSE(waiting.IsPlaying());
  loop.GetGameObject().SetActive(false);
  shot.GetGameObject().SetActive(false);
  engine->Step(1.0f / 60);
  EXPECT_FALSE(loop.IsPlaying());
  EXPECT_TRUE(shot.IsPlaying());
  EXPECT_NEAR(LoudestOfLastFrame(), 0.25f, 1e-4f);  // the beep alone
  for (int i = 0; i < 15; ++i) engine->Step(1.0f / 60);
  EXPECT_FALSE(shot.IsPlaying());
  EXPECT_EQ(LoudestOfLastFrame(), 0.0f);
  waiting.Play();
  EXPECT_TRUE(waiting.IsPlaying());
}

TEST_F(AudioSystemTest, EverySoundStartIsToldWithItsFrame) {
  Source("beep");
  engine->Step(1.0f / 60);
  Source("drone", true).Play();  // a loop played again restarts, it does not double
  Source("nothing");             // no such clip: no sound, nothing told
  EXPECT_EQ(audio->GetMixer().BusyVoices(), 2);
  EXPECT_EQ(log->lines, (std::vector<std::string>{"0 beep", "1 drone", "1 drone"}));
}

}  // namespace

// A clip is named, not pathed: a name that climbs out of the sounds folder or is absolute finds nothing,
// even where the file it points at exists.
TEST(ClipLibraryTest, OnlyPlainNamesReachTheFolder) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("clips-" + std::to_string(::getpid()));
  fs::create_directories(root / "sounds");
  for (const fs::path& p : {root / "sounds" / "ok.wav", root / "outside.wav"}) std::ofstream(p) << "RIFF";
  ClipLibrary clips;
  clips.SetFolder((root / "sounds").string());
  struct Case { std::string name; bool found; };
  for (const Case& c : {Case{"ok", true}, Case{"../outside", false}, Case{"../sounds/ok", false},
                        Case{(root / "outside").string(), false}, Case{"..", false}, Case{".ok", false},
                        Case{"sub\\ok", false}, Case{"", false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(clips.Has(c.name), c.found);
    if (!c.found) EXPECT_EQ(clips.Find(c.name), nullptr);
  }
  fs::remove_all(root);
}
