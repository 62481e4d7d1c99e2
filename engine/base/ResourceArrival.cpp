/*
 * Holds callbacks back until the host reports that a named part of the data has come. Parts are
 * marked pending, a wait for one queues its callback under that name, and the arrival removes the
 * mark and runs the queue in order.
 */
#include "engine/base/ResourceArrival.h"

#include <algorithm>
#include <map>
#include <set>

namespace engine {

const char* const kStartPart = "start";

namespace {

struct Arrivals {
    std::set<std::string> pending;
    std::map<std::string, std::vector<std::function<void()>>> waiting;
    std::string current = kStartPart;
    std::function<void(const std::string&)> listener;
};

Arrivals& arrivals() {
    static Arrivals a;
    return a;
}

}  // namespace

bool resourcesArrived(const std::string& part) { return arrivals().pending.count(part) == 0; }

void whenResourcesArrive(const std::string& part, std::function<void()> then) {
    Arrivals& a = arrivals();
    a.current = part;
    if (resourcesArrived(part)) {
        then();
        return;
    }
    a.waiting[part].push_back(std::move(then));
    if (a.listener) a.listener(part);
}

const std::string& currentResourcePart() { return arrivals().current; }

void setResourceWaitListener(std::function<void(const std::string& part)> listener) {
    arrivals().listener = std::move(listener);
}

void setResourcesPending(const std::vector<std::string>& parts) {
    arrivals().pending.insert(parts.begin(), parts.end());
}

void resourcesHaveArrived(const std::string& part) {
    Arrivals& a = arrivals();
    // The mark goes first, so a callback that asks for this part again runs at once. A part that
    // is not pending, or is reported twice, stops here.
    if (!a.pending.erase(part)) return;
    std::vector<std::function<void()>> waiting;
    auto it = a.waiting.find(part);
    if (it != a.waiting.end()) {
        waiting.swap(it->second);
        a.waiting.erase(it);
    }
    const bool stillWaiting = std::any_of(a.waiting.begin(), a.waiting.end(), [](const auto& w) { return !w.second.empty(); });
    // Told before the callbacks run, so a wait that one of them begins is announced after the
    // empty name and not wiped out by it.
    if (!waiting.empty() && !stillWaiting && a.listener) a.listener("");
    for (auto& then : waiting) then();
}

}  // namespace engine
