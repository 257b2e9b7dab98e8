// Throughput of the channel routine on one buffer, against memcpy of a buffer
// of the same size (the routine touches half the bytes, in place).
#include "player/media/ChannelRoutine.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the callable `repeats` times per round for seven rounds and returns the smallest per-call
// average. A round slowed by other load therefore does not set the result.
template <typename F> double bestSecondsPerRun(F &&run, int repeats)
{
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < repeats; ++i)
            run();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / repeats;
        best = std::min(best, seconds);
    }
    return best;
}

} // namespace

int main()
{
    std::printf("%-10s %-6s %12s %12s %8s\n", "buffer", "width", "routine MB/s", "memcpy MB/s", "ratio");
    for (std::size_t size : {std::size_t(4608), std::size_t(65536), std::size_t(1 << 20)}) {
        std::vector<std::uint8_t> buffer(size), source(size), target(size);
        for (std::size_t i = 0; i < size; ++i)
            source[i] = buffer[i] = std::uint8_t(i * 7);
        // Each round moves about 256 MiB whatever the size. For example, 4608 bytes gives
        // 268435456 / 4608 = 58254 repeats, and 1 MiB gives 256.
        const int repeats = int((256u << 20) / size);
        const double copy = bestSecondsPerRun(
            [&] {
                std::memcpy(target.data(), source.data(), size);
                // The empty asm takes the pointer and clobbers memory, so the compiler must assume
                // the target is read and cannot drop the copy.
                asm volatile("" : : "r"(target.data()) : "memory");
            },
            repeats);
        for (int width : {8, 16, 24, 32}) {
            std::uint8_t mode = 1;
            const double routine = bestSecondsPerRun(
                [&] {
                    applyChannelMode(buffer.data(), size, width, mode);
                    // The mode alternates 1, 2, 1, … on each call.
                    mode = mode == 1 ? 2 : 1; // keep the work from being folded away
                    asm volatile("" : : "r"(buffer.data()) : "memory");
                },
                repeats);
            // MB/s is bytes / seconds / 1e6. The ratio is copy time over routine time, so above 1
            // means the routine is faster.
            std::printf("%-10zu %-6d %12.0f %12.0f %7.2fx\n", size, width, size / routine / 1e6, size / copy / 1e6,
                        copy / routine);
        }
    }
    std::printf("ratio > 1: the routine is faster than memcpy of the same buffer\n");
    return 0;
}
