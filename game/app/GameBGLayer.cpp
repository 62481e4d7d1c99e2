/*
 * Loads the background layout for the current house and sets the page colour to match it.
 */
#include "game/app/GameBGLayer.h"

#include "game/core/GameReaderManager.h"
#include "game/toolkit/GameOther.h"

int GameBGLayer::_houseIndex = 0;

engine::RefPtr<GameBGLayer> GameBGLayer::create(int houseIndex) {
    // The index goes into the static first, because init takes no arguments and reads it from
    // there.
    _houseIndex = houseIndex;
    return create();
}

engine::RefPtr<GameBGLayer> GameBGLayer::create() { return engine::createNode<GameBGLayer>(); }

bool GameBGLayer::init() {
    if (!Layer::init()) return false;
    static const char* const files[] = {"bg_mask.csb", "bg_makeup.csb", "bg_dressup.csb"};
    // An index outside 0 to 2 falls back to the first entry, so 3 gives bg_mask.csb.
    const char* file = files[(_houseIndex >= 0 && _houseIndex <= 2) ? _houseIndex : 0];
    // The base colour of each background picture.
    static const uint8_t colours[][3] = {{0xa9, 0xdc, 0xc8}, {0xcd, 0xb8, 0xef}, {0xfc, 0xdd, 0xe5}};
    const uint8_t* c = colours[(_houseIndex >= 0 && _houseIndex <= 2) ? _houseIndex : 0];
    GameOther::setPageColour(c[0], c[1], c[2]);
    auto bg = GameReaderManager::getNodeReaderFile(file, "center", 1);
    backgroundNode = bg.get();
    addChild(bg);
    return true;
}
