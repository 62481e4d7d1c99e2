#include "engine/platform/web/WebHost.h"
#include "game/app/GameApplication.h"
#include "game/host/web/WebHostActivity.h"

int main() {
    // Both outlive main: the browser keeps calling the game's frames after it returns.
    static GameApplication app;
    std::string ads;
    static WebHostActivity host(engine::pageParameter("ads", ads) && ads == "1");
    HostActivity::set(&host);
    return engine::runInBrowser(app);
}
