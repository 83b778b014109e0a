#pragma once
// Helpers the entry points share.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tes::fuzz {

// A private folder of this process for the inputs that readers take as files,
// removed with everything in it when the process exits normally.
const std::filesystem::path& scratch();

// Writes the input to `name` in the scratch folder and returns its path.
std::string asFile(const std::uint8_t* data, std::size_t size, const char* name);

inline QString qt(const std::string& path)
{
    return QString::fromStdString(path);
}

// Readers report bad input by exceptions; only a crash or undefined
// behaviour is a finding.
template <class Fn>
void quietly(Fn&& fn)
{
    try {
        fn();
    } catch (...) {
    }
}

} // namespace tes::fuzz
