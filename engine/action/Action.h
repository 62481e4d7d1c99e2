#pragma once
// The base of every timed change of a node. An action is started on a target by the action
// manager, stepped every frame with the frame's dt until it is done, then stopped. Finite
// actions have a duration; update(t) sets the state at progress t in [0, 1], which lets easing
// and composites drive their inner actions by progress.
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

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
};

// An action with a known length in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }

protected:
    float _duration = 0;
};

}  // namespace engine
