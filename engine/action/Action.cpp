/*
 * Steps finite actions by time: starting one clears its progress, and each step either reports
 * progress or finishes and records the unused part of dt.
 */
#include "engine/action/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

void ActionInterval::setCheckedDuration(float duration, const char* what) {
    // Negating >= also catches NaN, which fails every comparison.
    if (!(duration >= 0)) {
        log("%s: duration %g is not a valid length; taken as 0", what, static_cast<double>(duration));
        duration = 0;
    }
    _duration = duration;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _done = false;
    _leftover = 0;
}

void ActionInterval::step(float dt) {
    if (_done) return;
    _elapsed += std::max(0.0f, dt);
    if (_elapsed + kActionTimeEpsilon >= _duration) {
        _done = true;
        // With duration 0.2, going from 0.19 by 0.05 leaves 0.04; finishing within the epsilon
        // just short of it would go negative, hence the max.
        _leftover = static_cast<float>(std::max(0.0, _elapsed - _duration));
        update(1);
    } else {
        update(static_cast<float>(_elapsed / _duration));
    }
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
    _leftover = 0;
}

void ActionInstant::step(float dt) {
    if (_done) return;
    _done = true;
    _leftover = std::max(0.0f, dt);
    if (_target) fire(*_target);
}

}  // namespace engine
