#pragma once
// The program's side of the frame loop. A game derives from Application and answers the host's
// notifications: launch finished (build the first scene), entered background and will enter
// foreground. The host (desktop window, headless frame, later a phone) is behind the Host
// interface, so an application never knows which one runs it.
//
//   class MyApp : public Application {
//       bool applicationDidFinishLaunching() override { createView("My Game"); ... return true; }
//   };
//   MyApp app;  app.run(host);
#include <string>

namespace engine {

class Host;
class ScriptRunner;

// Bits of the GL surface the application asks for before the host makes it. The renderer
// draws in order and clips with the scissor, so by default there is no depth or stencil
// buffer to allocate and clear every frame.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 0, stencilBits = 0;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application that is running (the last one constructed and not yet destroyed).
    static Application* getInstance();

    // Asked before the view's GL surface is made: RGBA 8-8-8-8, no depth, no stencil.
    virtual GLContextAttrs getGLContextAttrs() const { return {}; }
    // Called once the host is ready; false ends the program.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // The run is ending (the window closed, the game left, the script over), with the scenes
    // and the GL context still there.
    virtual void applicationWillQuit() {}

    // The view is the window or off-screen frame the engine draws into, with its GL context.
    bool hasView() const;
    // Asks the host for its view with this title (a window title on the desktop); the host's
    // renderer then draws every frame into it. False, with a log line, when the host cannot.
    bool createView(const std::string& title);

    // Launches the application on the host and runs frames until the host is closed or, when a
    // script is given and `exitAfterScript` is set, until the script ends. Returns the exit code:
    // 0, 1 when the launch or a script line failed, 3 when no view could be made.
    int run(Host& host, ScriptRunner* script = nullptr, bool exitAfterScript = false);

    // run() in its three steps, for a host whose platform calls every frame itself (a browser
    // page): launch() returns 0 when frames may follow, runFrame() plays one frame and returns
    // false once the run is over, finish() lets the scenes go and returns the exit code.
    int launch(Host& host, ScriptRunner* script = nullptr, bool exitAfterScript = false);
    bool runFrame();
    int finish();

private:
    Host* _host = nullptr;
    ScriptRunner* _script = nullptr;
    bool _exitAfterScript = false;
    int _code = 0;
};

}  // namespace engine
