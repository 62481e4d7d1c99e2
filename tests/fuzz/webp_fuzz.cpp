// WebP decoder: any bytes either give a complete RGBA picture or null. The seeds are a lossless
// picture as the bake writes them, a lossy one with alpha, and a file cut short.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        setLogHook([](const std::string&) {}, true);
        return true;
    }();
    (void)quiet;
    RefPtr<Image> img = Image::createFromWebPData(data, size, "fuzz.webp");
    if (!img) return 0;
    if (img->getWidth() <= 0 || img->getHeight() <= 0 ||
        img->getDataLen() != static_cast<size_t>(img->getWidth()) * img->getHeight() * 4)
        __builtin_trap();
    // Touch the last byte so a short buffer shows under the address sanitizer.
    volatile uint8_t last = img->getData()[img->getDataLen() - 1];
    (void)last;
    return 0;
}
