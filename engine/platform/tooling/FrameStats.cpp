/*
 * Collects what the last frame and the process cost, and writes it as JSON. FrameStats::now takes
 * one snapshot: draw figures from the current renderer, texture figures from the live texture
 * list, memory figures from the system and the allocator. It leaves the frame count and both
 * millisecond figures at zero, so a caller fills them in from differences of mainThreadCpuSeconds
 * before calling toJson. toJson assembles the text by hand, so the keys and their order are fixed
 * by its format strings.
 */
#include "engine/platform/tooling/FrameStats.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <unistd.h>

#include "engine/base/Heap.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureStorage.h"

namespace engine {

namespace {

// Blend factors as the names the engine's blend modes go by, else as GL's numbers.
std::string blendName(const BlendFunc& b) {
    if (b == BlendFunc::premultiplied()) return "normal";
    if (b == BlendFunc::additive()) return "additive";
    if (b == BlendFunc{0x0306, 0x0303}) return "multiply";
    if (b == BlendFunc{1, 0x0301}) return "screen";
    // A pair that matches none of the above comes out as hex: {0, 0x0301} gives 0x0000/0x0301. The
    // longest form, eight digits on each side, takes 22 bytes with its NUL.
    char text[32];
    std::snprintf(text, sizeof text, "0x%04x/0x%04x", b.src, b.dst);
    return text;
}

}  // namespace

FrameStats FrameStats::now() {
    FrameStats s;
    // With no current renderer the draw counts stay 0 and the batch list stays empty; the texture
    // and memory figures are still filled in.
    if (Renderer* r = Renderer::current()) {
        s.drawCalls = r->getLastFrameDrawCalls();
        s.quads = r->getLastFrameQuads();
        for (const Renderer::BatchRecord& b : r->getLastFrameBatches())
            s.batches.push_back({b.textureId, b.texture, b.picture, blendName(b.blend), b.cause, b.clipped, b.triangles});
    }
    s.textures = TextureStorage::getLiveCount();
    s.textureBytes = TextureStorage::getLiveBytes();
    for (const TextureStorage* t : TextureStorage::getLive())
        s.liveTextures.push_back({t->getLabel(), t->getWidth(), t->getHeight(), t->getBytes()});
    std::sort(s.liveTextures.begin(), s.liveTextures.end(), [](const LiveTexture& a, const LiveTexture& b) {
        return a.bytes != b.bytes ? a.bytes > b.bytes : a.name < b.name;
    });
    // The qualifier is needed: inside this member function the plain name finds the field
    // residentBytes, which hides the function.
    s.residentBytes = engine::residentBytes();
    s.heapBytes = heapBytesInUse();
    s.memory = MemoryBreakdown::now();
    return s;
}

namespace {
// A JSON string of a texture name: quotes, backslashes and control bytes escaped.
std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += esc;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
}  // namespace

std::string FrameStats::toJson() const {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "{\n  \"frames\": %d,\n  \"drawCalls\": %d,\n  \"quads\": %d,\n  \"textures\": %d,\n"
                  "  \"textureBytes\": %lld,\n  \"residentBytes\": %lld,\n  \"heapBytes\": %lld,\n"
                  "  \"mainThreadMsPerFrame\": %.3f,\n  \"worstFrameMs\": %.3f,\n  \"liveTextures\": [",
                  frames, drawCalls, quads, textures, textureBytes, residentBytes, heapBytes, mainThreadMsPerFrame,
                  worstFrameMs);
    // The buffer is reused below, so each result must be copied into json before the next snprintf
    // overwrites it.
    std::string json = text;
    for (size_t i = 0; i < liveTextures.size(); ++i) {
        const LiveTexture& t = liveTextures[i];
        std::snprintf(text, sizeof text, ", \"width\": %d, \"height\": %d, \"bytes\": %lld}", t.width, t.height,
                      t.bytes);
        // The comma goes before each entry but the first, so none trails the last. One entry reads
        // {"name": "a.png", "width": 64, "height": 64, "bytes": 16384}.
        json += (i ? ",\n    {\"name\": " : "\n    {\"name\": ") + jsonString(t.name) + text;
    }
    json += liveTextures.empty() ? "],\n  \"batches\": [" : "\n  ],\n  \"batches\": [";
    for (size_t i = 0; i < batches.size(); ++i) {
        const Batch& b = batches[i];
        std::snprintf(text, sizeof text, ", \"clipped\": %s, \"cause\": %s, \"triangles\": %d}",
                      b.clipped ? "true" : "false", jsonString(b.cause).c_str(), b.triangles);
        json += (i ? ",\n    {\"texture\": " : "\n    {\"texture\": ") + jsonString(b.texture) +
                ", \"textureId\": " + std::to_string(b.textureId) + ", \"picture\": " + jsonString(b.picture) +
                ", \"blend\": " + jsonString(b.blend) + text;
    }
    json += batches.empty() ? "]," : "\n  ],";
    const MemoryBreakdown& m = memory;
    std::snprintf(text, sizeof text,
                  "\n  \"memory\": {\n    \"known\": %s,\n    \"resident\": %lld,\n    \"peakResident\": %lld,\n"
                  "    \"proportional\": %lld,\n    \"anonymous\": %lld,\n"
                  "    \"driverCode\": %lld,\n    \"driverWritten\": %lld,\n"
                  "    \"otherFiles\": %lld,\n    \"heapInUse\": %lld,\n    \"heapMappedBlocks\": %lld,\n"
                  "    \"mainArenaFree\": %lld,\n    \"threadArenasFree\": %lld,\n    \"arenas\": %d,\n"
                  "    \"stacks\": %lld,\n    \"threads\": %d,\n    \"compiledCode\": %lld,\n"
                  "    \"otherAnonymous\": %lld,\n    \"bigFiles\": [",
                  m.known ? "true" : "false", m.resident, m.peakResident, m.proportional, m.anonymous, m.driverCode,
                  m.driverWritten, m.otherFiles, m.heapInUse,
                  m.heapMappedBlocks, m.mainArenaFree, m.threadArenasFree, m.arenas, m.stacks, m.threads,
                  m.compiledCode, m.otherAnonymous);
    json += text;
    for (size_t i = 0; i < m.bigFiles.size(); ++i) {
        std::snprintf(text, sizeof text, ", \"bytes\": %lld}", m.bigFiles[i].bytes);
        json += (i ? ",\n      {\"name\": " : "\n      {\"name\": ") + jsonString(m.bigFiles[i].name) + text;
    }
    // Closes the list, the memory object and the whole object; memory is the last key, so no comma
    // follows it.
    json += m.bigFiles.empty() ? "]\n  }\n}\n" : "\n    ]\n  }\n}\n";
    return json;
}

// Time spent sleeping or waiting does not count. The clock belongs to the calling thread, so two
// readings can be subtracted only when the same thread took both. A failed read gives 0.
double mainThreadCpuSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long long residentBytes() {
    // statm's second field is the resident set in pages.
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long long size = 0, resident = -1;
    // The first field is read only to reach the second. With 4096-byte pages, 25600 resident pages
    // give 104857600 bytes.
    if (std::fscanf(f, "%lld %lld", &size, &resident) != 2) resident = -1;
    std::fclose(f);
    return resident < 0 ? -1 : resident * static_cast<long long>(sysconf(_SC_PAGESIZE));
}

}  // namespace engine
