#include "engine/base/SanitizerDefaults.h"
#include "engine/platform/Launcher.h"
#include "game/app/GameApplication.h"
#include "game/host/desktop/DesktopHostActivity.h"

int main(int argc, char** argv) {
    // The game, with the desktop's stand-in for the phone's activity; everything else (hosts,
    // scripts, resources) is the launcher's.
    GameApplication app;
    DesktopHostActivity host;
    HostActivity::set(&host);
    return engine::runProgram(app, argc, argv);
}
