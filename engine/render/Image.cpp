/*
 * Decodes PNG and WebP bytes into RGBA pictures, resizes them, and encodes them back to PNG in
 * memory or on disk. A load goes from the file's bytes to the decoder that their first bytes pick;
 * each decoder reads the header, has the size checked, and only then allocates the pixels it
 * decodes into. Load failures are logged where they are found and come back as null, so no
 * half-decoded picture gets out. Resizing works out the weights for each axis first, then makes
 * one pass across the rows and one down the columns.
 */
#include "engine/render/Image.h"

#include <png.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// The old pixels that make new pixel i along one side, and how much each counts.
struct Tap {
    int first;
    std::vector<float> weights;
};

// Entry i lists the old pixels, from `first` on, whose weighted sum gives new pixel i; its weights
// add up to 1. Shrinking 3 to 2 has ratio 1.5: new pixel 0 spans 0 to 1.5 and takes old pixel 0 at
// 0.667 and 1 at 0.333, and new pixel 1 takes 1 at 0.333 and 2 at 0.667. Both sizes must be above
// zero, since `to` divides and `from - 1.0` is the upper bound of a clamp.
std::vector<Tap> taps(int from, int to) {
    std::vector<Tap> out(static_cast<size_t>(to));
    const double ratio = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        Tap& t = out[static_cast<size_t>(i)];
        if (to < from) {
            // Shrinking: the old pixels the new one covers, each by the length it covers.
            const double lo = i * ratio, hi = (i + 1) * ratio;
            t.first = static_cast<int>(lo);
            // On the last pixel `hi` may come out a hair above `from` through rounding; the bound
            // on j keeps the taps inside the picture.
            for (int j = t.first; j < from && j < hi; ++j)
                t.weights.push_back(static_cast<float>((std::min<double>(hi, j + 1) - std::max<double>(lo, j)) / ratio));
        } else {
            // Growing (or the same size): between the two old centres around the new one's.
            const double s = std::clamp((i + 0.5) * ratio - 0.5, 0.0, from - 1.0);
            // Growing 2 to 4, new pixel 1 sits at 1.5 * 0.5 - 0.5 = 0.25, so it mixes old pixels 0
            // and 1 at 0.75 and 0.25. Pixel 0 would sit at -0.25 and is clamped to 0.
            t.first = static_cast<int>(s);
            const float f = static_cast<float>(s - t.first);
            t.weights.push_back(1 - f);
            // At the last old centre f is 0, and a second tap would reach one past the edge.
            if (f > 0) t.weights.push_back(f);
        }
    }
    return out;
}

}  // namespace

// Checks nothing itself, so callers must pass sizes above zero. The cast makes the product run in
// size_t: 24000 x 24000 x 4 would overflow an int.
Image::Image(int width, int height)
    : _width(width), _height(height), _data(static_cast<size_t>(width) * height * 4, 0) {}

// Refuses only sizes of zero or less; the limits in fitsBudget apply to decoded files, not to
// pictures made here.
RefPtr<Image> Image::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("Image::create: bad size %d x %d", width, height);
        return nullptr;
    }
    return makeRef<Image>(width, height);
}

int Image::getLargestSide() {
    constexpr int kWithoutContext = 8192;
    const Renderer* r = Renderer::current();
    // A renderer that reports a maximum of 0 counts as none.
    return r && r->getMaxTextureSize() > 0 ? r->getMaxTextureSize() : kWithoutContext;
}

RefPtr<Image> Image::createFromFile(const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance().readBytes(name, bytes)) {
        logFault("picture \"%s\": file not found or unreadable", name.c_str());
        return nullptr;
    }
    return createFromData(bytes.data(), bytes.size(), name);
}

bool Image::isWebP(const uint8_t* data, size_t length) {
    // The length test comes first because the comparisons read up to byte 11. Bytes 4 to 7 hold
    // the size and are not looked at.
    return data && length >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

RefPtr<Image> Image::createFromData(const uint8_t* data, size_t length, const std::string& nameForLog) {
    // Whatever is not WebP, null data included, goes to the PNG decoder, which logs the refusal.
    return isWebP(data, length) ? createFromWebPData(data, length, nameForLog) : createFromPNGData(data, length, nameForLog);
}

bool Image::fitsBudget(uint64_t width, uint64_t height, const std::string& nameForLog) {
    const int largest = getLargestSide();
    if (width == 0 || height == 0 || width > static_cast<uint64_t>(largest) || height > static_cast<uint64_t>(largest)) {
        logFault("picture \"%s\": %llu x %llu is larger than the largest picture drawn here (%d x %d)", nameForLog.c_str(),
            static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), largest, largest);
        return false;
    }
    // And no picture takes more memory than an 8192 x 8192 one, whatever the context allows.
    const uint64_t decodedBytes = width * height * 4;
    // The side checks above keep this product inside 64 bits. 16384 x 4096 x 4 is exactly 256 MiB
    // and passes; 16384 x 8192 would take 512 MiB and is refused, even where the context allows
    // such sides.
    if (decodedBytes > DECODED_BUDGET_BYTES) {
        logFault("picture \"%s\": %llu x %llu would take %llu MiB, more than the %llu MiB a picture may take",
            nameForLog.c_str(), static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
            static_cast<unsigned long long>(decodedBytes >> 20),
            static_cast<unsigned long long>(DECODED_BUDGET_BYTES >> 20));
        return false;
    }
    return true;
}

// libwebp reads the size from the header first, so a picture too large is refused before any
// pixel is allocated; the decoder writes straight (unpremultiplied) RGBA rows from the top.
RefPtr<Image> Image::createFromWebPData(const uint8_t* data, size_t length, const std::string& nameForLog) {
    WebPBitstreamFeatures features;
    if (!data || WebPGetFeatures(data, length, &features) != VP8_STATUS_OK) {
        logFault("picture \"%s\": not a readable WebP", nameForLog.c_str());
        return nullptr;
    }
    if (features.width <= 0 || features.height <= 0 ||
        !fitsBudget(static_cast<uint64_t>(features.width), static_cast<uint64_t>(features.height), nameForLog))
        return nullptr;
    RefPtr<Image> image = makeRef<Image>(features.width, features.height);
    // Rows are packed, so the stride is width * 4.
    if (!WebPDecodeRGBAInto(data, length, image->getData(), image->getDataLen(), features.width * 4)) {
        logFault("picture \"%s\": corrupt WebP data", nameForLog.c_str());
        return nullptr;
    }
    return image;
}

// libpng's simplified API converts palette, grey, 16-bit and missing alpha to RGBA 8-8-8-8
// and reports every error through the png_image instead of a longjmp.
RefPtr<Image> Image::createFromPNGData(const uint8_t* data, size_t length, const std::string& nameForLog) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!data || length == 0 || !png_image_begin_read_from_memory(&png, data, length)) {
        logFault("picture \"%s\": not a readable PNG (%s)", nameForLog.c_str(), length ? png.message : "empty file");
        png_image_free(&png);
        return nullptr;
    }
    // Set after the header is read, since that stores the file's own format here; this asks the
    // final read for RGBA.
    png.format = PNG_FORMAT_RGBA;
    if (!fitsBudget(png.width, png.height, nameForLog)) {
        png_image_free(&png);
        return nullptr;
    }
    // Deflate packs at most about 1032 bytes into one, and no pixel takes less than one bit, so
    // a header whose size the file's bytes cannot hold is refused before its pixels are
    // allocated (a few hundred bytes may claim a gigabyte).
    constexpr uint64_t kDeflateRatio = 1032;
    // For 8192 x 8192, one bit a pixel is 8388608 bytes, so a file shorter than 8128 bytes is
    // refused. The divisions round down, which errs towards accepting.
    const uint64_t leastPacked = (static_cast<uint64_t>(png.width) * png.height / 8) / kDeflateRatio;
    if (leastPacked > length) {
        logFault("picture \"%s\": its header claims %u x %u, more than its %zu bytes can hold", nameForLog.c_str(),
            png.width, png.height, length);
        png_image_free(&png);
        return nullptr;
    }
    RefPtr<Image> image = makeRef<Image>(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, image->getData(), 0, nullptr)) {
        logFault("picture \"%s\": corrupt PNG data (%s)", nameForLog.c_str(), png.message);
        png_image_free(&png);
        return nullptr;
    }
    // No png_image_free on this path: png_image_finish_read has already released libpng's state.
    return image;
}

RefPtr<Image> Image::resampled(int width, int height) const {
    RefPtr<Image> out = create(width, height);
    if (!out || _width <= 0 || _height <= 0) return nullptr;
    if (width == _width && height == _height) {
        *out = *this;
        return out;
    }
    const std::vector<Tap> across = taps(_width, width), down = taps(_height, height);
    // Across each old row first, premultiplied, then down the columns of that.
    std::vector<float> rows(static_cast<size_t>(_height) * width * 4, 0);
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < width; ++x) {
            const Tap& t = across[static_cast<size_t>(x)];
            float* o = &rows[(static_cast<size_t>(y) * width + x) * 4];
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const uint8_t* p = pixel(t.first + static_cast<int>(k), y);
                // A red pixel of alpha 128 at weight 0.5 adds 64 to both red and alpha. If the
                // rest is transparent, the second pass divides 64 * 255 by 64 and gets full red
                // back at alpha 64.
                const float w = t.weights[k], a = p[3] * w / 255;
                for (int c = 0; c < 3; ++c) o[c] += p[c] * a;
                o[3] += p[3] * w;
            }
        }
    for (int y = 0; y < height; ++y) {
        const Tap& t = down[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const float* p = &rows[(static_cast<size_t>(t.first + static_cast<int>(k)) * width + x) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += p[c] * t.weights[k];
            }
            uint8_t* o = out->pixel(x, y);
            // Rounded weights can carry a sum just over 255, hence the clamps. Colour is divided
            // by the unrounded alpha, and only where the rounded one is not 0, so the divisor is
            // at least 0.5.
            const float alpha = std::clamp(sum[3], 0.0f, 255.0f);
            o[3] = static_cast<uint8_t>(std::lround(alpha));
            for (int c = 0; c < 3; ++c)
                o[c] = o[3] ? static_cast<uint8_t>(std::lround(std::clamp(sum[c] * 255 / alpha, 0.0f, 255.0f))) : 0;
        }
    }
    return out;
}

bool Image::encodePNG(std::vector<uint8_t>& out) const {
    out.clear();
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(_width);
    png.height = static_cast<png_uint_32>(_height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call only works out the encoded size; the second writes into a buffer of that size
    // and stores the length used. An empty `out` afterwards marks a failure of either.
    if (png_image_write_get_memory_size(png, size, 0, _data.data(), 0, nullptr)) {
        out.resize(size);
        if (png_image_write_to_memory(&png, out.data(), &size, 0, _data.data(), 0, nullptr))
            out.resize(size);
        else
            out.clear();
    }
    if (out.empty()) log("PNG encoding failed (%s)", png.message);
    return !out.empty();
}

// The picture is encoded in full before the path is touched, so an encoding failure leaves a file
// already there as it was. `reason` is written only on failure.
bool Image::saveToFile(const std::string& fullPath, std::string* reason) const {
    std::vector<uint8_t> out;
    if (!encodePNG(out)) {
        log("saving \"%s\": the picture could not be encoded", fullPath.c_str());
        if (reason) *reason = "the picture could not be encoded";
        return false;
    }
    std::string why;
    if (!FileUtils::writeBytes(fullPath, out.data(), out.size(), &why)) {
        log("saving \"%s\": %s", fullPath.c_str(), why.c_str());
        if (reason) *reason = why;
        return false;
    }
    return true;
}

}  // namespace engine
