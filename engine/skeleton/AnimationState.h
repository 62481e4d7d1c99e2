#pragma once
// Plays animations on numbered tracks. Each track has a current entry and a queue; a queued
// entry starts when the one before it has played for its delay. Higher tracks are applied
// after lower ones and win where they key the same property. Switching is instant (no
// mixing): the properties the old animation keyed go back to the set-up pose.
//
// Delays follow the widely used runtime convention: a delay > 0 counts from the start of the
// previous entry; a delay <= 0 is added to the previous entry's duration (for a looping entry,
// to the end of its current loop; for an entry that has already ended, to the present).
//
//   state.setAnimation(0, "walk", true);
//   state.addAnimation(0, "jump", false, 0);   // after the current loop of walk
//   state.update(dt); state.apply(skeleton); state.dispatchEvents();
#include <functional>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Skeleton;

class AnimationState {
public:
    // Called with the track and the animation's name each time a looping animation completes a
    // loop (once per update, however many loops the update spans) and when a non-looping one
    // reaches its end.
    using CompleteListener = std::function<void(int track, const std::string& animation)>;
    // Called with the track and the key for each event key the animations pass.
    using EventListener = std::function<void(int track, const SkeletonEvent& event)>;
    static constexpr int kMaxTracks = 16;

    explicit AnimationState(const SkeletonData* data) : _data(data) {}

    // Replaces the track's current entry and drops its queue. False for an unknown animation
    // or track.
    bool setAnimation(int track, const std::string& name, bool loop);
    // Queues after the track's last entry (starts at once on an empty track, after `delay`).
    bool addAnimation(int track, const std::string& name, bool loop, float delay);
    // Empties a track, leaving the pose where it is.
    void clearTrack(int track);
    void clearTracks();
    // The animation playing on a track, or null.
    const Animation* getCurrent(int track) const;
    // Seconds the track's current entry has played.
    float getTrackTime(int track) const;

    // Advances the clock, starts queued entries that are due, and gathers completions.
    void update(float dt);
    // Poses the skeleton with every track's current entry.
    void apply(Skeleton& skeleton);
    // Reports the completions and event keys gathered since the last call; the listeners may
    // set and add animations.
    void dispatchEvents();
    void setCompleteListener(CompleteListener l) { _listener = std::move(l); }
    void setEventListener(EventListener l) { _eventListener = std::move(l); }

private:
    struct Entry {
        const Animation* animation = nullptr;
        bool loop = false;
        float delay = 0;
        float time = 0;       // track time
        float lastTime = -1;  // track time at the last update; -1 before the first
        float appliedTime = -1;  // animation time at the last apply; -1 before the first
    };
    struct Track {
        bool active = false;
        Entry current;
        std::vector<Entry> queue;
        // Animations replaced since the last apply: what they keyed returns to the set-up pose.
        std::vector<const Animation*> replaced;
    };
    struct Event {
        int track;
        const Animation* animation;
        const SkeletonEvent* key;  // null for a completion
    };

    Track* track(int index, bool create);
    void start(Track& t, const Entry& e);
    void advance(int index, Track& t, float dt);
    float animationTime(const Entry& e) const;

    const SkeletonData* _data;
    std::vector<Track> _tracks;
    std::vector<Event> _events;
    std::vector<Event> _delivering;
    bool _dispatching = false;
    CompleteListener _listener;
    EventListener _eventListener;
    std::vector<const SkeletonEvent*> _fired;
};

}  // namespace engine
