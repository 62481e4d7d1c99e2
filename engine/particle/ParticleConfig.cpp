/*
 * Turns the bytes of a property list into a ParticleConfig. loadParticleConfig reads the file and
 * passes its bytes to parseParticleConfig, which parses them and lets readConfig copy the keys
 * into a local config. A Reader checks each value and keeps one error text, and the checks are
 * chained so that the first failure stops the rest. The caller's `out` receives the finished
 * config only on success and an empty emitter otherwise. The picture is settled last, as a file
 * that exists or as data embedded in the list.
 */
#include "engine/particle/ParticleConfig.h"

#include <cmath>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/particle/PropertyList.h"
#include "engine/particle/TextureData.h"

namespace engine {

namespace {

// Pairs a key with the float it fills, so the plain settings can be read in one loop. The pointers
// lead into the config being filled.
struct NumberKey {
    const char* key;
    float* target;
};

// GL blend factors a file may name: ZERO, ONE, the colour and alpha factors, SRC_ALPHA_SATURATE
// and the constant colour and alpha factors.
bool isBlendFactor(double v) {
    // The floor tests refuse fractions such as 770.5, which the later cast to uint32_t would
    // silently cut to 770.
    return v == 0 || v == 1 || (v >= 0x0300 && v <= 0x0308 && v == std::floor(v)) ||
           (v >= 0x8001 && v <= 0x8004 && v == std::floor(v));
}

// Reads typed values and remembers why a read failed. An absent optional key counts as success and
// leaves the target alone, so defaults set beforehand stand. It keeps a reference to the list,
// which must outlive it.
class Reader {
public:
    explicit Reader(const PropertyList& plist) : _plist(plist) {}

    // Reads a number key into `out` if present. False (with the reason kept) on a wrong type.
    bool number(const char* key, double& out, bool required = false) {
        const PropertyListValue* v = _plist.find(key);
        if (!v) {
            if (required) _error = std::string("key ") + key + " is missing";
            return !required;
        }
        // A boolean also carries 0 or 1 in `number`, but its kind is refused here.
        if (v->kind != PropertyListValue::Kind::Number) {
            _error = std::string("key ") + key + " is " + PropertyList::describe(*v) + ", not a number";
            return false;
        }
        out = v->number;
        return true;
    }

    bool number(const char* key, float& out) {
        // Starting from the current value means an absent key writes the same default back.
        double d = out;
        if (!number(key, d)) return false;
        // Finite doubles beyond float range would become infinities.
        if (std::fabs(d) > 1e30) return fail(std::string("key ") + key + " is out of range");
        out = static_cast<float>(d);
        return true;
    }

    bool text(const char* key, std::string& out) {
        const PropertyListValue* v = _plist.find(key);
        if (!v) return true;
        if (v->kind != PropertyListValue::Kind::String) {
            _error = std::string("key ") + key + " is " + PropertyList::describe(*v) + ", not a string";
            return false;
        }
        out = v->text;
        return true;
    }

    // A whole number among the allowed values.
    bool choice(const char* key, int& out, int count) {
        double d = out;
        if (!number(key, d)) return false;
        // `count` is exclusive: with 3, the value 2 passes while 3 and 1.5 fail.
        if (d != std::floor(d) || d < 0 || d >= count)
            return fail(std::string("key ") + key + " is " + std::to_string(d) + ", not one of 0 to " +
                        std::to_string(count - 1));
        out = static_cast<int>(d);
        return true;
    }

    // Returns false so that a caller can record the reason and fail in one expression.
    bool fail(const std::string& why) {
        _error = why;
        return false;
    }
    const std::string& error() const { return _error; }

private:
    const PropertyList& _plist;
    std::string _error;
};

// Keeps the slash so a name can be appended directly: "fx/smoke.plist" gives "fx/", and a bare
// file name gives "".
std::string folderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The texture beside the particle file first, then through the search paths; "" when neither.
std::string findTexture(const std::string& file, const std::string& name) {
    if (name.empty()) return "";
    const FileUtils& fu = FileUtils::getInstance();
    std::string beside = folderOf(file) + name;
    // When the particle file has no folder, `beside` equals `name` and the lookup below covers it.
    if (!FileUtils::isAbsolutePath(name) && beside != name && fu.isFileExist(beside)) return beside;
    return fu.isFileExist(name) ? name : "";
}

// May leave `c` half filled when it returns false, so the caller passes a local config. `error`
// can then be empty if the image decoder failed.
bool readConfig(const PropertyList& plist, const std::string& file, ParticleConfig& c, std::string& error) {
    Reader r(plist);
    int mode = 0, positionType = 0;
    // Held as doubles so that ranges are checked before narrowing; casting an oversized double to
    // int is undefined.
    double maxParticles = 0, life = 0, rate = 0;
    double blendSrc = 0x0302, blendDst = 0x0303;
    bool ok = r.choice("emitterType", mode, 2) && r.choice("positionType", positionType, 3) &&
              r.number("maxParticles", maxParticles, true) && r.number("particleLifespan", life, true) &&
              r.number("blendFuncSource", blendSrc) && r.number("blendFuncDestination", blendDst) &&
              r.number("emissionRate", rate);
    // Each range test runs only while `ok` holds, so an earlier reason is not overwritten.
    if (ok && maxParticles < 0) ok = r.fail("key maxParticles is negative");
    if (ok && life < 0) ok = r.fail("key particleLifespan is negative");
    if (ok && (rate < 0 || rate > 1e30)) ok = r.fail("key emissionRate is out of range");
    if (ok && !isBlendFactor(blendSrc)) ok = r.fail("key blendFuncSource is not a GL blend factor");
    if (ok && !isBlendFactor(blendDst)) ok = r.fail("key blendFuncDestination is not a GL blend factor");

    // All of these keys are optional. An absent one keeps the ParticleConfig default, so a missing
    // finishParticleSize stays -1 and the particle keeps its start size.
    const NumberKey numbers[] = {
        {"duration", &c.duration},
        {"particleLifespanVariance", &c.lifeVar},
        {"angle", &c.angle},
        {"angleVariance", &c.angleVar},
        {"speed", &c.speed},
        {"speedVariance", &c.speedVar},
        {"gravityx", &c.gravity.x},
        {"gravityy", &c.gravity.y},
        {"radialAcceleration", &c.radialAccel},
        {"radialAccelVariance", &c.radialAccelVar},
        {"tangentialAcceleration", &c.tangentialAccel},
        {"tangentialAccelVariance", &c.tangentialAccelVar},
        {"maxRadius", &c.startRadius},
        {"maxRadiusVariance", &c.startRadiusVar},
        {"minRadius", &c.endRadius},
        {"minRadiusVariance", &c.endRadiusVar},
        {"rotatePerSecond", &c.rotatePerSecond},
        {"rotatePerSecondVariance", &c.rotatePerSecondVar},
        {"startParticleSize", &c.startSize},
        {"startParticleSizeVariance", &c.startSizeVar},
        {"finishParticleSize", &c.endSize},
        {"finishParticleSizeVariance", &c.endSizeVar},
        {"rotationStart", &c.startSpin},
        {"rotationStartVariance", &c.startSpinVar},
        {"rotationEnd", &c.endSpin},
        {"rotationEndVariance", &c.endSpinVar},
        {"startColorRed", &c.startColor.r},
        {"startColorGreen", &c.startColor.g},
        {"startColorBlue", &c.startColor.b},
        {"startColorAlpha", &c.startColor.a},
        {"startColorVarianceRed", &c.startColorVar.r},
        {"startColorVarianceGreen", &c.startColorVar.g},
        {"startColorVarianceBlue", &c.startColorVar.b},
        {"startColorVarianceAlpha", &c.startColorVar.a},
        {"finishColorRed", &c.endColor.r},
        {"finishColorGreen", &c.endColor.g},
        {"finishColorBlue", &c.endColor.b},
        {"finishColorAlpha", &c.endColor.a},
        {"finishColorVarianceRed", &c.endColorVar.r},
        {"finishColorVarianceGreen", &c.endColorVar.g},
        {"finishColorVarianceBlue", &c.endColorVar.b},
        {"finishColorVarianceAlpha", &c.endColorVar.a},
        {"sourcePositionx", &c.sourcePosition.x},
        {"sourcePositiony", &c.sourcePosition.y},
        {"sourcePositionVariancex", &c.sourcePositionVar.x},
        {"sourcePositionVariancey", &c.sourcePositionVar.y},
    };
    // Once `ok` is false the remaining entries are skipped, which preserves the first error.
    for (const NumberKey& k : numbers) ok = ok && r.number(k.key, *k.target);

    std::string textureData;
    ok = ok && r.text("textureFileName", c.textureFileName) && r.text("textureImageData", textureData);
    if (!ok) {
        error = r.error();
        return false;
    }

    // choice() has limited these to 0 to 1 and 0 to 2, so both casts give a declared enumerator.
    c.mode = static_cast<EmitterMode>(mode);
    c.positionType = static_cast<PositionType>(positionType);
    // An enormous life is capped to stay within float range, whereas an enormous rate is refused
    // above.
    c.life = static_cast<float>(std::fmin(life, 1e30));
    if (maxParticles > ParticleConfig::kMaxParticlesLimit) {
        logFault("particle file %s: maxParticles %.0f is over the limit, using %d", file.c_str(), maxParticles,
            ParticleConfig::kMaxParticlesLimit);
        maxParticles = ParticleConfig::kMaxParticlesLimit;
    }
    c.maxParticles = static_cast<int>(maxParticles);
    c.blend = BlendFunc::fromStraightAlpha(static_cast<uint32_t>(blendSrc), static_cast<uint32_t>(blendDst));

    // Without the key, the rate is chosen to fill the pool once per lifetime: 100 particles living
    // 2 seconds give 50 a second. An explicit 0 is kept, which is why presence is tested and not
    // the value. A zero life gives 0, not a division by zero.
    if (plist.has("emissionRate")) {
        c.emissionRate = static_cast<float>(rate);
    } else {
        c.emissionRate = c.life > 0 ? static_cast<float>(c.maxParticles / c.life) : 0.0f;
    }

    // An existing file wins over embedded data. With neither, a given name is kept unchanged for
    // the texture cache to look up later.
    std::string found = findTexture(file, c.textureFileName);
    if (!found.empty()) {
        c.textureFileName = found;
    } else if (!textureData.empty()) {
        c.textureImage = decodeTextureData(textureData, file + " textureImageData", error);
        if (!c.textureImage) return false;
    } else if (c.textureFileName.empty()) {
        logFault("particle file %s: no textureFileName or textureImageData, particles show the placeholder",
            file.c_str());
    }
    return true;
}

// The default duration of -1 would leave the emitter active for ever. With 0 it stops on its first
// update, so a system set to remove itself can do so.
void setEmpty(ParticleConfig& out) {
    out = ParticleConfig();
    out.duration = 0;
}

}  // namespace

// Works on a local config so that a failure part way never reaches `out`. readConfig runs only
// after a successful parse.
bool parseParticleConfig(const char* data, size_t size, const std::string& file, ParticleConfig& out) {
    PropertyList plist;
    std::string error;
    ParticleConfig config;
    bool ok = plist.parse(data, size, error) && readConfig(plist, file, config, error);
    if (!ok) {
        // An empty reason means a lower layer has already logged with the file's name.
        if (!error.empty()) logFault("particle file %s: %s", file.c_str(), error.c_str());
        setEmpty(out);
        return false;
    }
    out = std::move(config);
    return true;
}

bool loadParticleConfig(const std::string& file, ParticleConfig& out) {
    std::vector<uint8_t> bytes;
    // Logs here because parseParticleConfig, which reports the other failures, is not reached.
    if (!FileUtils::getInstance().readBytes(file, bytes)) {
        logFault("particle file %s: not found or unreadable", file.c_str());
        setEmpty(out);
        return false;
    }
    return parseParticleConfig(reinterpret_cast<const char*>(bytes.data()), bytes.size(), file, out);
}

}  // namespace engine
