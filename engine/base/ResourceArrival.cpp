#include "engine/base/ResourceArrival.h"

#include <vector>

namespace engine {

namespace {

bool g_pending = false;
std::vector<std::function<void()>> g_waiting;

}  // namespace

bool resourcesArrived() { return !g_pending; }

void whenResourcesArrive(std::function<void()> then) {
    if (g_pending)
        g_waiting.push_back(std::move(then));
    else
        then();
}

void setResourcesPending() { g_pending = true; }

void resourcesHaveArrived() {
    g_pending = false;
    std::vector<std::function<void()>> waiting;
    waiting.swap(g_waiting);
    for (auto& then : waiting) then();
}

}  // namespace engine
