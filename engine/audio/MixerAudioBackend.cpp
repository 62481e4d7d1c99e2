/*
 * Plays music and effects through SDL2_mixer and supplies the desktop form of
 * AudioEngine::openDevice(). Names come in, FileUtils reads the bytes, SDL2_mixer decodes them,
 * and decoded effects stay cached until the backend is destroyed. Effects go through pitched() and
 * loadEffect() to a mixer channel, whose entry in _channels records the id, gain and chunk that
 * later stop and volume calls depend on. Music instead streams from _musicBytes, so that buffer
 * must outlive the music object. The file also redirects what the ALSA and mp3 libraries would
 * print on stderr.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/Mp3Check.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
constexpr int kFrequency = 44100;

// Clamps to 0..1 before scaling to the mixer's integer range of 0 to 128, so 0.5 becomes 64.
int mixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// ALSA prints its own lines on stderr while SDL looks for a device (eight of them when there is
// none); they go to the debug log, and our own line says what it means for the sound.
void alsaMessage(const char* file, int line, const char* /*function*/, int /*error*/, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logDebug("ALSA: %s (%s:%d)", text, file, line);
}

void routeAlsaMessages() {
    // The library SDL's ALSA driver loads, loaded first here so the handler is in place.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // Stays null when the library or the symbol is absent, and messages then go wherever ALSA
    // sends them. The library handle is not closed, so the library and its handler stay loaded.
    auto setHandler = alsa ? reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
    if (setHandler) setHandler(&alsaMessage);
}

// A damaged mp3 the decoder took plays with gaps or noise; the file is named once.
void checkMp3(const std::string& file, const std::vector<uint8_t>& bytes) {
    // The length test comes first because the suffix pointer would otherwise start before the
    // string. The match ignores case, so ".MP3" counts too.
    if (file.size() < 4 || strcasecmp(file.c_str() + file.size() - 4, ".mp3") != 0) return;
    const long long at = firstDamagedMp3Byte(bytes);
    if (at >= 0) logFault("audio: \"%s\" is damaged from byte %lld on; it plays with gaps or noise", file.c_str(), at);
}
}  // namespace

// Each failure path undoes what was started before it. The object is created only once the device
// is open, so the destructor's closing calls always have a matching open.
std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string& reason) {
    routeAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        return nullptr;
    }
    // Not fatal: wav files can still play without the mp3 decoder.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) log("audio: mp3 decoding unavailable (%s)", Mix_GetError());
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
        reason = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // The device may open with another channel count than the 2 asked for, and pitched() needs the
    // real one to split samples into frames. The minimum of 1 keeps its division valid.
    b->_channelCount = std::max(channels, 1);
    // Sized by what the mixer actually allocated; index i here is mixer channel i.
    b->_channels.resize(static_cast<size_t>(Mix_AllocateChannels(kChannels)));
    return b;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Playback halts before any chunk or music is freed, since the mixer reads from them while
    // playing.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    for (auto& s : _pitchedSounds) Mix_FreeChunk(s.second->chunk);
    for (auto& s : _sounds) Mix_FreeChunk(s.second->chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::playMusic(const std::string& file, bool loop) {
    // Must come before readBytes, which overwrites the buffer the old music streams from. It also
    // means a file that fails to load leaves silence, not the previous music.
    stopMusic();
    // loadEffect() shares this set, so a file that failed as music is refused as an effect too.
    if (_unplayable.count(file)) return;
    if (!FileUtils::getInstance().readBytes(file, _musicBytes)) {
        logFault("audio: cannot read \"%s\"", file.c_str());
        _unplayable.insert(file);
        return;
    }
    // Wraps the bytes without copying them. The 1 passed to the loader makes it close this wrapper
    // itself.
    SDL_RWops* rw = SDL_RWFromConstMem(_musicBytes.data(), static_cast<int>(_musicBytes.size()));
    _music = Mix_LoadMUS_RW(rw, 1);
    if (!_music) {
        logFault("audio: cannot decode \"%s\": %s", file.c_str(), Mix_GetError());
        _unplayable.insert(file);
        _musicBytes.clear();
        return;
    }
    checkMp3(file, _musicBytes);
    // Music counts total plays, so 1 means once; playEffect() passes 0 for the same thing because
    // channels count extra repeats.
    if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0) logFault("audio: cannot play \"%s\": %s", file.c_str(), Mix_GetError());
}

void MixerAudioBackend::stopMusic() {
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    _music = nullptr;
    _musicBytes.clear();
}

void MixerAudioBackend::pauseMusic() { Mix_PauseMusic(); }
void MixerAudioBackend::resumeMusic() { Mix_ResumeMusic(); }
// Mix_PlayingMusic() also reports paused music, hence the separate pause test.
bool MixerAudioBackend::isMusicPlaying() const { return _music && Mix_PlayingMusic() && !Mix_PausedMusic(); }
void MixerAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixerVolume(volume)); }

MixerAudioBackend::Sound* MixerAudioBackend::loadEffect(const std::string& file) {
    auto it = _sounds.find(file);
    if (it != _sounds.end()) return it->second.get();
    if (_unplayable.count(file)) return nullptr;
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance().readBytes(file, bytes)) {
        logFault("audio: cannot read \"%s\"", file.c_str());
        _unplayable.insert(file);
        return nullptr;
    }
    // An effect is decoded completely here, so the local bytes may go when the function returns,
    // unlike those of music.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) {
        logFault("audio: cannot decode \"%s\": %s", file.c_str(), Mix_GetError());
        _unplayable.insert(file);
        return nullptr;
    }
    checkMp3(file, bytes);
    auto sound = std::make_unique<Sound>();
    sound->chunk = chunk;
    return (_sounds[file] = std::move(sound)).get();
}

MixerAudioBackend::Sound* MixerAudioBackend::pitched(const std::string& file, float pitch) {
    Sound* base = loadEffect(file);
    // Pitch is rounded to hundredths, and the rounded value drives both cache key and resampling.
    // A pitch of 1.004 gives 100 and uses the unmodified sound.
    int key = static_cast<int>(std::lround(pitch * 100));
    if (!base || key == 100) return base;
    auto it = _pitchedSounds.find({file, key});
    if (it != _pitchedSounds.end()) return it->second.get();

    // Linear resampling of 16-bit frames: playing at pitch p reads the source p times as fast.
    const size_t ch = static_cast<size_t>(_channelCount);
    // Two bytes per sample times the channels: 4000 bytes of stereo are 1000 frames.
    const size_t srcFrames = base->chunk->alen / (2 * ch);
    const double step = key / 100.0;
    const size_t dstFrames = static_cast<size_t>(srcFrames / step);
    // Interpolation needs two neighbouring frames; a shorter sound plays at its normal pitch.
    if (srcFrames < 2 || dstFrames == 0) return base;
    std::vector<int16_t> src(srcFrames * ch);
    std::memcpy(src.data(), base->chunk->abuf, src.size() * 2);
    auto sound = std::make_unique<Sound>();
    sound->samples.resize(dstFrames * ch * 2);
    auto* dst = reinterpret_cast<int16_t*>(sound->samples.data());
    for (size_t f = 0; f < dstFrames; ++f) {
        double pos = f * step;
        // At pitch 1.5, output frame 3 reads position 4.5, the even mix of source frames 4 and 5.
        // The cap keeps i + 1 inside the source at the end.
        size_t i = std::min(static_cast<size_t>(pos), srcFrames - 2);
        double t = std::min(pos - i, 1.0);
        for (size_t c = 0; c < ch; ++c)
            dst[f * ch + c] = static_cast<int16_t>(src[i * ch + c] * (1 - t) + src[(i + 1) * ch + c] * t);
    }
    // The chunk points into samples without copying, so that vector must not be resized afterwards
    // and must live as long as the chunk.
    sound->chunk = Mix_QuickLoad_RAW(sound->samples.data(), static_cast<Uint32>(sound->samples.size()));
    if (!sound->chunk) return base;
    return (_pitchedSounds[{file, key}] = std::move(sound)).get();
}

unsigned MixerAudioBackend::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    Sound* sound = pitched(file, pitch);
    if (!sound) return 0;
    int channel = Mix_PlayChannel(-1, sound->chunk, loop ? -1 : 0);
    // Also guards the index into _channels.
    if (channel < 0 || channel >= static_cast<int>(_channels.size())) {
        log("audio: no free channel for \"%s\"", file.c_str());
        return 0;
    }
    Channel& c = _channels[static_cast<size_t>(channel)];
    c.id = _nextId++;
    c.gain = gain;
    c.chunk = sound->chunk;
    // A mixer channel keeps the volume of its previous effect, so it is set again for each play.
    applyChannelVolume(channel);
    // Only the side away from the pan is lowered: pan 0.5 gives left 128 and right 255, pan 0
    // gives 255 on both.
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
    return c.id;
}

int MixerAudioBackend::channelOf(unsigned id) const {
    for (size_t i = 0; i < _channels.size(); ++i) {
        int ch = static_cast<int>(i);
        // A channel that moved on to another effect, or finished, no longer belongs to the id.
        if (_channels[i].id == id && Mix_Playing(ch) && Mix_GetChunk(ch) == _channels[i].chunk) return ch;
    }
    return -1;
}

void MixerAudioBackend::applyChannelVolume(int channel) {
    // Gain 0.5 with effects volume 0.5 gives 0.25, or 32 of 128.
    Mix_Volume(channel, mixerVolume(_channels[static_cast<size_t>(channel)].gain * _effectsVolume));
}

void MixerAudioBackend::stopEffect(unsigned id) {
    // Id 0 means an effect that never started, and it is also the id of unused _channels entries,
    // so it is not looked up.
    int ch = id ? channelOf(id) : -1;
    if (ch >= 0) Mix_HaltChannel(ch);
}

void MixerAudioBackend::pauseAllEffects() { Mix_Pause(-1); }
void MixerAudioBackend::resumeAllEffects() { Mix_Resume(-1); }
void MixerAudioBackend::stopAllEffects() { Mix_HaltChannel(-1); }

void MixerAudioBackend::setEffectsVolume(float volume) {
    // Stored for later plays, then reapplied to running ones with their own gains kept.
    _effectsVolume = volume;
    for (size_t i = 0; i < _channels.size(); ++i) applyChannelVolume(static_cast<int>(i));
}

// Caches the normal pitch only; a resampled copy is still made at the first play with another
// pitch.
void MixerAudioBackend::preloadEffect(const std::string& file) { loadEffect(file); }

// On the desktop the sound device is SDL2_mixer's.
bool AudioEngine::openDevice() {
    std::string reason;
    // The mixer's state is process-wide, so an old mixer backend must shut down before a new one
    // opens. _backend is null from here until setBackend().
    _backend.reset();
    auto mixer = MixerAudioBackend::open(reason);
    if (!mixer) {
        log("audio: no audio device (%s); sound is silent", reason.c_str());
        setBackend(std::make_unique<SilentAudioBackend>());
        return false;
    }
    setBackend(std::move(mixer));
    return true;
}

}  // namespace engine

// SDL_mixer decodes mp3 with libmpg123, which prints notes of its own on stderr for every damaged
// frame it skips (hundreds for one file, from the audio thread). Each decoder SDL_mixer makes
// comes through here, the program's definition being found before the library's, and is made
// quiet; checkMp3 names the damaged file instead.
extern "C" void* mpg123_new(const char* decoder, int* error) {
    using New = void* (*)(const char*, int*);
    using Param = int (*)(void*, int, long, double);
    // RTLD_NEXT skips this definition and finds the library's; a plain lookup could return this
    // function and recurse. Being static, the lookup runs once.
    static const auto real = reinterpret_cast<New>(dlsym(RTLD_NEXT, "mpg123_new"));
    static const auto param = reinterpret_cast<Param>(dlsym(RTLD_NEXT, "mpg123_param"));
    // libmpg123's MPG123_ADD_FLAGS parameter and its MPG123_QUIET flag.
    constexpr int kAddFlags = 2;
    constexpr long kQuiet = 0x20;
    if (!real) {
        if (error) *error = -1;
        return nullptr;
    }
    void* handle = real(decoder, error);
    // Without mpg123_param the decoder is still returned and works, only not quieted.
    if (handle && param) param(handle, kAddFlags, kQuiet, 0);
    return handle;
}
