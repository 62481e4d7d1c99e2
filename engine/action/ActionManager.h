#pragma once
// Runs every node's actions, once per frame, in the order they were started. An action only
// advances while its node is running. The manager holds the node for as long as the action
// runs, so an action may remove its own node safely.
#include <cstddef>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

class ActionManager {
public:
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void update(float dt);

private:
    struct Entry {
        RefPtr<Node> target;
        RefPtr<Action> action;
        bool dead = false;
    };
    static bool holdsAny(const Node* target);
    void kill(Entry& e);
    void compact();

    std::vector<Entry> _entries;
    bool _updating = false;
    bool _hasDead = false;
};

}  // namespace engine
