#pragma once

// Constants of the SLC file layout shared by the reader and the writers.

#include <cstddef>
#include <cstdint>

namespace bramesh::slc {

constexpr char kHeaderEnd[3] = {'\x0D', '\x0A', '\x1A'};
constexpr std::size_t kMaxHeaderBytes = 2048;
constexpr std::size_t kReservedBytes = 256;
constexpr std::uint32_t kEndMarker = 0xFFFFFFFFu;
constexpr float kMmPerInch = 25.4f;
// Far beyond any printable stack; bounds the empty layers a file's heights
// can ask for.
constexpr std::size_t kMaxLayers = std::size_t{1} << 22;

} // namespace bramesh::slc
