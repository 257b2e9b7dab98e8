#pragma once
// Figures the benchmarks print beside their own: this process's CPU time and
// the machine's load, so a figure taken on a busy machine says so.
#include <ctime>
#include <fstream>

namespace ProcessFigures {

// CPU seconds this process has used so far (all its threads).
inline double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The machine's load average over the last minute.
inline double loadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

} // namespace ProcessFigures
