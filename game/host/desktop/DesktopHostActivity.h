#pragma once
// The host activity on the desktop: what the phone's activity does, shown in the Director's
// overlay (never inside the game's scene). A desktop shows no adverts: no banner, no cards, and
// no rewarded video is ever ready, so every item is free. With adverts on (`--ads`) it stands in
// for a phone's: the banner is a strip along the top of the window; interstitials and the
// rewarded video are full-window cards that close by a click or after a few seconds; the
// rewarded video becomes ready some seconds after launch and again after each view. The back-key
// message asks whether to quit. Photos go to the user's pictures folder and a sign says so;
// share and mail hand the file to the desktop's own commands. A headless run keeps its photos
// in its own folder and never starts a desktop program. Her look between runs is a file in a
// folder the program names (the user's data folder; a headless run's own).
#include <functional>
#include <string>

#include "engine/scene/Node.h"
#include "game/toolkit/HostActivity.h"
#include "game/host/LookFolder.h"

class DesktopHostActivity : public HostActivity {
public:
    // Seconds until a rewarded video is ready, after launch and after each view.
    static constexpr float REWARD_READY_DELAY = 6.0f;
    static constexpr float INTERSTITIAL_SECONDS = 3.0f;
    static constexpr float REWARD_VIDEO_SECONDS = 5.0f;
    // How long the sign that says where a photo went stays before it fades.
    static constexpr float SAVED_SIGN_SECONDS = 3.0f;

    // `ads`: whether the phone's adverts are acted out (banner, cards, rewarded videos). Without
    // them nothing of the kind shows and no rewarded video is ever ready.
    explicit DesktopHostActivity(bool ads = false) : _ads(ads) {}
    void setAds(bool on) { _ads = on; }
    // A run without a desktop: photos go into `photosFolder`, and no desktop program is started.
    void setHeadless(const std::string& photosFolder) {
        _headless = true;
        _photosFolder = photosFolder;
    }

    // Installs the overlay; reports no rewarded video, or with adverts starts the first countdown.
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
    // A sign like the saved one that says the photo is not kept, and why.
    void showSaveFailed(const std::string& reason) override;
    // A card over everything that says the game cannot go on and why; a click or the back key
    // ends the run (exit code 1). A headless run ends at once.
    void showCannotGoOn(const std::string& reason) override;

    // Her look is kept in "look.save" in `folder` ("" keeps none).
    void setLookFolder(const std::string& folder) { _lookFolder = folder; }
    bool keepLook(const std::string& text) override { return LookFolder(_lookFolder).write(text); }
    bool keptLook(std::string& text) override { return LookFolder(_lookFolder).read(text); }

    // What is showing, for tests: "banner", "interstitial", "reward", "message", "saved",
    // "unsaved", "nomail", "damaged".
    bool isShowing(const std::string& what) const;

    // The user's pictures folder: what `xdg-user-dir PICTURES` answers, else $XDG_PICTURES_DIR,
    // else ~/Pictures.
    static std::string userPicturesFolder();
    // $HOME, else the home folder the system's user database gives the user, else "/".
    static std::string homeFolder();

private:
    void showInterstitial();
    // A full-window card that closes by a click or after `seconds` (0: only by a click).
    engine::Node* showCard(const std::string& name, float seconds, std::function<void()> onClose);
    void scheduleRewardReady();
    // The sign that says the photo is kept and in which folder.
    void showSavedSign(const std::string& file);
    // Puts one of the photo signs low in the window, in place of the other, for a few seconds.
    void showPhotoSign(const engine::RefPtr<engine::Node>& sign, const char* name);
    // Runs a desktop command on the photo file, without a shell; `failed` runs when the
    // command is missing or ends with an error.
    void handOver(const char* command, const std::string& file, std::function<void(const std::string&)> failed);
    // The sign that says no mail program took the photo, and where it is kept.
    void showNoMailSign(const std::string& file);

    engine::RefPtr<engine::Node> _overlay;
    std::string _lastPhoto;
    bool _ads = false;
    bool _headless = false;
    std::string _photosFolder;
    std::string _lookFolder;
};
