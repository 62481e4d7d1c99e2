/*
 * Keeps a list of action and node pairs and steps the live ones each frame. Removal has two
 * phases: an entry is first marked dead and its action stopped, and later the dead entries are
 * swept out together. Outside update() the sweep follows the removal at once; during it the sweep
 * waits for the end of the loop, so positions in the list hold while actions add or remove others.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) {
        log("runAction: %s", action ? "no target node" : "null action");
        return;
    }
    if (action->_managed) {
        log("runAction: the action is already running");
        return;
    }
    // The entry holds a reference to both, so a node stays alive at least until its entry is swept
    // out.
    _entries.push_back({RefPtr<Node>(target), RefPtr<Action>(action), false});
    action->_managed = true;
    ++target->_actionsHeld;
    action->startWithTarget(target);
}

// The count covers live entries only, so a node without them skips the scan of the list.
bool ActionManager::holdsAny(const Node* target) { return target && target->_actionsHeld > 0; }

// The dead test makes a repeated kill harmless; without it _actionsHeld would drop twice for one
// entry.
void ActionManager::kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    _hasDead = true;
    e.action->_managed = false;
    --e.target->_actionsHeld;
    e.action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->_managed) return;
    for (Entry& e : _entries)
        if (e.action.get() == action) kill(e);
    if (!_updating) compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (!holdsAny(target)) return;
    for (Entry& e : _entries)
        if (e.target.get() == target) kill(e);
    if (!_updating) compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (!holdsAny(target)) return;
    // Dead entries must be skipped here because the loop stops at its first match: a dead one with
    // the same tag would end it and leave the live one running.
    for (Entry& e : _entries)
        if (!e.dead && e.target.get() == target && e.action->getTag() == tag) {
            kill(e);
            break;
        }
    if (!_updating) compact();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    if (!holdsAny(target)) return;
    for (Entry& e : _entries)
        if (e.target.get() == target && e.action->getTag() == tag) kill(e);
    if (!_updating) compact();
}

void ActionManager::removeAllActions() {
    for (Entry& e : _entries) kill(e);
    if (!_updating) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (!holdsAny(target)) return nullptr;
    for (const Entry& e : _entries)
        if (!e.dead && e.target.get() == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    if (!holdsAny(target)) return 0;
    size_t n = 0;
    for (const Entry& e : _entries)
        if (!e.dead && e.target.get() == target) ++n;
    return n;
}

void ActionManager::update(float dt) {
    _updating = true;
    // Actions started during this loop begin stepping on the next frame.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        // Actions of a node that is not running stay in the list and get no dt, so they go on from
        // where they were.
        if (_entries[i].dead || !_entries[i].target->isRunning()) continue;
        // Hold both while stepping: the step may remove the node or stop the action, and may
        // start new actions (which can move the vector).
        RefPtr<Action> action = _entries[i].action;
        action->step(dt);
        // Index the list again, as the step may have moved it, and test dead because the step may
        // have removed its own action.
        if (!_entries[i].dead && action->isDone()) kill(_entries[i]);
    }
    _updating = false;
    compact();
}

void ActionManager::compact() {
    if (!_hasDead) return;
    // Cleared before anything is released, so a nested call returns at once unless it has marked
    // new entries.
    _hasDead = false;
    // Move the dead out first: releasing them may destroy nodes whose cleanup calls back here.
    std::vector<Entry> dead;
    // Stable, so live actions keep the order in which they are stepped: A, dead B, C becomes A, C,
    // B, and B is cut off.
    auto it = std::stable_partition(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.dead; });
    dead.assign(std::make_move_iterator(it), std::make_move_iterator(_entries.end()));
    _entries.erase(it, _entries.end());
    dead.clear();
}

}  // namespace engine
