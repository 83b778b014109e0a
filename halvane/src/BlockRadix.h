#pragma once

#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace hlv::detail {

// One pass of a stable radix sort on all cores: fixed blocks count their
// digits side by side, the counts become places in digit-then-block order,
// and each block moves its items to the places the blocks before it leave
// off, which is the order a serial pass gives. digitOf(i) is item i's digit
// (below `digits`); move(i, j) puts item i at place j.
template <typename DigitOf, typename Move>
void blockRadixPass(std::size_t count, std::size_t block, std::size_t digits, std::vector<std::size_t>& place,
                    DigitOf digitOf, Move move)
{
    const std::size_t blocks = (count + block - 1) / block;
    place.resize(blocks * digits);
    tbb::parallel_for(std::size_t(0), blocks, [&](std::size_t b) {
        std::size_t* tally = place.data() + b * digits;
        std::fill(tally, tally + digits, std::size_t(0));
        for (std::size_t i = b * block, e = std::min(count, (b + 1) * block); i < e; ++i)
            ++tally[digitOf(i)];
    });
    std::size_t sum = 0;
    for (std::size_t d = 0; d < digits; ++d) {
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::size_t k = place[b * digits + d];
            place[b * digits + d] = sum;
            sum += k;
        }
    }
    tbb::parallel_for(std::size_t(0), blocks, [&](std::size_t b) {
        std::size_t* next = place.data() + b * digits;
        for (std::size_t i = b * block, e = std::min(count, (b + 1) * block); i < e; ++i)
            move(i, next[digitOf(i)]++);
    });
}

} // namespace hlv::detail
