// PNG decoder: any bytes either give a complete RGBA picture or null, and a decoded picture
// encodes again.
//
// Under libFuzzer a mutator that knows the format keeps mutated files past the decoder's first
// gates: it mutates a chunk's data, or the picture's inflated rows, then deflates them again and
// mends every chunk's CRC. Blind byte flips fail the CRC check and never reach the decoder.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DecodedImageCheck.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"

using namespace engine;

namespace {
// With GLIMMORA_FUZZ_STATS set, how far the inputs got is printed at exit: refused before the
// decoder (not a PNG, a bad header or checksum), refused for their size, stopped in the pixel
// data, or decoded.
struct Outcomes {
    long notPng = 0, size = 0, corrupt = 0, decoded = 0;
    ~Outcomes() {
        if (std::getenv("GLIMMORA_FUZZ_STATS"))
            std::fprintf(stderr, "png outcomes: %ld not read, %ld refused for size, %ld corrupt pixel data, %ld decoded\n",
                         notPng, size, corrupt, decoded);
    }
} g_outcomes;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        setLogHook(
            [](const std::string& line) {
                if (line.find("not a readable PNG") != std::string::npos) ++g_outcomes.notPng;
                else if (line.find("corrupt PNG data") != std::string::npos) ++g_outcomes.corrupt;
                else ++g_outcomes.size;
            },
            true);
        return true;
    }();
    (void)quiet;
    RefPtr<Image> img = Image::createFromPNGData(data, size, "fuzz.png");
    if (!img) return 0;
    ++g_outcomes.decoded;
    checkDecodedImage(*img);
    return 0;
}

#if defined(GLIMMORA_LIBFUZZER)
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

uint32_t readBE(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void writeBE(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool parse(const uint8_t* data, size_t size, std::vector<Chunk>& chunks) {
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    size_t at = 8;
    while (at + 12 <= size) {
        const uint32_t length = readBE(data + at);
        if (length > size - at - 12) break;  // a cut chunk and what follows are dropped
        std::string type(reinterpret_cast<const char*>(data + at + 4), 4);
        for (char c : type)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return !chunks.empty();  // so is a bad type
        chunks.push_back({type, std::vector<uint8_t>(data + at + 8, data + at + 8 + length)});
        at += 12 + length;
    }
    return !chunks.empty();
}

std::vector<uint8_t> assemble(const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> out(kSignature, kSignature + 8);
    for (const Chunk& c : chunks) {
        writeBE(out, static_cast<uint32_t>(c.data.size()));
        const size_t typeAt = out.size();
        out.insert(out.end(), c.type.begin(), c.type.end());
        out.insert(out.end(), c.data.begin(), c.data.end());
        writeBE(out, static_cast<uint32_t>(crc32(0, out.data() + typeAt, static_cast<uInt>(4 + c.data.size()))));
    }
    return out;
}

// Mutates `bytes` in place with libFuzzer's own mutations, within `room` bytes.
void mutate(std::vector<uint8_t>& bytes, size_t room) {
    const size_t used = bytes.size();
    bytes.resize(std::max(room, used + 1));
    bytes.resize(LLVMFuzzerMutate(bytes.data(), used, bytes.size()));
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::vector<Chunk> chunks;
    if (!parse(data, size, chunks) || seed % 32 == 0) return LLVMFuzzerMutate(data, size, maxSize);

    std::vector<size_t> idat;
    for (size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].type == "IDAT") idat.push_back(i);
    if (!idat.empty() && seed % 4 != 0) {
        // The rows: inflate every IDAT, mutate the filtered rows, deflate into one IDAT.
        std::vector<uint8_t> packed;
        for (size_t i : idat) packed.insert(packed.end(), chunks[i].data.begin(), chunks[i].data.end());
        std::vector<uint8_t> rows(1 << 20);
        uLongf rowsLen = rows.size();
        if (uncompress(rows.data(), &rowsLen, packed.data(), static_cast<uLong>(packed.size())) != Z_OK)
            return LLVMFuzzerMutate(data, size, maxSize);
        rows.resize(rowsLen);
        mutate(rows, rows.size() + 64);
        std::vector<uint8_t> repacked(compressBound(static_cast<uLong>(rows.size())));
        uLongf repackedLen = repacked.size();
        if (compress2(repacked.data(), &repackedLen, rows.data(), static_cast<uLong>(rows.size()), 1 + seed % 9) != Z_OK)
            return LLVMFuzzerMutate(data, size, maxSize);
        repacked.resize(repackedLen);
        chunks[idat[0]].data = repacked;
        for (size_t k = idat.size(); k-- > 1;) chunks.erase(chunks.begin() + static_cast<long>(idat[k]));
    } else {
        // Another chunk's data (the header, the palette, transparency, gamma, ...); the header
        // keeps its 13 bytes, so its fields are what changes.
        Chunk& c = chunks[(seed / 4) % chunks.size()];
        const size_t length = c.data.size();
        mutate(c.data, length + 16);
        if (c.type == "IHDR") c.data.resize(length);
    }
    std::vector<uint8_t> out = assemble(chunks);
    if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}
#endif
