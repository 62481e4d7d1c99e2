#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {

namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
LogHook& hookSlot() {
    static LogHook h;
    return h;
}
bool& quietSlot() {
    static bool q = false;
    return q;
}
}  // namespace

void log(const char* format, ...) {
    char stackBuf[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, args);
    va_end(args);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        line.assign(stackBuf, static_cast<size_t>(n));
    } else {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        line.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(copy);
    while (!line.empty() && line.back() == '\n') line.pop_back();

    std::lock_guard<std::mutex> lock(logMutex());
    if (!(hookSlot() && quietSlot())) {
#ifdef __ANDROID__
        __android_log_print(ANDROID_LOG_DEBUG, "glimmora", "%s", line.c_str());
#else
        std::fprintf(stderr, "%s\n", line.c_str());
#endif
    }
    if (hookSlot()) hookSlot()(line);
}

void setLogHook(LogHook hook, bool quiet) {
    std::lock_guard<std::mutex> lock(logMutex());
    hookSlot() = std::move(hook);
    quietSlot() = quiet;
}

}  // namespace engine
