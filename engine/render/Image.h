#pragma once
// Decoded pictures in memory: RGBA 8-8-8-8, straight (not premultiplied) alpha, rows from the
// top. PNG in and out through libpng; WebP (lossless or not, with alpha) in through libwebp.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Image : public Ref {
public:
    // Empty picture of the given size (transparent black).
    static RefPtr<Image> create(int width, int height);
    // Decodes a PNG found through FileUtils; null (and one log line with the name) on failure.
    // A picture wider or taller than getLargestSide() is refused before it is decoded, and so are
    // a header that claims more pixels than the file's bytes could hold and a picture that would
    // take more than DECODED_BUDGET_BYTES.
    // The file may be a PNG or a WebP whatever its name says: the first bytes tell.
    static RefPtr<Image> createFromFile(const std::string& name);
    static RefPtr<Image> createFromData(const uint8_t* data, size_t length, const std::string& nameForLog);
    static RefPtr<Image> createFromPNGData(const uint8_t* data, size_t length, const std::string& nameForLog);
    static RefPtr<Image> createFromWebPData(const uint8_t* data, size_t length, const std::string& nameForLog);
    // The bytes start as a WebP file does ("RIFF", a size, "WEBP").
    static bool isWebP(const uint8_t* data, size_t length);

    // The largest side a picture may have: the current GL context's largest texture, or 8192
    // (what phones commonly take) without a context.
    static int getLargestSide();
    // The most memory one decoded picture may take (that of 8192 x 8192).
    static constexpr uint64_t DECODED_BUDGET_BYTES = uint64_t(8192) * 8192 * 4;

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    size_t getDataLen() const { return _data.size(); }
    uint8_t* getData() { return _data.data(); }
    const uint8_t* getData() const { return _data.data(); }
    // The picture redrawn at width x height pixels, over the same extent: each new pixel the
    // mean of the old pixels under it where the picture shrinks, and interpolated between the
    // nearest four (pixel centres kept) where it grows; the same size gives a copy. Colour
    // is weighted by alpha, so transparent pixels lend an edge no colour. Null for a bad size.
    RefPtr<Image> resampled(int width, int height) const;

    // The RGBA bytes of the pixel at (x, y), y counted from the top row.
    uint8_t* pixel(int x, int y) { return &_data[(static_cast<size_t>(y) * _width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &_data[(static_cast<size_t>(y) * _width + x) * 4]; }

    // Writes a PNG with alpha to a full path, whole or not at all (FileUtils::writeBytes); false
    // and a log line on failure, with the reason in words in `reason` when given.
    bool saveToFile(const std::string& fullPath, std::string* reason = nullptr) const;
    // The PNG with alpha in memory; false (and `out` empty) when libpng cannot encode it.
    bool encodePNG(std::vector<uint8_t>& out) const;

    Image(int width, int height);

private:
    // False, with a log line, for a size larger than getLargestSide() or DECODED_BUDGET_BYTES.
    static bool fitsBudget(uint64_t width, uint64_t height, const std::string& nameForLog);

    int _width = 0, _height = 0;
    std::vector<uint8_t> _data;
};

}  // namespace engine
