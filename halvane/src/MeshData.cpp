/*
 * Builds an indexed triangle mesh and measures it. Vertices and triangles are appended freely, and
 * triangles refer to vertices by index; normals are derived data, filled by computeNormals and not
 * updated when geometry is added. The box functions share one scan, from which the diagonal and
 * the suggested voxel size follow.
 */
#include "MeshData.h"

#include "HugePages.h"

#include "EdgeCounter.h"
#include "Logger.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace hlv {

MeshData::MeshData(MeshData&& other) noexcept
    : vertices(std::move(other.vertices))
    , triangles(std::move(other.triangles))
    , normals(std::move(other.normals))
{
    // The standard leaves a moved-from vector valid but with unspecified contents; clearing makes
    // the source a properly empty mesh.
    other.vertices.clear();
    other.triangles.clear();
    other.normals.clear();
}

MeshData& MeshData::operator=(MeshData&& other) noexcept
{
    // Without this test, moving a mesh onto itself would end in clearing it.
    if (this != &other) {
        vertices = std::move(other.vertices);
        triangles = std::move(other.triangles);
        normals = std::move(other.normals);
        other.vertices.clear();
        other.triangles.clear();
        other.normals.clear();
    }
    return *this;
}

void MeshData::clear()
{
    vertices.clear();
    triangles.clear();
    normals.clear();
}

void MeshData::reserve(std::size_t vertexCount, std::size_t triangleCount)
{
    detail::reserveHuge(vertices, vertexCount);
    detail::reserveHuge(triangles, triangleCount);
}

std::uint32_t MeshData::addVertex(const Vec3f& position)
{
    // The size before the append is the new vertex's index, ready to pass to addTriangle.
    const auto index = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(position);
    return index;
}

// Indices are stored unchecked, so triangles may be added before their vertices.
void MeshData::addTriangle(unsigned i0, unsigned i1, unsigned i2)
{
    Triangle t;
    t.indices[0] = i0;
    t.indices[1] = i1;
    t.indices[2] = i2;
    triangles.push_back(t);
}

namespace {

// The (v < min) ? v : min form keeps NaN coordinates from replacing a value.
void boxOf(const std::vector<Vec3f>& vertices, Vec3f& min, Vec3f& max)
{
    // Starts inside out, so that the first ordinary coordinate replaces both ends.
    min = Vec3f(FLT_MAX, FLT_MAX, FLT_MAX);
    max = Vec3f(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const Vec3f& v : vertices) {
        for (int a = 0; a < 3; ++a) {
            min[a] = (v[a] < min[a]) ? v[a] : min[a];
            max[a] = (v[a] > max[a]) ? v[a] : max[a];
        }
    }
}

} // namespace

void MeshData::computeBoundingBox(Vec3f& min, Vec3f& max) const
{
    // An empty mesh gets a zero box instead of the inside-out starting one.
    if (vertices.empty()) {
        min = Vec3f(0.0f, 0.0f, 0.0f);
        max = Vec3f(0.0f, 0.0f, 0.0f);
        return;
    }
    boxOf(vertices, min, max);
}

float MeshData::boundingBoxDiagonal() const
{
    if (vertices.empty()) {
        return 0.0f;
    }
    Vec3f min, max;
    boxOf(vertices, min, max);
    const Vec3f d = max - min;
    return std::sqrt(d.x() * d.x() + d.y() * d.y() + d.z() * d.z());
}

float MeshData::recommendedVoxelSize(float fraction) const
{
    const float d = boundingBoxDiagonal();
    // Falls back to 1 for an empty mesh or one shrunk to a point, where the fraction would give a
    // zero size. A diagonal of 200 and a fraction of 0.01 give 2.
    return d > 0.0f ? fraction * d : 1.0f;
}

void MeshData::computeNormals()
{
    normals.assign(vertices.size(), Vec3f(0.0f, 0.0f, 0.0f));
    const std::size_t n = vertices.size();
    const auto valid = [n](const Triangle& t) { return t.indices[0] < n && t.indices[1] < n && t.indices[2] < n; };
    // Face normals on all cores; each corner then adds its faces' normals in
    // face order as before, so every sum keeps its bits.
    std::vector<Vec3f> faces(triangles.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, triangles.size(), 16384),
        [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t f = r.begin(); f != r.end(); ++f) {
                const Triangle& t = triangles[f];
                if (valid(t)) {
                    const Vec3f& p0 = vertices[t.indices[0]];
                    // Left unnormalised: its length is twice the face's area, so larger faces
                    // weigh more in the vertex sum.
                    faces[f] = (vertices[t.indices[1]] - p0).cross(vertices[t.indices[2]] - p0);
                }
            }
        });
    // Serial, since faces share vertices and would otherwise add to the same normal at once.
    for (std::size_t f = 0; f < triangles.size(); ++f) {
        const Triangle& t = triangles[f];
        if (!valid(t)) {
            continue;
        }
        for (std::uint32_t i : t.indices) {
            normals[i] += faces[f];
        }
    }
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, normals.size(), 16384),
        [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t i = r.begin(); i != r.end(); ++i) {
                Vec3f& v = normals[i];
                const float len = std::sqrt(v.x() * v.x() + v.y() * v.y() + v.z() * v.z());
                // Vertices without faces, or whose faces cancel out, keep their tiny or zero sum
                // instead of being divided by it.
                if (len > 1e-8f) {
                    v /= len;
                }
            }
        });
}

void MeshData::flipNormals()
{
    Logger::info("Flipping normals for " + std::to_string(triangles.size()) + " triangles");
    for (Triangle& t : triangles) {
        // Winding and stored normals are reversed together, so they still agree without
        // recomputing.
        std::swap(t.indices[1], t.indices[2]);
    }
    for (Vec3f& v : normals) {
        for (int a = 0; a < 3; ++a) {
            // Changes the sign bit alone: 0.0 becomes -0.0 and a NaN stays one.
            v[a] = std::copysign(v[a], std::signbit(v[a]) ? 1.0f : -1.0f);
        }
    }
}

std::size_t MeshData::countBoundaryEdges() const
{
    // Edges are matched by vertex index, without positions, so seams between duplicated vertices
    // count as boundary until they are merged.
    return detail::tallyEdgeUses(triangles, vertices.size()).singles;
}

} // namespace hlv
