#pragma once

// --smoke, which every benchmark takes: one short round, its figures and targets printed and the
// exit status kept for a crash or a failed run, never for a missed target. ctest runs each one so.

#include <cstring>

namespace tallyra::bench {

// Takes --smoke out of the arguments (before QApplication or Google Benchmark sees them); true when
// it was there.
inline bool takeSmokeFlag(int& argc, char** argv)
{
    bool smoke = false;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--smoke") == 0)
            smoke = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return smoke;
}

// The arguments for Google Benchmark's Initialize: in a smoke run every benchmark stops after its
// first iterations. The storage lives as long as the program.
inline void smokeBenchmarkArgs(bool smoke, int& argc, char**& argv)
{
    if (!smoke)
        return;
    static char minTime[] = "--benchmark_min_time=0.000001";
    static char* args[64];
    int n = 0;
    for (int i = 0; i < argc && n < 62; ++i)
        args[n++] = argv[i];
    args[n++] = minTime;
    args[n] = nullptr;
    argc = n;
    argv = args;
}

// The exit status of a benchmark whose targets gave `status`: in a smoke run only printed.
inline int benchExit(bool smoke, int status) { return smoke ? 0 : status; }

} // namespace tallyra::bench
