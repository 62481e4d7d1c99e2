#pragma once
// What a frame cost, in figures a script or a benchmark can write down: the last frame's draw
// calls and quads, the textures alive and their bytes, and the process's resident memory. The
// main thread's CPU time is read separately, so a caller can take the difference over as many
// frames as it likes.
//
//   const double cpu = mainThreadCpuSeconds();  /* ...frames... */
//   FrameStats s = FrameStats::now();  s.mainThreadMsPerFrame = (mainThreadCpuSeconds() - cpu) * 1000 / frames;
#include <string>
#include <vector>

#include "engine/platform/tooling/MemoryBreakdown.h"

namespace engine {

struct FrameStats {
    // One GL texture alive: what it shows and what its stored pixels take.
    struct LiveTexture {
        std::string name;
        int width = 0, height = 0;
        long long bytes = 0;
    };

    int frames = 0;  // frames the CPU figure covers
    int drawCalls = 0;
    int quads = 0;
    int textures = 0;
    long long textureBytes = 0;
    long long residentBytes = 0;  // -1 where the platform does not say
    long long heapBytes = 0;      // heap in use (engine::heapBytesInUse), -1 where not told
    double mainThreadMsPerFrame = 0;
    // The most main-thread CPU time one of those frames took (a script's own shots, dumps and
    // stats left out).
    double worstFrameMs = 0;
    // Every texture counted in `textures`, biggest first.
    std::vector<LiveTexture> liveTextures;
    // The last frame's draw calls in order: what each drew with and why it is a call of its own
    // (Renderer::BatchRecord).
    struct Batch {
        unsigned textureId = 0;
        std::string texture, picture, blend, cause;
        bool clipped = false;
        int triangles = 0;
    };
    std::vector<Batch> batches;
    // Where the resident memory is (MemoryBreakdown).
    MemoryBreakdown memory;

    // The figures of the last frame the current renderer drew and of the process now; frames
    // and the CPU figure are left at zero.
    static FrameStats now();
    // The figures as one JSON object (docs/formats.md, "Input scripts").
    std::string toJson() const;
};

// CPU time the calling thread has used, in seconds.
double mainThreadCpuSeconds();
// The process's resident memory in bytes; -1 where the platform does not say.
long long residentBytes();

}  // namespace engine
