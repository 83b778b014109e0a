#pragma once
// Welds a whole array of triangle corners at once, in parallel: exactly
// equal positions (+0 equals -0; NaN never matches) become one vertex, and
// vertices are numbered in order of first appearance, as the serial
// VertexWelder numbers them.

#include <bramesh/Vector3.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace graph::model {

// Fills `vertices` with the distinct positions and `indices` with one vertex
// index per corner.
void weldCorners(const std::vector<bramesh::Vector3>& corners, std::vector<bramesh::Vector3>& vertices,
                 std::vector<std::uint32_t>& indices);

// weldCorners over the corners of `count` binary STL records (50 bytes
// each, the corners at byte 12), read where they lie.
void weldRecordCorners(const char* records, std::size_t count, std::vector<bramesh::Vector3>& vertices,
                       std::vector<std::uint32_t>& indices);

// How weldRecords shares its work: the second half of the file offered to
// the thread pool, taken there only while the first is still being welded
// (else the caller goes on alone, as a serial pass would); or, for tests,
// always split or never.
enum class RecordSplit { Offered, Always, Never };

// Welds `count` binary STL records (50 bytes each, the corners at byte 12)
// into `vertices` and `indices`, numbered in order of first appearance as
// VertexWelder numbers them in one pass; both are replaced.
void weldRecords(const char* records, std::size_t count, std::vector<bramesh::Vector3>& vertices,
                 std::vector<std::uint32_t>& indices, RecordSplit split = RecordSplit::Offered);

// Runs fn(0) .. fn(n - 1) on the thread pool (kept out of headers that
// meet Qt, whose "emit" macro breaks oneTBB's headers).
void parallelFor(std::size_t n, const std::function<void(std::size_t)>& fn);

// Runs a and b on the thread pool, side by side where a thread is free.
void sideBySide(const std::function<void()>& a, const std::function<void()>& b);

} // namespace graph::model
