#pragma once
// The host activity: the platform around the game that shows ads, stores pictures, shares and
// mails them and shows the back-key message. One interface, one implementation per platform
// (JNI calls on Android, overlays and files on the desktop, a recorder in tests). The calls
// are made on the main thread.
#include <string>

class HostActivity {
public:
    virtual ~HostActivity() = default;

    // The game has launched: a host that shows things of its own sets them up now.
    virtual void attach() {}

    virtual void showAdmobJNI() = 0;                // show the banner
    virtual void hideAdmobJNI() = 0;                // hide the banner
    virtual void showChartBoostJNI() = 0;           // an interstitial
    virtual void showAdmobInterstitialAdJNI() = 0;  // the other interstitial
    virtual void showMessage() = 0;                 // the back-key message
    virtual void showCBRewardJNI() = 0;             // start a rewarded video
    // Full path to write the photo to (PNG with alpha); "" when the host has none.
    virtual std::string getSDPictures() = 0;
    virtual void savePrintScreen() = 0;
    virtual void sharePrintScreen() = 0;
    virtual void sendEmailPrintScreen() = 0;
    // The photo could not be written; `reason` says why in words ("the disk is full"). A host
    // with a screen of its own tells the player; the game has logged it already.
    virtual void showSaveFailed(const std::string& reason) { (void)reason; }
    // The game's data is damaged so that it cannot be played; `reason` names the file (the game
    // has logged it). The run ends with exit code 1: at once here, after the player has read it
    // on a host with a screen of its own.
    virtual void showCannotGoOn(const std::string& reason);

    // Her look between runs (LookFile's text): the host keeps the one text and hands it back at
    // the next start. False when this host keeps none (the default) or cannot.
    virtual bool keepLook(const std::string&) { return false; }
    virtual bool keptLook(std::string&) { return false; }

    // The host the game talks to; a silent one until a platform installs its own.
    static HostActivity* get();
    static void set(HostActivity* host);
};

// The two reports a host sends back, applied on the main thread whatever thread they come from.
// At most MOST_WAITING_REPORTS wait for the main thread at once; past that a report is dropped
// (with a log line) rather than let a host that reports in a loop fill the memory.
namespace HostCallbacks {
constexpr int MOST_WAITING_REPORTS = 64;
// The banner has appeared.
void bannerShown();
// A rewarded video is (done = true) or is not ready.
void rewardCacheDone(bool done, int count);
// The phone's activity is paused: the application goes to the background, which saves her look
// (the process may be ended there).
void paused();
}  // namespace HostCallbacks
