#pragma once
// The title screen between the logo and the game, and where the home button returns to: two
// girls slide in, the title comes up, stars twinkle, and after five seconds a pulsing start
// button opens the game on the spa page.
#include "engine/input/Touch.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"

class SpineNode;

class StartScene : public engine::Layer {
public:
    static engine::RefPtr<engine::Scene> createScene(bool isNoStart);
    static engine::RefPtr<StartScene> create();
    bool init() override;

    void initAnimation();
    void setFirstLoading(engine::Node* node, int index);

    bool onTouchBegan(engine::Touch*) { return true; }
    void onTouchMoved(engine::Touch*) {}
    void onTouchEnded(engine::Touch* touch);
    void onKeyReleased(engine::KeyCode key);

    static bool _isNoStart;
    static bool isSound;

    bool _isStarted = false;
    engine::Node* _centerNode = nullptr;
    SpineNode* _girlSkeleton1 = nullptr;
    SpineNode* _girlSkeleton2 = nullptr;
    SpineNode* _titleSkeleton = nullptr;
    engine::Node* _startButton1 = nullptr;
    engine::Node* _startButton2 = nullptr;

private:
    void pulseStep(float dt);
};
