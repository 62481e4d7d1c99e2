/*
 * Reshapes the timing of one inner interval action. EaseAction takes over the inner's duration,
 * starts and stops it with itself, and passes progress through a curve into the inner's update.
 * The curves here may leave [0, 1] on the way but return 0 and 1 unchanged, which the inner needs
 * to land on its exact end value.
 */
#include "engine/action/Ease.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr double kBackOvershoot = 1.70158;
constexpr double kPi = 3.14159265358979323846;

bool present(const RefPtr<ActionInterval>& action, const char* what) {
    if (!action) log("%s: null action", what);
    return static_cast<bool>(action);
}

}  // namespace

// Dips below 0 first: t = 0.5 gives about -0.088, so the change starts backwards.
float easeBackIn(float t) {
    if (t == 0 || t == 1) return t;
    const double s = kBackOvershoot, x = t;
    return static_cast<float>(x * x * ((s + 1) * x - s));
}

// The mirror of easeBackIn: t = 0.5 gives about 1.088, past the end, before it settles.
float easeBackOut(float t) {
    if (t == 0 || t == 1) return t;
    const double s = kBackOvershoot, x = t - 1.0;
    return static_cast<float>(x * x * ((s + 1) * x + s) + 1);
}

// At t = 1 the formula could still be about 0.001 off, hence the early return.
float easeElasticOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    const double x = t, p = period;
    return static_cast<float>(std::pow(2.0, -10 * x) * std::sin((x - p / 4) * 2 * kPi / p) + 1);
}

EaseAction::EaseAction(const RefPtr<ActionInterval>& inner) : _inner(inner) { _duration = inner->getDuration(); }

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void EaseAction::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void EaseAction::update(float t) { _inner->update(ease(t)); }

RefPtr<EaseBackIn> EaseBackIn::create(const RefPtr<ActionInterval>& action) {
    return present(action, "EaseBackIn") ? RefPtr<EaseBackIn>(new EaseBackIn(action)) : nullptr;
}

RefPtr<EaseBackOut> EaseBackOut::create(const RefPtr<ActionInterval>& action) {
    return present(action, "EaseBackOut") ? RefPtr<EaseBackOut>(new EaseBackOut(action)) : nullptr;
}

RefPtr<EaseElasticOut> EaseElasticOut::create(const RefPtr<ActionInterval>& action, float period) {
    // Written as a negation so that NaN is caught too.
    if (!(period > 0)) {
        log("EaseElasticOut: period %g is not positive; %g used", static_cast<double>(period),
            static_cast<double>(DEFAULT_PERIOD));
        period = DEFAULT_PERIOD;
    }
    return present(action, "EaseElasticOut") ? RefPtr<EaseElasticOut>(new EaseElasticOut(action, period)) : nullptr;
}

}  // namespace engine
