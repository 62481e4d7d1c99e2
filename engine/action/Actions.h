#pragma once
// The single changes a node can run: timed changes of position, scale, rotation, opacity and
// tint, jumps and waits, and the instant ones (show, hide, remove self, callbacks). "To" actions
// end at the given value; "By" actions are relative to the node's state when they start, so the
// same action run again (or repeated) goes on from where the node is. Fades and tints start
// from the node's current value. Composites are in Composites.h, easing in Ease.h.
//
//   node->runAction(Sequence::create({MoveBy::create(0.5f, {100, 0}), FadeOut::create(0.2f)}));
#include <cstdint>
#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// A change of an (x, y) pair of the node (position or scale) from its value at the start to an
// end worked out from that value; "To" and "By" forms differ only in endFrom.
class PairChange : public ActionInterval {
public:
    void startWithTarget(Node* target) override;

protected:
    PairChange(float duration, const Vec2& param, const char* what);
    virtual Vec2 read(const Node& target) const = 0;
    virtual Vec2 endFrom(const Vec2& start) const = 0;

    Vec2 _param, _from, _to;
};

// --- position -------------------------------------------------------------------------------

class MoveTo : public PairChange {
public:
    static RefPtr<MoveTo> create(float duration, const Vec2& position);
    RefPtr<Action> clone() const override;
    void update(float t) override;

protected:
    MoveTo(float duration, const Vec2& param, const char* what) : PairChange(duration, param, what) {}
    Vec2 read(const Node& target) const override;
    Vec2 endFrom(const Vec2& /*start*/) const override { return _param; }
};

class MoveBy : public MoveTo {
public:
    static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    RefPtr<Action> clone() const override;

protected:
    MoveBy(float duration, const Vec2& delta) : MoveTo(duration, delta, "MoveBy") {}
    Vec2 endFrom(const Vec2& start) const override { return start + _param; }
};

// Hops `jumps` times along the way, each hop `height` high, and lands exactly at the end.
class JumpBy : public PairChange {
public:
    static RefPtr<JumpBy> create(float duration, const Vec2& delta, float height, int jumps);
    RefPtr<Action> clone() const override;
    void update(float t) override;

protected:
    JumpBy(float duration, const Vec2& param, float height, int jumps, const char* what);
    Vec2 read(const Node& target) const override;
    Vec2 endFrom(const Vec2& start) const override { return start + _param; }

    float _height;
    int _jumps;
};

class JumpTo : public JumpBy {
public:
    static RefPtr<JumpTo> create(float duration, const Vec2& position, float height, int jumps);
    RefPtr<Action> clone() const override;

protected:
    JumpTo(float duration, const Vec2& position, float height, int jumps)
        : JumpBy(duration, position, height, jumps, "JumpTo") {}
    Vec2 endFrom(const Vec2& /*start*/) const override { return _param; }
};

// --- scale ----------------------------------------------------------------------------------

// Scales are (x, y) pairs; the one-number forms set both axes.
class ScaleTo : public PairChange {
public:
    static RefPtr<ScaleTo> create(float duration, float scale) { return create(duration, scale, scale); }
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    RefPtr<Action> clone() const override;
    void update(float t) override;

protected:
    ScaleTo(float duration, const Vec2& param, const char* what) : PairChange(duration, param, what) {}
    Vec2 read(const Node& target) const override;
    Vec2 endFrom(const Vec2& /*start*/) const override { return _param; }
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float duration, float factor) { return create(duration, factor, factor); }
    static RefPtr<ScaleBy> create(float duration, float factorX, float factorY);
    RefPtr<Action> clone() const override;

protected:
    ScaleBy(float duration, const Vec2& factors) : ScaleTo(duration, factors, "ScaleBy") {}
    Vec2 endFrom(const Vec2& start) const override { return {start.x * _param.x, start.y * _param.y}; }
};

// --- rotation (degrees, clockwise) ----------------------------------------------------------

// Turns the short way round (at most 180 degrees) and ends at exactly the given angle.
class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo(float duration, float param, const char* what);
    // The turn from `start` to the end, in degrees, and the angle it lands on.
    virtual float sweepFrom(float start) const;
    virtual float endFrom(float /*start*/) const { return _param; }

    float _param, _from = 0, _to = 0, _sweep = 0;
};

class RotateBy : public RotateTo {
public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    RefPtr<Action> clone() const override;

protected:
    RotateBy(float duration, float degrees) : RotateTo(duration, degrees, "RotateBy") {}
    float sweepFrom(float /*start*/) const override { return _param; }
    float endFrom(float start) const override { return start + _param; }
};

// --- opacity and tint -----------------------------------------------------------------------

class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity, const char* what);

    uint8_t _to, _from = 255;
};

// To full opacity.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration);
    RefPtr<Action> clone() const override;

protected:
    explicit FadeIn(float duration) : FadeTo(duration, 255, "FadeIn") {}
};

// To transparent.
class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration);
    RefPtr<Action> clone() const override;

protected:
    explicit FadeOut(float duration) : FadeTo(duration, 0, "FadeOut") {}
};

class TintTo : public ActionInterval {
public:
    static RefPtr<TintTo> create(float duration, const Color3B& color);
    static RefPtr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b) {
        return create(duration, {r, g, b});
    }
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(float duration, const Color3B& color);

    Color3B _to, _from;
};

// --- waiting --------------------------------------------------------------------------------

class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);
    RefPtr<Action> clone() const override;

private:
    explicit DelayTime(float duration) { setCheckedDuration(duration, "DelayTime"); }
};

// --- instant --------------------------------------------------------------------------------

class Show : public ActionInstant {
public:
    static RefPtr<Show> create() { return RefPtr<Show>(new Show()); }
    RefPtr<Action> clone() const override { return create(); }

protected:
    void fire(Node& target) override;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create() { return RefPtr<Hide>(new Hide()); }
    RefPtr<Action> clone() const override { return create(); }

protected:
    void fire(Node& target) override;
};

// Removes the node from its parent. With cleanup (the default) the node's actions stop, this
// one and the sequence it is in included, so later steps of that sequence do not run.
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create(bool cleanup = true) { return RefPtr<RemoveSelf>(new RemoveSelf(cleanup)); }
    RefPtr<Action> clone() const override { return create(_cleanup); }

protected:
    explicit RemoveSelf(bool cleanup) : _cleanup(cleanup) {}
    void fire(Node& target) override;

private:
    bool _cleanup;
};

// Calls a function that needs no node. An empty function does nothing.
class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> fn) { return RefPtr<CallFunc>(new CallFunc(std::move(fn))); }
    RefPtr<Action> clone() const override { return create(_fn); }

protected:
    explicit CallFunc(std::function<void()> fn) : _fn(std::move(fn)) {}
    void fire(Node& target) override;

private:
    std::function<void()> _fn;
};

// Calls a function with the node that runs the action.
class CallFuncN : public ActionInstant {
public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> fn) {
        return RefPtr<CallFuncN>(new CallFuncN(std::move(fn)));
    }
    RefPtr<Action> clone() const override { return create(_fn); }

protected:
    explicit CallFuncN(std::function<void(Node*)> fn) : _fn(std::move(fn)) {}
    void fire(Node& target) override;

private:
    std::function<void(Node*)> _fn;
};

}  // namespace engine
