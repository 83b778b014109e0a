#pragma once

#include <openvdb/math/Vec3.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hlv {

using Vec3f = openvdb::math::Vec3<float>;

// Three vertex indices in winding order; the face normal is
// (p1 - p0) x (p2 - p0).
struct Triangle {
    std::uint32_t indices[3] = {0, 0, 0};
};

// Limits of removeSmallShells, as fractions of the whole mesh (triangle
// share) or of the main shell (area ratio).
struct SmallShellParams {
    float minEnclosedTriangleFraction = 0.001f;
    float minEnclosedAreaRatio = 0.001f;
    float minOutsideTriangleFraction = 0.0005f;
    float minOutsideAreaRatio = 0.0001f;
};

// Key of the undirected edge between vertex indices a and b.
inline std::uint64_t edgeKey(std::uint32_t a, std::uint32_t b)
{
    const std::uint64_t lo = a < b ? a : b;
    const std::uint64_t hi = a < b ? b : a;
    return (lo << 32) | hi;
}

// The repair library's indexed triangle mesh. Every triangle index is
// expected to be below the vertex count; only computeNormals checks it.
struct MeshData {
    std::vector<Vec3f> vertices;
    std::vector<Triangle> triangles;
    std::vector<Vec3f> normals; // empty, or one unit normal per vertex

    MeshData() = default;
    MeshData(const MeshData&) = default;
    MeshData& operator=(const MeshData&) = default;
    MeshData(MeshData&& other) noexcept;
    MeshData& operator=(MeshData&& other) noexcept;
    ~MeshData() = default;

    void clear();
    void reserve(std::size_t vertexCount, std::size_t triangleCount);
    std::uint32_t addVertex(const Vec3f& position);
    std::uint32_t addVertex(float x, float y, float z) { return addVertex(Vec3f(x, y, z)); }
    void addTriangle(unsigned i0, unsigned i1, unsigned i2);

    void computeBoundingBox(Vec3f& min, Vec3f& max) const;
    float boundingBoxDiagonal() const;
    float recommendedVoxelSize(float fraction) const;
    void computeNormals();
    void flipNormals();
    std::size_t countBoundaryEdges() const;

    // Clean-up; each logs one summary line when it changed something.
    std::size_t removeSmallShells(const SmallShellParams& params);
    std::size_t mergeCloseVertices(float eps);
    std::size_t fixWindingOrder();
};

} // namespace hlv
