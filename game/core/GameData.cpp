/*
 * Fills and resets the store the pages share. The constructor reads the ad settings, then calls
 * restoreDefaults, which does not touch them and so can run again later. restoreDefaults ends in
 * forgetRooms, so a full reset also counts as a new game.
 */
#include "game/core/GameData.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

GameData* GameData::getInstance() {
    // Made on the first call and kept by pointer: with its destructor deleted, a plain static
    // object would not compile.
    static GameData* instance = new GameData();
    return instance;
}

GameData::GameData() {
    loadAdSettings();
    restoreDefaults();
}

void GameData::restoreDefaults() {
    _makeUpRender = nullptr;
    _hairIndex = 1;
    _necklaceIndex = 0;
    _earringIndex = 0;
    _shouPenHuaIndex = 0;
    _streetVec2 = engine::Vec2();
    _jiejingType = nullptr;
    _dressupSkeleton1 = nullptr;
    _dressupSkeleton2 = nullptr;
    _lockSprites.clear();
    _lockedNodes.clear();
    _listBadges.clear();
    _listIcons.clear();

    std::vector<bool> flags(LOCK_LIST_SIZE, false);
    _eyeLockList = flags;
    _hairLockList = flags;
    _earringLockList = flags;
    _dressLockList = flags;
    _necklaceLockList = flags;
    _shoesLockList = flags;
    sethuazhuangADVector(flags);
    _bgLockVector = {true, false, false, false};
    forgetRooms();
}

void GameData::forgetRooms() {
    // The constructor's own reset brings the count from 0 to 1, so the first game is number 1.
    ++_gameNumber;
    _dressIndex = NO_DRESS;
    _shoseIndex = 0;
    for (std::vector<NodeLook>& look : _roomLooks) look.clear();
    _jewels.clear();
}

void GameData::layJewel(JewelLook jewel) {
    for (JewelLook& j : _jewels)
        if (j.kind == jewel.kind) {
            // The replacement keeps the old jewel's place in the list; only a new kind goes to the
            // end.
            j = std::move(jewel);
            return;
        }
    _jewels.push_back(std::move(jewel));
}

const std::vector<NodeLook>& GameData::getRoomLook(int house) const {
    // Static because a reference to it is returned; any house but 0 and 1 gets this empty list.
    static const std::vector<NodeLook> none;
    return house >= 0 && house < KEPT_ROOMS ? _roomLooks[house] : none;
}

void GameData::setRoomLook(int house, std::vector<NodeLook> look) {
    if (house >= 0 && house < KEPT_ROOMS) _roomLooks[house] = std::move(look);
}

// The store page and ad-network accounts are settings, read from "ads.json" in the resources,
// so no account key is compiled into the program.
void GameData::loadAdSettings() {
    std::string text;
    if (!engine::FileUtils::getInstance().readText("ads.json", text)) {
        engine::log("ads.json: missing; ad settings left empty");
        return;
    }
    // With exceptions off, broken text yields a discarded value, which also fails the object test
    // below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        engine::log("ads.json: not a JSON object; ad settings left empty");
        return;
    }
    const std::pair<const char*, std::string*> fields[] = {
        {"appurl", &_appurl},     {"appname", &_appname},           {"apppicname", &_apppicname},
        {"bannerid", &_bannerid}, {"amobid", &_amobid},             {"cbid", &_cbid},
        {"cbsig", &_cbsig},       {"UACode", &_UACode},             {"mobilecoreid", &_mobilecoreid},
        {"adcolonyid", &_adcolonyid}, {"adcolonyzone", &_adcolonyzone}, {"rewardvideoid", &_rewardvideoid},
    };
    for (const auto& [key, out] : fields) {
        auto it = j.find(key);
        // A missing key or a value of the wrong type keeps the field's default, and the remaining
        // keys are still read.
        if (it == j.end()) continue;
        if (it->is_string())
            *out = it->get<std::string>();
        else
            engine::log("ads.json: \"%s\" is not a string", key);
    }
}

