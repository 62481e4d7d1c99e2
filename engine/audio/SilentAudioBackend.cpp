/*
 * Imitates playback with plain state: each backend method that acts first records itself through
 * record() and then updates the music fields or the effect map. A call is recorded even when it
 * changes nothing, such as stopping an unknown id. Queries are not recorded.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace engine {

// The returned reference is for filling in the call at once; the next record() may reallocate the
// vector and leave it dangling.
AudioCall& SilentAudioBackend::record(const std::string& op) {
    _calls.push_back(AudioCall{});
    _calls.back().op = op;
    return _calls.back();
}

// An empty file name matches every call with this op, whatever file it names.
size_t SilentAudioBackend::countCalls(const std::string& op, const std::string& file) const {
    size_t n = 0;
    for (const auto& c : _calls)
        if (c.op == op && (file.empty() || c.file == file)) ++n;
    return n;
}

void SilentAudioBackend::playMusic(const std::string& file, bool loop) {
    AudioCall& c = record("playMusic");
    c.file = file;
    c.loop = loop;
    _music = file;
    _musicLoop = loop;
    _musicPaused = false;
}

void SilentAudioBackend::stopMusic() {
    record("stopMusic");
    _music.clear();
    _musicPaused = false;
}

void SilentAudioBackend::pauseMusic() {
    record("pauseMusic");
    // Without music a pause is recorded but sets no flag.
    if (!_music.empty()) _musicPaused = true;
}

void SilentAudioBackend::resumeMusic() {
    record("resumeMusic");
    _musicPaused = false;
}

void SilentAudioBackend::setMusicVolume(float volume) { record("setMusicVolume").volume = volume; }

unsigned SilentAudioBackend::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    unsigned id = _nextId++;
    AudioCall& c = record("playEffect");
    c.file = file;
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    c.id = id;
    // Stopping erases the entry but does not turn _nextId back, so a later effect gets a fresh id.
    _effects[id] = SilentEffect{file, loop, false};
    return id;
}

void SilentAudioBackend::stopEffect(unsigned id) {
    record("stopEffect").id = id;
    _effects.erase(id);
}

void SilentAudioBackend::pauseAllEffects() {
    record("pauseAllEffects");
    for (auto& e : _effects) e.second.paused = true;
}

void SilentAudioBackend::resumeAllEffects() {
    record("resumeAllEffects");
    for (auto& e : _effects) e.second.paused = false;
}

void SilentAudioBackend::stopAllEffects() {
    record("stopAllEffects");
    _effects.clear();
}

void SilentAudioBackend::setEffectsVolume(float volume) { record("setEffectsVolume").volume = volume; }

void SilentAudioBackend::preloadEffect(const std::string& file) { record("preloadEffect").file = file; }

}  // namespace engine
