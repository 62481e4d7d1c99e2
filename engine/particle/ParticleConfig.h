#pragma once
// What a particle file describes: one emitter's settings as plain data, and the reader that fills
// them from a `.plist` file (the XML property list written by common particle editors; the keys
// are listed in docs/formats.md). Kept apart from ParticleSystem so the file can be checked, and
// a system made from settings built in code, without a node or a GL context.
//
//   ParticleConfig config;
//   if (!loadParticleConfig("penyao_android.plist", config)) { /* logged; config is empty */ }
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class EmitterMode { Gravity = 0, Radial = 1 };

// Where living particles stay when things move. Free: in the world, so a moving emitter leaves
// a trail and moving its parent leaves them behind too. Relative: in the emitter's parent, so they
// follow the parent (an emitter on a moving sprite) but not the emitter's own moves. Grouped: in
// the emitter itself, moving with it.
enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

struct ParticleConfig {
    // The pool is indexed with 16-bit vertex indices, four vertices a particle.
    static constexpr int kMaxParticlesLimit = 16384;

    EmitterMode mode = EmitterMode::Gravity;
    PositionType positionType = PositionType::Free;
    int maxParticles = 0;
    float duration = -1;      // seconds; negative: for ever
    float emissionRate = 0;   // particles a second
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;  // degrees, counter-clockwise from +x

    // Gravity mode.
    float speed = 0, speedVar = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0;          // away from the emission point
    float tangentialAccel = 0, tangentialAccelVar = 0;  // counter-clockwise about it

    // Radial mode: particles circle the emission point, the radius going from start to end.
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;  // degrees, counter-clockwise

    // Sizes in node units (the quad's side); an end size of -1 keeps the start size.
    static constexpr float kEndSizeSameAsStart = -1;
    float startSize = 0, startSizeVar = 0;
    float endSize = kEndSizeSameAsStart, endSizeVar = 0;
    // Spin in degrees, clockwise like node rotation.
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    // Straight-alpha colours, channels 0 to 1.
    Color4F startColor, startColorVar{0, 0, 0, 0};
    Color4F endColor, endColorVar{0, 0, 0, 0};

    Vec2 sourcePosition;     // emission point in node space
    Vec2 sourcePositionVar;  // half-extent of the emission area

    // Already translated for premultiplied textures.
    BlendFunc blend = BlendFunc::fromStraightAlpha(0x0302, 0x0303);

    // The picture: a decoded inline image when the file carried one and no file of that name
    // exists, else the name to load through the texture cache ("" shows the placeholder).
    std::string textureFileName;
    RefPtr<Image> textureImage;
};

// Reads a particle file found through FileUtils. On failure (missing, not a property list, a
// value of the wrong type or out of range, damaged texture data) it logs one line naming the file
// and the item, leaves `out` as an empty emitter (no particles) and returns false.
bool loadParticleConfig(const std::string& file, ParticleConfig& out);
// The same from bytes in memory; `file` names them in the log and locates the texture.
bool parseParticleConfig(const char* data, size_t size, const std::string& file, ParticleConfig& out);

}  // namespace engine
