/*
 * Creates particle systems on this layer or on a given parent and records each with its key node,
 * so that later calls can move or stop it by that key. The layer itself is made on demand.
 */
#include "game/app/GameEffectLayer.h"

#include <algorithm>

#include "game/toolkit/GameOther.h"

GameEffectLayer* GameEffectLayer::_s_instance = nullptr;
engine::RefPtr<GameEffectLayer> GameEffectLayer::_pending;

GameEffectLayer* GameEffectLayer::getInstance() {
    if (!_s_instance) {
        _pending = engine::createNode<GameEffectLayer>();
        _s_instance = _pending.get();
    }
    return _s_instance;
}

GameEffectLayer::~GameEffectLayer() {
    // An old layer that dies after a new one took the pointer must not clear it.
    if (_s_instance == this) _s_instance = nullptr;
}

void GameEffectLayer::addParticleSystemQuad(const std::string& file, engine::Node* key, const engine::Vec2& position,
                                            engine::Node* parent) {
    auto system = engine::ParticleSystem::create(file);
    if (!system) return;
    if (parent)
        parent->addChild(system);
    else
        addChild(system, -1);
    const float k = GameOther::getWindowSmallScale();
    system->setPosition(position);
    system->setScale(k);
    // The emitter's area and speed follow the window; the particles keep the file's size.
    system->setStartSize(system->getStartSize() / k);
    // With k at 0.5, a start size of 40 becomes 80 and draws at 40 again.
    system->setStartSizeVar(system->getStartSizeVar() / k);
    _particles.push_back({key, system});
}

void GameEffectLayer::moveParticleSystemQuad(engine::Node* key, const engine::Vec2& position) {
    for (auto& p : _particles)
        if (p.key == key) {
            p.system->setPosition(position);
            return;
        }
}

void GameEffectLayer::removeParticleSystemQuad(engine::Node* key) {
    // Finds the first match; a second effect with the same key needs another call.
    auto it = std::find_if(_particles.begin(), _particles.end(), [&](const EFFECTPARTICLE& p) { return p.key == key; });
    if (it == _particles.end()) return;
    it->system->stopSystem();
    _particles.erase(it);
}
