#pragma once

// The voxel export's progress lines go to standard output, flushed at once:
// the program that started the export reads them as they come.

#include <cstdio>

namespace voxelout {

inline void out(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

template <typename... Args>
void outf(const char* format, Args... args)
{
    std::printf(format, args...);
    std::fflush(stdout);
}

} // namespace voxelout
