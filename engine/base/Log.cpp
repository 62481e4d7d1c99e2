/*
 * Formats a message, makes it one printable line, then sends it to the platform's log, to the
 * hook, or to both. The public functions differ only in the level they pass to write, which
 * decides whether the line is printed. One mutex guards the hook, the flags and the record of
 * faults, and also keeps lines from different threads apart.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <unordered_set>
#include <vector>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {

namespace {
// The static inside the function is built on first use, so logging works even from another file's
// static initializer.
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

bool& debugPrintedSlot() {
    static bool printed = false;
    return printed;
}

// Fault lines printed so far, and the repeats not printed.
std::unordered_set<std::string>& faultsSaid() {
    static std::unordered_set<std::string> said;
    return said;
}
long long g_repeatedFaults = 0;

enum class Level { Always, Debug, Fault };

// Length of the well-formed UTF-8 sequence at s[i], or 0.
size_t utf8Length(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    // 0x80 to 0xC1 and 0xF5 upwards can never start a valid sequence.
    size_t n = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
    if (n == 3 && ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) >= 0xA0))) return 0;
    if (n == 4 && ((c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90))) return 0;
    return n;
}

// Lines often quote data files; bytes of a broken one (control codes, invalid UTF-8) are written
// as \xNN so every line stays one line of valid text.
std::string printable(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size();) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        size_t n = utf8Length(line, i);
        if (n == 0 || (n == 1 && ((c < 0x20 && c != '\t') || c == 0x7F))) {
            char esc[5];
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
            // Only one byte is skipped, so valid text right after a broken byte is still found.
            ++i;
        } else {
            out.append(line, i, n);
            i += n;
        }
    }
    return out;
}

void write(Level level, const char* format, va_list args) {
    char stackBuf[512];
    va_list copy;
    // The first vsnprintf uses up args; the second pass for long lines needs its own copy.
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, args);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        // n leaves out the closing zero, so 511 characters still fit the stack buffer and 512 take
        // the larger one.
        line.assign(stackBuf, static_cast<size_t>(n));
    } else {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        line.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(copy);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    line = printable(line);

    // Formatting is done before the lock, so other threads wait only for the output.
    std::lock_guard<std::mutex> lock(logMutex());
    const bool debug = level == Level::Debug;
    bool shown = !debug || debugPrintedSlot();
    // Faults are compared by their finished text, so the same fault with another file name is
    // printed too. A line counts as said even when a quiet hook keeps it from being printed.
    if (level == Level::Fault && !faultsSaid().insert(line).second) {
        ++g_repeatedFaults;
        shown = false;
    }
    if (!(hookSlot() && quietSlot()) && shown) {
#ifdef __ANDROID__
        __android_log_print(debug ? ANDROID_LOG_DEBUG : ANDROID_LOG_INFO, "glimmora", "%s", line.c_str());
#else
        std::fprintf(stderr, "%s\n", line.c_str());
#endif
    }
    // The hook gets every line, including repeated faults and debug lines that are not printed. It
    // runs with the mutex held, so it must not call the log functions itself: the mutex is not
    // recursive.
    if (hookSlot()) hookSlot()(line);
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(Level::Always, format, args);
    va_end(args);
}

void logDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(Level::Debug, format, args);
    va_end(args);
}

void logFault(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(Level::Fault, format, args);
    va_end(args);
}

long long getRepeatedFaults() {
    std::lock_guard<std::mutex> lock(logMutex());
    return g_repeatedFaults;
}

void logRepeatedFaults() {
    // getRepeatedFaults releases the mutex before log takes it again; holding it across both would
    // deadlock.
    if (const long long n = getRepeatedFaults())
        log("(%lld more lines about the same faults of the same files were not printed again)", n);
}

void setDebugLogPrinted(bool printed) {
    std::lock_guard<std::mutex> lock(logMutex());
    debugPrintedSlot() = printed;
}

// Hook and quiet flag change under one lock, so no line sees a new hook with the old flag. Quiet
// has no effect while the hook is empty.
void setLogHook(LogHook hook, bool quiet) {
    std::lock_guard<std::mutex> lock(logMutex());
    hookSlot() = std::move(hook);
    quietSlot() = quiet;
}

}  // namespace engine
