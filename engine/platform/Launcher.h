#pragma once
// The program around an application: reads the command line, finds the baked resources next to
// the binary, picks the host (a desktop window, or the headless frame), opens the sound device,
// loads the input script and runs. A program's main() is then one line:
//
//   int main(int argc, char** argv) { MyApp app; return engine::runProgram(app, argc, argv); }
//
//   glimmora [--size WxH] [--headless] [--seed N] [--script FILE] [--shots DIR] [--reads FILE] [--verbose]
//
// A program may add switches of its own (ProgramSetup::flags) and a step that runs once the
// options are known, before the launch (ProgramSetup::beforeLaunch).
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Application;

struct LaunchOptions {
    Size size;  // zero: the host's default (768 x 1024; on the desktop fitted to the screen)
    bool headless = false;
    bool seedGiven = false;
    long seed = 0;
    std::string scriptPath;
    std::string shotsFolder = "shots";
    std::string readsPath;  // where to list the resources the run read ("": nowhere)
    bool verbose = false;  // print the debug log too
    bool help = false;     // print the usage and stop
    std::set<std::string> flags;  // the program's own switches that were given
    bool has(const std::string& flag) const { return flags.count(flag) > 0; }
};

struct ProgramFlag {
    std::string name;  // "--ads"
    std::string help;  // one line for the usage text
};

struct ProgramSetup {
    std::vector<ProgramFlag> flags;
    std::function<void(const LaunchOptions&)> beforeLaunch;
    // Shows, in the program's own style, that its resources are damaged (`reason`: the first
    // file found wrong), over an empty scene in a window opened for it; the run ends when the
    // notice asks to quit or the window is closed, and the program exits with 1. Not called
    // headless, nor where no window opens: the log lines alone say it there.
    std::function<void(const std::string& reason)> showDamagedInstall;
};

// False with a message for the user when an argument is unknown or malformed.
bool parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out, std::string& error,
                        const std::vector<ProgramFlag>& flags = {});

// Exit codes: 0 done, 1 a launch or script failure, 2 bad arguments, 3 no display or no GL.
int runProgram(Application& app, int argc, char** argv, const ProgramSetup& setup = {});

// The title of the desktop window the launcher opens before the launch.
constexpr const char* kWindowTitle = "Glimmora";

}  // namespace engine
