// WebP decoder: any bytes either give a complete RGBA picture or null. The seeds are a lossless
// picture as the bake writes them, a lossy one with alpha, and a file cut short.
#include <cstddef>
#include <cstdint>
#include <string>

#include "DecodedImageCheck.h"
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
    if (img) checkDecodedImage(*img);
    return 0;
}
