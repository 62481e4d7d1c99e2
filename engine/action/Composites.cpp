/*
 * Shares out each frame's time among child actions. A part is started, stepped, asked whether it
 * is done, asked for its leftover and then stopped, in that order; Sequence and the loops hand the
 * leftover to the next part or round, and a composite's own _leftover lets composites nest the
 * same way. A part may stop the whole composite from inside its step, which shows as a null
 * target, so the loops test for that before going on.
 */
#include "engine/action/Composites.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Nulls must go before the constructors run, as those and the step loops use parts without testing
// them.
std::vector<RefPtr<FiniteTimeAction>> withoutNulls(const std::vector<RefPtr<FiniteTimeAction>>& actions,
                                                   const char* what) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    kept.reserve(actions.size());
    for (size_t i = 0; i < actions.size(); ++i) {
        if (actions[i])
            kept.push_back(actions[i]);
        else
            log("%s: part %zu is null; left out", what, i);
    }
    return kept;
}

// Parts hold their own progress, so a copy that shared them would disturb the original while both
// run.
std::vector<RefPtr<FiniteTimeAction>> clonesOf(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    copies.reserve(actions.size());
    for (const auto& a : actions) copies.push_back(cloneAction(a));
    return copies;
}

}  // namespace

// --- Sequence -------------------------------------------------------------------------------

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions) : _actions(std::move(actions)) {
    for (const auto& a : _actions) _duration += a->getDuration();
}

RefPtr<Sequence> Sequence::create(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    return RefPtr<Sequence>(new Sequence(withoutNulls(actions, "Sequence")));
}

RefPtr<Action> Sequence::clone() const { return RefPtr<Sequence>(new Sequence(clonesOf(_actions))); }

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
    _leftover = 0;
}

// At most one part is running here: step has stopped the earlier ones, and later ones have not
// been started.
void Sequence::stop() {
    if (_currentStarted && _current < _actions.size()) _actions[_current]->stop();
    _currentStarted = false;
    FiniteTimeAction::stop();
}

// With parts of 0.5 and 0.2 seconds, a first dt of 0.6 finishes part one with 0.1 left, and part
// two starts and gets that 0.1 in the same call. An empty sequence passes all of dt on.
void Sequence::step(float dt) {
    float left = std::max(0.0f, dt);
    while (_current < _actions.size()) {
        FiniteTimeAction* part = _actions[_current].get();
        if (!_currentStarted) {
            part->startWithTarget(_target);
            _currentStarted = true;
        }
        part->step(left);
        if (!_target) return;  // stopped by the part itself
        if (!part->isDone()) return;
        left = part->getLeftover();
        part->stop();
        _currentStarted = false;
        ++_current;
    }
    _leftover = left;
}

// --- Spawn ----------------------------------------------------------------------------------

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions)
    : _actions(std::move(actions)), _finished(_actions.size(), 0) {
    for (const auto& a : _actions) _duration = std::max(_duration, a->getDuration());
}

RefPtr<Spawn> Spawn::create(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    return RefPtr<Spawn>(new Spawn(withoutNulls(actions, "Spawn")));
}

RefPtr<Action> Spawn::clone() const { return RefPtr<Spawn>(new Spawn(clonesOf(_actions))); }

// All parts capture the node's state at the same moment. Two MoveBy parts therefore do not add up:
// while both run, the later one in the list overwrites the position set by the earlier.
void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    std::fill(_finished.begin(), _finished.end(), 0);
    _remaining = _actions.size();
    _leftover = 0;
    for (const auto& a : _actions) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i)
        if (!_finished[i]) _actions[i]->stop();
    _remaining = 0;
    FiniteTimeAction::stop();
}

void Spawn::step(float dt) {
    dt = std::max(0.0f, dt);
    // The spawn ends with its longest part, so its leftover is the smallest of the parts
    // that end in this step.
    float left = dt;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* part = _actions[i].get();
        part->step(dt);
        if (!_target) return;
        if (!part->isDone()) continue;
        // Parts of 0.3 and 0.5 seconds given a first dt of 0.6 leave 0.3 and 0.1, so the spawn
        // passes on 0.1.
        left = std::min(left, part->getLeftover());
        part->stop();
        _finished[i] = 1;
        --_remaining;
    }
    if (_remaining == 0) _leftover = left;
}

// --- loops ----------------------------------------------------------------------------------

void LoopRunner::stop() {
    if (_started) _body->stop();
    _started = false;
}

// A 0.2 second body given 0.5 finishes twice, with 0.3 and then 0.1 left, and the third loop
// starts on that 0.1 and stays open. `left` is still 0.1 although it has been used, so a caller
// may count it as unspent only once maxLoops is reached.
unsigned LoopRunner::run(const Action& owner, float dt, unsigned maxLoops, float& left) {
    unsigned finished = 0;
    left = std::max(0.0f, dt);
    while (finished < maxLoops) {
        if (!_started) {
            _body->startWithTarget(owner.getTarget());
            _started = true;
        }
        const float given = left;
        _body->step(given);
        if (!owner.getTarget() || !_body->isDone()) break;
        left = _body->getLeftover();
        _body->stop();
        _started = false;
        ++finished;
        // A loop that used no time would run again on the same time for ever.
        if (left >= given || _body->getDuration() <= kActionTimeEpsilon) break;
    }
    return finished;
}

RefPtr<Repeat> Repeat::create(const RefPtr<FiniteTimeAction>& action, unsigned times) {
    if (!action) {
        log("Repeat: null action");
        return nullptr;
    }
    return RefPtr<Repeat>(new Repeat(action, times));
}

Repeat::Repeat(const RefPtr<FiniteTimeAction>& action, unsigned times) : _loop(action), _times(times) {
    _duration = action->getDuration() * static_cast<float>(times);
}

RefPtr<Action> Repeat::clone() const { return create(cloneAction(_loop.body()), _times); }

void Repeat::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _loop.reset();
    _count = 0;
    _leftover = 0;
}

void Repeat::stop() {
    _loop.stop();
    FiniteTimeAction::stop();
}

void Repeat::step(float dt) {
    if (_count >= _times) {
        _leftover = std::max(0.0f, dt);
        return;
    }
    float left = 0;
    // Passing only the loops still owed keeps _count from exceeding _times. An instant body
    // finishes one loop per step, so 3 times take three steps.
    _count += _loop.run(*this, dt, _times - _count, left);
    if (_count >= _times) _leftover = left;
}

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<FiniteTimeAction>& action) {
    if (!action) {
        log("RepeatForever: null action");
        return nullptr;
    }
    return RefPtr<RepeatForever>(new RepeatForever(action));
}

RefPtr<Action> RepeatForever::clone() const { return create(cloneAction(_loop.body())); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _loop.reset();
}

void RepeatForever::stop() {
    _loop.stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    float left = 0;
    // ~0u is the largest unsigned, so in practice dt runs out before the limit; nothing can follow
    // an endless action, so its leftover is dropped.
    _loop.run(*this, dt, ~0u, left);
}

}  // namespace engine
