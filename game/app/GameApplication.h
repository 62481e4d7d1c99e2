#pragma once
// The game's application object: answers the host's launch, background and foreground
// notifications and starts the logo screen. Her look is saved whenever the game is left: sent
// to the background (a phone's pause, a hidden browser page) or quit.
#include "engine/platform/Application.h"

class GameApplication : public engine::Application {
public:
    engine::GLContextAttrs getGLContextAttrs() const override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillQuit() override;
};
