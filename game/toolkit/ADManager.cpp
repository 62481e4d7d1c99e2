/*
 * Passes the game's advertising requests to the host activity and keeps the host's answers in
 * static fields. Requests return no result here; the banner and the rewarded video report back
 * through bannerCallBack and cacheRewardDone. Both reach the scene through function pointers that
 * may be null, and store their values either way.
 */
#include "game/toolkit/ADManager.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/toolkit/HostActivity.h"

int ADManager::rewardCount = 0;
bool ADManager::_isRewardCacheDone = false;
void (*ADManager::refreshRewardBadges)() = nullptr;
float ADManager::menuOffY = 0;
engine::Node* (*ADManager::shownMenu)() = nullptr;

void ADManager::showBanner() {
    engine::logDebug("ADManager:showBanner");
    engine::logDebug("ADManager:showBanner 29");
    HostActivity::get()->showAdmobJNI();
    engine::logDebug("ADManager:showBanner 30");
}

void ADManager::hideBanner() {
    engine::logDebug("ADManager:hideBanner");
    HostActivity::get()->hideAdmobJNI();
}

void ADManager::showCBInterstial() { HostActivity::get()->showChartBoostJNI(); }
void ADManager::showAmobInterstial() { HostActivity::get()->showAdmobInterstitialAdJNI(); }
void ADManager::showAlert() { HostActivity::get()->showMessage(); }
void ADManager::showRewardInterstial() { HostActivity::get()->showCBRewardJNI(); }

bool ADManager::getCacheRewardState() {
    engine::logDebug("###%d###", _isRewardCacheDone ? 1 : 0);
    return _isRewardCacheDone;
}

void ADManager::bannerCallBack() {
    // Scaled from a height of 1024: a window 1536 high gives -180.
    float offY = -120.0f * engine::Director::getInstance()->getWinSize().height / 1024.0f;
    engine::Node* menu = shownMenu ? shownMenu() : nullptr;
    if (menu) {
        menu->setPositionY(offY);
        engine::logDebug("callback if");
    } else {
        engine::logDebug("callback else");
    }
    // Stored even with no menu shown, so one made later can take the same offset.
    menuOffY = offY;
}

void ADManager::cacheRewardDone(bool done, int count) {
    // Both values are set before the refresh below, so badge code reading them sees the new state.
    rewardCount = count;
    _isRewardCacheDone = done;
    if (done) {
        engine::logDebug("_isRewardCacheDone = true :%d", count);
        if (refreshRewardBadges) refreshRewardBadges();
    } else {
        engine::logDebug("_isRewardCacheDone = false");
    }
}
