#pragma once
// Entry points that feed one input to a reader of outside input. Each
// returns 0 and stops the process (__builtin_trap) when a reader breaks a
// promise: indices out of range, a size other than the one decoded, a file
// written outside the unpacking folder.

#include <cstddef>
#include <cstdint>

namespace tes::fuzz {

struct Target {
    const char* name;  // also its folder of seeds and regression inputs under tests/data/fuzz
    int (*run)(const std::uint8_t* data, std::size_t size);
};

// Every entry point, and their number in `count`.
const Target* targets(std::size_t& count);
// The entry point of that name, or null.
const Target* find(const char* name);

} // namespace tes::fuzz
