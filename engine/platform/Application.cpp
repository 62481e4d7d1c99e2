#include "engine/platform/Application.h"

#include "engine/base/Log.h"
#include "engine/platform/Host.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
Application* g_instance = nullptr;
// The title of the view the run makes when the launch did not ask for one.
const char* const kDefaultTitle = "Glimmora";
}  // namespace

Application::Application() { g_instance = this; }

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() { return g_instance; }

bool Application::hasView() const { return _host && _host->hasView(); }

bool Application::createView(const std::string& title) {
    if (!_host) {
        log("createView: the application is not running on a host");
        return false;
    }
    return _host->hasView() || _host->openView(title, getGLContextAttrs());
}

int Application::run(Host& host, ScriptRunner* script, bool exitAfterScript) {
    _host = &host;
    bool launched = applicationDidFinishLaunching();
    if (launched && !host.hasView()) createView(kDefaultTitle);

    int code = 0;
    if (!host.hasView()) {
        log("no view to draw into: nothing can be shown here");
        code = 3;
    } else if (!launched) {
        log("the application did not finish launching");
        code = 1;
    }

    auto* director = Director::getInstance();
    while (code == 0 && !director->isQuitRequested() && host.processEvents(*this)) {
        double interval = director->getAnimationInterval();
        director->mainLoop(host.waitForNextFrame(interval));
        if (script && !script->afterFrame(interval)) {
            log("script line %d: %s", script->getError().line, script->getError().message.c_str());
            code = 1;
            break;
        }
        host.present();
        if (script && exitAfterScript && script->isFinished()) break;
    }
    // Scenes let go of their textures while the host's GL context still exists.
    director->reset();
    _host = nullptr;
    return code;
}

}  // namespace engine
