#pragma once
// Defaults for the address and leak sanitizers of a sanitized build. Include this header in
// exactly one source file of each program (the one with main); in other builds it is empty.
//
// The leak checker's hook on __tls_get_addr misreads the dynamic TLS of libraries loaded at run
// time (Mesa's drivers) on this glibc, and its thread tracer then crashes at exit, depending
// on nothing more than the length of the program's path; the threads' TLS is still scanned.
//
// What the system's D-Bus and GL libraries keep until the process ends is theirs, not a leak of
// the program's: the desktop host keeps them loaded so that their names are known here.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libLLVM\n";
}
#endif
