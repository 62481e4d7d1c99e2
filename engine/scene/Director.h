#pragma once
// The frame loop's owner: the running scene, the clock, the window size, and the scheduler,
// action manager and event dispatcher every node uses. Hosts call mainLoop() once per frame
// with the real dt; tests and the headless host call step(dt) to drive a virtual clock.
//
//   auto* d = Director::getInstance();
//   d->runWithScene(scene);
//   d->step(1.0f / 60);
#include <functional>
#include <mutex>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {

class Renderer;

// Draws a whole frame; the platform's SceneDrawer implements it on the GL renderer. Without one,
// a frame only refreshes the world transforms.
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    // The running scene, then the Director's overlay over it (either may be null).
    virtual void drawFrame(Scene* scene, Node* overlay) = 0;
    // The running scene was replaced and the old one let go: what only it used can go too.
    virtual void sceneChanged() {}
};

class Director {
public:
    static Director* getInstance();

    // The first scene, shown at once.
    void runWithScene(const RefPtr<Scene>& scene);
    // Takes over from the running scene at the start of the next frame; the old scene exits,
    // is cleaned up and released. No transition.
    void replaceScene(const RefPtr<Scene>& scene);
    Scene* getRunningScene() const { return _runningScene.get(); }

    // Frame interval in seconds (1/60 by default).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return _interval; }
    // Stopping the frame loop makes mainLoop() do nothing until it is started again.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }

    // Window size in pixels.
    const Size& getWinSize() const { return _winSize; }
    void setWinSize(const Size& s) { _winSize = s; }
    Vec2 getVisibleOrigin() const { return {}; }

    // One frame if the loop is running.
    void mainLoop(float dt);
    // One frame regardless: queued main-thread work, a pending scene change, actions, timers,
    // then the frame's visit (drawing when a drawer is set).
    void step(float dt);
    // Seconds the clock has advanced since the last reset.
    double getTotalTime() const { return _totalTime; }
    unsigned long long getFrameCount() const { return _frames; }

    // Queues work from any thread; it runs on the main thread at the start of the next frame.
    void runOnMainThread(std::function<void()> fn);

    Scheduler& getScheduler() { return _scheduler; }
    ActionManager& getActionManager() { return _actionManager; }
    EventDispatcher& getEventDispatcher() { return _eventDispatcher; }

    // A tree drawn over the running scene, outside it, and first to hear touches: the host's
    // own screens (ads, messages) live here so they never enter the game's scene.
    void setOverlay(const RefPtr<Node>& overlay);
    Node* getOverlay() const { return _overlay.get(); }

    // Asks the frame loop to end after the current frame (the host's quit). An exit code other
    // than 0 says the game cannot go on (its data is damaged); the program exits with it.
    void requestQuit(int exitCode = 0) {
        _quitRequested = true;
        if (exitCode != 0) _quitCode = exitCode;
    }
    bool isQuitRequested() const { return _quitRequested; }
    int getQuitCode() const { return _quitCode; }

    void setFrameDrawer(FrameDrawer* drawer) { _drawer = drawer; }
    FrameDrawer* getFrameDrawer() const { return _drawer; }

    // Ends the running scene and clears every timer, action, listener and queued task; the
    // clock starts again from 0. Used when the application ends and between tests.
    void reset();

private:
    Director() = default;
    void applyPendingScene();
    void drainMainThreadQueue();

    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    RefPtr<Node> _overlay;
    bool _quitRequested = false;
    int _quitCode = 0;
    double _interval = 1.0 / 60.0;
    bool _animating = true;
    Size _winSize{768, 1024};
    double _totalTime = 0;
    unsigned long long _frames = 0;

    Scheduler _scheduler;
    ActionManager _actionManager;
    EventDispatcher _eventDispatcher;
    FrameDrawer* _drawer = nullptr;

    std::mutex _queueMutex;
    std::vector<std::function<void()>> _queue;
    std::vector<std::function<void()>> _running;
};

}  // namespace engine
