#pragma once
// What AudioEngine needs of a sound system. AudioEngine checks file names and keeps the
// volumes; a backend only plays. Three exist: SDL2_mixer on the desktop, Web Audio in a browser,
// and the silent one that records the calls for tests and for hosts without an audio device.
#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // A short word for logs ("mixer", "silent").
    virtual const char* name() const = 0;

    // `file` names a file FileUtils finds. A new music replaces the one that plays.
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    // Returns the effect's id, 0 when it could not start. Ids are never reused.
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void preloadEffect(const std::string& file) = 0;
};

}  // namespace engine
