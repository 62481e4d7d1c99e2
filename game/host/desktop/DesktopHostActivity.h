#pragma once
// The host activity on the desktop: what the phone's activity does, shown with the engine's own
// pictures in the Director's overlay (never inside the game's scene). The banner is a strip along
// the top of the window; interstitials and the rewarded video are full-window overlays that
// close by a click or after a few seconds; the rewarded video becomes ready some seconds after
// launch and again after each view; the back-key message asks whether to quit. Photos go to
// the user's pictures folder; share and mail hand the file to the desktop's own commands.
#include <functional>
#include <string>

#include "engine/scene/Node.h"
#include "game/host/HostActivity.h"

class DesktopHostActivity : public HostActivity {
public:
    // Seconds until a rewarded video is ready, after launch and after each view.
    static constexpr float REWARD_READY_DELAY = 6.0f;
    static constexpr float INTERSTITIAL_SECONDS = 3.0f;
    static constexpr float REWARD_VIDEO_SECONDS = 5.0f;

    // `ads`: whether the phone's adverts are acted out (banner, cards, rewarded videos). Without
    // them nothing of the kind shows and no rewarded video is ever ready.
    explicit DesktopHostActivity(bool ads = true) : _ads(ads) {}

    // Installs the overlay and starts the first reward countdown.
    void attach() override;

    void showAdmobJNI() override;
    void hideAdmobJNI() override;
    void showChartBoostJNI() override { showInterstitial(); }
    void showAdmobInterstitialAdJNI() override { showInterstitial(); }
    void showMessage() override;
    void showCBRewardJNI() override;
    std::string getSDPictures() override;
    void savePrintScreen() override;
    void sharePrintScreen() override;
    void sendEmailPrintScreen() override;

    // What is showing, for tests: "banner", "interstitial", "reward", "message".
    bool isShowing(const std::string& what) const;

private:
    void showInterstitial();
    // A full-window card that closes by a click or after `seconds` (0: only by a click).
    engine::Node* showCard(const std::string& name, float seconds, std::function<void()> onClose);
    void scheduleRewardReady();
    // Runs a desktop command on the photo file, without a shell, when the command exists.
    void handOver(const char* command, const std::string& file);

    bool _ads;
    engine::RefPtr<engine::Node> _overlay;
    std::string _lastPhoto;
};
