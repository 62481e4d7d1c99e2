#pragma once
// SIGINT and SIGTERM end a run cleanly on every host: the frame loop sees the signal between
// frames and the run ends as a quit does (scenes, textures and the GL context let go in order).
// A process that has not ended QUIT_GRACE_SECONDS after the signal (its main thread stuck) ends
// at once with one line.
namespace engine {

constexpr unsigned QUIT_GRACE_SECONDS = 3;

// Installs the handlers, before any library (SDL) puts in its own.
void catchQuitSignals();
// The quit signal received so far, 0 when none.
int quitSignal();
// "SIGTERM", "SIGINT" or "signal N".
const char* quitSignalName(int signal);

}  // namespace engine
