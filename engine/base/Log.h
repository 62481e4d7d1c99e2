#pragma once
// printf-style debug log. Lines go to stderr (logcat on Android); a hook lets tests read them.
#include <functional>
#include <string>

namespace engine {

#if defined(__GNUC__)
#define ENGINE_PRINTF(a, b) __attribute__((format(printf, a, b)))
#else
#define ENGINE_PRINTF(a, b)
#endif

void log(const char* format, ...) ENGINE_PRINTF(1, 2);

// The hook receives every line (without a trailing newline). While a hook is set, lines still
// go to stderr unless `quiet` is true. Pass an empty function to remove it.
using LogHook = std::function<void(const std::string&)>;
void setLogHook(LogHook hook, bool quiet = false);

}  // namespace engine
