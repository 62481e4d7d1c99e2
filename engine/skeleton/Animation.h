#pragma once
// Keyed changes of bones and slots over time. Each timeline keys one property of one bone or
// slot; between two keys the value follows the earlier key's curve. Bone values are relative
// to the set-up pose (rotation and translation add to it, scale multiplies it).
#include <string>
#include <vector>

namespace engine {

class Skeleton;
struct EventData;
struct VertexAttachment;

// A key of an event timeline: the event's set-up values, overridden where the key gives its own.
struct SkeletonEvent {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    float volume = 1, balance = 0;
};

// How a value moves from one key to the next: straight, held until the next key, or along a
// cubic bezier through (0, 0), (cx1, cy1), (cx2, cy2), (1, 1) in (time, value) fractions.
struct Curve {
    enum class Type { linear, stepped, bezier };
    Type type = Type::linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // The value fraction at time fraction p (0..1).
    float apply(float p) const;
};

enum class TimelineType {
    rotate, translate, scale, shear, color, twoColor, attachment, drawOrder, deform, event,
    ikConstraint, transformConstraint, pathPosition, pathSpacing, pathMix
};

struct Timeline {
    TimelineType type = TimelineType::rotate;
    // Bone, slot or constraint index; unused for draw order and events.
    int target = 0;
    std::vector<float> times;    // ascending
    std::vector<Curve> curves;   // per key, towards the next key
    // Per key: rotate 1 value (degrees), translate/scale/shear 2 (x, y), colour 4 (r, g, b, a),
    // two-colour 7 (light r, g, b, a, dark r, g, b), IK 5 (mix, softness, bend direction,
    // compress, stretch; the last three held until the next key), transform 4 (rotate,
    // translate, scale, shear mixes), path position and spacing 1, path mix 2 (rotate,
    // translate).
    std::vector<float> values;
    // Attachment keys: the name per key, "" for none.
    std::vector<std::string> names;
    // Draw-order keys: slot index per drawing position; empty for the set-up order.
    std::vector<std::vector<int>> drawOrders;
    // Deform keys: the attachment they move, and per key the offsets from its set-up vertices.
    const VertexAttachment* attachment = nullptr;
    std::vector<std::vector<float>> deforms;
    // Event keys.
    std::vector<SkeletonEvent> events;

    int valuesPerKey() const;
    // Index of the last key at or before `time`; -1 before the first key.
    int keyAt(float time) const;
};

class Animation {
public:
    Animation(std::string name, std::vector<Timeline> timelines);
    const std::string& getName() const { return _name; }
    // The time of the last key of any timeline.
    float getDuration() const { return _duration; }
    const std::vector<Timeline>& getTimelines() const { return _timelines; }

    // Poses the skeleton at `time`. Attachment and draw-order keys are set only when `fresh`
    // (the animation has just started) or when a key lies in (lastTime, time] (or the time
    // wrapped around a loop), so an attachment changed by hand stays until a key changes it.
    // Events keyed in (lastTime, time] (wrapping past the end when time < lastTime; from the
    // start when fresh) are appended to `fired` when it is given.
    void apply(Skeleton& skeleton, float lastTime, float time, bool fresh,
               std::vector<const SkeletonEvent*>* fired = nullptr) const;
    // Puts every property this animation keys back to the set-up pose.
    void resetKeyed(Skeleton& skeleton) const;

private:
    std::string _name;
    std::vector<Timeline> _timelines;
    float _duration = 0;
};

}  // namespace engine
