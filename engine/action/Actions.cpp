/*
 * Turns a progress value t into changes of a node's properties. Starting a timed action captures
 * the node's current value and settles the end; updates then compute the new value from those
 * captured numbers, not from the previous frame, so rounding does not build up and startWithTarget
 * must run before update. Clones are built from the constructor parameters alone, so a copy
 * carries no captured state. The instant actions skip all this and act in fire.
 */
#include "engine/action/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// The end value itself at t = 1, so a finished action never drifts; eased progress outside
// [0, 1] extrapolates.
template <class T>
T lerpExact(const T& from, const T& to, float t) {
    // The plain formula can miss the end: from 1e8 to 1, the difference rounds to -1e8 in float
    // and the sum gives 0, not 1.
    return t == 1 ? to : from + (to - from) * t;
}

// Rounds to the nearest step and clamps, since eased t can leave [0, 1]: 0 to 255 at t = 1.2 gives
// 306, and converting that to uint8_t unclamped would be undefined.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    if (t == 1) return to;
    float v = std::round(from + (static_cast<float>(to) - from) * t);
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

}  // namespace

PairChange::PairChange(float duration, const Vec2& param, const char* what) : _param(param) {
    setCheckedDuration(duration, what);
}

// The virtual calls let one start serve every pair action. A MoveBy of (100, 0) started at (30, 5)
// ends at (130, 5), and started again there it ends at (230, 5).
void PairChange::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = read(*target);
    _to = endFrom(_from);
}

// --- position -------------------------------------------------------------------------------

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    return RefPtr<MoveTo>(new MoveTo(duration, position, "MoveTo"));
}

RefPtr<Action> MoveTo::clone() const { return create(_duration, _param); }

Vec2 MoveTo::read(const Node& target) const { return target.getPosition(); }

void MoveTo::update(float t) {
    if (_target) _target->setPosition(lerpExact(_from, _to, t));
}

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) { return RefPtr<MoveBy>(new MoveBy(duration, delta)); }

// Each subclass needs its own clone: the inherited one would build a MoveTo and take the delta as
// an absolute position.
RefPtr<Action> MoveBy::clone() const { return create(_duration, _param); }

JumpBy::JumpBy(float duration, const Vec2& param, float height, int jumps, const char* what)
    : PairChange(duration, param, what), _height(height), _jumps(jumps) {
    if (jumps < 0) {
        log("%s: %d jumps; taken as 0", what, jumps);
        _jumps = 0;
    }
}

RefPtr<JumpBy> JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return RefPtr<JumpBy>(new JumpBy(duration, delta, height, jumps, "JumpBy"));
}

RefPtr<Action> JumpBy::clone() const { return create(_duration, _param, _height, _jumps); }

Vec2 JumpBy::read(const Node& target) const { return target.getPosition(); }

void JumpBy::update(float t) {
    if (!_target) return;
    if (t == 1) {
        _target->setPosition(_to);
        return;
    }
    // Each hop is a parabola over its share of the time, 0 at both ends, `height` in the middle.
    float hop = std::fmod(t * _jumps, 1.0f);
    // fmod keeps the sign of t, so an eased t below 0 needs the wrap: 2 jumps at t = -0.1 give
    // -0.2, then 0.8. Unwrapped, a positive height would give a negative lift.
    if (hop < 0) hop += 1;
    // With height 50 and 2 jumps, t = 0.125 gives hop 0.25 and lift 37.5; t = 0.25 gives hop 0.5
    // and the full 50.
    float lift = _height * 4 * hop * (1 - hop);
    _target->setPosition(lerpExact(_from, _to, t) + Vec2(0, lift));
}

RefPtr<JumpTo> JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return RefPtr<JumpTo>(new JumpTo(duration, position, height, jumps));
}

RefPtr<Action> JumpTo::clone() const { return create(_duration, _param, _height, _jumps); }

// --- scale ----------------------------------------------------------------------------------

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, {scaleX, scaleY}, "ScaleTo"));
}

RefPtr<Action> ScaleTo::clone() const { return create(_duration, _param.x, _param.y); }

Vec2 ScaleTo::read(const Node& target) const { return {target.getScaleX(), target.getScaleY()}; }

void ScaleTo::update(float t) {
    if (!_target) return;
    Vec2 s = lerpExact(_from, _to, t);
    _target->setScale(s.x, s.y);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY) {
    return RefPtr<ScaleBy>(new ScaleBy(duration, {factorX, factorY}));
}

RefPtr<Action> ScaleBy::clone() const { return create(_duration, _param.x, _param.y); }

// --- rotation -------------------------------------------------------------------------------

RotateTo::RotateTo(float duration, float param, const char* what) : _param(param) {
    setCheckedDuration(duration, what);
}

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    return RefPtr<RotateTo>(new RotateTo(duration, degrees, "RotateTo"));
}

RefPtr<Action> RotateTo::clone() const { return create(_duration, _param); }

// fmod leaves a value between -360 and 360, which one correction brings into [-180, 180]. From 350
// to 10 it is -340, then 20; from 10 to 350 it is 340, then -20. A half turn keeps its sign.
float RotateTo::sweepFrom(float start) const {
    float d = std::fmod(_param - start, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getRotation();
    _sweep = sweepFrom(_from);
    _to = endFrom(_from);
}

void RotateTo::update(float t) {
    if (!_target) return;
    // A rotate-to lands on the angle it was given, not on an equivalent one a turn away.
    _target->setRotation(t == 1 ? _to : _from + _sweep * t);
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    return RefPtr<RotateBy>(new RotateBy(duration, degrees));
}

RefPtr<Action> RotateBy::clone() const { return create(_duration, _param); }

// --- opacity and tint -----------------------------------------------------------------------

FadeTo::FadeTo(float duration, uint8_t opacity, const char* what) : _to(opacity) { setCheckedDuration(duration, what); }

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return RefPtr<FadeTo>(new FadeTo(duration, opacity, "FadeTo"));
}

RefPtr<Action> FadeTo::clone() const { return create(_duration, _to); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(lerpByte(_from, _to, t));
}

// The fade starts from the node's present opacity, not from 0, so a node already at 255 shows no
// change.
RefPtr<FadeIn> FadeIn::create(float duration) { return RefPtr<FadeIn>(new FadeIn(duration)); }
RefPtr<Action> FadeIn::clone() const { return create(_duration); }

RefPtr<FadeOut> FadeOut::create(float duration) { return RefPtr<FadeOut>(new FadeOut(duration)); }
RefPtr<Action> FadeOut::clone() const { return create(_duration); }

TintTo::TintTo(float duration, const Color3B& color) : _to(color) { setCheckedDuration(duration, "TintTo"); }

RefPtr<TintTo> TintTo::create(float duration, const Color3B& color) {
    return RefPtr<TintTo>(new TintTo(duration, color));
}

RefPtr<Action> TintTo::clone() const { return create(_duration, _to); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor({lerpByte(_from.r, _to.r, t), lerpByte(_from.g, _to.g, t), lerpByte(_from.b, _to.b, t)});
}

// --- waiting --------------------------------------------------------------------------------

RefPtr<DelayTime> DelayTime::create(float duration) { return RefPtr<DelayTime>(new DelayTime(duration)); }

RefPtr<Action> DelayTime::clone() const { return create(_duration); }

// --- instant --------------------------------------------------------------------------------

void Show::fire(Node& target) { target.setVisible(true); }

void Hide::fire(Node& target) { target.setVisible(false); }

// With cleanup this can stop the composite that is running it, in the middle of its step; Sequence
// and Spawn test _target after each part for that reason.
void RemoveSelf::fire(Node& target) { target.removeFromParentAndCleanup(_cleanup); }

void CallFunc::fire(Node& /*target*/) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (_fn) _fn();
}

void CallFuncN::fire(Node& target) {
    if (_fn) _fn(&target);
}

}  // namespace engine
