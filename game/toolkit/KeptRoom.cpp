/*
 * Restores or clears a room's stored look when its page enters, and on keep writes the look back
 * from the same node list that enter took.
 */
#include "game/toolkit/KeptRoom.h"

#include "game/core/GameData.h"
#include "game/core/RoomLook.h"
#include "game/toolkit/DrawImageManager.h"

bool KeptRoom::enter(engine::Node* girl, int house, bool fresh) {
    _house = house;
    _sealed = false;
    _nodes = RoomLook::inventory(girl);
    GameData* data = GameData::getInstance();
    _game = data->gameNumber();
    if (fresh) {
        data->setRoomLook(house, {});
        return false;
    }
    const bool put = RoomLook::apply(_nodes, data->getRoomLook(house));
    DrawImageManager::getInstance()->showKept(girl);
    return put;
}

void KeptRoom::keep() {
    GameData* data = GameData::getInstance();
    // _house is -1 until enter has run, so an earlier keep records nothing.
    if (_sealed || _house < 0 || _game != data->gameNumber()) return;
    data->setRoomLook(_house, RoomLook::read(_nodes));
}
