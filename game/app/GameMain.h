#pragma once
// The girl stage: the girl's layout for the current house, which every page works on. The
// stage itself never takes a touch.
#include "game/toolkit/GameDragMediator.h"

class GameMain : public GameDragMediator {
public:
    static engine::RefPtr<GameMain> create();
    bool init() override;
    bool onTouchBegan(engine::Touch*) override { return false; }

    // The girl closes (RenwuBiyan) or opens (Renwuzhengyan) her eyes.
    void RenwuBiyan();
    void Renwuzhengyan();

    static GameMain* gameMainInstance;
    engine::Node* readerUINode = nullptr;

    ~GameMain() override;
};
