#pragma once
// The backend that makes no sound. It keeps the state a real mixer would (what music plays,
// which effects run or are paused) and records every call in order, so tests can check what the
// game played without a sound card. Effects never end by themselves here: a one-shot effect
// counts as playing until it is stopped.
//
//   auto& silent = AudioEngine::getInstance().useSilentBackend();
//   ... play ...
//   EXPECT_EQ(silent.getCalls().back().op, "playEffect");
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// One recorded call. Fields a call does not use keep their defaults.
struct AudioCall {
    std::string op;    // the backend method: "playMusic", "stopEffect", "setEffectsVolume", ...
    std::string file;  // for plays and preloads
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;
    float volume = 0;  // for the volume setters
    unsigned id = 0;   // the id given (plays) or named (stopEffect)
};

struct SilentEffect {
    std::string file;
    bool loop = false;
    bool paused = false;
};

class SilentAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "silent"; }

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return !_music.empty() && !_musicPaused; }
    void setMusicVolume(float volume) override;

    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void preloadEffect(const std::string& file) override;

    const std::vector<AudioCall>& getCalls() const { return _calls; }
    void clearCalls() { _calls.clear(); }
    // How many recorded calls have this op (and this file, when one is given).
    size_t countCalls(const std::string& op, const std::string& file = "") const;

    // The music file last played and not stopped ("" when none), and whether it is paused.
    const std::string& getMusic() const { return _music; }
    bool isMusicPaused() const { return _musicPaused; }
    bool isMusicLooping() const { return _musicLoop; }
    // Effects started and not stopped, by id.
    const std::map<unsigned, SilentEffect>& getEffects() const { return _effects; }

private:
    AudioCall& record(const std::string& op);

    std::vector<AudioCall> _calls;
    std::string _music;
    bool _musicLoop = false, _musicPaused = false;
    std::map<unsigned, SilentEffect> _effects;
    unsigned _nextId = 1;
};

}  // namespace engine
