#pragma once

// Whether a buffer the size of the main chart's picture comes straight from
// the system and goes back to it when freed, after a larger buffer was freed
// first (which lifts glibc's own threshold when glibc adjusts it): "yes" or
// "no", "n/a" where the allocator is not glibc's.
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

inline const char *largeBufferMapped()
{
#ifdef __GLIBC__
    constexpr size_t kChartPicture = 810 * 1024;
    // Through volatile pointers: the compiler may drop an unused pair of calls.
    void *volatile larger = std::malloc(2 * kChartPicture);
    std::free(larger);
    const size_t before = mallinfo2().hblkhd;
    void *volatile picture = std::malloc(kChartPicture);
    const bool mapped = picture && mallinfo2().hblkhd >= before + kChartPicture;
    std::free(picture);
    return mapped && mallinfo2().hblkhd == before ? "yes" : "no";
#else
    return "n/a";
#endif
}
