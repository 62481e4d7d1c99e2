#pragma once
// The logo screen: "Default.png" covering the window for 1.5 s, then the start screen. It takes
// no input.
#include "game/core/GameMediator.h"

class LogoMediator : public GameMediator {
public:
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<LogoMediator> create();
    // Skips the mediator's listeners: touches and keys do nothing while the logo shows.
    void onEnter() override;
    void onRun();
    void endCallBack();
};
