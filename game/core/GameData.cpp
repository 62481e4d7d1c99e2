#include "game/core/GameData.h"

#include <nlohmann/json.hpp>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/toolkit/ADManager.h"

namespace {

// The store page and ad-network accounts are settings, read from "ads.json" in the resources,
// so no account key is compiled into the program.
struct AdSettings {
    std::string appurl, appname = "Glimmora", apppicname = "Glimmora", bannerid, amobid, cbid, cbsig, UACode,
        mobilecoreid, adcolonyid, adcolonyzone, rewardvideoid;
};

AdSettings loadAdSettings() {
    AdSettings s;
    std::string text;
    if (!engine::FileUtils::getInstance().readText("ads.json", text)) {
        engine::log("ads.json: missing; ad settings left empty");
        return s;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        engine::log("ads.json: not a JSON object; ad settings left empty");
        return s;
    }
    auto read = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_string())
            out = it->get<std::string>();
        else
            engine::log("ads.json: \"%s\" is not a string", key);
    };
    read("appurl", s.appurl);
    read("appname", s.appname);
    read("apppicname", s.apppicname);
    read("bannerid", s.bannerid);
    read("amobid", s.amobid);
    read("cbid", s.cbid);
    read("cbsig", s.cbsig);
    read("UACode", s.UACode);
    read("mobilecoreid", s.mobilecoreid);
    read("adcolonyid", s.adcolonyid);
    read("adcolonyzone", s.adcolonyzone);
    read("rewardvideoid", s.rewardvideoid);
    return s;
}

}  // namespace

GameData* GameData::getInstance() {
    static GameData* instance = new GameData();
    return instance;
}

GameData::GameData() {
    AdSettings s = loadAdSettings();
    _appurl = s.appurl;
    _appname = s.appname;
    _apppicname = s.apppicname;
    _bannerid = s.bannerid;
    _amobid = s.amobid;
    _cbid = s.cbid;
    _cbsig = s.cbsig;
    _UACode = s.UACode;
    _mobilecoreid = s.mobilecoreid;
    _adcolonyid = s.adcolonyid;
    _adcolonyzone = s.adcolonyzone;
    _rewardvideoid = s.rewardvideoid;

    std::vector<bool> flags(LOCK_LIST_SIZE, false);
    _eyeLockList = flags;
    _hairLockList = flags;
    _earringLockList = flags;
    _dressLockList = flags;
    _necklaceLockList = flags;
    _shoesLockList = flags;
    sethuazhuangADVector(flags);
    _bgLockVector = {true, false, false, false};
}

void GameData::setRewardLockSprite(engine::Node* node) {
    if (!node || !ADManager::_isRewardCacheDone || node->getChildByName("RewardLock")) return;
    auto badge = engine::Sprite::create("getfree.png");
    node->addChild(badge);
    badge->setRotation(-node->getRotation());
    const engine::Size& s = node->getContentSize();
    badge->setPosition(s.width / 2, s.height / 2);
    badge->setName("RewardLock");
    badge->setLocalZOrder(node->getLocalZOrder());
    _lockSprites.push_back(badge.get());
}
