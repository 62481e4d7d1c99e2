#pragma once
// The one layer of the game scene. It hosts the current page and everything around it (the
// background, the girl stage, the menu, the effect layer), rebuilds them when the page changes
// behind a short loading picture, and turns the stage into the final show.
#include "engine/scene/Layer.h"

class MenuLayer;

class GameScene : public engine::Layer {
public:
    enum ChildTag { TAG_BG = 1111, TAG_MAIN = 1112, TAG_PAGE = 1113, TAG_MENU = 1114, TAG_EFFECT = 1115 };

    static int _houseIndex;
    static bool isrefresh;
    static GameScene* gameScene;
    static float menuOffY;

    bool isRoomReady = false;
    bool hasPrevButton = false;
    bool hasNextButton = false;
    MenuLayer* menuLayer = nullptr;

    ~GameScene() override;
};
