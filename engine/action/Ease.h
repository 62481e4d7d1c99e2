#pragma once
// Easing: curves that reshape an action's progress, and the actions that apply them to a timed
// change. The curves map 0 to 0 and 1 to 1 exactly; in between they may leave [0, 1] (back-in
// dips below 0, back-out and elastic-out overshoot 1), and the wrapped change extrapolates.
// Only single timed changes (ActionInterval) take easing; composites run by time.
//
//   node->runAction(EaseBackOut::create(MoveTo::create(1.0f, centre)));
#include "engine/action/Action.h"

namespace engine {

// t*t*((s+1)*t - s) with s = 1.70158: pulls back a little before it goes.
float easeBackIn(float t);
// (t-1)^2*((s+1)*(t-1) + s) + 1: overshoots a little and settles.
float easeBackOut(float t);
// 2^(-10t) * sin((t - period/4) * 2pi / period) + 1: springs past the end and rings down.
float easeElasticOut(float t, float period);

// Runs the wrapped change over its own duration with the progress passed through a curve.
class EaseAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    explicit EaseAction(const RefPtr<ActionInterval>& inner);
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> innerCopy() const { return cloneAction(_inner); }

private:
    RefPtr<ActionInterval> _inner;
};

class EaseBackIn : public EaseAction {
public:
    // Null on a null action (logged); the same for every easing.
    static RefPtr<EaseBackIn> create(const RefPtr<ActionInterval>& action);
    RefPtr<Action> clone() const override { return create(innerCopy()); }

protected:
    using EaseAction::EaseAction;
    float ease(float t) const override { return easeBackIn(t); }
};

class EaseBackOut : public EaseAction {
public:
    static RefPtr<EaseBackOut> create(const RefPtr<ActionInterval>& action);
    RefPtr<Action> clone() const override { return create(innerCopy()); }

protected:
    using EaseAction::EaseAction;
    float ease(float t) const override { return easeBackOut(t); }
};

class EaseElasticOut : public EaseAction {
public:
    static constexpr float DEFAULT_PERIOD = 0.3f;
    // A period that is not positive is logged and replaced by the default.
    static RefPtr<EaseElasticOut> create(const RefPtr<ActionInterval>& action, float period = DEFAULT_PERIOD);
    RefPtr<Action> clone() const override { return create(innerCopy(), _period); }
    float getPeriod() const { return _period; }

protected:
    EaseElasticOut(const RefPtr<ActionInterval>& action, float period) : EaseAction(action), _period(period) {}
    float ease(float t) const override { return easeElasticOut(t, _period); }

private:
    float _period;
};

}  // namespace engine
