/*
 * Drives the game one frame at a time and owns the change from one scene to the next. A scene
 * change has two halves: a request is only stored, and a fixed point in the frame carries it out,
 * so callbacks of the running scene don't tear it down under themselves. Only the task queue is
 * guarded by a mutex; the rest of the state is used without a lock.
 */
#include "engine/scene/Director.h"

#include "engine/base/Log.h"

namespace engine {

Director* Director::getInstance() {
    static Director* instance = new Director();
    return instance;
}

void Director::runWithScene(const RefPtr<Scene>& scene) {
    if (!scene) {
        log("runWithScene: null scene");
        return;
    }
    if (_runningScene) {
        replaceScene(scene);
        return;
    }
    _runningScene = scene;
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

void Director::replaceScene(const RefPtr<Scene>& scene) {
    if (!scene) {
        log("replaceScene: null scene");
        return;
    }
    if (!_runningScene) {
        runWithScene(scene);
        return;
    }
    // A second request before the change is applied overwrites the first, so the last one wins.
    _nextScene = scene;
}

void Director::applyPendingScene() {
    if (!_nextScene) return;
    RefPtr<Scene> old = std::move(_runningScene);
    _runningScene = std::move(_nextScene);
    if (old && old != _runningScene) {
        old->onExit();
        old->cleanup();
    }
    // Drops this reference before the drawer is told, so a scene held only here is already gone
    // when the drawer frees what it used.
    old = nullptr;
    if (_drawer) _drawer->sceneChanged();
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

void Director::setAnimationInterval(double seconds) {
    if (seconds <= 0) {
        log("setAnimationInterval: %f is not a positive interval", seconds);
        return;
    }
    _interval = seconds;
}

void Director::mainLoop(float dt) {
    if (_animating) step(dt);
}

void Director::drainMainThreadQueue() {
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        if (_queue.empty()) return;
        // Tasks run after the lock is released, so one may call runOnMainThread without deadlock;
        // what it adds waits for the next frame.
        _running.swap(_queue);
    }
    for (auto& fn : _running) fn();
    _running.clear();
}

void Director::step(float dt) {
    if (dt < 0) dt = 0;
    // Queued work comes before the scene change, so a replaceScene made there takes effect in this
    // same frame.
    drainMainThreadQueue();
    applyPendingScene();
    _totalTime += dt;
    ++_frames;
    _actionManager.update(dt);
    _scheduler.update(dt);
    // A scene replaced by this frame's callbacks shows from the next frame on.
    if (_drawer) {
        _drawer->drawFrame(_runningScene.get(), _overlay.get());
    } else {
        if (_runningScene) _runningScene->visit(nullptr, AffineTransform::identity());
        if (_overlay) _overlay->visit(nullptr, AffineTransform::identity());
    }
}

void Director::setOverlay(const RefPtr<Node>& overlay) {
    if (_overlay) {
        _overlay->onExit();
        _overlay->cleanup();
    }
    _overlay = overlay;
    if (_overlay) _overlay->onEnter();
}

void Director::runOnMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(_queueMutex);
    _queue.push_back(std::move(fn));
}

void Director::reset() {
    _nextScene = nullptr;
    setOverlay(nullptr);
    _quitRequested = false;
    _quitCode = 0;
    if (_runningScene) {
        RefPtr<Scene> old = std::move(_runningScene);
        old->onExit();
        old->cleanup();
    }
    // Cleared after the exits above, which also removes anything their callbacks registered.
    _actionManager.removeAllActions();
    _scheduler.unscheduleAll();
    _eventDispatcher.removeAllEventListeners();
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _queue.clear();
    }
    _totalTime = 0;
    _frames = 0;
    _animating = true;
    _interval = 1.0 / 60.0;
}

}  // namespace engine
