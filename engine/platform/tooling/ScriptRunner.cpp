/*
 * Reads a text script into commands and plays them against the Director between frames.
 * parseScript checks the whole text first, so a syntax error shows before anything is played. The
 * runner then expects one afterFrame call per drawn frame: play advances a running wait or drag,
 * and runDueCommands carries out what follows until the next command that takes time. _next and
 * _framesLeft hold the position between calls. Commands that write files go through shotPath, and
 * the first failure is kept in _error and stops the script.
 */
#include "engine/platform/tooling/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/base/FileUtils.h"
#include "engine/platform/tooling/FrameStats.h"
#include "engine/platform/tooling/SceneDump.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// Each touch event sent here carries this id, so a script plays a single finger, and a down can be
// followed by moves and an up of the same touch.
constexpr int kTouchId = 0;

bool parseNumber(const std::string& word, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    // The whole word must be consumed, so "12px" is refused. The finite test refuses "inf" and
    // "nan", and also "1e99", which overflows a float to infinity.
    return end == word.c_str() + word.size() && std::isfinite(out);
}

bool endsWith(const std::string& s, const std::string& suffix) {
    // Strictly longer than the suffix, so ".png" alone does not count as a name.
    return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Shot and dump names stay inside the shots folder: a plain name, no separators, no "..".
bool isPlainFileName(const std::string& name) {
    // A leading dot is refused as well. For an empty name, name[0] is the terminating NUL, so it
    // passes here and is left to the suffix test to refuse.
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name[0] != '.';
}

struct Syntax {
    const char* word;
    ScriptCommand::Type type;
    const char* usage;
};

// The usage text is quoted word for word in the error for bad arguments, so it must agree with
// what parseArguments accepts.
const Syntax kSyntax[] = {
    {"wait", ScriptCommand::Type::WAIT, "wait SECONDS"},
    {"down", ScriptCommand::Type::DOWN, "down X Y"},
    {"move", ScriptCommand::Type::MOVE, "move X Y"},
    {"up", ScriptCommand::Type::UP, "up X Y"},
    {"drag", ScriptCommand::Type::DRAG, "drag X1 Y1 X2 Y2 SECONDS"},
    {"key", ScriptCommand::Type::KEY_BACK, "key back"},
    {"shot", ScriptCommand::Type::SHOT, "shot NAME.png"},
    {"dump", ScriptCommand::Type::DUMP, "dump NAME.json"},
    {"stats", ScriptCommand::Type::STATS, "stats NAME.json"},
};

// Fills `c` from the words after the command word; false when they do not fit its syntax.
bool parseArguments(ScriptCommand& c, const std::vector<std::string>& args) {
    using T = ScriptCommand::Type;
    // Five is the longest argument list, that of drag; numbers() must not be asked for more.
    float v[5];
    auto numbers = [&](size_t n) {
        if (args.size() != n) return false;
        for (size_t i = 0; i < n; ++i)
            if (!parseNumber(args[i], v[i])) return false;
        return true;
    };
    switch (c.type) {
        case T::WAIT:
            if (!numbers(1) || v[0] < 0) return false;
            c.seconds = v[0];
            return true;
        case T::DOWN:
        case T::MOVE:
        case T::UP:
            if (!numbers(2)) return false;
            c.from = {v[0], v[1]};
            return true;
        case T::DRAG:
            if (!numbers(5) || v[4] < 0) return false;
            c.from = {v[0], v[1]};
            c.to = {v[2], v[3]};
            c.seconds = v[4];
            return true;
        case T::KEY_BACK:
            return args.size() == 1 && args[0] == "back";
        case T::SHOT:
        case T::DUMP:
        case T::STATS:
            if (args.size() != 1 || !isPlainFileName(args[0])) return false;
            if (!endsWith(args[0], c.type == T::SHOT ? ".png" : ".json")) return false;
            c.fileName = args[0];
            return true;
    }
    return false;
}

// A word quoted in an error line; a NUL byte would end the line where it is printed, so it is
// written as the log writes other control codes.
std::string inQuotes(const std::string& word) {
    std::string out = "\"";
    for (char c : word) out += c == '\0' ? std::string("\\x00") : std::string(1, c);
    return out + "\"";
}

// Rounds to the nearest whole frame: at 1/60 s, 0.05 s is 3 frames and 0.005 s is 0. The cap comes
// before the cast because converting a double beyond int's range is undefined.
int framesFor(float seconds, double interval) {
    double frames = std::round(seconds / interval);
    return frames >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(frames);
}

}  // namespace

// Stops at the first bad line, with its number counted from 1 in error; out then still holds the
// commands before it.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, ScriptError& error) {
    out.clear();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find gives npos and the whole line is kept. The cut comes before the
        // split into words, so a '#' cannot be part of a file name; nor can a space.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        if (args.empty()) continue;

        const Syntax* syntax = nullptr;
        for (const auto& s : kSyntax)
            if (args[0] == s.word) syntax = &s;
        if (!syntax) {
            error = {number, "unknown command " + inQuotes(args[0])};
            return false;
        }
        ScriptCommand c;
        c.type = syntax->type;
        c.line = number;
        args.erase(args.begin());
        if (!parseArguments(c, args)) {
            std::string message = std::string("expected \"") + syntax->usage + "\"";
            if (c.type == ScriptCommand::Type::SHOT || c.type == ScriptCommand::Type::DUMP ||
                c.type == ScriptCommand::Type::STATS)
                message += " with a plain file name (no folders, no \"..\")";
            else if (c.type == ScriptCommand::Type::WAIT || c.type == ScriptCommand::Type::DRAG)
                message += " with SECONDS of 0 or more";
            error = {number, message};
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, std::string shotsFolder, FrameReader readFrame)
    : _commands(std::move(commands)), _shotsFolder(std::move(shotsFolder)), _readFrame(std::move(readFrame)) {}

bool ScriptRunner::afterFrame(double interval) {
    const double cpu = mainThreadCpuSeconds();
    // Measures from the end of the previous call to the start of this one, so the runner's own
    // work, such as writing a shot, is left out. From 2.000 s to 2.016 s makes 16 ms. The first
    // call has no earlier reading.
    if (_cpuAfterRunner >= 0) _worstFrameMs = std::max(_worstFrameMs, (cpu - _cpuAfterRunner) * 1000.0);
    const bool more = play(interval);
    _cpuAfterRunner = mainThreadCpuSeconds();
    return more;
}

bool ScriptRunner::play(double interval) {
    // A failed script stays stopped: later calls return false without repeating the command that
    // _next still points at.
    if (!_error.message.empty()) return false;
    // The first frame only starts the clock: the script begins after it.
    if (_cpuAtStats < 0)
        _cpuAtStats = mainThreadCpuSeconds();
    else
        ++_framesSinceStats;
    if (_framesLeft > 0) {
        // While frames are left, _next still points at the wait or drag that set them; it moves on
        // only once they are used up.
        const ScriptCommand& c = _commands[_next];
        --_framesLeft;
        if (c.type == ScriptCommand::Type::DRAG) {
            auto& events = Director::getInstance()->getEventDispatcher();
            // _framesLeft has already been lowered, so a drag of 3 frames moves to 1/3, 2/3 and
            // then 1. The last move lands on the end point before the touch is let go there.
            float t = static_cast<float>(_framesTotal - _framesLeft) / static_cast<float>(_framesTotal);
            events.dispatchTouchMoved(kTouchId, c.from + (c.to - c.from) * t);
            if (_framesLeft == 0) events.dispatchTouchEnded(kTouchId, c.to);
        }
        if (_framesLeft > 0) return true;
        ++_next;
    }
    return runDueCommands(interval);
}

bool ScriptRunner::runDueCommands(double interval) {
    auto& events = Director::getInstance()->getEventDispatcher();
    using T = ScriptCommand::Type;
    // Commands that take no time all run within one call, with no frame between them. A wait or
    // drag returns with _next unmoved, for play to finish on later frames. True also comes back
    // once the commands have run out; false means that one failed.
    for (; _next < _commands.size(); ++_next) {
        const ScriptCommand& c = _commands[_next];
        switch (c.type) {
            case T::WAIT:
                _framesTotal = _framesLeft = framesFor(c.seconds, interval);
                // A wait that rounds to 0 frames goes straight on to the next command.
                if (_framesLeft > 0) return true;
                break;
            case T::DRAG:
                events.dispatchTouchBegan(kTouchId, c.from);
                // At least one frame, so the drag always moves before it lets go.
                _framesTotal = _framesLeft = std::max(1, framesFor(c.seconds, interval));
                return true;
            case T::DOWN:
                events.dispatchTouchBegan(kTouchId, c.from);
                break;
            case T::MOVE:
                events.dispatchTouchMoved(kTouchId, c.from);
                break;
            case T::UP:
                events.dispatchTouchEnded(kTouchId, c.from);
                break;
            case T::KEY_BACK:
                events.dispatchKeyPressed(KeyCode::BACK);
                events.dispatchKeyReleased(KeyCode::BACK);
                break;
            case T::SHOT:
                if (!writeShot(c)) return false;
                break;
            case T::DUMP:
                if (!writeDump(c)) return false;
                break;
            case T::STATS:
                if (!writeStats(c)) return false;
                break;
        }
    }
    return true;
}

std::string ScriptRunner::shotPath(const std::string& fileName) const {
    std::error_code ec;
    // The error code keeps this from throwing. Its value is not looked at: a folder that could not
    // be made shows up when the file is written.
    std::filesystem::create_directories(_shotsFolder, ec);
    return (std::filesystem::path(_shotsFolder) / fileName).string();
}

// Returns false so that callers can report and leave in one statement. The message must not be
// empty, since play recognises a failure by it.
bool ScriptRunner::fail(const ScriptCommand& c, const std::string& message) {
    _error = {c.line, message};
    return false;
}

bool ScriptRunner::writeShot(const ScriptCommand& c) {
    RefPtr<Image> frame = _readFrame ? _readFrame() : nullptr;
    if (!frame) return fail(c, "no frame to read for " + c.fileName);
    std::string path = shotPath(c.fileName);
    std::string why;
    if (!frame->saveToFile(path, &why)) return fail(c, "cannot write " + path + ": " + why);
    ++_filesWritten;
    return true;
}

bool ScriptRunner::writeDump(const ScriptCommand& c) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return fail(c, "no running scene to dump into " + c.fileName);
    std::string text = sceneTreeJson(*scene);
    std::string path = shotPath(c.fileName);
    std::string why;
    if (!FileUtils::writeBytes(path, text.data(), text.size(), &why)) return fail(c, "cannot write " + path + ": " + why);
    ++_filesWritten;
    return true;
}

bool ScriptRunner::writeStats(const ScriptCommand& c) {
    FrameStats stats = FrameStats::now();
    const double cpu = mainThreadCpuSeconds();
    stats.frames = _framesSinceStats;
    // Averages over the time since the last stats command: 0.5 s over 100 frames is 5 ms. With no
    // frames counted the figure stays 0, which avoids dividing by zero.
    if (_framesSinceStats > 0) stats.mainThreadMsPerFrame = (cpu - _cpuAtStats) * 1000.0 / _framesSinceStats;
    stats.worstFrameMs = _worstFrameMs;
    const std::string text = stats.toJson();
    const std::string path = shotPath(c.fileName);
    std::string why;
    if (!FileUtils::writeBytes(path, text.data(), text.size(), &why)) return fail(c, "cannot write " + path + ": " + why);
    // The clock is read again after the file is written, so that the cost of writing does not
    // count towards the next figures. A failed write returns earlier and resets nothing.
    _cpuAtStats = mainThreadCpuSeconds();
    _framesSinceStats = 0;
    _worstFrameMs = 0;
    ++_filesWritten;
    return true;
}

}  // namespace engine
