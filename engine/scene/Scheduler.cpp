/*
 * Keeps timers in a list and runs them from update, once per frame. While update runs, new timers
 * wait in _added and ended ones are only marked dead, so callbacks can change the schedule without
 * moving the list under the loop; compact then sweeps and merges. add and bury keep each node's
 * _timersHeld equal to its living timers, which lets lookups skip nodes that have none.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Clock comparisons tolerate float frame steps: 12 frames of 1/60 s reach 0.2 s.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

Scheduler::Timer* Scheduler::find(const std::string& key, const Node* target, bool isUpdate) const {
    // Saves scanning both lists. A null target has no count, so its timers are always searched
    // for.
    if (target && target->_timersHeld == 0) return nullptr;
    for (const auto* list : {&_timers, &_added})
        for (const auto& t : *list)
            if (!t->dead && t->target == target && t->isUpdate == isUpdate && (isUpdate || t->key == key))
                return t.get();
    return nullptr;
}

void Scheduler::scheduleUpdate(Node* target) {
    if (find("", target, true)) return;
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->isUpdate = true;
    add(std::move(t));
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (Timer* t = find("", target, true)) bury(*t);
}

void Scheduler::schedule(std::function<void(float)> fn, Node* target, const std::string& key, float interval,
                         unsigned repeat, float delay) {
    if (!fn) return;
    if (Timer* existing = find(key, target, false)) {
        existing->interval = std::max(0.0f, interval);
        return;
    }
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->key = key;
    t->fn = std::move(fn);
    t->interval = std::max(0.0f, interval);
    t->repeat = repeat;
    t->delay = std::max(0.0f, delay);
    t->useDelay = delay > 0;
    add(std::move(t));
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    if (Timer* t = find(key, target, false)) bury(*t);
}

void Scheduler::add(std::unique_ptr<Timer> t) {
    if (t->target) ++t->target->_timersHeld;
    (_updating ? _added : _timers).push_back(std::move(t));
}

void Scheduler::bury(Timer& t) {
    if (t.dead) return;
    t.dead = true;
    ++_dead;
    if (t.target) --t.target->_timersHeld;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    if (target && target->_timersHeld == 0) return;
    for (auto* list : {&_timers, &_added})
        for (auto& t : *list)
            if (t->target == target) bury(*t);
    // The dead are swept once they are many, or at the end of the next update: a page whose
    // nodes go one by one sweeps a few times, not once a node.
    if (!_updating && _dead * 2 > _timers.size()) compact();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&_timers, &_added})
        for (auto& t : *list) bury(*t);
    if (!_updating) compact();
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return find(key, target, false) != nullptr;
}

bool Scheduler::tick(Timer& t, float dt) {
    t.elapsed += dt;
    if (t.useDelay) {
        if (t.elapsed + kTimeEpsilon < t.delay) return true;
        double fired = t.elapsed;
        // The overshoot counts towards the first interval: with delay 0.5 and elapsed 0.52, fn
        // receives 0.52 and 0.02 is carried on.
        t.elapsed -= t.delay;
        t.useDelay = false;
        ++t.timesExecuted;
        t.fn(static_cast<float>(fired));
        if (t.dead) return false;
        // repeat counts the calls after the first: with repeat 2, the third call makes 3 > 2 and
        // ends the timer.
        if (t.repeat != REPEAT_FOREVER && t.timesExecuted > t.repeat) return false;
        if (t.interval <= 0) t.elapsed = 0;
        return true;
    }
    if (t.interval <= 0) {
        double fired = t.elapsed;
        t.elapsed = 0;
        ++t.timesExecuted;
        t.fn(static_cast<float>(fired));
        return !(t.dead || (t.repeat != REPEAT_FOREVER && t.timesExecuted > t.repeat));
    }
    // Catch up on long frames, a bounded number of calls at a time.
    for (int guard = 0; guard < 64 && t.elapsed + kTimeEpsilon >= t.interval; ++guard) {
        // Each catch-up call reports one interval, not the frame time: interval 0.1 and elapsed
        // 0.35 give three calls of 0.1 and leave 0.05. Whatever remains after 64 calls stays in
        // elapsed for the next frame.
        double fired = t.interval;
        t.elapsed -= t.interval;
        // The tolerance can fire a call slightly early, which would leave a tiny negative
        // remainder.
        if (t.elapsed < 0) t.elapsed = 0;
        ++t.timesExecuted;
        t.fn(static_cast<float>(fired));
        if (t.dead) return false;
        if (t.repeat != REPEAT_FOREVER && t.timesExecuted > t.repeat) return false;
    }
    return true;
}

void Scheduler::update(float dt) {
    _updating = true;
    // Per-frame updates first, then interval timers, each in the order they were scheduled.
    for (int pass = 0; pass < 2; ++pass) {
        // The list cannot grow or shrink during the passes, so this count and the reference t hold
        // even when a callback schedules or unschedules.
        const size_t count = _timers.size();
        for (size_t i = 0; i < count; ++i) {
            Timer& t = *_timers[i];
            if (t.dead || t.isUpdate != (pass == 0)) continue;
            // Skipped before any time is added, so a paused timer resumes with the elapsed time it
            // had.
            if (t.target && !t.target->isRunning()) continue;
            // Keep the node alive while its callback runs, even if the callback removes it.
            RefPtr<Node> guard(t.target);
            if (t.isUpdate) {
                if (t.target) t.target->update(dt);
            } else if (!tick(t, dt)) {
                bury(t);
            }
        }
    }
    _updating = false;
    compact();
}

void Scheduler::compact() {
    _dead = 0;
    _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](const auto& t) { return t->dead; }),
                  _timers.end());
    for (auto& t : _added)
        if (!t->dead) _timers.push_back(std::move(t));
    _added.clear();
}

}  // namespace engine
