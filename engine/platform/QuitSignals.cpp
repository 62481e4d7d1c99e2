#include "engine/platform/QuitSignals.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace engine {

namespace {

volatile sig_atomic_t g_signal = 0;

// Only what is safe in a signal handler: write and _exit.
void say(const char* text) {
    ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// A second signal changes nothing: senders such as timeout(1) signal the child and then its
// whole process group, so one request often arrives twice.
void onQuitSignal(int signal) {
    if (g_signal != 0) return;
    g_signal = signal;
    ::alarm(QUIT_GRACE_SECONDS);
}

void onGraceOver(int) {
    if (g_signal == 0) return;
    say("glimmora: the run did not stop after the quit signal; ending now\n");
    ::_exit(128 + g_signal);
}

void install(int signal, void (*handler)(int)) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

void catchQuitSignals() {
    install(SIGINT, onQuitSignal);
    install(SIGTERM, onQuitSignal);
    install(SIGALRM, onGraceOver);
}

int quitSignal() { return g_signal; }

const char* quitSignalName(int signal) {
    if (signal == SIGTERM) return "SIGTERM";
    if (signal == SIGINT) return "SIGINT";
    static char other[24];
    std::snprintf(other, sizeof other, "signal %d", signal);
    return other;
}

}  // namespace engine
