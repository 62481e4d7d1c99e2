#pragma once
// The host activity in a browser: the desktop's without adverts (the back-key message is the
// same card in the Director's overlay; "?ads=1" on the page acts the adverts out as the desktop
// does, to compare the two), with the photo handed to the browser. The picture is
// written into the page's own memory file system; a saved photo becomes a download of the PNG,
// a shared or mailed one goes to the system's share sheet where the browser has one (phones)
// and is a download otherwise. Her look between runs is kept in the browser's local storage
// for the page's origin (written at once, so a page that is closing still keeps it).
#include <string>

#include "game/host/desktop/DesktopHostActivity.h"

class WebHostActivity : public DesktopHostActivity {
public:
    explicit WebHostActivity(bool ads = false) : DesktopHostActivity(ads) {}

    std::string getSDPictures() override;
    void savePrintScreen() override;
    void sharePrintScreen() override;
    void sendEmailPrintScreen() override { sharePrintScreen(); }
    bool keepLook(const std::string& text) override;
    bool keptLook(std::string& text) override;

private:
    std::string _lastPhoto;
};
