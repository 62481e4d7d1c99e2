#pragma once
// Real sound through SDL2_mixer: one streamed music and up to 32 effects at once, decoded from
// bytes read through FileUtils (mp3 and wav). The mixer cannot change pitch, so an effect played
// at another pitch plays a resampled copy of its decoded samples, kept for later plays.
#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class MixerAudioBackend : public AudioBackend {
public:
    // Null, with the reason, when SDL has no audio device to open.
    static std::unique_ptr<MixerAudioBackend> open(std::string& reason);
    ~MixerAudioBackend() override;
    const char* name() const override { return "mixer"; }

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
    MixerAudioBackend() = default;
    // A decoded effect; owns the sample bytes when they are a resampled copy.
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        std::vector<uint8_t> samples;
    };
    struct Channel {
        unsigned id = 0;
        float gain = 1;
        Mix_Chunk* chunk = nullptr;
    };
    Sound* loadEffect(const std::string& file);
    Sound* pitched(const std::string& file, float pitch);
    int channelOf(unsigned id) const;
    void applyChannelVolume(int channel);

    std::map<std::string, std::unique_ptr<Sound>> _sounds;
    // Files that could not be read or decoded: reported once, not read again at every play.
    std::set<std::string> _unplayable;
    std::map<std::pair<std::string, int>, std::unique_ptr<Sound>> _pitchedSounds;
    std::vector<Channel> _channels;
    unsigned _nextId = 1;
    float _effectsVolume = 1;
    int _channelCount = 2;  // of the device's sample format, which is 16-bit signed

    Mix_Music* _music = nullptr;
    std::vector<uint8_t> _musicBytes;  // the music streams from these while it plays
};

}  // namespace engine
