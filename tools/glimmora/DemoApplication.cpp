/*
 * Starts the demo scene at 60 frames a second, giving up with false if the view cannot be created.
 * Going to the background stops the frame animation and pauses music and effects; returning
 * restarts the animation and resumes the music.
 */
#include "DemoApplication.h"

#include "DemoLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"

bool DemoApplication::applicationDidFinishLaunching() {
    if (!createView("Glimmora")) return false;
    auto* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(DemoLayer::createScene());
    return true;
}

void DemoApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
    engine::AudioEngine::getInstance().pauseAllEffects();
}

void DemoApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance().resumeBackgroundMusic();
}
