/*
 * Checks and clamps what callers ask for, then forwards it to the backend currently installed.
 * Plays and preloads go through checkFile first, so a name FileUtils cannot find stops here.
 * Because the two volumes are also kept here, setBackend can hand them to each new backend, and a
 * switch does not change the loudness.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
float clampVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

AudioEngine::AudioEngine() : _backend(std::make_unique<SilentAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend lets go of the device before the new one takes it.
    _backend.reset();
    // The new backend must not be null: it is used at once, and the other methods call it
    // unchecked.
    _backend = std::move(backend);
    _backend->setMusicVolume(_musicVolume);
    _backend->setEffectsVolume(_effectsVolume);
}

SilentAudioBackend& AudioEngine::useSilentBackend() {
    auto silent = std::make_unique<SilentAudioBackend>();
    SilentAudioBackend& ref = *silent;
    setBackend(std::move(silent));
    // setBackend has just recorded two volume calls; clearing them gives the caller an empty list.
    ref.clearCalls();
    return ref;
}

bool AudioEngine::checkFile(const std::string& file) {
    if (FileUtils::getInstance().isFileExist(file)) return true;
    // insert().second is true only the first time a name goes in, which limits the log to one
    // line.
    if (_reportedMissing.insert(file).second) log("audio: sound file \"%s\" not found", file.c_str());
    return false;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (checkFile(file)) _backend->playMusic(file, loop);
}

void AudioEngine::stopBackgroundMusic() { _backend->stopMusic(); }
void AudioEngine::pauseBackgroundMusic() { _backend->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { _backend->resumeMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() const { return _backend->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
    _backend->setMusicVolume(_musicVolume);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (!checkFile(file)) return 0;
    // The floor keeps the pitch positive: the mixer backend turns 0.01 into step 1/100, while a
    // pitch of 0 would make it divide by zero.
    return _backend->playEffect(file, loop, std::max(pitch, 0.01f), std::clamp(pan, -1.0f, 1.0f), clampVolume(gain));
}

void AudioEngine::stopEffect(unsigned id) { _backend->stopEffect(id); }
void AudioEngine::pauseAllEffects() { _backend->pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { _backend->resumeAllEffects(); }
void AudioEngine::stopAllEffects() { _backend->stopAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    _backend->setEffectsVolume(_effectsVolume);
}

void AudioEngine::preloadEffect(const std::string& file) {
    if (checkFile(file)) _backend->preloadEffect(file);
}

}  // namespace engine
