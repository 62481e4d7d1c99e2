// Atlas text reader: parse, then map points of every region to its page.
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/skeleton/Atlas.h"

using namespace engine;

// Reads the bytes as an atlas and traps if a region can't be found again by its own name. The
// mapped points are not checked; those calls run so that a crash or a sanitizer report can show.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        setLogHook([](const std::string&) {}, true);
        return true;
    }();
    (void)quiet;
    RefPtr<Atlas> atlas = Atlas::createFromText(std::string(reinterpret_cast<const char*>(data), size), "dir/fuzz.atlas");
    if (!atlas) return 0;
    for (const AtlasRegion& r : atlas->getRegions()) {
        float u, v;
        r.mapToPage(0.5f, 0.25f, u, v);
        r.mapPackedToPage(1, 0, u, v);
        if (atlas->findRegion(r.name) == nullptr) __builtin_trap();
    }
    return 0;
}
