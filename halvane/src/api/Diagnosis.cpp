/*
 * Counts the defects of a triangle mesh and reports them through C entry points that take either a
 * file path or raw arrays. Each call fills a fresh mesh, welds near-coincident vertices, runs the
 * inspection and copies its counts into the caller's struct. Welding has to come first, because
 * connected pieces are found through shared vertex indices. The struct is zeroed at the start and
 * again after an exception, so a nonzero return leaves it all zero.
 */
#include "LogSinks.h"
#include "MeshArrays.h"
#include "RepairServices.h"

#include "halvane/halvane.h"

#include "MeshIO.h"
#include "MeshInspector.h"
#include "SceneData.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>


namespace hlv::api {
namespace {

using repair_api::services::Inspection;
using repair_api::services::PairList;

// Order-free key for a pair of triangle indices: the smaller fills the high half and the larger
// the low half, so (7, 3) and (3, 7) both give 3 * 2^32 + 7. The cast must come before the shift,
// as a 32-bit value cannot be shifted by 32.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b)
{
    return (std::uint64_t(std::min(a, b)) << 32) | std::max(a, b);
}

// The tolerance is a millionth of the bounding box diagonal and so scales with the model: a
// diagonal of 200 gives 0.0002.
void weld(MeshData& mesh)
{
    float eps = mesh.boundingBoxDiagonal() * 1e-6f;
    // The negated test also sends a NaN diagonal to the fallback, along with the zero diagonal of
    // a mesh whose vertices all coincide.
    if (!(eps > 0.0f)) {
        eps = 1e-7f;
    }
    mesh.mergeCloseVertices(eps);
}

// Returns 0 with a welded mesh, 5 when there are no vertices or no triangles, or the mesh reader's
// code when that reader failed and the scene reader found no meshes either.
int readMeshForInspection(const std::string& path, MeshData& mesh)
{
    const int status = readMesh(path, mesh, Winding::AsStored);
    // A file that reads without error but yields no vertices gets the scene attempt as well.
    if (status != 0 || mesh.vertices.empty()) {
        SceneData scene;
        if (readScene(path, scene, Winding::AsStored) == 0 && !scene.meshes.empty()) {
            const ExtendedMeshData flat = scene.flattenToSingleMesh();
            mesh.vertices = flat.vertices;
            mesh.triangles = flat.triangles;
            mesh.normals = flat.normals;
        } else if (status != 0) {
            return status;
        }
    }
    if (mesh.vertices.empty() || mesh.triangles.empty()) {
        return 5;
    }
    weld(mesh);
    return 0;
}

// A triangle that takes part in several pairs counts once: (1, 2) and (1, 3) give 3, not 4.
std::uint64_t countUniqueTrianglesInPairs(const PairList& pairs)
{
    std::unordered_set<std::uint32_t> seen;
    seen.reserve(2 * pairs.size());
    for (const auto& [a, b] : pairs) {
        seen.insert(a);
        seen.insert(b);
    }
    return seen.size();
}

// Counts the triangles touched by at least one defect. Each source sets a flag per triangle, so
// one that is flipped and also intersecting adds 1, not 2. With two or more shells, everything
// outside the largest connected piece counts too: pieces of 12 and 4 triangles add the 4.
std::uint64_t countRelatedTriangles(const MeshData& mesh, const Inspection& report, const PairList* extra)
{
    const std::size_t T = mesh.triangles.size();
    std::vector<std::uint8_t> related(T, 0);
    auto add = [&](std::uint32_t t) {
        if (t < T) {
            related[t] = 1;
        }
    };
    for (std::uint32_t t : report.normalFlipList) {
        add(t);
    }
    for (const auto& [a, b] : report.selfIntersectionList) {
        add(a);
        add(b);
    }
    if (extra) {
        for (const auto& [a, b] : *extra) {
            add(a);
            add(b);
        }
    }
    for (std::uint32_t t : report.badEdgeTriangles) {
        add(t);
    }
    const std::size_t n = mesh.vertices.size();
    // Union-find over vertices: triangles that share a vertex index, even without a common edge,
    // end up under one root.
    if (report.shells >= 2 && n > 0) {
        std::vector<std::uint32_t> parent(n);
        for (std::size_t v = 0; v < n; ++v) {
            parent[v] = std::uint32_t(v);
        }
        auto find = [&parent](std::uint32_t v) {
            while (parent[v] != v) {
                // Pointing each visited vertex at its grandparent shortens the chain for later
                // lookups.
                parent[v] = parent[parent[v]];
                v = parent[v];
            }
            return v;
        };
        auto valid = [n](const Triangle& t) {
            return t.indices[0] < n && t.indices[1] < n && t.indices[2] < n;
        };
        for (const Triangle& t : mesh.triangles) {
            if (!valid(t)) {
                continue;
            }
            // Both sides are roots, so whole trees are joined. The second statement looks index 1
            // up again because its root may just have changed.
            parent[find(t.indices[1])] = find(t.indices[0]);
            parent[find(t.indices[2])] = find(t.indices[1]);
        }
        // Sizes are in triangles and stored at the root's vertex index; other slots stay 0. The
        // position of the maximum is therefore the root of the largest piece, which the loop below
        // compares against.
        std::vector<std::uint64_t> size(n, 0);
        for (const Triangle& t : mesh.triangles) {
            if (valid(t)) {
                ++size[find(t.indices[0])];
            }
        }
        // The first of equally large components counts as the largest.
        const std::size_t largest = std::size_t(std::max_element(size.begin(), size.end()) - size.begin());
        for (std::size_t t = 0; t < T; ++t) {
            const Triangle& tri = mesh.triangles[t];
            if (valid(tri) && find(tri.indices[0]) != largest) {
                add(std::uint32_t(t));
            }
        }
    }
    return static_cast<std::uint64_t>(std::count(related.begin(), related.end(), std::uint8_t(1)));
}

// Expects a mesh that is already welded. Returns 5 with a zeroed result for an empty mesh,
// otherwise 0.
int fillDiagnoseExResult(const MeshData& mesh, HalvaneDiagnoseResultEx* out)
{
    std::memset(out, 0, sizeof(*out));
    if (mesh.vertices.empty() || mesh.triangles.empty()) {
        return 5;
    }
    // The overlaps come out of the inspection's own pair search.
    PairList overlaps;
    const Inspection report = repair_api::services::inspect(mesh, &overlaps);
    std::unordered_set<std::uint64_t> overlapKeys;
    overlapKeys.reserve(overlaps.size());
    for (const auto& [a, b] : overlaps) {
        overlapKeys.insert(pairKey(a, b));
    }
    PairList intersecting;
    for (const auto& [a, b] : report.selfIntersectionList) {
        // Pairs that overlap are taken out, so no pair is counted in both categories. From (1, 2)
        // and (4, 5) with the overlap (5, 4), only (1, 2) stays: one pair, two triangles.
        if (!overlapKeys.count(pairKey(a, b))) {
            intersecting.emplace_back(a, b);
        }
    }
    out->normalFlipTriangles = report.normalFlipTriangles;
    out->nonManifoldEdges = report.nonManifoldEdges;
    out->boundaryEdges = report.boundaryEdges;
    out->badEdges = report.nonManifoldEdges + report.boundaryEdges;
    out->holes = report.holes;
    out->shells = report.shells;
    out->intersectingTriangles = countUniqueTrianglesInPairs(intersecting);
    out->intersectingPairs = intersecting.size();
    out->overlappingTriangles = countUniqueTrianglesInPairs(overlaps);
    out->overlappingPairs = overlaps.size();
    // Gets the unfiltered intersection list as well as the overlaps; the per-triangle flags absorb
    // the repeats.
    out->relatedTriangles = countRelatedTriangles(mesh, report, &overlaps);
    out->triangles = mesh.triangles.size();
    return 0;
}

// The start logs its exceptions instead of passing them on, so the state has to be asked again to
// learn whether it worked.
bool ensureStarted()
{
    if (!halvaneInitialized()) {
        halvaneInitImpl();
    }
    return halvaneInitialized();
}

} // namespace
} // namespace hlv::api

extern "C" {

// Returns 0 on success, 8 for a missing argument or empty path, -2 when the library did not start,
// 7 after an exception, or the status of the reading step.
int halvane_diagnose(const char* inputPath, HalvaneDiagnoseResult* out)
{
    using namespace hlv::api;
    if (out) {
        std::memset(out, 0, sizeof(*out));
    }
    if (!inputPath || !*inputPath || !out) {
        logDirect("[ERROR] InvalidParameter: diagnose requires input_path and out_result");
        return 8;
    }
    try {
        if (!ensureStarted()) {
            return -2;
        }
        hlv::MeshData mesh;
        if (const int status = readMeshForInspection(inputPath, mesh)) {
            return status;
        }
        const Inspection report = hlv::repair_api::services::inspect(mesh);
        out->normalFlipTriangles = report.normalFlipTriangles;
        out->nonManifoldEdges = report.nonManifoldEdges;
        out->boundaryEdges = report.boundaryEdges;
        out->badEdges = report.nonManifoldEdges + report.boundaryEdges;
        out->holes = report.holes;
        out->shells = report.shells;
        out->selfIntersectingTriangles = report.selfIntersectingTriangles;
        out->selfIntersectingPairs = report.selfIntersectingPairs;
        // Without an overlap list, only the inspection's own lists and the smaller pieces count as
        // related.
        out->relatedTriangles = countRelatedTriangles(mesh, report, nullptr);
        out->triangles = mesh.triangles.size();
        return 0;
    } catch (const std::exception& e) {
        // The exception may have come after some fields were written, for instance while counting
        // related triangles, so the partial counts are wiped.
        std::memset(out, 0, sizeof(*out));
        logDirect((std::string("[ERROR] diagnose exception: ") + e.what()).c_str());
    } catch (...) {
        std::memset(out, 0, sizeof(*out));
        logDirect("[ERROR] diagnose unknown exception");
    }
    return 7;
}

// Same path and return codes as halvane_diagnose, but intersecting and overlapping pairs are
// reported separately.
int halvane_diagnose_ex(const char* inputPath, HalvaneDiagnoseResultEx* out)
{
    using namespace hlv::api;
    if (out) {
        std::memset(out, 0, sizeof(*out));
    }
    if (!inputPath || !*inputPath || !out) {
        logDirect("[ERROR] InvalidParameter: diagnose_ex requires input_path and out_result");
        return 8;
    }
    try {
        if (!ensureStarted()) {
            return -2;
        }
        hlv::MeshData mesh;
        if (const int status = readMeshForInspection(inputPath, mesh)) {
            return status;
        }
        return fillDiagnoseExResult(mesh, out);
    } catch (const std::exception& e) {
        std::memset(out, 0, sizeof(*out));
        logDirect((std::string("[ERROR] diagnose_ex exception: ") + e.what()).c_str());
    } catch (...) {
        std::memset(out, 0, sizeof(*out));
        logDirect("[ERROR] diagnose_ex unknown exception");
    }
    return 7;
}

int halvane_diagnose_mesh_ex(const float* xyz, uint64_t vertexCount, const uint32_t* indices, uint64_t triangleCount,
    HalvaneDiagnoseResultEx* out)
{
    using namespace hlv::api;
    if (!out) {
        logDirect("[ERROR] InvalidParameter: diagnose_mesh_ex requires out_result");
        return 8;
    }
    std::memset(out, 0, sizeof(*out));
    // This entry does not run the library start, which would otherwise connect the internal
    // logger.
    connectLogger();
    try {
        hlv::MeshData mesh;
        if (const int status = buildMeshFromArrays(xyz, vertexCount, indices, triangleCount, mesh)) {
            return status;
        }
        // The array copy keeps vertices exactly as given, so triangles with their own copies of a
        // corner become connected only here.
        weld(mesh);
        return fillDiagnoseExResult(mesh, out);
    } catch (const std::exception& e) {
        std::memset(out, 0, sizeof(*out));
        logDirect((std::string("[ERROR] diagnose_mesh_ex exception: ") + e.what()).c_str());
    } catch (...) {
        std::memset(out, 0, sizeof(*out));
        logDirect("[ERROR] diagnose_mesh_ex unknown exception");
    }
    return 7;
}

} // extern "C"
