// The mixer's voices: which one a new sound takes, how volumes fade, how clips end, loop and change
// pitch, and that the sum never leaves the limiter's ceiling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"

namespace {

using engine::AudioClip;
using engine::Mixer;
using engine::VoiceId;

constexpr int kRate = 1000;  // a sample per millisecond keeps the arithmetic readable

std::shared_ptr<const AudioClip> Constant(float value, int samples, int rate = kRate) {
  return AudioClip::FromSamples("constant", rate, std::vector<float>(std::size_t(samples), value));
}

std::vector<float> Render(Mixer& mixer, int samples) {
  std::vector<float> out(static_cast<std::size_t>(samples));
  mixer.Render(out.data(), samples);
  return out;
}

struct StealCase {
  const char* name;
  std::vector<float> volumes;  // of the sounds already playing, in start order; all voices busy
  std::vector<float> peaks;    // their clips' peaks
  int stolen;                  // which of them the new sound takes
};

class Stealing : public testing::TestWithParam<StealCase> {};

TEST_P(Stealing, TheNewSoundTakesTheQuietestVoice) {
  const StealCase& c = GetParam();
  Mixer mixer(kRate, int(c.volumes.size()));
  std::vector<VoiceId> playing;
  for (std::size_t i = 0; i < c.volumes.size(); ++i) playing.push_back(mixer.Play({Constant(c.peaks[i], 500), c.volumes[i]}));
  const VoiceId fresh = mixer.Play({Constant(0.5f, 500), 0.05f});
  EXPECT_TRUE(mixer.IsPlaying(fresh));
  EXPECT_EQ(mixer.BusyVoices(), int(c.volumes.size()));
  for (std::size_t i = 0; i < playing.size(); ++i) EXPECT_EQ(mixer.IsPlaying(playing[i]), int(i) != c.stolen) << "sound " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Mixer, Stealing,
    testing::Values(StealCase{"quietestByVolume", {0.8f, 0.2f, 0.6f}, {1, 1, 1}, 1},
                    StealCase{"oldestOfEquallyQuiet", {0.5f, 0.5f, 0.9f}, {1, 1, 1}, 0},
                    StealCase{"volumeTimesTheClipsPeak", {1.0f, 0.5f}, {0.1f, 1}, 0},
                    StealCase{"aSingleVoice", {1.0f}, {1}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, AFreeVoiceIsTakenBeforeAnyIsStolen) {
  Mixer mixer(kRate, 3);
  const VoiceId a = mixer.Play({Constant(0.1f, 100), 0.1f});
  const VoiceId b = mixer.Play({Constant(0.1f, 100), 1.0f});
  EXPECT_TRUE(mixer.IsPlaying(a) && mixer.IsPlaying(b));
  EXPECT_EQ(mixer.BusyVoices(), 2);
  EXPECT_EQ(mixer.Play({nullptr}), 0u);  // nothing to play takes nothing
  EXPECT_EQ(mixer.BusyVoices(), 2);
}

struct FadeCase {
  const char* name;
  float from, to, seconds;
  bool fadeOut;    // FadeOut instead of FadeTo
  int rendered;    // samples mixed after the fade starts
  float volume;    // the voice's volume then (0 when it has stopped)
  bool playing;
};

class Fading : public testing::TestWithParam<FadeCase> {};

TEST_P(Fading, VolumeMovesInAStraightLine) {
  const FadeCase& c = GetParam();
  Mixer mixer(kRate, 4);
  const VoiceId v = mixer.Play({Constant(1, 5000), c.from, 1, true});
  if (c.fadeOut) mixer.FadeOut(v, c.seconds);
  else mixer.FadeTo(v, c.to, c.seconds);
  const std::vector<float> out = Render(mixer, c.rendered);
  EXPECT_EQ(mixer.IsPlaying(v), c.playing);
  EXPECT_NEAR(mixer.Volume(v), c.volume, 0.01f);
  // The output follows the volume, sample by sample (the clip is a constant 1).
  if (c.playing && c.rendered > 0) EXPECT_NEAR(out.back(), std::min(c.volume, Mixer::kCeiling), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Mixer, Fading,
                         testing::Values(FadeCase{"halfWayUp", 0, 0.8f, 0.2f, false, 100, 0.4f, true},
                                         FadeCase{"holdsAtTheTarget", 0, 0.8f, 0.2f, false, 400, 0.8f, true},
                                         FadeCase{"halfWayDown", 0.8f, 0.2f, 0.1f, false, 50, 0.5f, true},
                                         FadeCase{"atOnceForZeroSeconds", 0.8f, 0.3f, 0, false, 0, 0.3f, true},
                                         FadeCase{"fadeToSilenceKeepsTheVoice", 0.8f, 0, 0.1f, false, 200, 0, true},
                                         FadeCase{"fadeOutStillSounding", 0.8f, 0, 0.1f, true, 50, 0.4f, true},
                                         FadeCase{"fadeOutStopsAtSilence", 0.8f, 0, 0.1f, true, 101, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
  const char* name;
  int clipSamples;
  int clipRate;
  float pitch;
  bool loop;
  int rendered;
  bool playing;
};

class Ending : public testing::TestWithParam<EndCase> {};

TEST_P(Ending, AClipEndsOrLoopsAtItsLength) {
  const EndCase& c = GetParam();
  Mixer mixer(kRate, 2);
  const VoiceId v = mixer.Play({Constant(0.5f, c.clipSamples, c.clipRate), 1, c.pitch, c.loop});
  const std::vector<float> out = Render(mixer, c.rendered);
  EXPECT_EQ(mixer.IsPlaying(v), c.playing);
  EXPECT_EQ(mixer.BusyVoices(), c.playing ? 1 : 0);
  // A looping voice never leaves a gap; an ended one leaves silence.
  EXPECT_NEAR(out.back(), c.playing ? 0.5f : 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Mixer, Ending,
                         testing::Values(EndCase{"playsToItsEnd", 100, kRate, 1, false, 100, true},
                                         EndCase{"freesItsVoiceAfter", 100, kRate, 1, false, 102, false},
                                         EndCase{"loopsPastItsEnd", 100, kRate, 1, true, 1050, true},
                                         EndCase{"doublePitchEndsInHalfTheTime", 100, kRate, 2, false, 52, false},
                                         EndCase{"halfPitchLastsTwiceAsLong", 100, kRate, 0.5f, false, 190, true},
                                         EndCase{"aClipAtHalfTheRateLastsTwiceAsLong", 100, kRate / 2, 1, false, 190, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, AHundredSoundsAtOnceNeverLeaveTheCeiling) {
  Mixer mixer(kRate, 24);
  for (int i = 0; i < 100; ++i) mixer.Play({Constant(0.5f, 300), 1, 1 + 0.01f * float(i)});
  EXPECT_EQ(mixer.BusyVoices(), 24);
  std::vector<float> out = Render(mixer, 400);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  EXPECT_LE(peak, Mixer::kCeiling);
  EXPECT_GT(peak, 0.8f);  // limited, not silenced
  // After the crowd has gone a single sound comes back at its own level.
  mixer.Play({Constant(0.3f, 2000)});
  out = Render(mixer, 1500);
  EXPECT_NEAR(out.back(), 0.3f, 1e-3f);
}

TEST(Mixer, TheLimiterScalesALoudSumInsteadOfFlatteningIt) {
  // Twenty-four voices of one 50 Hz sine, in step: twelve times louder than full scale.
  std::vector<float> sine(2000);
  for (std::size_t i = 0; i < sine.size(); ++i) sine[i] = 0.5f * std::sin(2 * 3.14159265f * 50 * float(i) / kRate);
  Mixer mixer(kRate, 24);
  for (int i = 0; i < 24; ++i) mixer.Play({AudioClip::FromSamples("sine", kRate, sine)});
  const std::vector<float> out = Render(mixer, 1000);
  // Once the first peak has set the gain, the wave keeps its shape: only its crests reach the
  // ceiling, where clipping would hold it there for most of every cycle.
  int atCeiling = 0;
  for (std::size_t i = 200; i < out.size(); ++i) atCeiling += std::fabs(out[i]) >= 0.98f * Mixer::kCeiling;
  EXPECT_LT(atCeiling, 200);  // of 800 samples: 40 cycles, two crests each of one or two samples
  EXPECT_GT(atCeiling, 0);
}

TEST(Mixer, MuteSilencesTheSumWhileVoicesPlayOn) {
  Mixer mixer(kRate, 4);
  const VoiceId v = mixer.Play({Constant(0.4f, 100)});
  mixer.SetMuted(true);
  for (float s : Render(mixer, 60)) EXPECT_EQ(s, 0.0f);
  mixer.SetMuted(false);
  EXPECT_NEAR(Render(mixer, 20).back(), 0.4f, 1e-4f);
  Render(mixer, 30);
  EXPECT_FALSE(mixer.IsPlaying(v));  // the muted samples counted toward its end
}

TEST(Mixer, MasterVolumeScalesTheSum) {
  Mixer mixer(kRate, 4);
  mixer.Play({Constant(0.4f, 100)});
  mixer.Play({Constant(0.2f, 100)});
  mixer.SetMasterVolume(0.5f);
  EXPECT_NEAR(Render(mixer, 10).back(), 0.3f, 1e-4f);
}

}  // namespace
