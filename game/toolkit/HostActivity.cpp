/*
 * Routes the game's requests to the platform host through one replaceable pointer, and brings the
 * host's reports back to the main thread. While no host is set, requests reach an object that does
 * nothing, so callers need no null test. Reports go through queue(), which limits how many may
 * wait at once.
 */
#include "game/toolkit/HostActivity.h"

#include <atomic>
#include <functional>
#include <memory>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/platform/Application.h"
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

// Not owned: a host must call set(nullptr) or be replaced before it is destroyed, or get() would
// return a dangling pointer.
HostActivity* g_host = nullptr;

}  // namespace

HostActivity* HostActivity::get() {
    static SilentHost silent;
    return g_host ? g_host : &silent;
}

void HostActivity::set(HostActivity* host) { g_host = host; }

void HostActivity::showCannotGoOn(const std::string& /*reason*/) { engine::Director::getInstance()->requestQuit(1); }

namespace HostCallbacks {

namespace {
std::atomic<int> g_waiting{0};
std::atomic<bool> g_dropTold{false};

// Held by a queued report until it has run or the queue was emptied without running it.
struct Waiting {
    ~Waiting() { --g_waiting; }
};

void queue(const char* what, std::function<void()> work) {
    // fetch_add returns the count before this report, so with a limit of 3 the values 0 to 2 pass
    // and 3 is turned away. Adding first keeps two threads from both taking the last place.
    if (g_waiting.fetch_add(1) >= MOST_WAITING_REPORTS) {
        --g_waiting;
        if (!g_dropTold.exchange(true))
            engine::log("host report \"%s\" dropped: %d reports already wait for the main thread (later drops are not logged "
                        "until they are applied)", what, MOST_WAITING_REPORTS);
        return;
    }
    // Shared because std::function may copy the lambda: the place is given back once, when the
    // last copy goes.
    auto token = std::make_shared<Waiting>();
    engine::Director::getInstance()->runOnMainThread([token, work] {
        work();
        g_dropTold = false;
    });
}
}  // namespace

void bannerShown() {
    queue("banner shown", [] { ADManager::bannerCallBack(); });
}

void rewardCacheDone(bool done, int count) {
    queue("reward ready", [done, count] { ADManager::cacheRewardDone(done, count); });
}

void paused() {
    // What a phone's engine glue tells the application of a pause (its look is saved there).
    queue("paused", [] {
        if (engine::Application* app = engine::Application::getInstance()) app->applicationDidEnterBackground();
    });
}

}  // namespace HostCallbacks
