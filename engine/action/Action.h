#pragma once
// The base of every timed change of a node. The action manager starts an action on a target,
// steps it every frame with the frame's dt until it is done, then stops it.
//
// Two kinds of finite action share the stepping rules here: ActionInterval maps its elapsed
// time to a progress t in [0, 1] and sets the node's state with update(t) (easing reshapes that
// t), and ActionInstant does its one thing on its first step. Composites (Sequence, Spawn,
// Repeat) run their parts by time, so the time one part leaves over goes on to the next; a
// finite action reports that time as its leftover.
#include "engine/base/Ref.h"

namespace engine {

class Node;

// Time comparisons tolerate float frame steps: twelve steps of 1/60 s reach 0.2 s.
constexpr double kActionTimeEpsilon = 1e-5;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh copy of the action as it was created: the same parameters (parts copied too),
    // not started, no tag. Copies are independent of the original and of each other.
    virtual RefPtr<Action> clone() const = 0;
    virtual void startWithTarget(Node* target) { _target = target; }
    // Leaves the state where it is and forgets the target.
    virtual void stop() { _target = nullptr; }
    virtual void step(float dt) = 0;
    virtual void update(float /*t*/) {}
    virtual bool isDone() const = 0;

    Node* getTarget() const { return _target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Node* _target = nullptr;
    int _tag = INVALID_TAG;

private:
    friend class ActionManager;
    bool _managed = false;  // running in the action manager
};

// An action with a known length in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    // After the step that finished the action: the part of that step's dt it did not use.
    float getLeftover() const { return _leftover; }

protected:
    float _duration = 0;
    float _leftover = 0;
};

// A change spread over its duration. It ends on the first step whose elapsed time reaches the
// duration (within kActionTimeEpsilon), and that step calls update(1), so the end value is
// exact and not the sum of per-frame increments. A zero duration ends on the first step.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }

protected:
    // Negative or not-a-number durations are a caller's mistake: logged under `what`, taken as 0.
    void setCheckedDuration(float duration, const char* what);

private:
    double _elapsed = 0;
    bool _done = false;
};

// Does its one thing on its first step and passes the whole dt on as leftover.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _done; }

protected:
    virtual void fire(Node& target) = 0;

private:
    bool _done = false;
};

// clone() with the static type kept:  RefPtr<MoveBy> copy = cloneAction(move);
template <class T>
RefPtr<T> cloneAction(const RefPtr<T>& action) {
    return action ? dynamicRefCast<T>(action->clone()) : nullptr;
}

}  // namespace engine
