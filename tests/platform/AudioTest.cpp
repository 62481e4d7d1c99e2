// The audio engine on its silent backend (what the game's tests read), its fallback when there
// is no device, and the SDL2_mixer backend on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/Mp3Check.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "support/EngineFixture.h"

using engine::AudioEngine;
using engine::FileUtils;
using engine::SilentAudioBackend;
using testsupport::LogRecorder;

namespace {

// A mono 16-bit WAV of a sine tone.
void writeWav(const std::string& path, float seconds) {
    // 0.3 seconds gives 6615 frames of two bytes each, 13230 bytes of sound.
    const uint32_t rate = 22050, frames = static_cast<uint32_t>(rate * seconds);
    std::vector<int16_t> samples(frames);
    // A step of 0.12 radians per sample at 22050 Hz is a tone of about 421 Hz; the peak of 8000
    // stays well inside the 16-bit range.
    for (uint32_t i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>(8000 * std::sin(i * 0.12));
    // Both helpers write the bytes as they lie in memory. WAV fields are little-endian, so this
    // matches the format on a little-endian machine.
    auto u32 = [](std::ofstream& f, uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& f, uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream f(path, std::ios::binary);
    f.write("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the fmt chunk
    // and 8 for the data header make 36, plus the samples. With 6615 frames that is 13266.
    u32(f, 36 + frames * 2);
    f.write("WAVEfmt ", 8);
    // The fmt chunk's body is 16 bytes: format 1 (plain PCM), one channel, sample rate, bytes per
    // second, bytes per frame and bits per sample. The last three must agree: 16 bits in one
    // channel are 2 bytes per frame, so rate * 2 bytes per second.
    u32(f, 16);
    u16(f, 1);
    u16(f, 1);
    u32(f, rate);
    u32(f, rate * 2);
    u16(f, 2);
    u16(f, 16);
    f.write("data", 4);
    u32(f, frames * 2);
    f.write(reinterpret_cast<const char*>(samples.data()), frames * 2);
}

// A folder of sound files on the search path for one test.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test runs going on at the same time out of each
        // other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("glimmora_audio_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        writeWav((folder / "fenpu.wav").string(), 0.3f);
        writeWav((folder / "bg.wav").string(), 0.5f);
        // This file can be found but not decoded, which is a different failure from a missing
        // name.
        std::ofstream(folder / "broken.wav") << "RIFF but not a sound";
        savedPaths = FileUtils::getInstance().getSearchPaths();
        // The search paths are replaced, not extended, so a name resolves only to what the test
        // itself put in this folder.
        FileUtils::getInstance().setSearchPaths({folder.string()});
    }
    void TearDown() override {
        // The engine is shared by all tests, so its device and volumes are put back. The device
        // closes before the folder is removed, while the files it may be playing still exist.
        audio().closeDevice();
        audio().setBackgroundMusicVolume(1);
        audio().setEffectsVolume(1);
        FileUtils::getInstance().setSearchPaths(savedPaths);
        std::filesystem::remove_all(folder);
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }

    std::filesystem::path folder;
    std::vector<std::string> savedPaths;
};

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The old value is copied because setenv may invalidate the pointer getenv returned. _had
        // tells a variable that was unset from one set to an empty string, so the destructor can
        // restore either state.
        if (const char* old = std::getenv(name)) _old = old, _had = true;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (_had)
            ::setenv(_name, _old.c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* _name;
    std::string _old;
    bool _had = false;
};

}  // namespace

TEST_F(AudioTest, SilentBackendRecordsEveryCallAndKeepsTheMixerState) {
    SilentAudioBackend& silent = audio().useSilentBackend();
    audio().playBackgroundMusic("bg.wav");
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // After the file come loop, pitch, pan and gain, as the checks on calls[3] below show.
    unsigned loop = audio().playEffect("fenpu.wav", true, 1.5f, -0.5f, 0.25f);
    unsigned once = audio().playEffect("fenpu.wav");
    audio().setEffectsVolume(2.0f);  // clamped
    audio().pauseAllEffects();
    audio().stopEffect(loop);
    audio().preloadEffect("bg.wav");

    EXPECT_NE(loop, 0u);
    EXPECT_NE(once, loop);
    const auto& calls = silent.getCalls();
    std::vector<std::string> ops;
    for (const auto& c : calls) ops.push_back(c.op);
    // The isBackgroundMusicPlaying queries above leave no entry; only calls that act on the mixer
    // are recorded.
    EXPECT_EQ(ops, (std::vector<std::string>{"playMusic", "pauseMusic", "resumeMusic", "playEffect", "playEffect",
                                             "setEffectsVolume", "pauseAllEffects", "stopEffect", "preloadEffect"}));
    EXPECT_EQ(calls[0].file, "bg.wav");
    EXPECT_TRUE(calls[0].loop);  // music loops unless asked otherwise
    EXPECT_EQ(calls[3].file, "fenpu.wav");
    EXPECT_TRUE(calls[3].loop);
    EXPECT_FLOAT_EQ(calls[3].pitch, 1.5f);
    EXPECT_FLOAT_EQ(calls[3].pan, -0.5f);
    EXPECT_FLOAT_EQ(calls[3].gain, 0.25f);
    EXPECT_EQ(calls[3].id, loop);
    EXPECT_FALSE(calls[4].loop);
    // The backend is given the clamped volume: 2.0 was asked for and 1.0 arrives.
    EXPECT_FLOAT_EQ(calls[5].volume, 1.0f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
    EXPECT_EQ(calls[7].id, loop);

    // Only the one-shot effect is left, paused; the music plays.
    ASSERT_EQ(silent.getEffects().size(), 1u);
    EXPECT_EQ(silent.getEffects().begin()->first, once);
    EXPECT_TRUE(silent.getEffects().begin()->second.paused);
    EXPECT_EQ(silent.getMusic(), "bg.wav");
    // This counts calls made, not effects still playing, so the stopped loop is included.
    EXPECT_EQ(silent.countCalls("playEffect", "fenpu.wav"), 2u);

    audio().playBackgroundMusic("fenpu.wav", false);
    EXPECT_EQ(silent.getMusic(), "fenpu.wav");
    EXPECT_FALSE(silent.isMusicLooping());
    audio().stopAllEffects();
    audio().stopBackgroundMusic();
    EXPECT_TRUE(silent.getEffects().empty());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioTest, MissingFileIsLoggedOncePerNameAndPlaysNothing) {
    SilentAudioBackend& silent = audio().useSilentBackend();
    LogRecorder log;
    EXPECT_EQ(audio().playEffect("nosuch.mp3"), 0u);
    EXPECT_EQ(audio().playEffect("nosuch.mp3", true), 0u);
    audio().playBackgroundMusic("nosuch_bg.mp3");
    audio().preloadEffect("nosuch.mp3");

    // Four attempts under two names give two lines: playing and preloading "nosuch.mp3" share one.
    // Id 0 means that nothing was started.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("nosuch.mp3"), std::string::npos);
    EXPECT_NE(log.lines[1].find("nosuch_bg.mp3"), std::string::npos);
    // The lookup fails before the backend is asked, so it records nothing.
    EXPECT_TRUE(silent.getCalls().empty());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioTest, NoAudioDeviceFallsBackToSilenceWithOneLogLine) {
    // SDL reads this variable when audio starts, so it must be set before openDevice. A driver
    // name SDL does not know makes opening fail even on a machine with a sound card.
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    LogRecorder log;
    EXPECT_FALSE(audio().openDevice());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no audio device"), std::string::npos);
    EXPECT_STREQ(audio().getBackend().name(), "silent");
    // The silent backend still answers like a mixer.
    EXPECT_NE(audio().playEffect("fenpu.wav"), 0u);
}

TEST_F(AudioTest, MixerPlaysWavFilesThroughFileUtils) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    if (!audio().openDevice()) GTEST_SKIP() << "SDL's dummy audio driver did not open";
    EXPECT_STREQ(audio().getBackend().name(), "mixer");

    unsigned a = audio().playEffect("fenpu.wav", true);
    unsigned b = audio().playEffect("fenpu.wav", false, 2.0f, 0.7f, 0.5f);  // resampled copy
    unsigned c = audio().playEffect("fenpu.wav", false, 0.5f, -1.0f, 1.0f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(c, 0u);
    // Ids belong to single plays, not to files, so three plays of one file must give three
    // different ids.
    EXPECT_TRUE(a != b && b != c && a != c);
    audio().stopEffect(a);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().setEffectsVolume(0.5f);

    audio().playBackgroundMusic("bg.wav");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    // An undecodable sound is reported once, however often it is played.
    LogRecorder log;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(audio().playEffect("broken.wav"), 0u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("broken.wav"), std::string::npos);
    audio().stopAllEffects();
}

TEST_F(AudioTest, MixerDecodesMp3) {
    std::string mp3 = (folder / "tone.mp3").string();
    // The quotes keep the path one word for the shell. A missing sox, or one that cannot write
    // mp3, gives a non-zero status and the test is skipped.
    std::string make = "sox -q -n -r 44100 -c 1 '" + mp3 + "' synth 0.3 sine 440 2>/dev/null";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "sox with mp3 support is needed to make the test file";
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    if (!audio().openDevice()) GTEST_SKIP() << "SDL's dummy audio driver did not open";
    LogRecorder log;
    EXPECT_NE(audio().playEffect("tone.mp3"), 0u);
    audio().playBackgroundMusic("tone.mp3");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // front() is evaluated only when the check fails, and then the list has at least one line.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

namespace {

std::vector<uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before anyone reopens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What the process writes on its standard error while `run` runs.
std::string stderrDuring(const std::function<void()>& run) {
    const std::string path = (std::filesystem::temp_directory_path() / ("stderr-" + std::to_string(::getpid()))).string();
    // Text buffered earlier is flushed now, or it would land in the capture file. The flush after
    // run() likewise keeps captured text from reaching the real terminal.
    std::fflush(stderr);
    // The descriptor itself is redirected, so output from C libraries is caught too, not just what
    // goes through C++ streams. The duplicate is the way back to the terminal.
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(file, STDERR_FILENO);
    run();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return text;
}

}  // namespace

// A whole file, one with its middle overwritten, one cut in a frame, one behind an ID3 tag.
TEST_F(AudioTest, Mp3DamageIsFoundAtTheFirstFrameThatIsNotWhole) {
    const std::string mp3 = (folder / "long.mp3").string();
    if (std::system(("sox -q -n -r 44100 -c 1 '" + mp3 + "' synth 1 sine 440 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "sox with mp3 support is needed to make the test file";
    const std::vector<uint8_t> whole = bytesOf(mp3);
    // The overwritten stretch, bytes 2000 to 2599, must lie inside the file.
    ASSERT_GT(whole.size(), 4000u);
    EXPECT_EQ(engine::firstDamagedMp3Byte(whole), -1);
    std::vector<uint8_t> overwritten = whole;
    for (size_t i = 2000; i < 2600; ++i) overwritten[i] = static_cast<uint8_t>(i * 7);
    const long long at = engine::firstDamagedMp3Byte(overwritten);
    // The answer is where a frame begins, and the first one hit may begin before byte 2000, so the
    // range is wide on that side.
    EXPECT_GT(at, 1000);
    EXPECT_LE(at, 2600);
    const std::vector<uint8_t> cut(whole.begin(), whole.end() - 100);
    // The cut leaves the last frame short. At 44100 Hz a frame has at most 144 * 320000 / 44100,
    // about 1045 bytes, so its start lies within 1500 bytes of the end. The cast keeps the
    // comparison signed, as -1 is a possible answer.
    EXPECT_GT(engine::firstDamagedMp3Byte(cut), static_cast<long long>(cut.size()) - 1500);
    // A ten-byte ID3 header whose last four bytes give a body of 5, then those 5 bytes. The check
    // has to step over all 15 to reach the first frame.
    std::vector<uint8_t> tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 5, 1, 2, 3, 4, 5};
    tagged.insert(tagged.end(), whole.begin(), whole.end());
    EXPECT_EQ(engine::firstDamagedMp3Byte(tagged), -1);
    // Empty input has no whole frame, so it counts as damaged at byte 0 and not as whole (-1).
    EXPECT_EQ(engine::firstDamagedMp3Byte({}), 0);
}

// The decoder's own notes about a damaged file (it skips each bad frame) stay off the terminal;
// one line of ours names the file, however often it plays.
TEST_F(AudioTest, ADamagedMp3IsNamedOnceAndTheDecoderPrintsNothing) {
    const std::string mp3 = (folder / "damaged.mp3").string();
    if (std::system(("sox -q -n -r 44100 -c 1 '" + mp3 + "' synth 2 sine 440 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "sox with mp3 support is needed to make the test file";
    std::vector<uint8_t> bytes = bytesOf(mp3);
    // The start and the second half stay intact, so the decoder gets going, meets the bad frames
    // and can find good ones again.
    for (size_t i = 3000; i < bytes.size() / 2; ++i) bytes[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    writeBytes(mp3, bytes);
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // Heard and printed too, so the terminal shows what a player would see.
    std::vector<std::string> heard;
    engine::setLogHook([&](const std::string& line) { heard.push_back(line); }, false);
    const std::string printed = stderrDuring([&] {
        // A skip inside the lambda would leave only the lambda, so it just returns; the log line
        // is checked further down.
        if (!audio().openDevice()) return;
        for (int i = 0; i < 3; ++i) {
            audio().playBackgroundMusic("damaged.mp3");
            audio().playEffect("damaged.mp3");
            // Gives the mixer time to decode while standard error is still captured.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        audio().stopBackgroundMusic();
        audio().stopAllEffects();
    });
    // The hook refers to the local `heard`, so it is removed before this test can return.
    engine::setLogHook(nullptr);
    if (!heard.empty() && heard[0].find("no audio device") != std::string::npos) GTEST_SKIP() << "SDL's dummy audio driver did not open";
    // The music read three times and the effect once: the hook hears each, the terminal the first.
    ASSERT_EQ(heard.size(), 4u) << printed;
    EXPECT_NE(heard[0].find("\"damaged.mp3\" is damaged from byte"), std::string::npos) << heard[0];
    // An exact match: any decoder note, or a second printed copy of our line, would fail it.
    EXPECT_EQ(printed, heard[0] + "\n");
}

// Where ALSA finds no sound card it says so in lines of its own on the terminal; they go to the
// debug log, and the terminal shows only our line.
TEST_F(AudioTest, WithoutASoundCardOnlyOurLineReachesTheTerminal) {
    ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    std::vector<std::string> heard;
    engine::setLogHook([&](const std::string& line) { heard.push_back(line); }, false);
    bool opened = true;
    const std::string printed = stderrDuring([&] { opened = audio().openDevice(); });
    engine::setLogHook(nullptr);
    if (opened) GTEST_SKIP() << "this machine has a sound card ALSA can open";
    ASSERT_FALSE(heard.empty());
    // ALSA's own lines may come earlier in the log, so ours is looked for at the end.
    EXPECT_NE(heard.back().find("no audio device"), std::string::npos);
    EXPECT_EQ(printed, heard.back() + "\n");
}
