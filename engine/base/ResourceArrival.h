#pragma once
// Whether every resource has arrived. A browser loads its data in parts: what the first screens
// read before the launch, the rest behind them; its host says the rest is pending at launch and
// when it has come. Elsewhere everything is there from the start. A screen that leads to the
// rest (the start button) waits for it with whenResourcesArrive.
//
//   whenResourcesArrive([] { Director::getInstance()->replaceScene(GameScene::createScene(0, false)); });
#include <functional>

namespace engine {

bool resourcesArrived();
// Runs `then` now when every resource has arrived, else when the rest does (in the order asked).
void whenResourcesArrive(std::function<void()> then);

// For the host: some resources are still coming; and they have come (on the main thread).
void setResourcesPending();
void resourcesHaveArrived();

}  // namespace engine
