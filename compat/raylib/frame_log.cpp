#include "frame_log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace frameLog
{
namespace
{
constexpr std::size_t Capacity = std::size_t{144} * 600; // ten minutes
const char *path = nullptr;
long long firstPresent = 0;
std::vector<long long> frameEnds;

long long nanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

void start()
{
    path = std::getenv("VOSTRELIN_FRAME_LOG");
    if (path != nullptr) {
        frameEnds.reserve(Capacity);
    }
}

void presented()
{
    if (path != nullptr && firstPresent == 0) {
        firstPresent = nanosecondsNow();
    }
}

void frameEnded()
{
    if (path != nullptr && frameEnds.size() < Capacity) {
        frameEnds.push_back(nanosecondsNow());
    }
}

void write()
{
    if (path == nullptr) {
        return;
    }
    if (std::FILE *file = std::fopen(path, "w")) {
        std::fprintf(file, "present %lld\n", firstPresent);
        for (const long long end : frameEnds) {
            std::fprintf(file, "frame %lld\n", end);
        }
        std::fclose(file);
    }
}
} // namespace frameLog
