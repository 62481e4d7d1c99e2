#pragma once
// The game's one gateway to the audio engine. It adds a pause flag that silences every new
// sound, and a registry of named looping effects, so a spray or a powder brush starts at most
// once and can be stopped later by its file name.
#include <string>
#include <vector>

struct LOOP_EFFECT {
    std::string name;  // the sound file, compared by exact text
    unsigned soundId;
};

class GameSoundManager {
public:
    static GameSoundManager* getInstance();

    virtual bool getIsPauseSound() { return isPauseSound; }
    virtual void setIsPauseSound(bool p) { isPauseSound = p; }

    void playBgSound(const char* file);
    void playEffect(const char* file);
    void playLoopEffect(const char* file, bool loop);
    void stopLoopEffect(const char* file);
    void stopAllEffect();
    void pauseSound();
    void resumeSound();
    void DidEnterBackground();
    void WillEnterForeground();

    const std::vector<LOOP_EFFECT>& loopEffects() const { return _loopEffects; }

private:
    GameSoundManager() = default;
    ~GameSoundManager() = delete;

    std::vector<LOOP_EFFECT> _loopEffects;
    bool isPauseSound = false;
};
