// Particle files from arbitrary bytes: read, then run and build the vertices of a few frames.
// Nothing here needs a GL context.
#include <cstddef>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogHook([](const std::string&) {}, true);
        return true;
    }();
    (void)quiet;
    engine::ParticleConfig config;
    engine::parseParticleConfig(reinterpret_cast<const char*>(data), size, "fuzz.plist", config);
    auto sys = engine::ParticleSystem::createWithConfig(config);
    const float steps[] = {1.0f / 60, 1.0f / 60, 0.5f, 1.0f / 60, 3.0f, 1.0f / 60};
    for (float dt : steps) {
        sys->update(dt);
        sys->buildVertices(engine::AffineTransform::scaling(0.5f, 2.0f));
    }
    sys->stopSystem();
    sys->update(1.0f / 60);
    sys->resetSystem();
    sys->update(1.0f / 60);
    sys->buildVertices(engine::AffineTransform::identity());
    return 0;
}
