// Runs a fuzz target over every file of the folders (or files) on the command line, so the
// seed corpora are replayed by ctest on compilers without libFuzzer.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/SanitizerDefaults.h"

// Hands inputs to a single linked fuzz target within this one process: main walks the arguments,
// and runFile reads a file whole into memory before the call. The targets trap on a broken
// promise, which ends the whole replay, so their return value is ignored. The exit status
// therefore speaks only for inputs that could not be opened and for a run that found none.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static int runFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 0;
}

int main(int argc, char** argv) {
    int files = 0, failures = 0;
    for (int i = 1; i < argc; ++i) {
        struct stat st;
        if (stat(argv[i], &st) != 0) {
            std::fprintf(stderr, "no such path %s\n", argv[i]);
            return 1;
        }
        if (S_ISDIR(st.st_mode)) {
            DIR* d = opendir(argv[i]);
            while (dirent* e = readdir(d)) {
                std::string name = e->d_name;
                if (name == "." || name == "..") continue;
                failures += runFile(std::string(argv[i]) + "/" + name);
                ++files;
            }
            closedir(d);
        } else {
            failures += runFile(argv[i]);
            ++files;
        }
    }
    std::printf("replayed %d inputs\n", files);
    // No inputs at all is a failure too, so an empty corpus folder can't pass as a replay.
    return failures == 0 && files > 0 ? 0 : 1;
}
