/*
 * Drives GameSoundManager against a silent backend that records its calls, so the tests can count
 * what reaches the audio engine and read the state of music and effects. The manager is a
 * singleton that carries its loop registry and pause flag from test to test. The fixture resets
 * both first and clears the recorded calls last, so that its own cleanup is not counted.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "game/core/GameSoundManager.h"

namespace {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setSearchPaths({GLIMMORA_RES_DIR});
        // Installed first, so the cleanup calls below already go to the recorder.
        audio = &engine::AudioEngine::getInstance().useSilentBackend();
        sound = GameSoundManager::getInstance();
        sound->stopAllEffect();
        sound->setIsPauseSound(false);
        audio->clearCalls();
    }
    // A test that stops halfway could leave the flag set and silence sounds in later tests.
    void TearDown() override { sound->setIsPauseSound(false); }
    engine::SilentAudioBackend* audio = nullptr;
    GameSoundManager* sound = nullptr;
};

TEST_F(SoundTest, ALoopingEffectStartsOnceAndStopsByName) {
    sound->playLoopEffect("fenpu.wav", true);
    // The name is registered by now, so nothing new is played and a single stop is enough to end
    // the sound.
    sound->playLoopEffect("fenpu.wav", true);
    EXPECT_EQ(audio->countCalls("playEffect", "fenpu.wav"), 1u);
    ASSERT_EQ(sound->loopEffects().size(), 1u);
    sound->stopLoopEffect("mianmo.mp3");  // not registered: nothing
    EXPECT_EQ(audio->countCalls("stopEffect"), 0u);
    sound->stopLoopEffect("fenpu.wav");
    EXPECT_EQ(audio->countCalls("stopEffect"), 1u);
    // Registry and backend are checked apart: an entry dropped without a stop would leave a sound
    // running that no name can reach.
    EXPECT_TRUE(sound->loopEffects().empty());
    EXPECT_TRUE(audio->getEffects().empty());
}

TEST_F(SoundTest, StopAllEmptiesTheRegistryAndLeavesOneShots) {
    sound->stopAllEffect();  // empty: nothing
    EXPECT_EQ(audio->countCalls("stopEffect"), 0u);
    sound->playEffect("jump.mp3");
    sound->playLoopEffect("mianmo.mp3", true);
    sound->playLoopEffect("penshui.mp3", false);  // once, but registered until stopped
    // Asking for a loop this time changes nothing, as the name alone decides.
    sound->playLoopEffect("penshui.mp3", true);
    EXPECT_EQ(audio->countCalls("playEffect", "penshui.mp3"), 1u);
    sound->stopAllEffect();
    // Two names were registered by three loop calls; the stops follow the names.
    EXPECT_EQ(audio->countCalls("stopEffect"), 2u);
    EXPECT_EQ(audio->getEffects().size(), 1u);  // the one-shot jump
    sound->playLoopEffect("mianmo.mp3", true);  // registered again after the stop
    EXPECT_EQ(audio->countCalls("playEffect", "mianmo.mp3"), 2u);
}

TEST_F(SoundTest, PauseFlagSilencesNewSoundsAndTheForeground) {
    sound->playBgSound("bg_makeup.mp3");
    EXPECT_EQ(audio->getMusic(), "bg_makeup.mp3");
    EXPECT_TRUE(audio->isMusicLooping());
    sound->pauseSound();
    // Cleared after the pause, so that the empty list below speaks for the three new requests
    // alone.
    audio->clearCalls();
    sound->playBgSound("bg_show.mp3");
    sound->playEffect("jump.mp3");
    sound->playLoopEffect("fenpu.wav", true);
    EXPECT_TRUE(audio->getCalls().empty());
    // A return to the foreground resumes the music when the flag is clear; with it set, the music
    // waits for resumeSound.
    sound->DidEnterBackground();
    sound->WillEnterForeground();
    EXPECT_TRUE(audio->isMusicPaused());
    sound->resumeSound();
    EXPECT_FALSE(audio->isMusicPaused());
}

TEST_F(SoundTest, BackgroundPausesEverythingAndForegroundResumesOnlyTheMusic) {
    sound->playBgSound("bg_makeup.mp3");
    sound->playLoopEffect("fenpu.wav", true);
    sound->DidEnterBackground();
    EXPECT_TRUE(audio->isMusicPaused());
    for (const auto& [id, e] : audio->getEffects()) EXPECT_TRUE(e.paused);
    sound->WillEnterForeground();
    EXPECT_FALSE(audio->isMusicPaused());
    // Effects stay paused after the return, unlike the music.
    for (const auto& [id, e] : audio->getEffects()) EXPECT_TRUE(e.paused) << e.file;
}

}  // namespace
