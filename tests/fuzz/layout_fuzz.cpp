// Loads a layout from arbitrary bytes. No GL context is needed: sprites get textures without GPU
// storage, and the search path points at an empty folder, so every picture is missing (and
// reported to a quiet log).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LayoutReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::setLogHook([](const std::string&) {}, true);
        engine::FileUtils::getInstance().setSearchPaths({"/nonexistent-glimmora-fuzz"});
        return true;
    }();
    (void)ready;
    engine::LayoutReader::createNodeWithString(std::string(reinterpret_cast<const char*>(data), size), "fuzz.csb");
    // Every picture name the input made up would otherwise stay cached.
    engine::TextureCache::getInstance().removeAllTextures();
    return 0;
}
