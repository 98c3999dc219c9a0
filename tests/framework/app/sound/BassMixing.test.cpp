// The built-in BASS on the fake output: what the listener hears of modules and streams,
// against libxmp's and Tremor's own output times the volume.
#include <gtest/gtest.h>
#include <tremor/ivorbisfile.h>
#include <xmp.h>

#include <cmath>
#include <cstdlib>

#include "framework/app/BassMusicInterface.h"
#include "framework/app/sound/ModuleFixture.h"
#include "framework/app/sound/SoundFixture.h"
#include "framework/graphics/PakInterface.h"
#include "framework/graphics/PakWriter.h"

namespace {

using namespace kite_test;

// libxmp's own rendering of a module from its start.
std::vector<int16_t> RenderModule(const std::string& bytes, int frames) {
  // Frames are interleaved stereo, two 16-bit samples or four bytes each, which is why the buffer
  // holds frames * 2 samples and libxmp is asked for frames * 4 bytes.
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  xmp_context c = xmp_create_context();
  xmp_load_module_from_memory(c, bytes.data(), static_cast<long>(bytes.size()));
  xmp_start_player(c, 44100, 0);
  xmp_set_position(c, 0);
  // A null buffer makes libxmp drop what xmp_play_buffer had left over, so the rendering below
  // begins at the position just set. Loop argument 0 turns off the end check, and the module
  // repeats for as many frames as asked.
  xmp_play_buffer(c, nullptr, 0, 0);
  xmp_play_buffer(c, out.data(), frames * 4, 0);
  xmp_end_player(c);
  xmp_release_module(c);
  xmp_free_context(c);
  return out;
}

// libxmp's own rendering of a module played once, pulled a period at a time until libxmp
// answers that it ended; the last period ends in the silence libxmp fills it with.
std::vector<int16_t> RenderModuleOnce(const std::string& bytes, int period) {
  std::vector<int16_t> out, buffer(static_cast<size_t>(period) * 2);
  xmp_context c = xmp_create_context();
  xmp_load_module_from_memory(c, bytes.data(), static_cast<long>(bytes.size()));
  xmp_start_player(c, 44100, 0);
  // With loop argument 1 libxmp answers nonzero once the module has been played through. The size
  // test ends the loop after about ten seconds of stereo samples, should that answer not come.
  while (out.size() < 44100u * 2 * 10 && xmp_play_buffer(c, buffer.data(), period * 4, 1) == 0)
    out.insert(out.end(), buffer.begin(), buffer.end());
  xmp_end_player(c);
  xmp_release_module(c);
  xmp_free_context(c);
  return out;
}

// Tremor's decode of a whole file, as 16-bit samples.
std::vector<int16_t> DecodeOgg(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  OggVorbis_File vf;
  // After ov_open succeeds the file belongs to vf, and ov_clear closes it. An empty result tells
  // the fixture that the decode failed.
  if (!f || ov_open(f, &vf, nullptr, 0) != 0) return {};
  // ov_pcm_total counts frames, so the sample count is that number times the channels.
  std::vector<int16_t> out(static_cast<size_t>(ov_pcm_total(&vf, -1) * ov_info(&vf, -1)->channels));
  size_t filled = 0;
  int section = 0;
  long n;
  auto* bytes = reinterpret_cast<char*>(out.data());
  // ov_read hands back only a piece at a time, in bytes, so the loop appends until the buffer is
  // full. It also ends on 0 at the end of the stream and on a negative error, leaving the
  // remaining samples 0.
  while (filled < out.size() * 2 &&
         (n = ov_read(&vf, bytes + filled, static_cast<int>(out.size() * 2 - filled), &section)) > 0)
    filled += static_cast<size_t>(n);
  ov_clear(&vf);
  return out;
}

// Songs 1 and 2 are a module and a stream, loaded for each test. The bytes and the decoded samples
// they come from are kept beside them, so a reference is rendered from exactly what the interface
// plays.
class BassMixing : public SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    module_bytes_ = SquareModule();
    WriteFile("song.mod", module_bytes_);
    WriteFile("short.mod", SquareModule(4));
    const std::string ogg = std::string(KITE_SOUND_FIXTURES) + "/tone_stereo.ogg";
    WriteFile("tone.ogg", ReadFile(ogg));
    stream_pcm_ = DecodeOgg(ogg);
    ASSERT_FALSE(stream_pcm_.empty());
    music_ = std::make_unique<Kite::BassMusicInterface>(nullptr);
    ASSERT_TRUE(music_->LoadMusic(1, "song.mod"));
    ASSERT_TRUE(music_->LoadMusic(2, "tone.ogg"));
  }
  void TearDown() override {
    music_->SetVolume(1.0);  // the library's volumes outlive it
    // The interface goes before the base fixture takes down the sound output under it.
    music_.reset();
    SoundFixture::TearDown();
  }
  // Every sample of the pull against the reference from frame `from` times the gain.
  void ExpectScaled(const std::vector<int16_t>& got, const std::vector<int16_t>& reference, size_t from, double gain,
                    const char* what) {
    // Reporting stops after five wrong samples, because one shifted block would otherwise fail
    // thousands of times.
    int wrong = 0;
    for (size_t i = 0; i < got.size() && wrong < 5; ++i) {
      const double want = reference[(from * 2 + i) % reference.size()] * gain;  // streams loop
      // A difference of one step is allowed for the rounding of the scaled sample.
      if (std::abs(got[i] - want) > 1.0) {
        ++wrong;
        ADD_FAILURE() << what << ": sample " << i << " is " << got[i] << ", want " << want;
      }
    }
  }

  std::string module_bytes_;
  std::vector<int16_t> stream_pcm_;
  std::unique_ptr<Kite::BassMusicInterface> music_;
};

TEST_F(BassMixing, ModuleIsLibxmpTimesTheVolume) {
  music_->PlayMusic(1, 0, false);
  // The volume is set after PlayMusic because PlayMusic puts the song at full volume.
  music_->SetSongVolume(1, 0.5);
  const auto got = audio_.Pull(8000);
  const auto reference = RenderModule(module_bytes_, 8000);
  // Two silent buffers would also match each other, so the reference itself must first be shown to
  // be loud.
  int loud = 0;
  for (int16_t s : reference) loud += std::abs(s) > 1000;
  EXPECT_GT(loud, 1000) << "the module makes sound";
  ExpectScaled(got, reference, 0, 0.5, "module");
}

TEST_F(BassMixing, StreamIsTremorTimesTheVolume) {
  music_->PlayMusic(2, 0, false);
  ExpectScaled(audio_.Pull(1000), stream_pcm_, 0, 1.0, "full volume");
  music_->SetSongVolume(2, 0.25);
  // Each pull moves the stream on, so the second comparison starts at frame 1000 and the third at
  // 2000.
  ExpectScaled(audio_.Pull(1000), stream_pcm_, 1000, 0.25, "quarter volume");
  music_->SetVolume(0.5);  // the music volume scales streams too
  // Song volume and music volume multiply: 0.25 * 0.5 = 0.125.
  ExpectScaled(audio_.Pull(1000), stream_pcm_, 2000, 0.125, "music volume");
}

TEST_F(BassMixing, FadeInStepsTheGainPerUpdate) {
  music_->FadeIn(2, 0, 0.01, false);
  // v repeats the interface's own running sum, so both gather the same rounding. The gain is v cut
  // to whole hundredths, since BASS takes the channel volume as an integer from 0 to 100.
  double v = 0;
  for (int block = 0; block < 20; ++block) {
    const double gain = std::trunc(v * 100) / 100;
    // The block is pulled before the update, so block 0 is silent and block 5 is heard at 0.05.
    ExpectScaled(audio_.Pull(441), stream_pcm_, static_cast<size_t>(block) * 441, gain,
                 ("fade block " + std::to_string(block)).c_str());
    music_->Update();
    v += 0.01;
  }
}

TEST_F(BassMixing, StreamFromAByteAndPauseKeepsThePlace) {
  music_->PlayMusic(2, 400, false);  // frame 100 of a stereo stream
  ExpectScaled(audio_.Pull(50), stream_pcm_, 100, 1.0, "from byte 400");
  music_->PauseMusic(2);
  EXPECT_FALSE(music_->IsPlaying(2));
  const auto paused = audio_.Pull(100);
  // A hundred stereo frames are 200 samples, and all of them must be 0.
  EXPECT_EQ(std::count(paused.begin(), paused.end(), 0), 200);
  music_->ResumeMusic(2);
  EXPECT_TRUE(music_->IsPlaying(2));
  // Frames 100 to 149 were heard before the pause. The 100 silent frames did not move the stream,
  // so it goes on at 150.
  ExpectScaled(audio_.Pull(50), stream_pcm_, 150, 1.0, "resumed");
}

TEST_F(BassMixing, ModuleWithoutLoopEndsAndALoopedOneGoesOn) {
  ASSERT_TRUE(music_->LoadMusic(3, "short.mod"));
  music_->PlayMusic(3, 0, true);
  audio_.Pull(44100);  // four rows last under half a second
  EXPECT_FALSE(music_->IsPlaying(3));
  const auto silent = audio_.Pull(100);
  EXPECT_EQ(std::count(silent.begin(), silent.end(), 0), 200);

  music_->PlayMusic(3, 0, false);
  // Two seconds are several times the length of the four rows, so a song still playing and audible
  // after them has started over.
  audio_.Pull(44100 * 2);
  EXPECT_TRUE(music_->IsPlaying(3));
  int loud = 0;
  for (int16_t s : audio_.Pull(4410)) loud += std::abs(s) > 100;
  EXPECT_GT(loud, 100);
}

TEST_F(BassMixing, ModulePlayedOnceIsAsLongAsLibxmpRendersIt) {
  const auto reference = RenderModuleOnce(SquareModule(4), 1024);
  // More than 2048 samples means more than one period, so the module's end does not fall in the
  // first pull.
  ASSERT_GT(reference.size(), 2048u);
  ASSERT_TRUE(music_->LoadMusic(3, "short.mod"));
  music_->PlayMusic(3, 0, true);
  std::vector<int16_t> got;
  // The periods are the same 1024 frames as in the reference, and four more are pulled to hear
  // what follows the end.
  while (got.size() < reference.size() + 4 * 2048) {
    const auto period = audio_.Pull(1024);
    got.insert(got.end(), period.begin(), period.end());
  }
  ExpectScaled(std::vector<int16_t>(got.begin(), got.begin() + static_cast<long>(reference.size())), reference, 0,
               1.0, "module");
  const long heard_after = std::count_if(got.begin() + static_cast<long>(reference.size()), got.end(),
                                         [](int16_t s) { return s != 0; });
  EXPECT_EQ(heard_after, 0) << "samples after libxmp's end of the module";
  EXPECT_FALSE(music_->IsPlaying(3));
}

TEST_F(BassMixing, FadeOutWithStopEndsStopped) {
  music_->PlayMusic(2, 0, false);
  music_->FadeOut(2, true, 0.5);
  // The fade goes from 1.0 to 0.5 here, which must not stop the song yet. The next two updates
  // take it to 0, where the stop flag ends it.
  music_->Update();
  EXPECT_TRUE(music_->IsPlaying(2));
  music_->Update();
  music_->Update();
  EXPECT_FALSE(music_->IsPlaying(2));
  const auto silent = audio_.Pull(100);
  EXPECT_EQ(std::count(silent.begin(), silent.end(), 0), 200);
}

TEST_F(BassMixing, ModuleInAPackLoads) {
  std::string pak, error;
  ASSERT_TRUE(BuildPak({{"music\\packed.mod", module_bytes_, {}}}, pak, error)) << error;
  WriteFile("music.pak", pak);
  ASSERT_TRUE(PakCreateInstance()->AddPack(dir_.path() + "/music.pak"));
  // The module is written only into the pack, under the same backslash name that is asked for
  // here, so a successful load must have read it from there.
  ASSERT_TRUE(music_->LoadMusic(4, "music\\packed.mod"));
  music_->PlayMusic(4, 0, false);
  ExpectScaled(audio_.Pull(2000), RenderModule(module_bytes_, 2000), 0, 1.0, "packed module");
}

}  // namespace
