/*
 * Reads files and hands out effect ids in C++, while the playing itself is done by JavaScript
 * functions on state held by the page. load() passes each file's bytes over once, and the browser
 * decodes them in the background. A play that comes before its buffer is ready waits in a list
 * that the decode callback runs. Since a Web Audio source can be started only once, halting a
 * voice stores its position and playing it again makes a new source from there. waOpen must
 * succeed before the other calls, as they use its state.
 */
#include "engine/audio/WebAudioBackend.h"

#include <emscripten/emscripten.h>

#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// The JavaScript side keeps its state in Module.webAudio: the context, the two gains, the decoded
// buffers by name, the music voice and the effect voices by id. A voice is
// {name, loop, rate, pan, gain, offset, startedAt, source, paused}; `offset` is where in the
// buffer it (re)started, in seconds.
EM_JS(int, waOpen, (), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    var ctx = new Ctx();
    var A = Module.webAudio = {ctx: ctx, buffers: {}, waiting: {}, music: null, effects: {}};
    A.musicGain = ctx.createGain();
    A.musicGain.connect(ctx.destination);
    A.effectsGain = ctx.createGain();
    A.effectsGain.connect(ctx.destination);
    // Browsers start a context suspended until the page is first used.
    var wake = function() { if (ctx.state === "suspended") ctx.resume(); };
    ["pointerdown", "touchend", "keydown"].forEach(function(type) { window.addEventListener(type, wake, true); });

    A.position = function(v) {
        var b = A.buffers[v.name];
        if (!v.source || !b) return v.offset;
        // Clock time is scaled by the rate: a voice started at 1 s with rate 2 is at 7 s after 3
        // s. In a 5 s buffer that is 2 s when looping and 5 s, the end, when not.
        var p = v.offset + (ctx.currentTime - v.startedAt) * v.rate;
        return v.loop ? p % b.duration : Math.min(p, b.duration);
    };
    A.start = function(v, bus) {
        var b = A.buffers[v.name];
        // A start queued during decoding may run after its voice was stopped or paused; these
        // flags keep it silent.
        if (!b || v.paused || v.stopped || v.ended) return;
        var s = ctx.createBufferSource();
        s.buffer = b;
        s.loop = v.loop;
        s.playbackRate.value = v.rate;
        var node = s;
        // Browsers without a stereo panner play the effect unpanned.
        if (v.pan !== 0 && ctx.createStereoPanner) {
            var p = ctx.createStereoPanner();
            p.pan.value = v.pan;
            node.connect(p);
            node = p;
        }
        v.gainNode = ctx.createGain();
        v.gainNode.gain.value = v.gain;
        node.connect(v.gainNode);
        v.gainNode.connect(bus);
        // Only the voice's current source may mark it ended; an event from a replaced one is
        // ignored.
        s.onended = function() { if (v.source === s) { v.source = null; v.ended = true; if (v.onEnd) v.onEnd(); } };
        v.source = s;
        v.startedAt = ctx.currentTime;
        s.start(0, v.offset);
    };
    A.halt = function(v) {
        if (!v.source) return;
        var s = v.source;
        // The position must be read while v.source is still set, because without a source
        // A.position only returns the old offset.
        v.offset = A.position(v);
        v.source = null;
        // Stopping a source also fires onended, which must not be taken for the sound reaching its
        // end.
        s.onended = null;
        try { s.stop(); } catch (e) {}
        s.disconnect();
        if (v.gainNode) v.gainNode.disconnect();
    };
    A.play = function(v, bus) {
        if (A.buffers[v.name]) A.start(v, bus);
        else (A.waiting[v.name] = A.waiting[v.name] || []).push(function() { A.start(v, bus); });
    };
    return 1;
});

// The slice copies the bytes out of the program's memory, since decoding goes on after load() has
// returned and freed its vector.
EM_JS(void, waLoad, (const char* namePtr, const uint8_t* bytes, int length), {
    var A = Module.webAudio, name = UTF8ToString(namePtr);
    var data = HEAPU8.slice(bytes, bytes + length).buffer;
    A.ctx.decodeAudioData(data, function(buffer) {
        // The buffer is stored before the waiting plays run, because A.start looks it up by name
        // and does nothing without it.
        A.buffers[name] = buffer;
        var w = A.waiting[name] || [];
        delete A.waiting[name];
        w.forEach(function(f) { f(); });
    }, function() {
        // Plays waiting for a file that cannot be decoded are dropped.
        delete A.waiting[name];
        console.warn("audio: the browser cannot decode " + name);
    });
});

// The old music is marked stopped as well as halted: if it is still waiting for its buffer there
// is no source to halt, and only the flag prevents a late start.
EM_JS(void, waPlayMusic, (const char* name, int loop), {
    var A = Module.webAudio;
    if (A.music) { A.music.stopped = true; A.halt(A.music); }
    A.music = {name: UTF8ToString(name), loop: !!loop, rate: 1, pan: 0, gain: 1, offset: 0};
    A.play(A.music, A.musicGain);
});

EM_JS(void, waStopMusic, (), {
    var A = Module.webAudio;
    if (A.music) { A.music.stopped = true; A.halt(A.music); A.music = null; }
});

EM_JS(void, waPauseMusic, (int pause), {
    var A = Module.webAudio, v = A.music;
    if (!v || v.stopped || v.ended || v.paused === !!pause) return;
    if (pause) { A.halt(v); v.paused = true; }
    else { v.paused = false; A.play(v, A.musicGain); }
});

// Music still waiting to be decoded already counts as playing.
EM_JS(int, waMusicPlaying, (), {
    var v = Module.webAudio.music;
    return v && !v.paused && !v.ended ? 1 : 0;
});

// All voices of a kind run through one shared gain, so a change reaches those already playing.
EM_JS(void, waSetVolume, (int music, float volume), {
    var A = Module.webAudio;
    (music ? A.musicGain : A.effectsGain).gain.value = volume;
});

// The voice is registered before it plays, so it can be stopped by id while its file is still
// decoding. An effect that reaches its end removes itself through onEnd; a looping one stays until
// stopped.
EM_JS(void, waPlayEffect, (unsigned id, const char* name, int loop, float pitch, float pan, float gain), {
    var A = Module.webAudio;
    var v = {name: UTF8ToString(name), loop: !!loop, rate: pitch, pan: pan, gain: gain, offset: 0};
    v.onEnd = function() { delete A.effects[id]; };
    A.effects[id] = v;
    A.play(v, A.effectsGain);
});

EM_JS(void, waStopEffect, (unsigned id), {
    var A = Module.webAudio, v = A.effects[id];
    if (!v) return;
    v.stopped = true;
    A.halt(v);
    delete A.effects[id];
});

EM_JS(void, waPauseEffects, (int pause), {
    var A = Module.webAudio;
    Object.keys(A.effects).forEach(function(id) {
        var v = A.effects[id];
        if (v.paused === !!pause) return;
        if (pause) { A.halt(v); v.paused = true; }
        else { v.paused = false; A.play(v, A.effectsGain); }
    });
});

// Each voice gets the stopped flag before the table is emptied, since queued starts hold the voice
// itself and would otherwise still play.
EM_JS(void, waStopEffects, (), {
    var A = Module.webAudio;
    Object.keys(A.effects).forEach(function(id) { A.effects[id].stopped = true; A.halt(A.effects[id]); });
    A.effects = {};
});

EM_JS(void, waClose, (), {
    var A = Module.webAudio;
    if (!A) return;
    A.ctx.close();
    Module.webAudio = null;
});

}  // namespace

std::unique_ptr<WebAudioBackend> WebAudioBackend::open(std::string& reason) {
    if (!waOpen()) {
        reason = "this browser has no Web Audio";
        return nullptr;
    }
    return std::unique_ptr<WebAudioBackend>(new WebAudioBackend());
}

WebAudioBackend::~WebAudioBackend() { waClose(); }

// True means the bytes were handed to the browser, not that they are decoded or can be. A failed
// read is not remembered, so the next play tries again.
bool WebAudioBackend::load(const std::string& file) {
    if (_loaded.count(file)) return true;
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance().readBytes(file, bytes)) {
        log("audio: cannot read \"%s\"", file.c_str());
        return false;
    }
    // Noted before decoding ends, so a second play in the meantime joins the waiting list instead
    // of decoding the file again.
    _loaded.insert(file);
    waLoad(file.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    return true;
}

// An unreadable file still ends the music that was playing.
void WebAudioBackend::playMusic(const std::string& file, bool loop) {
    if (load(file))
        waPlayMusic(file.c_str(), loop);
    else
        waStopMusic();
}

void WebAudioBackend::stopMusic() { waStopMusic(); }
void WebAudioBackend::pauseMusic() { waPauseMusic(1); }
void WebAudioBackend::resumeMusic() { waPauseMusic(0); }
bool WebAudioBackend::isMusicPlaying() const { return waMusicPlaying() != 0; }
void WebAudioBackend::setMusicVolume(float volume) { waSetVolume(1, volume); }

// The id is given before the outcome of decoding is known, so an id other than 0 does not promise
// sound.
unsigned WebAudioBackend::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (!load(file)) return 0;
    unsigned id = _nextId++;
    waPlayEffect(id, file.c_str(), loop, pitch, pan, gain);
    return id;
}

void WebAudioBackend::stopEffect(unsigned id) { waStopEffect(id); }
void WebAudioBackend::pauseAllEffects() { waPauseEffects(1); }
void WebAudioBackend::resumeAllEffects() { waPauseEffects(0); }
void WebAudioBackend::stopAllEffects() { waStopEffects(); }
void WebAudioBackend::setEffectsVolume(float volume) { waSetVolume(0, volume); }
void WebAudioBackend::preloadEffect(const std::string& file) { load(file); }

// In the browser the sound device is the page's Web Audio context.
bool AudioEngine::openDevice() {
    std::string reason;
    // The old backend must go before open(): its destructor closes whatever context
    // Module.webAudio holds, which after open() would be the new one.
    _backend.reset();
    auto web = WebAudioBackend::open(reason);
    if (!web) {
        log("audio: %s; sound is silent", reason.c_str());
        setBackend(std::make_unique<SilentAudioBackend>());
        return false;
    }
    setBackend(std::move(web));
    return true;
}

}  // namespace engine
