#pragma once
// Input scripts: a text file of commands that plays a session without a person (the tour, the
// tests). One command a line, '#' starts a comment; coordinates are window pixels with the
// origin at the bottom left. The format is written down in docs/formats.md, "Input scripts".
//
//   std::vector<ScriptCommand> commands;
//   ScriptError error;
//   if (!parseScript(text, commands, error)) log("line %d: %s", error.line, error.message.c_str());
//   ScriptRunner runner(commands, "/tmp/shots", [&] { return host.readFrame(); });
//   // after every drawn frame: runner.afterFrame(interval);
//
// The runner is split from the parser so tests can check parsing alone, and from the hosts so
// the desktop window and the headless frame play scripts the same way.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Image;

struct ScriptCommand {
    enum class Type { WAIT, DOWN, MOVE, UP, DRAG, KEY_BACK, SHOT, DUMP, STATS };
    Type type = Type::WAIT;
    int line = 0;         // 1-based line in the script
    Vec2 from, to;        // down/move/up use `from`; drag goes from `from` to `to`
    float seconds = 0;    // wait, drag
    std::string fileName; // shot, dump, stats: a plain file name inside the shots folder
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Parses a whole script. On a malformed line returns false with that line's number; `out` then
// holds the commands before it.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, ScriptError& error);

class ScriptRunner {
public:
    using FrameReader = std::function<RefPtr<Image>()>;

    ScriptRunner(std::vector<ScriptCommand> commands, std::string shotsFolder, FrameReader readFrame);

    // Call once after each drawn frame, before it is presented. Runs every command that is due:
    // touches and keys go to the Director's event dispatcher (they reach the scene on the next
    // frame), shots read the frame just drawn. `wait` and `drag` span frames of `interval`
    // seconds. False when a command failed; getError() names its line.
    bool afterFrame(double interval);
    bool isFinished() const { return _next >= _commands.size() && _framesLeft == 0; }
    const ScriptError& getError() const { return _error; }
    const std::string& getShotsFolder() const { return _shotsFolder; }
    // Shots, dumps and stats written so far.
    int getFilesWritten() const { return _filesWritten; }

private:
    // afterFrame's work: the command spanning frames, then those due.
    bool play(double interval);
    // Runs instant commands from _next on; stops at one that spans frames.
    bool runDueCommands(double interval);
    bool writeShot(const ScriptCommand& c);
    bool writeDump(const ScriptCommand& c);
    bool writeStats(const ScriptCommand& c);
    bool fail(const ScriptCommand& c, const std::string& message);
    std::string shotPath(const std::string& fileName) const;

    std::vector<ScriptCommand> _commands;
    std::string _shotsFolder;
    FrameReader _readFrame;
    size_t _next = 0;
    int _framesLeft = 0, _framesTotal = 0;  // of the command at _next, while it spans frames
    ScriptError _error;
    int _filesWritten = 0;
    // Frames drawn and the main thread's CPU time at the last stats (or the first frame).
    int _framesSinceStats = 0;
    double _cpuAtStats = -1;
    // The main thread's CPU time when the runner last gave it back to the frames, and the most
    // a frame took since the last stats (the runner's own shots, dumps and stats left out).
    double _cpuAfterRunner = -1;
    double _worstFrameMs = 0;
};

}  // namespace engine
