#include "engine/platform/tooling/MemoryBreakdown.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

// The heap figures are glibc's allocator's; the address sanitizer brings an allocator of its own.
#if defined(__SANITIZE_ADDRESS__)
#define GLIMMORA_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMMORA_SANITIZER_HEAP 1
#endif
#endif
#if defined(__GLIBC__) && !defined(GLIMMORA_SANITIZER_HEAP)
#define GLIMMORA_GLIBC_HEAP 1
#endif

#if GLIMMORA_GLIBC_HEAP
#include <dirent.h>
#include <malloc.h>
#endif

#include "engine/base/Heap.h"

namespace engine {

namespace {

constexpr long long kMiB = 1 << 20;

#if GLIMMORA_GLIBC_HEAP

// One line of /proc/self/maps (as smaps heads each entry) with the resident bytes below it.
struct Mapping {
    unsigned long long start = 0, end = 0;
    char perms[5] = {};
    std::string path;
    long long resident = 0, proportional = 0, anonymousPages = 0;

    bool anonymous() const { return path.empty() || path[0] == '['; }
    bool executable() const { return perms[2] == 'x'; }
};

std::vector<Mapping> readMappings() {
    std::vector<Mapping> out;
    FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return out;
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long start = 0, end = 0;
        char perms[8] = {};
        int pathAt = 0;
        long long kb = 0;
        if (std::sscanf(line, "%llx-%llx %7s %*s %*s %*s %n", &start, &end, perms, &pathAt) == 3 && pathAt > 0) {
            Mapping m;
            m.start = start;
            m.end = end;
            std::memcpy(m.perms, perms, 4);
            m.path = line + pathAt;
            while (!m.path.empty() && (m.path.back() == '\n' || m.path.back() == ' ')) m.path.pop_back();
            // A named anonymous map ("[anon:name]") and the kernel's own ("[heap]") are memory,
            // not files.
            out.push_back(std::move(m));
        } else if (!out.empty() && std::sscanf(line, "Rss: %lld kB", &kb) == 1) {
            out.back().resident = kb * 1024;
        } else if (!out.empty() && std::sscanf(line, "Pss: %lld kB", &kb) == 1) {
            out.back().proportional = kb * 1024;
        } else if (!out.empty() && std::sscanf(line, "Anonymous: %lld kB", &kb) == 1) {
            out.back().anonymousPages = kb * 1024;
        }
    }
    std::fclose(f);
    return out;
}

// The libraries of Mesa's software GL driver, of the dispatcher that finds it, and of LLVM (with
// its solver), which compiles the driver's shaders.
bool isDriverFile(const std::string& name) {
    static const char* const kParts[] = {"libgallium", "_dri.so", "libLLVM", "libz3", "libEGL_mesa", "libglapi",
                                         "libgbm", "libdrm", "libGLdispatch"};
    for (const char* part : kParts)
        if (name.find(part) != std::string::npos) return true;
    return false;
}

// glibc's arenas for threads other than the main one live in heaps of 64 MiB aligned to their
// size, each starting with a header: its arena, the heap before it, and the bytes in use and
// made readable (the rest of the 64 MiB is mapped without access, a mapping of its own).
bool isArenaHeap(const Mapping& m) {
    constexpr unsigned long long kHeapMax = 64ull << 20;
    if (!m.anonymous() || std::strncmp(m.perms, "rw", 2) != 0 || m.start % kHeapMax != 0) return false;
    struct Header {
        void* arena;
        void* previous;
        size_t size;
        size_t readable;
    };
    const auto* h = reinterpret_cast<const Header*>(m.start);
    return h->arena && h->size <= h->readable && h->readable == m.end - m.start;
}

// The kernel's high-water mark of the resident set (VmHWM in /proc/self/status).
long long residentHighWaterMark() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long long kb = 0;
    while (std::fgets(line, sizeof line, f) && std::sscanf(line, "VmHWM: %lld kB", &kb) != 1) {
    }
    std::fclose(f);
    return kb * 1024;
}

// Every thread's stack pointer: the second of the last two numbers in its syscall file
// ("running" for a thread on a CPU just now, which gives none).
std::vector<unsigned long long> stackPointers() {
    std::vector<unsigned long long> out;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return out;
    while (dirent* e = readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        const std::string path = std::string("/proc/self/task/") + e->d_name + "/syscall";
        FILE* f = std::fopen(path.c_str(), "r");
        if (!f) continue;
        char text[512] = {};
        const size_t n = std::fread(text, 1, sizeof text - 1, f);
        std::fclose(f);
        text[n] = 0;
        std::vector<unsigned long long> numbers;
        for (char* word = std::strtok(text, " \n"); word; word = std::strtok(nullptr, " \n"))
            numbers.push_back(std::strtoull(word, nullptr, 0));
        out.push_back(numbers.size() >= 3 ? numbers[numbers.size() - 2] : 0);
    }
    closedir(tasks);
    return out;
}

// Bytes in use in each arena, the main one first: what it took from the system less its free
// chunks (malloc_info's figures for each heap).
std::vector<long long> arenaBytesInUse() {
    std::vector<long long> out;
    char* text = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    if (!f) return out;
    malloc_info(0, f);
    std::fclose(f);
    long long freeBytes = 0;
    bool inArena = false;
    for (char* line = std::strtok(text, "\n"); line; line = std::strtok(nullptr, "\n")) {
        long long count = 0, bytes = 0;
        if (std::strncmp(line, "<heap nr=", 9) == 0) {
            inArena = true;
            freeBytes = 0;
        } else if (!inArena) {
            continue;
        } else if (std::sscanf(line, "<total type=\"%*[a-z]\" count=\"%lld\" size=\"%lld\"/>", &count, &bytes) == 2) {
            freeBytes += bytes;
        } else if (std::sscanf(line, "<system type=\"current\" size=\"%lld\"/>", &bytes) == 1) {
            out.push_back(bytes - freeBytes);
        } else if (std::strncmp(line, "</heap>", 7) == 0) {
            inArena = false;
        }
    }
    std::free(text);
    return out;
}

#endif

}  // namespace

MemoryBreakdown MemoryBreakdown::now() {
    MemoryBreakdown m;
#if GLIMMORA_GLIBC_HEAP
    const std::vector<long long> arenaInUse = arenaBytesInUse();
    const std::vector<unsigned long long> sps = stackPointers();
    const std::vector<Mapping> maps = readMappings();
    if (maps.empty() || arenaInUse.empty()) return m;
    m.known = true;
    m.arenas = static_cast<int>(arenaInUse.size());
    m.threads = static_cast<int>(sps.size());
    m.heapInUse = heapBytesInUse();
    m.peakResident = residentHighWaterMark();
    const struct mallinfo2 info = mallinfo2();
    m.heapMappedBlocks = static_cast<long long>(info.hblkhd);

    std::map<std::string, long long> files;
    long long anonymous = 0, mainArena = 0, threadArenas = 0;
    for (const Mapping& map : maps) {
        m.resident += map.resident;
        m.proportional += map.proportional;
        m.anonymous += map.anonymousPages;
        if (!map.anonymous()) {
            const std::string name = map.path.substr(map.path.rfind('/') + 1);
            files[name] += map.resident;
            const bool driver = isDriverFile(name);
            (driver ? m.driverCode : m.otherFiles) += map.resident;
            if (driver) m.driverWritten += map.anonymousPages;
            continue;
        }
        anonymous += map.resident;
        const bool stack = map.path == "[stack]" ||
                           std::any_of(sps.begin(), sps.end(), [&](unsigned long long sp) {
                               return sp >= map.start && sp < map.end;
                           });
        if (map.path == "[heap]")
            mainArena += map.resident;
        else if (stack)
            m.stacks += map.resident;
        else if (isArenaHeap(map))
            threadArenas += map.resident;
        else if (map.executable() && map.path.empty())
            m.compiledCode += map.resident;
    }
    long long threadArenasInUse = 0;
    for (size_t i = 1; i < arenaInUse.size(); ++i) threadArenasInUse += arenaInUse[i];
    m.mainArenaFree = std::max(0ll, mainArena - arenaInUse[0]);
    m.threadArenasFree = std::max(0ll, threadArenas - threadArenasInUse);
    m.otherAnonymous = std::max(0ll, anonymous - mainArena - threadArenas - m.stacks - m.compiledCode -
                                         m.heapMappedBlocks);
    for (const auto& [name, bytes] : files)
        if (bytes >= kMiB) m.bigFiles.push_back({name, bytes});
    std::sort(m.bigFiles.begin(), m.bigFiles.end(),
              [](const File& a, const File& b) { return a.bytes != b.bytes ? a.bytes > b.bytes : a.name < b.name; });
#endif
    return m;
}

}  // namespace engine
