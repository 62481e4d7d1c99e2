#include "DemoApplication.h"
#include "engine/platform/Launcher.h"

int main(int argc, char** argv) {
    // The application the program runs; everything else (hosts, scripts, resources) is the
    // launcher's.
    DemoApplication app;
    return engine::runProgram(app, argc, argv);
}
