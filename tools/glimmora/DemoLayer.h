#pragma once
// The demo's one layer: a beating heart, a turning square and rising bubbles run by actions, a
// puff the finger can drag (it springs home when let go), and a canvas (a render target shown
// as a node) that the puff paints on. The back key wipes the canvas.
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class DemoLayer : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<DemoLayer> create() { return engine::createNode<DemoLayer>(); }
    bool init() override;

private:
    void addTouchAndKeyListeners();
    void startAnimations(float unit);
    void paintStroke(const engine::Vec2& fromWorld, const engine::Vec2& toWorld);
    void wipeCanvas();

    engine::RefPtr<engine::Texture> _bubbleTexture, _brushTexture;
    engine::Sprite* _heart = nullptr;
    engine::Sprite* _square = nullptr;
    engine::Sprite* _puff = nullptr;
    engine::RenderTarget* _canvas = nullptr;
    engine::RefPtr<engine::Sprite> _brush;  // drawn into the canvas only, never in the scene
    engine::Vec2 _puffHome;
    int _strokeColor = 0;
};
