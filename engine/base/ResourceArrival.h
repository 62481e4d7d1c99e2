#pragma once
// Which parts of the resources have arrived. A browser loads its data in parts, named by the
// game: what the first screens read before the launch ("start"), then one part for each place
// the game leads to ("spa", ...), in the order a player meets them. Its host says at launch which
// parts are still coming and, one by one, when each has come. Elsewhere everything is there from
// the start. A screen that leads to a place waits for that place's part with whenResourcesArrive.
//
//   whenResourcesArrive("spa", [] { Director::getInstance()->replaceScene(GameScene::createScene(0, false)); });
//
// The part last waited for is the one the game is in: what it reads from then on belongs to it
// (currentResourcePart), which is how a run's reads tell the browser build what goes where.
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The part read before any is waited for.
extern const char* const kStartPart;

bool resourcesArrived(const std::string& part);
// Runs `then` now when `part` has arrived, else when it does (each part's waiters in the order
// asked); either way `part` becomes the current one.
void whenResourcesArrive(const std::string& part, std::function<void()> then);
// The part last waited for, kStartPart before any.
const std::string& currentResourcePart();

// Told with the part as a wait for it begins (it is still coming) and with "" once nothing
// waits any more: a host shows how much of the part has come meanwhile. One listener.
void setResourceWaitListener(std::function<void(const std::string& part)> listener);

// For the host: these parts are still coming; and one of them has come (on the main thread).
// A part never announced as pending is there.
void setResourcesPending(const std::vector<std::string>& parts);
void resourcesHaveArrived(const std::string& part);

}  // namespace engine
