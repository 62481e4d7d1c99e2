#pragma once
// Defaults for the address and leak sanitizers of a sanitized build. Include this header in
// exactly one source file of each program (the one with main); in other builds it is empty.
//
// The leak checker's hook on __tls_get_addr misreads the dynamic TLS of libraries loaded at run
// time (Mesa's drivers) on this glibc, and its thread tracer then crashes at exit, depending
// on nothing more than the length of the program's path; the threads' TLS is still scanned.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
