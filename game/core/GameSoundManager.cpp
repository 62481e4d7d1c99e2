/*
 * Passes sounds to the audio engine unless the pause flag is set or the file name is null, and
 * remembers the id of each effect started through playLoopEffect. The flag gates new sounds only:
 * pauseSound also pauses the music, but effects already running go on. Going to the background
 * leaves the flag alone, so on return the music resumes only if the game had not paused it.
 */
#include "game/core/GameSoundManager.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"

namespace {
engine::AudioEngine& audio() { return engine::AudioEngine::getInstance(); }
}  // namespace

GameSoundManager* GameSoundManager::getInstance() {
    static GameSoundManager* instance = new GameSoundManager();
    return instance;
}

void GameSoundManager::playBgSound(const char* file) {
    if (isPauseSound || !file) return;
    audio().playBackgroundMusic(file, true);
}

void GameSoundManager::playEffect(const char* file) {
    if (isPauseSound || !file) return;
    audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void GameSoundManager::playLoopEffect(const char* file, bool loop) {
    if (isPauseSound || !file) return;
    // Repeated calls during one brush stroke find the name here and start nothing new.
    for (const auto& e : _loopEffects)
        if (e.name == file) return;
    unsigned id = audio().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
    _loopEffects.push_back({file, id});
}

void GameSoundManager::stopLoopEffect(const char* file) {
    if (!file) return;
    auto it = std::find_if(_loopEffects.begin(), _loopEffects.end(), [&](const LOOP_EFFECT& e) { return e.name == file; });
    if (it == _loopEffects.end()) return;
    audio().stopEffect(it->soundId);
    _loopEffects.erase(it);
}

// Sounds from playEffect keep no id here, so they play on to their end.
void GameSoundManager::stopAllEffect() {
    for (const auto& e : _loopEffects) audio().stopEffect(e.soundId);
    _loopEffects.clear();
}

void GameSoundManager::pauseSound() {
    isPauseSound = true;
    audio().pauseBackgroundMusic();
}

void GameSoundManager::resumeSound() {
    isPauseSound = false;
    audio().resumeBackgroundMusic();
}

void GameSoundManager::DidEnterBackground() {
    audio().pauseBackgroundMusic();
    audio().pauseAllEffects();
}

void GameSoundManager::WillEnterForeground() {
    if (!isPauseSound) audio().resumeBackgroundMusic();
}
