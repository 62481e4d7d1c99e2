#pragma once
// Where the process's resident memory is, taken apart at one moment: pages of the files mapped
// (the GL driver's libraries apart from the rest), the heap in use, the free heap the C library
// keeps resident in each arena, thread stacks, code compiled at run time (the software GL
// driver's shaders) and what is left. A `stats` line of a script writes it, so the end of a tour
// tells which part of its memory is the game's heap and which is not.
//
// Read from /proc/self/smaps, each thread's stack pointer (/proc/self/task/N/syscall) and the C
// library's heap figures (mallinfo2, malloc_info); only Linux with glibc's allocator (no address
// sanitizer) tells all of them.
//
//   MemoryBreakdown m = MemoryBreakdown::now();
//   if (m.known) printf("%.2f\n", double(m.resident - m.driverCode) / m.heapInUse);
#include <string>
#include <vector>

namespace engine {

struct MemoryBreakdown {
    // One mapped file's resident pages.
    struct File {
        std::string name;  // the file's name without its folder
        long long bytes = 0;
    };

    bool known = false;  // false where the platform does not tell (every figure is then 0)
    long long resident = 0;
    // The same pages counted two other ways: each shared page divided by the processes that map
    // it (another process using the GL driver takes half of its code), and only the anonymous
    // pages, which no file backs: the heap, stacks and the copies a library's pages become when
    // they are written (the tables the loader relocates).
    long long proportional = 0;
    long long anonymous = 0;
    long long peakResident = 0;  // the most the process has had resident so far
    // Resident pages mapped from the GL driver's libraries (Mesa's and LLVM's): code this
    // program cannot shrink; of them, the pages written (anonymous copies, mostly the tables the
    // loader relocated when the driver was loaded).
    long long driverCode = 0;
    long long driverWritten = 0;
    // Resident pages of every other mapped file: the program, the C and C++ libraries, SDL...
    long long otherFiles = 0;
    // Heap allocated and not freed, by anyone in the process (the driver's textures too), and
    // the part of it in large blocks mapped on their own.
    long long heapInUse = 0;
    long long heapMappedBlocks = 0;
    // Free heap the C library keeps resident: in the main arena, and in the arenas it makes
    // for other threads (`arenas` counts all of them, the main one included).
    long long mainArenaFree = 0;
    long long threadArenasFree = 0;
    int arenas = 0;
    // Resident pages of the threads' stacks, and the threads.
    long long stacks = 0;
    int threads = 0;
    // Anonymous executable pages: code generated at run time.
    long long compiledCode = 0;
    // The rest of the anonymous memory: maps the driver and the libraries make themselves.
    long long otherAnonymous = 0;
    // Files with at least 1 MiB resident, biggest first.
    std::vector<File> bigFiles;

    static MemoryBreakdown now();
};

}  // namespace engine
