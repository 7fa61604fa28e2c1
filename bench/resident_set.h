#pragma once

// The resident set and the heap in use of this process, as the memory benchmarks report them.

#include <cstdio>
#include <malloc.h>
#include <unistd.h>

namespace tallyra::bench {

inline long residentKb()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One measure on standard output: "rss", its name, the resident set and the heap in use, in kB.
inline void printResidentSet(const char* name)
{
    std::printf("rss %s %ld %zu\n", name, residentKb(), mallinfo2().uordblks / 1024);
    std::fflush(stdout);
}

} // namespace tallyra::bench
