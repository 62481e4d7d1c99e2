#pragma once
// printf-style log in two levels. `log` is for what a player or maintainer must see (bad data, a
// missing device, where a file went) and always prints; `logDebug` is the program's running
// commentary, printed only when asked for (`--verbose`). Lines go to stderr (logcat on Android);
// a hook lets tests read every line of both levels, printed or not.
#include <functional>
#include <string>

namespace engine {

#if defined(__GNUC__)
#define ENGINE_PRINTF(a, b) __attribute__((format(printf, a, b)))
#else
#define ENGINE_PRINTF(a, b)
#endif

void log(const char* format, ...) ENGINE_PRINTF(1, 2);
void logDebug(const char* format, ...) ENGINE_PRINTF(1, 2);
// A fault of a data file (a missing region, a broken picture): printed as `log` the first time
// the same line comes in a run; a repeat (the same file read again for the next page) is only
// counted. The hook still sees every one.
void logFault(const char* format, ...) ENGINE_PRINTF(1, 2);
// Fault lines not printed again since the start.
long long getRepeatedFaults();
// One line with that count, when there were any: the program says it as it ends.
void logRepeatedFaults();

// Whether debug lines are printed (off until set).
void setDebugLogPrinted(bool printed);

// The hook receives every line (without a trailing newline). While a hook is set, lines still
// are printed as above unless `quiet` is true. Pass an empty function to remove it.
using LogHook = std::function<void(const std::string&)>;
void setLogHook(LogHook hook, bool quiet = false);

}  // namespace engine
