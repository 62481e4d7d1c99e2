#pragma once
// The program around an application: reads the command line, finds the baked resources next to
// the binary, picks the host (a desktop window, or the headless frame), opens the sound device,
// loads the input script and runs. A program's main() is then one line:
//
//   int main(int argc, char** argv) { MyApp app; return engine::runProgram(app, argc, argv); }
//
//   glimmora [--size WxH] [--headless] [--seed N] [--script FILE] [--shots DIR]
#include <string>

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
};

// False with a message for the user when an argument is unknown or malformed.
bool parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out, std::string& error);

// Exit codes: 0 done, 1 a launch or script failure, 2 bad arguments, 3 no display or no GL.
int runProgram(Application& app, int argc, char** argv);

}  // namespace engine
