#pragma once
// The layer particle effects of the current room can be put on, with a registry that finds an
// effect again by the node it belongs to.
#include <vector>

#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Layer.h"

struct EFFECTPARTICLE {
    engine::Node* key;                // the node the effect belongs to (not owned)
    // Held here too, so a system that removed itself is still safe to stop.
    engine::RefPtr<engine::ParticleSystem> system;
};

class GameEffectLayer : public engine::Layer {
public:
    // The current effect layer, made when there is none.
    static GameEffectLayer* getInstance();
    static GameEffectLayer* _s_instance;
    // The reference to a layer made by getInstance that no parent holds yet.
    static engine::RefPtr<GameEffectLayer> takePending() { return std::move(_pending); }

    void addParticleSystemQuad(const std::string& file, engine::Node* key, const engine::Vec2& position,
                               engine::Node* parent);
    void moveParticleSystemQuad(engine::Node* key, const engine::Vec2& position);
    void removeParticleSystemQuad(engine::Node* key);
    const std::vector<EFFECTPARTICLE>& particles() const { return _particles; }

    ~GameEffectLayer() override;

private:
    std::vector<EFFECTPARTICLE> _particles;
    // Keeps a new layer alive until its parent takes it.
    static engine::RefPtr<GameEffectLayer> _pending;
};
