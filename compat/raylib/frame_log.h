// Frame times for the benchmarks (bench/): only a build configured with VOSTRELIN_BENCH records
// them, and only when VOSTRELIN_FRAME_LOG names a file. It keeps the steady-clock time of the first
// presented frame and of the end of every frame, in memory reserved at start-up so that frames stay
// free of allocations, and writes them to that file when the window closes.
#pragma once

namespace frameLog
{
#ifdef VOSTRELIN_FRAME_LOG
void start();
void presented();
void frameEnded();
void write();
#else
inline void start() {}
inline void presented() {}
inline void frameEnded() {}
inline void write() {}
#endif
} // namespace frameLog
