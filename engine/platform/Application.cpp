/*
 * Drives the frame loop between a host and one registered application. The launch step ties the
 * two together with an optional script, each later call plays one frame, and the last step lets
 * everything go. The steps share _code, the exit code: once it is not 0, no further frame is
 * played.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"
#include "engine/platform/Host.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/tooling/ScriptRunner.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
Application* g_instance = nullptr;
// The title of the view the run makes when the launch did not ask for one.
const char* const kDefaultTitle = "Glimmora";
}  // namespace

Application::Application() { g_instance = this; }

// An older application destroyed after a newer one was constructed leaves the newer one
// registered.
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
    if (launch(host, script, exitAfterScript) == 0)
        while (runFrame()) {
        }
    return finish();
}

int Application::launch(Host& host, ScriptRunner* script, bool exitAfterScript) {
    _host = &host;
    _script = script;
    _exitAfterScript = exitAfterScript;
    bool launched = applicationDidFinishLaunching();
    if (launched && !host.hasView()) createView(kDefaultTitle);

    _code = 0;
    // A missing view outranks a refused launch: when both happen the code is 3, not 1.
    if (!host.hasView()) {
        log("no view to draw into: nothing can be shown here");
        _code = 3;
    } else if (!launched) {
        log("the application did not finish launching");
        _code = 1;
    }
    return _code;
}

bool Application::runFrame() {
    auto* director = Director::getInstance();
    if (_code == 0) _code = director->getQuitCode();
    // Events are asked for last, so none reach the application once a quit or an error has ended
    // the run.
    if (!_host || _code != 0 || director->isQuitRequested() || quitSignal() != 0 || !_host->processEvents(*this)) return false;
    double interval = director->getAnimationInterval();
    director->mainLoop(_host->waitForNextFrame(interval));
    // The script steps after the frame is drawn and before it is presented, the only moment when
    // Host::readFrame can give that frame's pixels.
    if (_script && !_script->afterFrame(interval)) {
        log("script line %d: %s", _script->getError().line, _script->getError().message.c_str());
        _code = 1;
        return false;
    }
    _host->present();
    return !(_script && _exitAfterScript && _script->isFinished());
}

int Application::finish() {
    if (_host) applicationWillQuit();
    // Scenes let go of their textures while the host's GL context still exists.
    Director::getInstance()->reset();
    _host = nullptr;
    _script = nullptr;
    return _code;
}

}  // namespace engine
