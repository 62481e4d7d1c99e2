#pragma once
// Sound in a browser through Web Audio: the files are read through FileUtils (from the page's
// data file) and decoded by the browser (decodeAudioData: mp3 and wav), once per name. Music
// loops or plays once on its own gain; effects play on another, each with its own rate (pitch),
// stereo pan and gain. Web Audio has no pause for a playing buffer, so pausing remembers where
// each voice was and resuming starts it again from there. Browsers keep sound off until the
// player first touches the page; what is asked for before that starts then.
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class WebAudioBackend : public AudioBackend {
public:
    // Null, with the reason, when the browser has no Web Audio.
    static std::unique_ptr<WebAudioBackend> open(std::string& reason);
    ~WebAudioBackend() override;
    const char* name() const override { return "webaudio"; }

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void preloadEffect(const std::string& file) override;

private:
    WebAudioBackend() = default;
    // Hands the file's bytes to the browser to decode; false when they cannot be read.
    bool load(const std::string& file);

    std::set<std::string> _loaded;
    unsigned _nextId = 1;
};

}  // namespace engine
