#pragma once
// Actions made of actions: one after another (Sequence), side by side (Spawn), again and again
// (Repeat, RepeatForever). They run their parts by time: a part that ends part-way through a
// frame hands the rest of that frame to the next part or the next loop, and several instant
// parts that fall in one frame each run exactly once, in order. A part starts when it is
// reached, so By-actions are relative to the node's state at that moment.
//
// When a part stops the node's actions (RemoveSelf, a callback that removes the node with
// cleanup), the composite stops there and runs nothing after it.
//
//   auto blink = RepeatForever::create(Sequence::create({FadeTo::create(0.5f, 0), FadeTo::create(0.5f, 255)}));
//   node->runAction(blink);
#include <initializer_list>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

class Sequence : public FiniteTimeAction {
public:
    // Null parts are a caller's mistake: logged and left out.
    static RefPtr<Sequence> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>(actions));
    }
    static RefPtr<Sequence> create(const std::vector<RefPtr<FiniteTimeAction>>& actions);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return _current >= _actions.size(); }

private:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);

    std::vector<RefPtr<FiniteTimeAction>> _actions;
    size_t _current = 0;
    bool _currentStarted = false;
};

// Runs its parts together; it ends when the longest has ended.
class Spawn : public FiniteTimeAction {
public:
    static RefPtr<Spawn> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>(actions));
    }
    static RefPtr<Spawn> create(const std::vector<RefPtr<FiniteTimeAction>>& actions);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return _remaining == 0; }

private:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);

    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<char> _finished;  // per part
    size_t _remaining = 0;
};

// Restarts its body whenever it ends. A body that takes no time (only instant parts, or no
// longer than kActionTimeEpsilon) runs one loop per frame, so it can never spin within a frame.
class LoopRunner {
public:
    explicit LoopRunner(RefPtr<FiniteTimeAction> body) : _body(std::move(body)) {}
    const RefPtr<FiniteTimeAction>& body() const { return _body; }
    void reset() { _started = false; }
    void stop();
    // Steps `owner`'s body through dt, finishing at most `maxLoops` loops; returns how many it
    // finished. `left` gets the time the last finished loop did not use.
    unsigned run(const Action& owner, float dt, unsigned maxLoops, float& left);

private:
    RefPtr<FiniteTimeAction> _body;
    bool _started = false;
};

class Repeat : public FiniteTimeAction {
public:
    // Null on a null body (logged). Zero times ends at once.
    static RefPtr<Repeat> create(const RefPtr<FiniteTimeAction>& action, unsigned times);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return _count >= _times; }

private:
    Repeat(const RefPtr<FiniteTimeAction>& action, unsigned times);

    LoopRunner _loop;
    unsigned _times;
    unsigned _count = 0;
};

// Never ends; stop it by tag, by pointer, or with the node's actions.
class RepeatForever : public Action {
public:
    // Null on a null body (logged).
    static RefPtr<RepeatForever> create(const RefPtr<FiniteTimeAction>& action);
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    explicit RepeatForever(const RefPtr<FiniteTimeAction>& action) : _loop(action) {}

    LoopRunner _loop;
};

}  // namespace engine
