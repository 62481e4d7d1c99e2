#pragma once
// The engine's own demo, shown by the program until the game's application takes its place:
// one scene of generated pictures, animation, dragging and a painted render target (DemoLayer).
#include "engine/platform/Application.h"

class DemoApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
