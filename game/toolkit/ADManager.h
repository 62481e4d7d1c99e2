#pragma once
// The game's side of advertising: asks the host for the banner, interstitials, a rewarded video
// or the back-key message, and keeps what the host reports back (whether a rewarded video is
// ready). Static functions only; the host is HostActivity::get().
namespace engine {
class Node;
}

class ADManager {
public:
    static void showBanner();
    static void hideBanner();
    static void showCBInterstial();
    static void showAmobInterstial();
    static void showAlert();
    static void showRewardInterstial();
    static bool getCacheRewardState();
    static void onEvaluation() {}

    // Host reports, applied on the main thread.
    static void bannerCallBack();
    static void cacheRewardDone(bool done, int count);

    // How far the banner pushes the menu down (0 until it shows), for every menu made.
    static float menuOffY;
    // The menu shown now, moved at once when the banner comes (set by the scene that shows
    // one; null, or a null answer, while there is none).
    static engine::Node* (*shownMenu)();

    // Puts the shown page's reward badges back when a video has become ready (set by the
    // pages; null while no page has been made).
    static void (*refreshRewardBadges)();

    static int rewardCount;
    static bool _isRewardCacheDone;
};
