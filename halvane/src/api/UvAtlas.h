#pragma once

// Our own UV atlas: charts grown over connected triangles with close
// normals, flattened onto their plane without overlap (a chart that would
// fold is cut there), scaled to texels and packed onto square pages.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hlv::repair_api::atlas {

struct Options {
    float texelsPerUnit = 1.0f;
    std::uint32_t resolution = 1024;
    std::uint32_t padding = 2;
    std::uint32_t maxChartSize = 1020;
};

struct Vertex {
    std::int32_t atlasIndex = -1;
    float uv[2] = {0.0f, 0.0f}; // in texels, v down from the first row
    std::uint32_t xref = 0;     // the source vertex
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices; // one atlas vertex per source corner
};

struct Result {
    std::vector<Mesh> meshes;
    std::uint32_t atlasCount = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t chartCount = 0;
};

enum class Outcome { Done, Refused, Stopped };

// Progress in percent; returning false stops the generation.
using ProgressFn = bool (*)(int percent, void* userData);

Outcome generate(const float* positions, std::size_t vertexCount, const std::uint32_t* indices, std::size_t indexCount,
    const Options& options, ProgressFn progress, void* userData, Result& out);

} // namespace hlv::repair_api::atlas
