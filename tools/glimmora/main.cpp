#include "engine/base/SanitizerDefaults.h"
#include "engine/platform/Launcher.h"
#include "game/app/GameApplication.h"
#include "game/host/LookFolder.h"
#include "game/host/desktop/DesktopHostActivity.h"

int main(int argc, char** argv) {
    // The game, with the desktop's stand-in for the phone's activity; everything else (hosts,
    // scripts, resources) is the launcher's.
    GameApplication app;
    DesktopHostActivity host;
    HostActivity::set(&host);
    engine::ProgramSetup setup;
    setup.flags = {{"--ads", "show stand-ins for the phone's adverts (banner, cards, rewarded videos)"}};
    setup.beforeLaunch = [&host](const engine::LaunchOptions& options) {
        host.setAds(options.has("--ads"));
        // A headless run keeps everything in its own folder, her look too.
        if (options.headless) host.setHeadless(options.shotsFolder + "/photos");
        host.setLookFolder(options.headless ? options.shotsFolder + "/data" : LookFolder::userDataFolder());
    };
    setup.showDamagedInstall = [&host](const std::string& reason) {
        host.attach();
        host.showCannotGoOn(reason);
    };
    return engine::runProgram(app, argc, argv, setup);
}
