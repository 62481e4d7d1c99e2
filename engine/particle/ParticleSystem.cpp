/*
 * Runs a fixed pool of particles as a scene node. init allocates the pool and writes the triangle
 * indices once; update then emits, moves and retires particles, and draw turns the living ones
 * into textured quads. Both rely on the first _count entries of _particles being the living ones.
 * A position is stored as a birth point plus an offset, and buildVertices joins the two in world
 * space according to the position type.
 */
#include "engine/particle/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

// Written so that NaN becomes 0.
float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// A base of 10 with a variance of 3 gives 7 to 13. The result can fall below zero, so callers that
// need a floor apply it themselves.
float vary(float base, float variance) { return base + variance * randomMinus1To1(); }

// Each channel gets its own random draw, so a variance can shift the hue as well as the
// brightness.
Color4F varyColor(const Color4F& base, const Color4F& variance) {
    return {clamp01(vary(base.r, variance.r)), clamp01(vary(base.g, variance.g)), clamp01(vary(base.b, variance.b)),
            clamp01(vary(base.a, variance.a))};
}

// Adding 0.5 rounds to the nearest byte, as the cast truncates: 0.5 becomes 128. Clamping first
// keeps the product within a byte.
uint8_t toByte(float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f); }

}  // namespace

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    ParticleConfig config;
    // The result can be ignored: a failure has been logged and leaves a config with no particles.
    loadParticleConfig(file, config);
    return createWithConfig(config);
}

RefPtr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config) {
    return createNode<ParticleSystem>(config);
}

bool ParticleSystem::init(const ParticleConfig& config) {
    _config = config;
    // Settings built in code have not passed the file reader's limit, so the count is clamped here
    // too.
    _config.maxParticles = std::min(std::max(_config.maxParticles, 0), ParticleConfig::kMaxParticlesLimit);
    const size_t n = static_cast<size_t>(_config.maxParticles);
    _particles.resize(n);
    // Reserving for a full pool lets buildVertices resize every frame without reallocating.
    _vertices.reserve(n * 4);
    _indices.resize(n * 6);
    // The indices do not depend on which particles live, so they are written once and draw sends a
    // prefix. Particle 1 gets 4, 5, 6, 6, 5, 7. At the limit of 16384 particles the last index is
    // 65535, the largest a uint16_t holds.
    for (size_t i = 0; i < n; ++i) {
        // Corners bottom-left, bottom-right, top-left, top-right: two triangles a quad.
        const uint16_t v = static_cast<uint16_t>(i * 4);
        uint16_t* q = &_indices[i * 6];
        q[0] = v;
        q[1] = static_cast<uint16_t>(v + 1);
        q[2] = static_cast<uint16_t>(v + 2);
        q[3] = static_cast<uint16_t>(v + 2);
        q[4] = static_cast<uint16_t>(v + 1);
        q[5] = static_cast<uint16_t>(v + 3);
    }
    resetSystem();
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Leaves _count alone, so update goes on moving and retiring the living particles.
void ParticleSystem::stopSystem() {
    _active = false;
    _owed = 0;
}

// Setting _count to 0 drops every particle; the pool stays allocated and its slots are refilled by
// emit.
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _owed = 0;
    _count = 0;
}

// Gives the node's origin in the space the position type keeps particles in. For Grouped that is
// the node's own space, hence zero.
Vec2 ParticleSystem::birthPoint() const {
    switch (_config.positionType) {
        case PositionType::Free: return getNodeToWorldTransform().apply(Vec2());
        case PositionType::Relative: return getNodeToParentTransform().apply(Vec2());
        case PositionType::Grouped: break;
    }
    return Vec2();
}

// Draws the random start and end values once and stores the change per second between them. A size
// going from 10 to 30 over 2 seconds gets a deltaSize of 10.
void ParticleSystem::initParticle(Particle& p, const Vec2& birth) {
    const ParticleConfig& c = _config;
    const float life = std::max(0.0f, vary(c.life, c.lifeVar));
    // A zero life would divide by zero. Such a particle gets no change rates and is retired in the
    // update that emitted it.
    const float perSecond = life > 0 ? 1.0f / life : 0.0f;
    p.timeToLive = life;
    p.birth = birth;
    // The offset leaves out sourcePosition, which buildVertices adds, so accelerations in move()
    // act about the emission point.
    p.pos = Vec2(c.sourcePositionVar.x * randomMinus1To1(), c.sourcePositionVar.y * randomMinus1To1());
    p.start = p.pos;

    p.color = varyColor(c.startColor, c.startColorVar);
    const Color4F end = varyColor(c.endColor, c.endColorVar);
    p.deltaColor = {(end.r - p.color.r) * perSecond, (end.g - p.color.g) * perSecond,
                    (end.b - p.color.b) * perSecond, (end.a - p.color.a) * perSecond};

    p.size = std::max(0.0f, vary(c.startSize, c.startSizeVar));
    const float endSize =
        c.endSize == ParticleConfig::kEndSizeSameAsStart ? p.size : std::max(0.0f, vary(c.endSize, c.endSizeVar));
    p.deltaSize = (endSize - p.size) * perSecond;

    p.spin = vary(c.startSpin, c.startSpinVar);
    p.deltaSpin = (vary(c.endSpin, c.endSpinVar) - p.spin) * perSecond;

    // Serves both modes: the launch direction in gravity mode, the starting angle on the circle in
    // radial mode.
    const float angle = vary(c.angle, c.angleVar) * kRadiansPerDegree;
    if (c.mode == EmitterMode::Gravity) {
        const float speed = vary(c.speed, c.speedVar);
        p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = vary(c.radialAccel, c.radialAccelVar);
        p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVar);
    } else {
        p.angle = angle;
        p.radius = vary(c.startRadius, c.startRadiusVar);
        p.deltaRadius = (vary(c.endRadius, c.endRadiusVar) - p.radius) * perSecond;
        // Stored in radians a second, the unit in which move() advances p.angle.
        p.degreesPerSecond = vary(c.rotatePerSecond, c.rotatePerSecondVar) * kRadiansPerDegree;
    }
}

// Appends after the living particles without a bounds check, so `n` must not exceed the free room;
// update caps it. The whole batch shares one birth point.
void ParticleSystem::emit(int n) {
    if (n <= 0) return;
    const Vec2 birth = birthPoint();
    for (int i = 0; i < n; ++i) initParticle(_particles[static_cast<size_t>(_count++)], birth);
}

void ParticleSystem::move(Particle& p, float dt) {
    if (_config.mode == EmitterMode::Gravity) {
        const Vec2 radial = p.pos.normalized();
        // The radial direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        const Vec2 tangential(-radial.y, radial.x);
        const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _config.gravity;
        // Velocity is advanced before position, so this step's acceleration already counts in the
        // movement.
        p.velocity += accel * dt;
        p.pos += p.velocity * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // Recomputed from angle and radius each step, not accumulated, so `start` must stay
        // unchanged.
        p.pos = p.start + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.spin += p.deltaSpin * dt;
}

void ParticleSystem::update(float dt) {
    // The negated comparison also refuses NaN, which would otherwise spoil _owed and every
    // particle for good.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (_active) {
        const int room = _config.maxParticles - _count;
        // Fractions carry over between frames. At 50 a second and 60 frames a second each frame
        // adds 0.83: the first emits nothing, the second emits one and keeps 0.67.
        _owed += static_cast<double>(dt) * _config.emissionRate;
        // Capping by the free room before the cast keeps a huge debt from overflowing int.
        const int n = static_cast<int>(std::min(_owed, static_cast<double>(room)));
        emit(n);
        _owed -= n;
        // A full pool does not bank particles for a burst once it frees up.
        if (_count == _config.maxParticles) _owed = std::min(_owed, 1.0);
        _elapsed += dt;
        // Tested after emission, so the frame that reaches the duration still emits. A negative
        // duration never ends.
        if (_config.duration >= 0 && _elapsed >= _config.duration) stopSystem();
    }
    for (int i = 0; i < _count;) {
        Particle& p = _particles[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            move(p, dt);
            ++i;
        } else {
            // The last living particle fills the freed slot, and `i` stays put so that it is
            // processed in this step too. Drawing order is therefore not kept.
            p = _particles[static_cast<size_t>(--_count)];
        }
    }
    if (_autoRemoveOnFinish && !_active && _count == 0 && getParent()) {
        // The parent may hold the last reference, so this one keeps the node alive until update
        // returns.
        RefPtr<Node> keepAliveUntilReturn(this);
        removeFromParent();
    }
}

const std::vector<Vertex>& ParticleSystem::buildVertices(const AffineTransform& world) {
    // Where each particle's emission point lands in the world, by position type.
    AffineTransform toWorld = AffineTransform::identity();
    // `world` is the parent's transform times the node's own, so the inverse leaves the parent's
    // alone. Free needs no transform, as its birth points are already in the world.
    if (_config.positionType == PositionType::Relative)
        toWorld = world * getNodeToParentTransform().inverse();
    else if (_config.positionType == PositionType::Grouped)
        toWorld = world;

    const Color3B& tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    const float tintR = tint.r / 255.0f, tintG = tint.g / 255.0f, tintB = tint.b / 255.0f;

    _vertices.resize(static_cast<size_t>(_count) * 4);
    Vertex* v = _vertices.data();
    for (int i = 0; i < _count; ++i, v += 4) {
        const Particle& p = _particles[static_cast<size_t>(i)];
        // The birth point carries the position from the time of emission, while the offset takes
        // the node's present scale and rotation.
        const Vec2 centre = toWorld.apply(p.birth) + world.applyVector(_config.sourcePosition + p.pos);
        // Half-side vectors along the particle's own axes, spun clockwise, then into the world.
        const float half = p.size * 0.5f;
        const float s = std::sin(p.spin * kRadiansPerDegree) * half;
        const float c = std::cos(p.spin * kRadiansPerDegree) * half;
        // At a spin of 90 degrees `ex` becomes (0, -half) before the world transform, a clockwise
        // quarter turn.
        const Vec2 ex = world.applyVector(Vec2(c, -s));
        const Vec2 ey = world.applyVector(Vec2(s, c));

        const float a = clamp01(p.color.a) * opacity;
        // Colours are multiplied by alpha to suit the premultiplied blend: full red at alpha 0.5,
        // untinted and opaque, gives 128 for both red and alpha.
        const Color4B colour(toByte(p.color.r * tintR * a), toByte(p.color.g * tintG * a),
                             toByte(p.color.b * tintB * a),
                             toByte(a));
        const Vec2 bl = centre - ex - ey, br = centre + ex - ey, tl = centre - ex + ey, tr = centre + ex + ey;
        // The corner order must match the index pattern written in init. Texture v is 1 at the
        // bottom edge and 0 at the top.
        v[0] = {bl.x, bl.y, 0, 1, colour};
        v[1] = {br.x, br.y, 1, 1, colour};
        v[2] = {tl.x, tl.y, 0, 0, colour};
        v[3] = {tr.x, tr.y, 1, 0, colour};
    }
    return _vertices;
}

Texture* ParticleSystem::texture() {
    if (!_textureResolved) {
        // Set before loading, so a load that yields null is not tried again every frame.
        _textureResolved = true;
        if (_config.textureImage) {
            _texture = Texture::create(*_config.textureImage);
            _texture->setLabel("particles");
            // The lambda holds its own reference to the image and does not depend on this node.
            _texture->setSource([image = _config.textureImage] { return image; });
        }
        else if (!_config.textureFileName.empty())
            _texture = TextureCache::getInstance().addWholeImage(_config.textureFileName);
        else
            _texture = Texture::createPlaceholder();
    }
    return _texture.get();
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    // An empty system returns before its texture is resolved, so nothing is loaded until there is
    // a particle to show.
    if (_count == 0) return;
    Texture* tex = texture();
    if (!tex) return;
    buildVertices(worldTransform);
    renderer.drawTriangles(tex, _vertices.data(), _vertices.size(), _indices.data(),
                           static_cast<size_t>(_count) * 6, _config.blend);
}

}  // namespace engine
