#pragma once
// The background of the current house: one of the background layouts, covering the window.
#include "engine/scene/Layer.h"

class GameBGLayer : public engine::Layer {
public:
    static engine::RefPtr<GameBGLayer> create(int houseIndex);
    static engine::RefPtr<GameBGLayer> create();
    bool init() override;

    static int _houseIndex;
    engine::Node* backgroundNode = nullptr;
};
