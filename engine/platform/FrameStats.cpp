/*
 * Takes a snapshot of drawing, texture and memory figures, formats it as JSON, and reads CPU time
 * and resident memory from the system.
 */
#include "engine/platform/FrameStats.h"

#include <cstdio>
#include <ctime>

#include <unistd.h>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

// Leaves frames and mainThreadMsPerFrame at their initial values; without a current renderer the
// draw counts stay so too.
FrameStats FrameStats::now() {
    FrameStats s;
    if (Renderer* r = Renderer::current()) {
        s.drawCalls = r->getLastFrameDrawCalls();
        s.quads = r->getLastFrameQuads();
    }
    s.textures = Texture::getLiveCount();
    s.textureBytes = Texture::getLiveBytes();
    // Qualified because the member of the same name hides the free function here.
    s.residentBytes = engine::residentBytes();
    return s;
}

std::string FrameStats::toJson() const {
    char text[512];
    std::snprintf(text, sizeof text,
                  "{\n  \"frames\": %d,\n  \"drawCalls\": %d,\n  \"quads\": %d,\n  \"textures\": %d,\n"
                  "  \"textureBytes\": %lld,\n  \"residentBytes\": %lld,\n  \"mainThreadMsPerFrame\": %.3f\n}\n",
                  frames, drawCalls, quads, textures, textureBytes, residentBytes, mainThreadMsPerFrame);
    return text;
}

double mainThreadCpuSeconds() {
    timespec t{};
    // Counts the calling thread alone, so compare readings taken on the same thread.
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long long residentBytes() {
    // statm's second field is the resident set in pages.
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long long size = 0, resident = -1;
    if (std::fscanf(f, "%lld %lld", &size, &resident) != 2) resident = -1;
    std::fclose(f);
    // For example, 2500 pages of 4096 bytes give 10240000; a failed read stays -1.
    return resident < 0 ? -1 : resident * static_cast<long long>(sysconf(_SC_PAGESIZE));
}

}  // namespace engine
