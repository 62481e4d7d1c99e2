/*
 * Unpacks a picture stored as text inside a particle file. decodeTextureData runs the stages in
 * order: base64 to bytes, zlib or gzip to a PNG, a check of the PNG header, then the image
 * decoder. A failed stage ends the chain with a null image. encodeBase64 is the reverse of the
 * first stage and takes no part in the chain.
 */
#include "engine/particle/TextureData.h"

#include <zlib.h>

#include <algorithm>

namespace engine {

namespace {

// Caps the unpacked size at 16 MiB, since a small compressed stream can expand enormously.
constexpr size_t kMaxInflated = 16u << 20;
constexpr uint32_t kMaxSide = 2048;

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes 0, 0, 1, 0 give 256. Widening to uint32_t before shifting keeps a high first byte out of
// int's sign bit.
uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

// Collects 6 bits a character and emits a byte whenever 8 are ready. For "TQ==", 19 and 16 make 12
// bits, of which the top 8 give 77, the letter M.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0, digits = 0, padding = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            ++digits;
            continue;
        }
        int d = base64Digit(c);
        // Once padding has begun, further digits are refused.
        if (d < 0 || padding > 0) return false;
        acc = (acc << 6) | static_cast<uint32_t>(d);
        bits += 6;
        ++digits;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
            // Keeps only the bits not yet written out.
            acc &= (1u << bits) - 1;
        }
    }
    // Padding counts as digits, so unpadded text is refused. Empty text passes with no bytes,
    // which is why decodeTextureData also tests for an empty result.
    return digits % 4 == 0 && padding <= 2;
}

std::string encodeBase64(const uint8_t* data, size_t size) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        // Bytes past the end count as zero here and show as '=' below: the single byte 77 becomes
        // "TQ==".
        const uint32_t n = static_cast<uint32_t>(data[i]) << 16 | (i + 1 < size ? data[i + 1] << 8 : 0) |
                           (i + 2 < size ? data[i + 2] : 0);
        out += digits[n >> 18 & 63];
        out += digits[n >> 12 & 63];
        out += i + 1 < size ? digits[n >> 6 & 63] : '=';
        out += i + 2 < size ? digits[n & 63] : '=';
    }
    return out;
}

// Unpacks chunk by chunk and succeeds only if the stream reaches its end; otherwise `out` is
// emptied.
bool inflateData(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t maxOutput) {
    out.clear();
    z_stream zs{};
    // 15 window bits, +32: accept a gzip or a zlib header.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        size_t produced = sizeof chunk - zs.avail_out;
        // Tested before appending, so `out` never grows beyond maxOutput.
        if (out.size() + produced > maxOutput) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == Z_OK && produced == 0 && zs.avail_in == 0) {
            rc = Z_DATA_ERROR;  // input ended inside the stream
            break;
        }
    }
    // The loop leaves by break, not return, so that zlib's state is released on failure too.
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) out.clear();
    return rc == Z_STREAM_END;
}

RefPtr<Image> decodeTextureData(const std::string& base64Text, const std::string& nameForLog, std::string& error) {
    std::vector<uint8_t> packed, png;
    if (!decodeBase64(base64Text, packed) || packed.empty()) {
        error = "textureImageData is not base64";
        return nullptr;
    }
    if (!inflateData(packed.data(), packed.size(), png, kMaxInflated)) {
        error = "textureImageData is not a gzip or zlib stream (or is damaged)";
        return nullptr;
    }
    // The PNG header: 8 signature bytes, the IHDR length and tag, then width and height.
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Width and height occupy bytes 16 to 23, so 24 bytes must be present before they are read.
    if (png.size() < 24 || !std::equal(signature, signature + 8, png.begin())) {
        error = "textureImageData does not hold a PNG";
        return nullptr;
    }
    uint32_t w = bigEndian32(&png[16]), h = bigEndian32(&png[20]);
    // Judged from the header alone, before the picture is decoded.
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        error = "textureImageData picture is " + std::to_string(w) + " x " + std::to_string(h) +
                ", outside 1 to " + std::to_string(kMaxSide);
        return nullptr;
    }
    // The image decoder logs its own failure under nameForLog, so no reason is added here.
    error.clear();
    return Image::createFromPNGData(png.data(), png.size(), nameForLog);
}

}  // namespace engine
