// Input script parser: any text either parses or names a line inside the text; every parsed
// shot or dump name stays a plain file name.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/tooling/ScriptRunner.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptCommand> commands;
    ScriptError error;
    int lines = 1;
    for (char c : text) lines += c == '\n';
    if (!parseScript(text, commands, error) && (error.line < 1 || error.line > lines)) __builtin_trap();
    for (const ScriptCommand& c : commands) {
        if (c.line < 1 || c.line > lines) __builtin_trap();
        if (c.fileName.find('/') != std::string::npos || c.fileName.find("..") != std::string::npos) __builtin_trap();
        if (c.seconds < 0) __builtin_trap();
    }
    return 0;
}
