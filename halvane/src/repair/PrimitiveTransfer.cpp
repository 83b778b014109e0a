/*
 * Gives the triangles of a repaired mesh the materials of the source they came from. The source
 * triangles are first matched to primitives by their corner indices, then put in a bounding volume
 * tree. A parallel pass looks up the source triangle nearest to each repaired centroid and notes
 * its primitive. A serial pass then gathers the corner indices into one list per primitive and
 * drops the empty lists.
 */
#include "PrimitiveTransfer.h"

#include "../colour/NearestTriangle.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

namespace hlv {

namespace {

// Marks a triangle without a primitive, both in the source's owner table and in the repaired
// mesh's.
constexpr std::uint32_t kNoPrimitive = 0xFFFFFFFFu;

// The primitive of every source triangle, found by its corner indices; a
// primitive triple that names no triangle is ignored.
std::vector<std::uint32_t> primitiveOfTriangle(const ExtendedMeshData& source)
{
    // The key keeps the corners in stored order, so a primitive listing (1, 2, 0) does not find
    // triangle (0, 1, 2). Where a triple repeats, emplace keeps the first triangle.
    std::map<std::array<std::uint32_t, 3>, std::uint32_t> triangleOf;
    for (std::size_t t = 0; t < source.triangles.size(); ++t) {
        const auto& i = source.triangles[t].indices;
        triangleOf.emplace(std::array<std::uint32_t, 3>{i[0], i[1], i[2]}, static_cast<std::uint32_t>(t));
    }
    std::vector<std::uint32_t> owner(source.triangles.size(), kNoPrimitive);
    for (std::size_t p = 0; p < source.primitives.size(); ++p) {
        const std::vector<std::uint32_t>& v = source.primitives[p].vertexIndices;
        // One or two indices left over at the end form no triangle and are skipped: with 7
        // indices, k stops after 3.
        for (std::size_t k = 0; k + 2 < v.size(); k += 3) {
            const auto found = triangleOf.find({v[k], v[k + 1], v[k + 2]});
            // The first primitive to name a triangle keeps it.
            if (found != triangleOf.end() && owner[found->second] == kNoPrimitive) {
                owner[found->second] = static_cast<std::uint32_t>(p);
            }
        }
    }
    return owner;
}

} // namespace

std::vector<MeshPrimitive> transferPrimitives(const ExtendedMeshData& source, const MeshData& repaired)
{
    if (source.primitives.empty() || source.triangles.empty()) {
        return {};
    }
    const std::vector<std::uint32_t> owner = primitiveOfTriangle(source);
    const std::size_t n = source.triangles.size();
    std::vector<Vec3f> boxMin(n), boxMax(n), centroid(n);
    for (std::size_t t = 0; t < n; ++t) {
        const auto& i = source.triangles[t].indices;
        const Vec3f& a = source.vertices[i[0]];
        const Vec3f& b = source.vertices[i[1]];
        const Vec3f& c = source.vertices[i[2]];
        boxMin[t] = minComponent(minComponent(a, b), c);
        boxMax[t] = maxComponent(maxComponent(a, b), c);
        centroid[t] = (a + b + c) * (1.0f / 3.0f);
    }
    detail::LBVH bvh;
    bvh.build(boxMin.data(), boxMax.data(), centroid.data(), n, 8);

    std::vector<std::uint32_t> primitiveOf(repaired.triangles.size(), kNoPrimitive);
    // Each t belongs to one range and writes only its own slot, so the shared vector needs no
    // lock. A triangle for which no hit is found keeps kNoPrimitive.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, repaired.triangles.size(), 1024),
        [&](const tbb::blocked_range<std::size_t>& range) {
            for (std::size_t t = range.begin(); t != range.end(); ++t) {
                const auto& i = repaired.triangles[t].indices;
                const Vec3f p =
                    (repaired.vertices[i[0]] + repaired.vertices[i[1]] + repaired.vertices[i[2]]) * (1.0f / 3.0f);
                detail::NearestHit hit;
                if (detail::nearestTriangle(bvh, source.vertices, source.triangles, p, hit)) {
                    primitiveOf[t] = owner[static_cast<std::size_t>(hit.triangle)];
                }
            }
        });

    // Source primitives first, in order; the unowned rest last.
    std::vector<MeshPrimitive> grouped(source.primitives.size() + 1);
    for (std::size_t p = 0; p < source.primitives.size(); ++p) {
        grouped[p].materialIndex = source.primitives[p].materialIndex;
    }
    // Run serially, so each list holds its triangles in the repaired mesh's order, however the
    // parallel ranges were scheduled.
    for (std::size_t t = 0; t < repaired.triangles.size(); ++t) {
        const std::uint32_t p = primitiveOf[t];
        MeshPrimitive& into = grouped[p == kNoPrimitive ? source.primitives.size() : p];
        const auto& i = repaired.triangles[t].indices;
        into.vertexIndices.insert(into.vertexIndices.end(), {i[0], i[1], i[2]});
    }
    // Must come last: until here a position in grouped is the source primitive's index, and
    // erasing shifts the positions.
    grouped.erase(std::remove_if(grouped.begin(), grouped.end(),
                      [](const MeshPrimitive& p) { return p.vertexIndices.empty(); }),
        grouped.end());
    return grouped;
}

} // namespace hlv
