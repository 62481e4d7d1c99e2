#pragma once
// The demo's one layer: a bobbing heart, a turning square and rising bubbles animated every
// frame, a puff the finger can drag, and a canvas (a render target shown as a node) that the
// puff paints on. The back key wipes the canvas.
#include <vector>

#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class DemoLayer : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<DemoLayer> create() { return engine::createNode<DemoLayer>(); }
    bool init() override;
    void update(float dt) override;

private:
    void addTouchAndKeyListeners();
    void paintStroke(const engine::Vec2& fromWorld, const engine::Vec2& toWorld);
    void wipeCanvas();

    engine::RefPtr<engine::Texture> _bubbleTexture, _brushTexture;
    engine::Sprite* _heart = nullptr;
    engine::Sprite* _square = nullptr;
    engine::Sprite* _puff = nullptr;
    std::vector<engine::Sprite*> _bubbles;
    engine::RenderTarget* _canvas = nullptr;
    engine::RefPtr<engine::Sprite> _brush;  // drawn into the canvas only, never in the scene
    engine::Vec2 _heartHome, _puffHome;
    bool _dragging = false;
    float _time = 0;
    int _strokeColor = 0;
};
