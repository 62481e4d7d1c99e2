/*
 * Plays animations on numbered tracks, each with a current entry and a queue of entries to follow.
 * update() moves the track times on and switches to queued entries, apply() poses the skeleton at
 * those times, and dispatchEvents() tells the listeners; called in that order, a frame's events go
 * out in the same frame. Completions from update() and keyed events from apply() gather in
 * _events, so no listener runs in the middle of either.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

AnimationState::Track* AnimationState::track(int index, bool create) {
    if (index < 0 || index >= kMaxTracks) return nullptr;
    if (index >= static_cast<int>(_tracks.size())) {
        if (!create) return nullptr;
        _tracks.resize(index + 1);
    }
    return &_tracks[index];
}

// Noting the replaced animation lets the next apply() put back what it keyed, which the new one
// may not key at all.
void AnimationState::start(Track& t, const Entry& e) {
    if (t.active) t.replaced.push_back(t.current.animation);
    t.current = e;
    t.active = true;
}

bool AnimationState::setAnimation(int index, const std::string& name, bool loop) {
    const Animation* anim = _data->findAnimation(name);
    Track* t = track(index, true);
    if (!anim || !t) {
        logFault("skeleton %s: no animation \"%s\" for track %d", _data->name.c_str(), name.c_str(), index);
        return false;
    }
    t->queue.clear();
    Entry e;
    e.animation = anim;
    e.loop = loop;
    start(*t, e);
    return true;
}

bool AnimationState::addAnimation(int index, const std::string& name, bool loop, float delay) {
    const Animation* anim = _data->findAnimation(name);
    Track* t = track(index, true);
    if (!anim || !t) {
        logFault("skeleton %s: no animation \"%s\" for track %d", _data->name.c_str(), name.c_str(), index);
        return false;
    }
    Entry e;
    e.animation = anim;
    e.loop = loop;
    if (std::isnan(delay)) delay = 0;
    // On an idle track the delay is a countdown in the current entry; in the queue it is the time
    // of the entry before at which to switch.
    if (!t->active) {
        e.delay = std::max(delay, 0.0f);
        start(*t, e);
        return true;
    }
    if (delay <= 0) {
        const bool afterCurrent = t->queue.empty();
        const Entry& prev = afterCurrent ? t->current : t->queue.back();
        float d = prev.animation->getDuration();
        float end = d;
        if (afterCurrent) {
            // A looping entry ends its current loop; one that has already ended starts the next
            // at once, without the time it has been holding its last pose.
            float played = std::max(prev.time, 0.0f);
            // A 2 s loop at 5 s ends its current round at 2 * (2 + 1) = 6, so a delay of -0.5
            // switches at 5.5.
            end = prev.loop ? (d > 0 ? d * (std::floor(played / d) + 1) : 0) : std::max(d, played);
        }
        delay = std::max(end + delay, 0.0f);
    }
    e.delay = delay;
    t->queue.push_back(e);
    return true;
}

void AnimationState::clearTrack(int index) {
    if (Track* t = track(index, false)) {
        t->active = false;
        t->queue.clear();
    }
}

void AnimationState::clearTracks() {
    for (size_t i = 0; i < _tracks.size(); ++i) clearTrack(static_cast<int>(i));
}

const Animation* AnimationState::getCurrent(int index) const {
    if (index < 0 || index >= static_cast<int>(_tracks.size()) || !_tracks[index].active) return nullptr;
    return _tracks[index].current.animation;
}

float AnimationState::getTrackTime(int index) const {
    return getCurrent(index) ? _tracks[index].current.time : 0.0f;
}

float AnimationState::animationTime(const Entry& e) const {
    float d = e.animation->getDuration();
    // A 2 s loop at 5 s is posed at 1 s; without looping the time stops at the end, which holds
    // the last pose.
    if (e.loop && d > 0) return std::fmod(e.time, d);
    return std::min(e.time, d);
}

void AnimationState::advance(int index, Track& t, float dt) {
    // One entry's share of the step: report a completed loop or end.
    auto run = [&](Entry& e, float before) {
        float d = e.animation->getDuration();
        bool completed;
        // A step over several loop ends reports one completion; a loop of no length reports one on
        // each step.
        if (!e.loop) completed = before < d && e.time >= d;
        else if (d > 0) completed = std::floor(e.time / d) > std::floor(std::max(before, 0.0f) / d);
        else completed = true;
        e.lastTime = e.time;
        if (completed) _events.push_back({index, e.animation, nullptr});
    };

    Entry& e = t.current;
    float step = dt;
    if (e.delay > 0) {
        e.delay -= step;
        // The part of the step past the delay still counts: 0.3 left and a step of 0.5 play 0.2.
        step = e.delay > 0 ? 0 : -e.delay;
        if (e.delay <= 0) e.delay = 0;
    }
    float before = e.lastTime < 0 ? -1.0f : e.time;
    e.time += step;
    run(e, before);

    // One long step can pass several entries; each starts with the time left over, so 2.5 against
    // a delay of 2 starts the next at 0.5.
    while (!t.queue.empty() && t.current.time >= t.queue.front().delay) {
        Entry next = t.queue.front();
        t.queue.erase(t.queue.begin());
        next.time = t.current.time - next.delay;
        next.delay = 0;
        start(t, next);
        run(t.current, -1.0f);
    }
}

void AnimationState::update(float dt) {
    // NaN fails the comparison too, so it becomes 0 like a negative step.
    if (!(dt > 0)) dt = 0;
    for (size_t i = 0; i < _tracks.size(); ++i)
        if (_tracks[i].active) advance(static_cast<int>(i), _tracks[i], dt);
}

void AnimationState::apply(Skeleton& skeleton) {
    // Resets first, so that no track's fresh pose is undone by another track's reset.
    for (Track& t : _tracks) {
        for (const Animation* a : t.replaced) a->resetKeyed(skeleton);
        t.replaced.clear();
    }
    for (size_t i = 0; i < _tracks.size(); ++i) {
        Track& t = _tracks[i];
        if (!t.active) continue;
        Entry& e = t.current;
        float at = animationTime(e);
        // A negative appliedTime marks an entry not yet applied; after that, a time below the last
        // one tells the animation that its loop wrapped.
        bool fresh = e.appliedTime < 0;
        float last = fresh ? at : e.appliedTime;
        _fired.clear();
        e.animation->apply(skeleton, last, at, fresh, &_fired);
        for (const SkeletonEvent* key : _fired) _events.push_back({static_cast<int>(i), e.animation, key});
        e.appliedTime = at;
    }
}

void AnimationState::dispatchEvents() {
    // Swapping buffers keeps both allocations, so a steady frame allocates nothing; the flag
    // keeps a listener that updates the state from dispatching the same buffer again.
    if (_dispatching) return;
    _dispatching = true;
    // Events a listener causes go into the emptied _events and wait for the next dispatch.
    _delivering.swap(_events);
    for (const Event& ev : _delivering) {
        if (ev.key) {
            if (_eventListener) _eventListener(ev.track, *ev.key);
        } else if (_listener) {
            _listener(ev.track, ev.animation->getName());
        }
    }
    _delivering.clear();
    _dispatching = false;
}

}  // namespace engine
