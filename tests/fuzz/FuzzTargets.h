#pragma once
// Entry points that feed one input to a reader of outside input. Each
// returns 0 and stops the process (__builtin_trap) when a reader breaks a
// promise: indices out of range, a size other than the one decoded, a file
// written outside the unpacking folder.
//
// The entry points come in groups by the libraries they read through, each
// group a library of its own: a libFuzzer program links only its group, the
// seed test links them all.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace tes::fuzz {

struct Target {
    const char* name;  // also its folder of seeds and regression inputs under tests/data/fuzz
    int (*run)(const std::uint8_t* data, std::size_t size);
};

// The groups.
std::span<const Target> engineTargets();   // the slicing engine's job, mesh, image and config readers, unzip
std::span<const Target> slcTargets();      // the program's SLC reader
std::span<const Target> printerTargets();  // the printer link's replies
std::span<const Target> modelTargets();    // the model files
std::span<const Target> projectTargets();  // the project files over the model core
std::span<const Target> halvaneTargets();  // the repair library's readers
std::span<const Target> wireTargets();     // the repair worker's wire files
std::span<const Target> voxelTargets();    // the voxel helper's task file

// Every entry point, and their number in `count`.
const Target* targets(std::size_t& count);
// The entry point of that name, or null.
const Target* find(const char* name);

inline const Target* findIn(std::span<const Target> group, const char* name)
{
    for (const Target& t : group)
        if (std::strcmp(t.name, name) == 0)
            return &t;
    return nullptr;
}

} // namespace tes::fuzz
