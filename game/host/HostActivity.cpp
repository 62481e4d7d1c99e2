/*
 * Keeps the one host pointer that callers reach through get, with a do-nothing host standing in
 * while none is set. In the other direction, the callbacks queue a host's ad events for ADManager
 * on the main thread.
 */
#include "game/host/HostActivity.h"

#include "engine/scene/Director.h"
#include "game/toolkit/ADManager.h"

namespace {

class SilentHost : public HostActivity {
public:
    void showAdmobJNI() override {}
    void hideAdmobJNI() override {}
    void showChartBoostJNI() override {}
    void showAdmobInterstitialAdJNI() override {}
    void showMessage() override {}
    void showCBRewardJNI() override {}
    std::string getSDPictures() override { return ""; }
    void savePrintScreen() override {}
    void sharePrintScreen() override {}
    void sendEmailPrintScreen() override {}
};

HostActivity* g_host = nullptr;

}  // namespace

HostActivity* HostActivity::get() {
    static SilentHost silent;
    return g_host ? g_host : &silent;
}

// The pointer is borrowed: nothing here deletes it. Passing null brings the silent host back.
void HostActivity::set(HostActivity* host) { g_host = host; }

namespace HostCallbacks {

void bannerShown() {
    engine::Director::getInstance()->runOnMainThread([] { ADManager::bannerCallBack(); });
}

void rewardCacheDone(bool done, int count) {
    engine::Director::getInstance()->runOnMainThread([done, count] { ADManager::cacheRewardDone(done, count); });
}

}  // namespace HostCallbacks
