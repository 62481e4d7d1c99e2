#pragma once
// Keyed changes of bones and slots over time. Each timeline keys one property of one bone or
// slot; between two keys the value follows the earlier key's curve. Bone values are relative
// to the set-up pose (rotation and translation add to it, scale multiplies it).
#include <string>
#include <vector>

namespace engine {

class Skeleton;

// How a value moves from one key to the next: straight, held until the next key, or along a
// cubic bezier through (0, 0), (cx1, cy1), (cx2, cy2), (1, 1) in (time, value) fractions.
struct Curve {
    enum class Type { linear, stepped, bezier };
    Type type = Type::linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // The value fraction at time fraction p (0..1).
    float apply(float p) const;
};

enum class TimelineType { rotate, translate, scale, shear, color, attachment, drawOrder };

struct Timeline {
    TimelineType type = TimelineType::rotate;
    int target = 0;              // bone index, slot index, or unused (draw order)
    std::vector<float> times;    // ascending
    std::vector<Curve> curves;   // per key, towards the next key
    // Per key: rotate 1 value (degrees), translate/scale/shear 2 (x, y), colour 4 (r, g, b, a).
    std::vector<float> values;
    // Attachment keys: the name per key, "" for none.
    std::vector<std::string> names;
    // Draw-order keys: slot index per drawing position; empty for the set-up order.
    std::vector<std::vector<int>> drawOrders;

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
    void apply(Skeleton& skeleton, float lastTime, float time, bool fresh) const;
    // Puts every property this animation keys back to the set-up pose.
    void resetKeyed(Skeleton& skeleton) const;

private:
    std::string _name;
    std::vector<Timeline> _timelines;
    float _duration = 0;
};

}  // namespace engine
