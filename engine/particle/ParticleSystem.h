#pragma once
// A node that emits and draws textured particles as its settings (ParticleConfig, usually read
// from a `.plist` file) describe. The pool holds maxParticles particles and is allocated once;
// every frame the node's update emits, moves and retires particles, and drawing sends all of
// them to the renderer as one call. The node's scale and rotation apply to the emission area,
// the speeds and the particle sizes alike.
//
//   auto smoke = ParticleSystem::create("penyao_android.plist");
//   page->addChild(smoke);          // starts emitting when it enters the running scene
//   smoke->stopSystem();            // no new particles; the living ones fade out
#include <string>
#include <vector>

#include "engine/particle/ParticleConfig.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

class ParticleSystem : public Node {
public:
    // Never null: a missing or malformed file is logged and gives an empty system that draws
    // nothing.
    static RefPtr<ParticleSystem> create(const std::string& file);
    static RefPtr<ParticleSystem> createWithConfig(const ParticleConfig& config);
    using Node::init;
    bool init(const ParticleConfig& config);
    const char* typeName() const override { return "particles"; }

    // Emission. stopSystem ends it and lets the living particles live out their life;
    // resetSystem removes every particle and starts again from the beginning of the duration.
    void stopSystem();
    void resetSystem();
    bool isActive() const { return _active; }
    int getParticleCount() const { return _count; }

    // The start size applies to particles emitted from now on (an end size of -1 follows it).
    float getStartSize() const { return _config.startSize; }
    void setStartSize(float size) { _config.startSize = size; }
    float getStartSizeVar() const { return _config.startSizeVar; }
    void setStartSizeVar(float variance) { _config.startSizeVar = variance; }

    // Set before emission starts: living particles are kept in the space of the type they were
    // emitted under and would jump.
    PositionType getPositionType() const { return _config.positionType; }
    void setPositionType(PositionType type) { _config.positionType = type; }

    int getTotalParticles() const { return _config.maxParticles; }
    float getDuration() const { return _config.duration; }
    float getEmissionRate() const { return _config.emissionRate; }
    const ParticleConfig& getConfig() const { return _config; }

    // When set, the node removes itself from its parent once emission has ended and the last
    // particle has died.
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

    // Fills the vertex buffer that draw() sends: four world-space corners a particle with
    // premultiplied colours. Public so benchmarks can time it without a GL context.
    const std::vector<Vertex>& buildVertices(const AffineTransform& worldTransform);

private:
    struct Particle {
        Vec2 pos;    // from the emission point, in node units
        Vec2 birth;  // emission point, in the space the position type keeps particles in
        Vec2 start;  // radial mode: the offset within the emission area
        Color4F color, deltaColor;
        float size, deltaSize;
        float spin, deltaSpin;
        float timeToLive;
        // Gravity mode.
        Vec2 velocity;
        float radialAccel, tangentialAccel;
        // Radial mode.
        float angle, degreesPerSecond, radius, deltaRadius;
    };

    void emit(int n);
    void initParticle(Particle& p, const Vec2& birth);
    void move(Particle& p, float dt);
    Vec2 birthPoint() const;
    Texture* texture();

    ParticleConfig _config;
    std::vector<Particle> _particles;  // the pool; the first _count are alive
    int _count = 0;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0;
    double _owed = 0;  // particles due but not yet emitted, fractional

    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
    RefPtr<Texture> _texture;
    bool _textureResolved = false;
};

}  // namespace engine
