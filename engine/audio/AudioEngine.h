#pragma once
// Background music and sound effects for the whole process. It starts on the silent backend, so
// tests and headless runs never need a sound card; the desktop and web hosts call openDevice()
// to get real sound, falling back to silence (with one log line) when there is no audio device.
//
//   auto& audio = AudioEngine::getInstance();
//   audio.playBackgroundMusic("bg_start.mp3");           // loops
//   unsigned id = audio.playEffect("fenpu.wav", true);
//   audio.stopEffect(id);
//
// Files are found through FileUtils. A missing file is reported once per name in the log and
// plays nothing (an effect then gets id 0).
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend;

class AudioEngine {
public:
    static AudioEngine& getInstance();

    // Opens the platform's audio device: SDL2_mixer on the desktop, Web Audio in a browser (each
    // defined in its backend's file). False, one log line and the silent backend when no device
    // can be opened.
    bool openDevice();
    // Switches to a fresh silent backend and returns it, so a test can read what was played.
    SilentAudioBackend& useSilentBackend();
    // Releases the device (if any) and goes back to silence.
    void closeDevice() { useSilentBackend(); }
    AudioBackend& getBackend() { return *_backend; }

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    // 0 (silent) to 1 (full); values outside are clamped.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return _musicVolume; }

    // Pitch 1 is the recorded speed (2 an octave up), pan -1 (left) to 1 (right), gain 0 to 1
    // on top of the effects volume.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }
    // Decodes the file now so its first play does not stall.
    void preloadEffect(const std::string& file);

private:
    AudioEngine();
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // False (and one log line per name) when FileUtils cannot find the file.
    bool checkFile(const std::string& file);

    std::unique_ptr<AudioBackend> _backend;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    std::set<std::string> _reportedMissing;
};

}  // namespace engine
