/*
 * Keeps frame times in memory while the program runs and writes them as text in one go. start()
 * reads the path once, and a null path turns the other calls into no-ops, so it must come before
 * them.
 */
#include "compat/raylib/frame_log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace frameLog
{
namespace
{
constexpr std::size_t Capacity = std::size_t{144} * 600; // ten minutes
struct Log {
    const char *path = nullptr;
    long long firstPresent = 0;
    std::vector<long long> frameEnds;
};
Log frames;

long long nanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

void start()
{
    frames = Log{};
    frames.path = std::getenv("VOSTRELIN_FRAME_LOG");
    if (frames.path != nullptr) {
        frames.frameEnds.reserve(Capacity);
    }
}

void presented()
{
    // Zero stands for "not presented yet", so later calls leave the first time alone.
    if (frames.path != nullptr && frames.firstPresent == 0) {
        frames.firstPresent = nanosecondsNow();
    }
}

void frameEnded()
{
    // Stopping at Capacity keeps push_back inside the memory reserved by start(); later frames are
    // dropped.
    if (frames.path != nullptr && frames.frameEnds.size() < Capacity) {
        frames.frameEnds.push_back(nanosecondsNow());
    }
}

void write()
{
    if (frames.path == nullptr) {
        return;
    }
    if (std::FILE *file = std::fopen(frames.path, "w")) {
        std::fprintf(file, "present %lld\n", frames.firstPresent);
        for (const long long end : frames.frameEnds) {
            std::fprintf(file, "frame %lld\n", end);
        }
        std::fclose(file);
    }
}
} // namespace frameLog
