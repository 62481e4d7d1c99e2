// Skeleton JSON reader: parse, pose, play every animation and build the vertices, without GL.
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonGeometry.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace engine;

// Reads the bytes as a skeleton against a small fixed atlas with one upright and one rotated
// region, then steps all its animations through a few uneven frames. Results are not compared: a
// crash or sanitizer report is the failure. The atlas is built once and kept, and building it also
// silences the log.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RefPtr<Atlas> atlas = [] {
        setLogHook([](const std::string&) {}, true);
        return Atlas::createFromText("\np.png\nsize: 64,64\nr\n  xy: 0, 0\n  size: 16, 16\n"
                                     "q\n  rotate: true\n  xy: 16, 0\n  size: 8, 16\n  orig: 12, 20\n  offset: 2, 2\n",
                                     "fuzz.atlas");
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    RefPtr<SkeletonData> skeletonData = SkeletonJson::readText(text, "fuzz.json", atlas.get(), 1.5f);
    if (!skeletonData) return 0;
    Skeleton skeleton(skeletonData);
    AnimationState state(skeletonData.get());
    // A finished animation queues itself again from inside the callback, so the track's queue
    // changes while the state is reporting.
    state.setCompleteListener([&](int track, const std::string& name) { state.addAnimation(track, name, false, 0); });
    SkeletonGeometry geometry;
    for (const auto& skin : skeletonData->skins) skeleton.setSkin(skin->getName());
    int track = 0;
    for (const auto& anim : skeletonData->animations) {
        // Three tracks are shared: with four animations the tracks are 0, 1, 2, 0, so the fourth
        // is set over the first while that one still has an entry queued.
        state.setAnimation(track % 3, anim->getName(), track % 2 == 0);
        state.addAnimation(track % 3, anim->getName(), true, -0.1f);
        ++track;
    }
    skeleton.setFlipX(size % 2 == 0);
    for (float dt : {0.0f, 0.1f, 0.37f, 1.0f, 2.5f}) {
        state.update(dt);
        state.apply(skeleton);
        state.dispatchEvents();
        geometry.build(skeleton, AffineTransform::translation(10, 20), Color3B(200, 100, 50), 128);
        skeleton.getBounds();
    }
    return 0;
}
