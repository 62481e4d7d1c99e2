#include "game/app/GameBGLayer.h"

#include "game/core/GameReaderManager.h"

int GameBGLayer::_houseIndex = 0;

engine::RefPtr<GameBGLayer> GameBGLayer::create(int houseIndex) {
    _houseIndex = houseIndex;
    return create();
}

engine::RefPtr<GameBGLayer> GameBGLayer::create() { return engine::createNode<GameBGLayer>(); }

bool GameBGLayer::init() {
    if (!Layer::init()) return false;
    static const char* const files[] = {"bg_mask.csb", "bg_makeup.csb", "bg_dressup.csb"};
    const char* file = files[(_houseIndex >= 0 && _houseIndex <= 2) ? _houseIndex : 0];
    auto bg = GameReaderManager::getNodeReaderFile(file, "center", 1);
    backgroundNode = bg.get();
    addChild(bg);
    return true;
}
