#pragma once
// The constraints' arithmetic, split from Skeleton so the pose code reads as bones and slots.
// Each function poses the world transforms of its constraint's bones from the rest of the pose
// and returns those bones, so the skeleton can bring the bones below them up to date; it
// returns null when the constraint changes nothing (no mix, no path to follow).
#include <vector>

#include "engine/skeleton/Skeleton.h"

namespace engine {

class ConstraintSolver {
public:
    static const std::vector<int>* apply(Skeleton& skeleton, const IkConstraint& c);
    static const std::vector<int>* apply(Skeleton& skeleton, const TransformConstraint& c);
    static const std::vector<int>* apply(Skeleton& skeleton, const PathConstraint& c);

private:
    struct Local {
        float x, y, rotation, scaleX, scaleY, shearX, shearY;
    };
    // The local values that give a bone its present world transform (which a constraint may
    // have set), read back through its parent.
    static Local appliedLocal(const Skeleton& skeleton, const Bone& bone);
    static void ikOne(Skeleton& skeleton, Bone& bone, float tx, float ty, const IkConstraint& c);
    static void ikTwo(Skeleton& skeleton, Bone& parent, Bone& child, float tx, float ty, const IkConstraint& c);
    static void worldTransform(Skeleton& skeleton, const TransformConstraint& c);
    static void localTransform(Skeleton& skeleton, const TransformConstraint& c);
};

}  // namespace engine
