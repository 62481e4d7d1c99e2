#pragma once
// Timers of the frame loop: per-frame updates and callbacks at an interval, keyed per node.
// A timer only runs while its node is running (in the running scene), so timers pause and
// resume with their node. Callbacks may schedule and unschedule freely, themselves included.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffeu;

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    // See Node::schedule. A null target runs regardless of any node.
    void schedule(std::function<void(float)> fn, Node* target, const std::string& key, float interval,
                  unsigned repeat, float delay);
    void unschedule(const std::string& key, Node* target);
    void unscheduleAllForTarget(Node* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const Node* target) const;

    void update(float dt);

private:
    struct Timer {
        Node* target = nullptr;
        std::string key;
        std::function<void(float)> fn;
        bool isUpdate = false;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned repeat = REPEAT_FOREVER;  // further calls after the first
        unsigned timesExecuted = 0;
        bool useDelay = false;
        bool dead = false;
    };
    Timer* find(const std::string& key, const Node* target, bool isUpdate) const;
    // Runs one timer's share of dt; returns false when the timer has finished.
    bool tick(Timer& t, float dt);
    void add(std::unique_ptr<Timer> t);
    // Marks the timer dead (it is swept out by compact).
    void bury(Timer& t);
    void compact();

    std::vector<std::unique_ptr<Timer>> _timers;
    std::vector<std::unique_ptr<Timer>> _added;  // scheduled during update, joined afterwards
    bool _updating = false;
    size_t _dead = 0;  // dead timers not yet swept
};

}  // namespace engine
