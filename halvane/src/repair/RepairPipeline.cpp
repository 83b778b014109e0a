// Repair through a narrow-band level set, with file and scene routes and
// the one-call quick repair that carries colours over.
#include "RepairPipeline.h"

#include "Bvh.h"
#include "HugePages.h"
#include "Logger.h"
#include "MeshFile.h"
#include "MeshIO.h"
#include "PrimitiveTransfer.h"
#include "RebuiltVolume.h"
#include "ShellOrientation.h"
#include "StlIO.h"
#include "SurfaceMending.h"
#include "WatertightConverter.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <iomanip>
#include <limits>
#include <numeric>
#include <sstream>

namespace hlv {

namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point t)
{
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

double msExact(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

std::string fixed6(double v)
{
    std::ostringstream s;
    s << std::fixed << std::setprecision(6) << v;
    return s.str();
}

std::string streamed(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

// A repaired mesh's result: its normals, counts and the time taken.
void succeeded(RepairResult& r, MeshData& output, Clock::time_point start)
{
    output.computeNormals();
    r.outputVertices = output.vertices.size();
    r.outputTriangles = output.triangles.size();
    r.timeMs = msExact(start);
    r.status = RepairOk;
    r.message = "Repair completed successfully";
}

RepairResult failure(RepairResult r, int status, const std::string& message)
{
    r.status = status;
    r.message = message;
    Logger::error(message);
    return r;
}

std::uint64_t sceneVertices(const SceneData& s)
{
    std::uint64_t n = 0;
    for (const auto& m : s.meshes) {
        n += m.vertices.size();
    }
    return n;
}

std::uint64_t sceneTriangles(const SceneData& s)
{
    std::uint64_t n = 0;
    for (const auto& m : s.meshes) {
        n += m.triangles.size();
    }
    return n;
}

const Vec4f kFallbackColour{112.0f / 255.0f, 48.0f / 255.0f, 160.0f / 255.0f, 1.0f};

float boxDistanceSq(const detail::BVHNode& n, const Vec3f& p)
{
    float d = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (p[i] < n.boundsMin[i]) {
            d += (n.boundsMin[i] - p[i]) * (n.boundsMin[i] - p[i]);
        } else if (p[i] > n.boundsMax[i]) {
            d += (p[i] - n.boundsMax[i]) * (p[i] - n.boundsMax[i]);
        }
    }
    return d;
}

detail::LBVH triangleTree(const ExtendedMeshData& flat)
{
    const std::size_t n = flat.triangles.size();
    std::vector<Vec3f> boxMin(n), boxMax(n), centroid(n);
    for (std::size_t t = 0; t < n; ++t) {
        const Triangle& tri = flat.triangles[t];
        const Vec3f& a = flat.vertices[tri.indices[0]];
        const Vec3f& b = flat.vertices[tri.indices[1]];
        const Vec3f& c = flat.vertices[tri.indices[2]];
        boxMin[t] = minComponent(minComponent(a, b), c);
        boxMax[t] = maxComponent(maxComponent(a, b), c);
        centroid[t] = (a + b + c) * (1.0f / 3.0f);
    }
    detail::LBVH bvh;
    bvh.build(boxMin.data(), boxMax.data(), centroid.data(), n, 8);
    return bvh;
}

// The colour of the flattened source at barycentric weights w of triangle
// t: its material's texture where that is not clear, else the blended
// vertex colours, else the material's base colour.
struct SourceColours {
    const SceneData& source;
    const ExtendedMeshData& flat;
    bool haveUv;

    SourceColours(const SceneData& s, const ExtendedMeshData& f)
        : source(s), flat(f), haveUv(!f.uvChannels.empty() && !f.uvChannels[0].empty())
    {
    }

    Vec4f textureSample(const Triangle& tri, std::int32_t tex, const Vec3f& w) const
    {
        const auto& uv = flat.uvChannels[0];
        float u = 0.0f, v = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t i = tri.indices[k];
            if (i < uv.size()) {
                u += w[k] * uv[i].x;
                v += w[k] * uv[i].y;
            }
        }
        return source.textures[tex].sample(u, v);
    }

    Vec4f blendedVertexColour(const Triangle& tri, const Vec3f& w) const
    {
        Vec4f c{0.0f, 0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t i = tri.indices[k];
            const Vec4f& vc = i < flat.vertexColors.size() ? flat.vertexColors[i] : kDefaultVertexColor;
            c.x += w[k] * vc.x;
            c.y += w[k] * vc.y;
            c.z += w[k] * vc.z;
            c.w += w[k] * vc.w;
        }
        return c;
    }

    Vec4f at(std::uint32_t t, const Vec3f& w) const
    {
        Vec4f colour{1.0f, 1.0f, 1.0f, 1.0f};
        const Triangle& tri = flat.triangles[t];
        if (t < flat.triangleMaterials.size()) {
            const std::int32_t m = flat.triangleMaterials[t];
            if (m >= 0 && static_cast<std::size_t>(m) < source.materials.size()) {
                const MaterialData& mat = source.materials[m];
                colour = mat.baseColor;
                const std::int32_t tex = mat.baseColorTexture >= 0 ? mat.baseColorTexture : mat.diffuseTexture;
                if (tex >= 0 && static_cast<std::size_t>(tex) < source.textures.size() && haveUv) {
                    const Vec4f s = textureSample(tri, tex, w);
                    if (s.w > 0.01f) {
                        return s;
                    }
                }
            }
        }
        if (!flat.vertexColors.empty()) {
            return blendedVertexColour(tri, w);
        }
        return colour;
    }
};

// The triangle of the flattened source nearest to p, with the barycentric
// weights of the nearest point; false when the walk finds none. On equal
// distances the first triangle met keeps its place.
bool nearestSourceTriangle(const detail::LBVH& bvh, const ExtendedMeshData& flat, const Vec3f& p,
    std::vector<std::int32_t>& stack, std::uint32_t& bestTri, Vec3f& bestW)
{
    float best = FLT_MAX;
    bool found = false;
    stack.assign(1, 0);
    while (!stack.empty()) {
        const detail::BVHNode& node = bvh.nodes[static_cast<std::size_t>(stack.back())];
        stack.pop_back();
        const float bd = boxDistanceSq(node, p);
        if (found ? !(bd < best) : !(bd <= best)) {
            continue;
        }
        if (node.count > 0) {
            for (std::int32_t k = node.first; k < node.first + node.count; ++k) {
                const std::uint32_t t = bvh.triangleIndices[static_cast<std::size_t>(k)];
                const Triangle& tri = flat.triangles[t];
                Vec3f closest, w;
                const float d = detail::pointToTriangleDistance(p, flat.vertices[tri.indices[0]],
                    flat.vertices[tri.indices[1]], flat.vertices[tri.indices[2]], closest, w);
                const float d2 = d * d;
                if (found ? d2 < best : d2 <= best) {
                    best = d2;
                    found = true;
                    bestTri = t;
                    bestW = w;
                }
            }
            continue;
        }
        const bool hasL = node.left >= 0, hasR = node.right >= 0;
        if (hasL && hasR) {
            const float dl = boxDistanceSq(bvh.nodes[static_cast<std::size_t>(node.left)], p);
            const float dr = boxDistanceSq(bvh.nodes[static_cast<std::size_t>(node.right)], p);
            // The nearer goes on top; on a tie the right one.
            if (dl < dr) {
                stack.push_back(node.right);
                stack.push_back(node.left);
            } else {
                stack.push_back(node.left);
                stack.push_back(node.right);
            }
        } else if (hasL) {
            stack.push_back(node.left);
        } else if (hasR) {
            stack.push_back(node.right);
        }
    }
    return found;
}

// Colour of the source surface nearest to each vertex of the target.
void transferColours(const SceneData& source, ExtendedMeshData& target)
{
    const ExtendedMeshData flat = source.flattenToSingleMesh();
    target.vertexColors.assign(target.vertices.size(), kFallbackColour);
    if (flat.triangles.empty()) {
        return;
    }
    const detail::LBVH bvh = triangleTree(flat);
    if (bvh.nodes.empty()) {
        return;
    }
    const SourceColours colours(source, flat);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, target.vertices.size(), 1024),
        [&](const tbb::blocked_range<std::size_t>& range) {
            std::vector<std::int32_t> stack;
            for (std::size_t vi = range.begin(); vi != range.end(); ++vi) {
                std::uint32_t bestTri = 0;
                Vec3f bestW(0.0f, 0.0f, 0.0f);
                const bool found = nearestSourceTriangle(bvh, flat, target.vertices[vi], stack, bestTri, bestW);
                target.vertexColors[vi] = found ? colours.at(bestTri, bestW) : kFallbackColour;
            }
        });
}

// The input's own triangles, reversed faces turned, when that is already a
// finished solid: the voxel round trip would only re-mesh it (millions of
// triangles for a 12-triangle box, its volume off by the voxel error, a
// cavity filled). Welding only decides; the output keeps the input's
// vertices, so its indexing (and any primitives over it) stays valid.
// Stray pieces: open pieces of one or two triangles beside a larger piece.
// They bound nothing, and a rebuild would only turn each into slivers.
std::vector<std::uint8_t> strayTriangles(const MeshData& welded)
{
    const std::size_t T = welded.triangles.size();
    std::vector<std::uint32_t> parent(welded.vertices.size());
    for (std::size_t v = 0; v < parent.size(); ++v) {
        parent[v] = static_cast<std::uint32_t>(v);
    }
    const auto root = [&parent](std::uint32_t v) {
        while (parent[v] != v) {
            v = parent[v] = parent[parent[v]];
        }
        return v;
    };
    for (const Triangle& t : welded.triangles) {
        parent[root(t.indices[1])] = root(t.indices[0]);
        parent[root(t.indices[2])] = root(t.indices[0]);
    }
    std::vector<std::uint32_t> size(parent.size(), 0);
    for (const Triangle& t : welded.triangles) {
        ++size[root(t.indices[0])];
    }
    std::uint32_t largest = 0;
    for (std::uint32_t n : size) {
        largest = std::max(largest, n);
    }
    std::vector<std::uint8_t> stray(T, 0);
    if (largest < 4) {
        return stray;
    }
    for (std::size_t t = 0; t < T; ++t) {
        // A piece of one or two triangles is always open.
        stray[t] = size[root(welded.triangles[t].indices[0])] <= 2 ? 1 : 0;
    }
    return stray;
}

float finishedCheckWeldTolerance(const MeshData& input)
{
    return std::max(1e-7f, 1e-6f * input.boundingBoxDiagonal());
}

// Only what welding reads: normals play no part here.
MeshData weldedCopy(const MeshData& input, float tolerance)
{
    MeshData welded;
    detail::copyHuge(welded.vertices, input.vertices);
    detail::copyHuge(welded.triangles, input.triangles);
    welded.mergeCloseVertices(tolerance);
    return welded;
}

constexpr std::size_t kUncounted = std::numeric_limits<std::size_t>::max();

// Closed edge by edge, a surface may still meet itself at a vertex whose
// faces form more than one fan (two solids sharing only a corner): whatever
// welds by position, an STL file among them, sees a non-manifold vertex
// there. mesh: every edge shared by two faces wound against each other.
// Around a vertex, each face is then followed by the one whose corner before
// the vertex is its own corner after it; one fan goes round them all. Local
// to each vertex, so the check costs little beside the finished check.
bool hasVertexOfSeveralFans(const MeshData& mesh)
{
    const std::size_t V = mesh.vertices.size();
    std::vector<std::uint32_t> start(V + 1, 0);
    for (const Triangle& t : mesh.triangles) {
        for (std::uint32_t v : t.indices) {
            ++start[v + 1];
        }
    }
    std::partial_sum(start.begin(), start.end(), start.begin());
    // Per corner: the corner before the vertex (high half) and after it.
    std::vector<std::uint64_t> around(start[V]);
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (const Triangle& t : mesh.triangles) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t after = t.indices[(k + 1) % 3], before = t.indices[(k + 2) % 3];
            around[fill[t.indices[k]]++] = (std::uint64_t(before) << 32) | after;
        }
    }
    std::atomic<bool> several{false};
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, V, 4096), [&](const tbb::blocked_range<std::size_t>& range) {
        for (std::size_t v = range.begin(); v != range.end() && !several.load(std::memory_order_relaxed); ++v) {
            std::uint64_t* const first = around.data() + start[v];
            std::uint64_t* const last = around.data() + start[v + 1];
            if (first == last) {
                continue;
            }
            std::sort(first, last);
            const std::size_t faces = static_cast<std::size_t>(last - first);
            std::uint64_t at = *first;
            std::size_t walked = 0;
            do {
                const std::uint64_t after = at & 0xffffffffu;
                const std::uint64_t* next = std::lower_bound(first, last, after << 32);
                // No single follower: not the surface assumed, so not passed.
                if (next == last || (*next >> 32) != after || (next + 1 != last && (next[1] >> 32) == after)) {
                    several = true;
                    return;
                }
                at = *next;
                ++walked;
            } while (at != *first && walked <= faces);
            if (walked != faces) {
                several = true;
                return;
            }
        }
    });
    return several;
}

// weldedInput: the input welded at finishedCheckWeldTolerance; it is used
// up. inputOpenEdges, when given, receives the open edges of the input's
// own faces where the check counted exactly those (the weld joined nothing
// and no face was dropped), kUncounted otherwise. oneFanPerVertex: a vertex
// whose faces form several fans also rules the mesh out.
bool finishedAsItStands(const MeshData& input, MeshData&& weldedInput, MeshData& output, std::size_t& turned,
    std::size_t* inputOpenEdges = nullptr, bool oneFanPerVertex = true)
{
    turned = 0;
    if (inputOpenEdges) {
        *inputOpenEdges = kUncounted;
    }
    MeshData welded = std::move(weldedInput);
    if (welded.triangles.size() != input.triangles.size()) {
        return false; // welding collapsed faces: not finished
    }
    const std::vector<std::uint8_t> stray = strayTriangles(welded);
    std::vector<std::uint32_t> kept;
    for (std::size_t t = 0; t < stray.size(); ++t) {
        if (!stray[t]) {
            kept.push_back(static_cast<std::uint32_t>(t));
        }
    }
    if (kept.size() != welded.triangles.size()) {
        std::vector<Triangle> rest;
        rest.reserve(kept.size());
        for (std::uint32_t t : kept) {
            rest.push_back(welded.triangles[t]);
        }
        welded.triangles = std::move(rest);
    }
    // An open edge stays open however the shells are turned: no solid.
    const std::size_t open = welded.countBoundaryEdges();
    if (inputOpenEdges && kept.size() == input.triangles.size() && welded.vertices.size() == input.vertices.size()
        && std::equal(welded.triangles.begin(), welded.triangles.end(), input.triangles.begin(),
            [](const Triangle& a, const Triangle& b) {
                return a.indices[0] == b.indices[0] && a.indices[1] == b.indices[1] && a.indices[2] == b.indices[2];
            })) {
        *inputOpenEdges = open;
    }
    if (open != 0) {
        return false;
    }
    MeshData oriented(welded);
    const ShellTurning turning = orientShellsReporting(oriented);
    if (!isFinishedSolid(oriented, turning, false)) {
        return false;
    }
    // Such a vertex is the sheet split's to part: the surface mending.
    if (oneFanPerVertex && hasVertexOfSeveralFans(oriented)) {
        return false;
    }
    output.vertices = input.vertices;
    output.normals.clear();
    output.triangles.clear();
    output.triangles.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        Triangle t = input.triangles[kept[i]];
        if (oriented.triangles[i].indices[1] != welded.triangles[i].indices[1]) {
            std::swap(t.indices[1], t.indices[2]);
            ++turned;
        }
        output.triangles.push_back(t);
    }
    if (kept.size() != input.triangles.size()) {
        Logger::info("Dropped " + std::to_string(input.triangles.size() - kept.size()) + " stray triangle(s)");
    }
    return true;
}

// For the coloured route, which writes a finished solid as it was read:
// there a split vertex would cost the model its appearance, as the mended
// surface carries no colours, so several fans at a vertex do not count.
bool finishedAsItStands(const MeshData& input, MeshData& output, std::size_t& turned)
{
    return finishedAsItStands(
        input, weldedCopy(input, finishedCheckWeldTolerance(input)), output, turned, nullptr, false);
}

// What the surface steps make of a mesh that is no finished solid as it
// stands: repeated, zero-area and stray faces dropped, cracks stitched,
// crowded edges split, holes filled in place, shells turned outward. When
// that is a finished solid it is the repair; a voxel rebuild would re-mesh
// a model that needs no new geometry into millions of triangles.
// welded: the input welded as the mending welds, when already at hand
// (empty otherwise); it is used up. inputOpenEdges: the open edges of the
// input's faces when already counted, kUncounted otherwise.
bool mendedAsSolid(const MeshData& input, MeshData&& welded, MeshData& output, std::size_t inputOpenEdges)
{
    MeshData mesh;
    mesh.vertices = input.vertices;
    mesh.triangles = input.triangles;
    const SurfaceMendStats mended =
        welded.triangles.empty() ? mendWeldedCopy(mesh) : mendWeldedCopy(mesh, std::move(welded));
    // Mending that changed nothing leaves the input's faces as they were.
    const std::size_t open =
        !mended.changed() && inputOpenEdges != kUncounted ? inputOpenEdges : mesh.countBoundaryEdges();
    // The converter's post-check counts the edges of what it returns;
    // turning faces over changes no edge, so they need no second count.
    bool edgesSound = false;
    if (open != 0) {
        WatertightConfig config;
        config.skipVertexMerge = true;
        config.enableNormalOrientation = false;
        config.purgeSmallShellsAfterOrientation = false;
        WatertightConverter converter(config);
        converter.convert(mesh);
        if (mesh.triangles.empty()) {
            return false;
        }
        if (converter.edgesCounted) {
            if (converter.boundaryEdges != 0) {
                return false;
            }
            edgesSound = converter.nonManifoldEdges == 0;
            if (!edgesSound) {
                return false;
            }
        } else if (mesh.countBoundaryEdges() != 0) {
            return false;
        }
    }
    const ShellTurning turning = orientShellsReporting(mesh);
    if (!isFinishedSolid(mesh, turning, edgesSound)) {
        return false;
    }
    output = std::move(mesh);
    output.normals.clear();
    return true;
}

// Whether the materials the faces use give them colours: more than one
// colour among them, or one that is neither white (the glTF and 3MF
// readers' default) nor opaque black (what the OBJ reader gives a material
// without a colour, and what the uncoloured route writes, so nothing is
// lost there). A model without materials, or with only such a default,
// stays uncoloured, so its repair is the one it always was.
bool materialsColourFaces(const SceneData& scene)
{
    const auto same = [](const Vec4f& a, const Vec4f& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    };
    const Vec4f white{1.0f, 1.0f, 1.0f, 1.0f};
    const Vec4f black{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<std::uint8_t> used(scene.materials.size(), 0);
    for (const auto& mesh : scene.meshes) {
        for (const std::int32_t m : mesh.triangleMaterials) {
            if (m >= 0 && static_cast<std::size_t>(m) < used.size()) {
                used[static_cast<std::size_t>(m)] = 1;
            }
        }
    }
    const MaterialData* first = nullptr;
    for (std::size_t m = 0; m < used.size(); ++m) {
        if (!used[m]) {
            continue;
        }
        const MaterialData& mat = scene.materials[m];
        if (!first) {
            first = &mat;
        } else if (!same(mat.baseColor, first->baseColor)) {
            return true;
        }
    }
    if (!first) {
        return false;
    }
    return !same(first->baseColor, white) && !same(first->baseColor, black);
}

} // namespace

RepairPipeline::RepairPipeline(const RepairConfig& cfg)
    : config(cfg)
{
}

FloatGridPtr RepairPipeline::convertToLevelSet(const MeshData& mesh)
{
    Logger::info("Using Standard OpenVDB reconstruction");
    return VoxelConverter::meshToLevelSet(mesh, config.voxelParams);
}

RepairResult RepairPipeline::repair(const MeshData& input, MeshData& output)
{
    const Clock::time_point start = Clock::now();
    RepairResult r;
    r.inputVertices = input.vertices.size();
    r.inputTriangles = input.triangles.size();
    if (input.vertices.empty() || input.triangles.empty()) {
        return failure(r, RepairEmptyInput, "Input mesh is empty");
    }
    Logger::info("Starting mesh repair...");
    Logger::info("Input: " + std::to_string(r.inputVertices) + " vertices, " + std::to_string(r.inputTriangles)
        + " triangles");
    Logger::info("BBox diagonal: " + fixed6(input.boundingBoxDiagonal()));
    Clock::time_point stage = Clock::now();
    const auto stageTime = [&](const std::string& name) {
        Logger::info("[" + name + "] " + std::to_string(msSince(stage)) + "ms");
        stage = Clock::now();
    };
    std::size_t turned = 0;
    if (keepFinishedSolids) {
        // Both checks weld the input alike: one weld serves them.
        const float tolerance = finishedCheckWeldTolerance(input);
        MeshData welded = weldedCopy(input, tolerance);
        MeshData weldedForMending;
        if (mendingWeldTolerance(input) == tolerance) {
            weldedForMending = welded;
        }
        std::size_t inputOpenEdges = kUncounted;
        if (finishedAsItStands(input, std::move(welded), output, turned, &inputOpenEdges)) {
            succeeded(r, output, start);
            Logger::info("Input is a finished solid (" + std::to_string(turned)
                + " reversed triangles turned); kept without a voxel rebuild");
            return r;
        }
        stageTime("finished check");
        if (mendedAsSolid(input, std::move(weldedForMending), output, inputOpenEdges)) {
            succeeded(r, output, start);
            Logger::info("Input mended on its surface into a finished solid; kept without a voxel rebuild");
            return r;
        }
        stageTime("surface mending");
    }
    MeshData working;
    detail::copyHuge(working.vertices, input.vertices);
    detail::copyHuge(working.triangles, input.triangles);
    detail::copyHuge(working.normals, input.normals);
    stageTime("copy input");
    FloatGridPtr orientationField;
    if (!config.skipWatertight) {
        WatertightConverter converter;
        converter.convert(working);
        orientationField = std::move(converter.orientationField);
    }
    // Only a plain solid says what volume the rebuild must keep: crossing
    // or overlapping faces count some of it twice.
    const double intendedVolume = isFinishedSolid(working) ? signedVolume(working) : 0.0;
    stageTime("watertight");
    // The converter's orientation field was built on this very mesh; when
    // its voxels and band are the ones asked for, it is the level set.
    const VoxelParams& vp = config.voxelParams;
    const float voxel = vp.voxelSize > 0.0f ? vp.voxelSize : working.recommendedVoxelSize(vp.voxelSizeFraction);
    if (orientationField && vp.voxelSizeX <= 0.0f && vp.bandWidth == 3.0f
        && detail::gridVoxelSize(*orientationField)[0] == static_cast<double>(voxel)
        && voxel == working.recommendedVoxelSize(std::max(1e-5f, WatertightConfig().normalOrientationVoxelRatio))) {
        Logger::info("Using Standard OpenVDB reconstruction");
        levelSet = std::move(orientationField);
    } else {
        orientationField.reset();
        levelSet = convertToLevelSet(working);
    }
    stageTime("meshToLevelSet");
    if (!levelSet) {
        return failure(r, RepairLevelSetFailed, "Failed to convert mesh to level set");
    }
    r.voxelSize = detail::gridVoxelSize(*levelSet)[0];
    stageTime("repair ops");
    VoxelConverter::levelSetToMesh(*levelSet, output, 0.0);
    stageTime("extractMesh");
    if (output.vertices.empty() || output.triangles.empty()) {
        return failure(r, RepairExtractionFailed, "Failed to extract mesh from level set");
    }
    output.removeSmallShells(SmallShellParams{0.001f, 0.001f, 0.0005f, 0.0001f});
    stageTime("removeSmallShells");
    output.flipNormals();
    stageTime("flipNormals");
    if (intendedVolume > 0.0) {
        const bool kept = matchVolume(output, intendedVolume, r.voxelSize);
        Logger::info(std::string("Volume ") + (kept ? "kept" : "not matched") + ": " + streamed(signedVolume(output))
            + " of " + streamed(intendedVolume));
    }
    succeeded(r, output, start);
    Logger::info("Repair complete: " + std::to_string(r.outputVertices) + " vertices, "
        + std::to_string(r.outputTriangles) + " triangles " + "(voxel size: " + streamed(r.voxelSize)
        + ", time: " + streamed(r.timeMs) + " ms)");
    return r;
}

RepairResult RepairPipeline::repairExtended(const ExtendedMeshData& input, ExtendedMeshData& output)
{
    MeshData repaired;
    RepairResult r = repair(input, repaired);
    if (r.status != RepairOk) {
        return r;
    }
    // The rebuilt surface has vertices of its own: attributes indexed by the
    // input's vertices or triangles would name the wrong ones (or none). The
    // primitives are carried over by geometry; the rest is not carried. The
    // input may be the output itself, so it is read before the output is
    // replaced.
    ExtendedMeshData result;
    result.primitives = transferPrimitives(input, repaired);
    result.vertices = std::move(repaired.vertices);
    result.triangles = std::move(repaired.triangles);
    result.normals = std::move(repaired.normals);
    output = std::move(result);
    return r;
}

RepairResult RepairPipeline::repairScene(const SceneData& input, SceneData& output)
{
    const Clock::time_point start = Clock::now();
    RepairResult r;
    if (input.meshes.empty()) {
        return failure(r, RepairEmptyInput, "Input scene is empty");
    }
    r.inputVertices = sceneVertices(input);
    r.inputTriangles = sceneTriangles(input);
    Logger::info("Starting scene repair...");
    Logger::info("Input: " + std::to_string(input.meshes.size()) + " meshes, " + std::to_string(r.inputVertices)
        + " vertices, " + std::to_string(r.inputTriangles) + " triangles");
    output.clear();
    output.generator = "Halvane";
    output.source.clear();
    for (unsigned char c : input.source) {
        output.source += c >= 128 ? '_' : static_cast<char>(c);
    }
    MaterialData black;
    black.name = "DefaultBlack";
    black.baseColor = Vec4f{0.0f, 0.0f, 0.0f, 1.0f};
    output.materials.push_back(black);

    ExtendedMeshData flat = input.flattenToSingleMesh();
    Logger::info("Flattened " + std::to_string(input.meshes.size()) + " meshes into 1 ("
        + std::to_string(flat.vertices.size()) + " vertices, " + std::to_string(flat.triangles.size())
        + " triangles)");
    const float diagonal = flat.boundingBoxDiagonal();
    Logger::info("BBox diagonal: " + fixed6(diagonal));
    if (input.meshes.size() > 1) {
        flat.mergeCloseVertices(std::max(1e-7f, 1e-6f * diagonal));
        Logger::info("After merge: " + std::to_string(flat.vertices.size()) + " vertices, "
            + std::to_string(flat.triangles.size()) + " triangles");
    }
    ExtendedMeshData repaired;
    const RepairResult inner = repairExtended(flat, repaired);
    if (inner.status != RepairOk) {
        // Writing the unrepaired input under a success would hide the
        // failure from every caller.
        Logger::warning("Failed to repair combined mesh: " + inner.message);
        RepairResult f = inner;
        f.inputVertices = r.inputVertices;
        f.inputTriangles = r.inputTriangles;
        f.voxelSize = 0.0;
        f.timeMs = msExact(start);
        output.clear();
        return f;
    }
    if (repaired.primitives.empty() && !repaired.triangles.empty()) {
        MeshPrimitive prim;
        prim.materialIndex = output.materials.empty() ? -1 : 0;
        prim.vertexIndices.reserve(repaired.triangles.size() * 3);
        for (const Triangle& t : repaired.triangles) {
            prim.vertexIndices.insert(prim.vertexIndices.end(), {t.indices[0], t.indices[1], t.indices[2]});
        }
        repaired.primitives.push_back(std::move(prim));
    }
    output.meshes.push_back(std::move(repaired));
    SceneNode node;
    node.name = "RepairedMesh";
    node.meshIndex = 0;
    output.nodes.push_back(node);
    output.rootNodes = {0};
    output.updateWorldTransforms();
    r.outputVertices = sceneVertices(output);
    r.outputTriangles = sceneTriangles(output);
    r.timeMs = msExact(start);
    r.status = RepairOk;
    r.message = "Scene repair completed successfully";
    Logger::info("Scene repair complete: " + std::to_string(output.meshes.size()) + " meshes, "
        + std::to_string(r.outputVertices) + " vertices, " + std::to_string(r.outputTriangles) + " triangles");
    return r;
}

RepairResult RepairPipeline::repairFile(const std::string& inputPath, const std::string& outputPath, StlFormat format)
{
    if (getFileExtension(inputPath) != "stl" || getFileExtension(outputPath) != "stl") {
        return repairSceneFile(inputPath, outputPath);
    }
    RepairResult r;
    MeshData input;
    const int readStatus = StlIO::read(inputPath, input);
    if (readStatus != 0) {
        return failure(r, readStatus, "Failed to read input file: " + inputPath);
    }
    MeshData output;
    r = repair(input, output);
    if (r.status != RepairOk) {
        return r;
    }
    const int writeStatus = StlIO::write(outputPath, output, format, "Halvane");
    if (writeStatus != 0) {
        return failure(r, writeStatus, "Failed to write output file: " + outputPath);
    }
    return r;
}

namespace {

// The scene writer's own failures as a status; it may throw.
RepairResult writeSceneGuarded(RepairResult r, const std::string& path, const SceneData& scene, int& status)
{
    try {
        status = writeScene(path, scene);
    } catch (const std::exception& e) {
        Logger::error(std::string("writeScene exception: ") + e.what());
        r.status = 4;
        r.message = std::string("writeScene crashed: ") + e.what();
        status = -1;
    } catch (...) {
        Logger::error("writeScene unknown exception");
        r.status = 4;
        r.message = "writeScene crashed with unknown exception";
        status = -1;
    }
    return r;
}

// The one-call repair's output: any writer failure is status 4.
RepairResult writeOutputScene(RepairResult r, const std::string& outputPath, const SceneData& scene)
{
    int status = 0;
    r = writeSceneGuarded(r, outputPath, scene, status);
    if (status != 0) {
        r.status = 4;
        r.message = "Failed to write output scene: " + outputPath;
        Logger::error(r.message);
    }
    return r;
}

} // namespace

RepairResult RepairPipeline::repairSceneFile(const std::string& inputPath, const std::string& outputPath)
{
    RepairResult r;
    const Clock::time_point start = Clock::now();
    SceneData scene;
    const int readStatus = readScene(inputPath, scene);
    Logger::info("[read] " + std::to_string(msSince(start)) + "ms");
    if (readStatus != 0) {
        return failure(r, readStatus, "Failed to read input file: " + inputPath);
    }
    SceneData out;
    r = repairScene(scene, out);
    if (r.status != RepairOk) {
        return r;
    }
    Logger::info("Writing to: " + outputPath + " (meshes=" + std::to_string(out.meshes.size())
        + ", verts=" + std::to_string(sceneVertices(out)) + ", tris=" + std::to_string(sceneTriangles(out))
        + ", prims=" + std::to_string(out.meshes.empty() ? 0 : out.meshes[0].primitives.size()) + ")");
    const Clock::time_point writeStart = Clock::now();
    int status = 0;
    r = writeSceneGuarded(r, outputPath, out, status);
    if (status < 0) {
        return r;
    }
    Logger::info("[write] " + std::to_string(msSince(writeStart)) + "ms");
    if (status != 0) {
        return failure(r, status, "Failed to write output file: " + outputPath);
    }
    return r;
}

RepairResult quickRepair(const std::string& inputPath, const std::string& outputPath, Quality quality,
    const QuickRepairOptions& options)
{
    RepairConfig config;
    if (quality == Quality::High) {
        config.voxelParams.voxelSizeFraction = 0.0005f;
    }
    return quickRepair(inputPath, outputPath, config, options);
}

RepairResult quickRepair(const std::string& inputPath, const std::string& outputPath, const RepairConfig& config,
    const QuickRepairOptions& options)
{
    detail::initializeOpenVdb();
    if (options.quiet) {
        Logger::enableConsole(false);
    }
    SceneData scene;
    bool colourRoute = false;
    // An STL file holds neither colours nor textures: read as a scene it
    // could only send the repair down the file route, which reads it again.
    const bool stlInput = getFileExtension(inputPath) == "stl";
    if (options.sceneMode && !stlInput && readScene(inputPath, scene) == 0) {
        colourRoute = !scene.textures.empty() || materialsColourFaces(scene);
        for (const auto& m : scene.meshes) {
            colourRoute = colourRoute || !m.vertexColors.empty();
        }
    }
    RepairPipeline pipeline(config);
    pipeline.keepFinishedSolids = true;
    if (colourRoute) {
        // A coloured finished solid comes back as it was read, appearance
        // and all; one with reversed faces takes the rebuild as before.
        const ExtendedMeshData flat = scene.flattenToSingleMesh();
        MeshData plain;
        plain.vertices = flat.vertices;
        plain.triangles = flat.triangles;
        MeshData kept;
        std::size_t turned = 0;
        if (finishedAsItStands(plain, kept, turned) && turned == 0 && kept.triangles.size() == plain.triangles.size()) {
            Logger::info("Input is a finished solid; written as read");
            RepairResult r;
            r.inputVertices = r.outputVertices = plain.vertices.size();
            r.inputTriangles = r.outputTriangles = plain.triangles.size();
            r.status = RepairOk;
            r.message = "Repair completed successfully";
            return writeOutputScene(r, outputPath, scene);
        }
    }
    if (!colourRoute) {
        return pipeline.repairFile(inputPath, outputPath, options.stlFormat);
    }
    SceneData repaired;
    RepairResult r = pipeline.repairScene(scene, repaired);
    if (r.status != RepairOk) {
        return r;
    }
    if (repaired.meshes.empty()) {
        r.status = RepairExtractionFailed;
        r.message = "Repair succeeded but produced no output mesh";
        return r;
    }
    // A surface-mended mesh (no level set kept) carries no appearance
    // either: its scene holds only the black default material, so it takes
    // the same colour transfer as a rebuilt one.
    SceneData out;
    {
        ExtendedMeshData mesh = std::move(repaired.meshes[0]);
        transferColours(scene, mesh);
        MeshPrimitive prim;
        prim.materialIndex = 0;
        prim.vertexIndices.reserve(mesh.triangles.size() * 3);
        for (const Triangle& t : mesh.triangles) {
            prim.vertexIndices.insert(prim.vertexIndices.end(), {t.indices[0], t.indices[1], t.indices[2]});
        }
        mesh.primitives.assign(1, std::move(prim));
        MaterialData white;
        white.name = "Material";
        white.baseColor = Vec4f{1.0f, 1.0f, 1.0f, 1.0f};
        out.materials.push_back(white);
        out.meshes.push_back(std::move(mesh));
        SceneNode node;
        node.name = "Mesh";
        node.meshIndex = 0;
        out.nodes.push_back(node);
        out.rootNodes = {0};
        out.updateWorldTransforms();
    }
    return writeOutputScene(r, outputPath, out);
}

} // namespace hlv
