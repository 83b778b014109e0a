#include "brarepair/ModelRepairImpl.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "brarepair/Intersect.h"

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

namespace brarepair {

using bramesh::Vector3;

namespace {

// Sort keys that keep a strict weak order when a value is NaN (a mesh with
// non-finite coordinates): NaN sorts as the smallest value.
float sortKey(float v)
{
    return std::isnan(v) ? -std::numeric_limits<float>::infinity() : v;
}

class Timer
{
public:
    void restart() { m_start = std::chrono::steady_clock::now(); }
    float seconds() const
    {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
        return static_cast<float>(ms) * 0.001f;
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace

// ---- lifecycle and write-backs ----

void ModelRepairImpl::setMeshPtr(std::shared_ptr<bramesh::Mesh> mesh, bool collapseDegenerate)
{
    clear();
    removedAtInit = repairMesh.init(std::move(mesh), collapseDegenerate);
    repairMesh.stop.store(false, std::memory_order_relaxed);
}

void ModelRepairImpl::clear()
{
    repairMesh.clear();
    removedAtInit = 0;
    boundaryEdges.clear();
    multiFaceEdges.clear();
    overlapFaceIds.clear();
    antiNormalGroups.clear();
    shells.clear();
    intersectFaceIds.clear();
    holes.clear();
    stitchHoles.clear();
    linkTable.reset();
    linkTableFaces = 0;
    linkTableHasShells = false;
}

void ModelRepairImpl::setForceStopCheck(bool stop)
{
    forceStop.store(stop, std::memory_order_relaxed);
    repairMesh.stop.store(stop, std::memory_order_relaxed);
}

namespace {

// The mesh's own initVertexAdjVertexs, with the new table's pages advised
// before they are first written. A table of the right size is kept: the
// store pass overwrites every record of it (a stopped block empties its
// records instead), which leaves what a fresh table would. True when kept.
bool prepareVertexAdjTable(bramesh::Mesh& mesh, std::size_t count, std::size_t faceCount)
{
    const bool reuse = mesh.m_vertexAdjVertexs.size() == count && count <= faceCount;
    if (!reuse) {
        std::vector<bramesh::VertexAdjVertexs> fresh;
        bramesh::reserveTouched(fresh, count);
        fresh.resize(count);
        mesh.m_vertexAdjVertexs.swap(fresh);
    }
    mesh.m_hasVertexAdj = false;
    return reuse;
}

// A corner's list depends on its vertex alone: each vertex's list is made
// once, all of them in one flat block that the mesh keeps (each list as its
// length, then its entries), and the corners on the vertex view it.
struct VertexEndLists
{
    std::vector<std::uint64_t> endsAt;
    std::vector<std::uint32_t> endsFlat;
    std::vector<std::uint32_t> endsCount;

    void build(const std::vector<Vertex>& vertices, const std::vector<Edge>& edges);
    bool fill(const std::vector<Vertex>& vertices, const std::vector<Edge>& edges);
    const std::uint32_t* listOf(std::size_t v) const { return endsCount[v] ? endsFlat.data() + endsAt[v] : nullptr; }
};

// Each edge of a vertex joins it to another vertex, and no two edges join
// the same pair: a vertex's list is the vertex itself and one end per edge.
// Sized from that, the block has no gaps; should a list come out longer all
// the same, the block is laid out again from the true lengths.
void VertexEndLists::build(const std::vector<Vertex>& vertices, const std::vector<Edge>& edges)
{
    const std::size_t vertexCount = vertices.size();
    // Fresh pages are faulted in on all cores before a table is zeroed.
    bramesh::reserveTouched(endsAt, vertexCount + 1);
    endsAt.assign(vertexCount + 1, 0);
    // The running total of the rooms on all cores: each block's sum, the
    // blocks' starts in turn, then each block's totals from its start (the
    // same sums, in whole numbers).
    constexpr std::size_t kBlock = 16384;
    const std::size_t blocks = (vertexCount + kBlock - 1) / kBlock;
    std::vector<std::uint64_t> blockStart(blocks + 1, 0);
    auto room = [&](std::size_t v) {
        const std::size_t n = vertices[v].edges.size();
        return static_cast<std::uint64_t>(n ? n + 2 : 0);
    };
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocks, 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t b = r.begin(); b != r.end(); ++b)
            for (std::size_t v = b * kBlock, end = std::min(vertexCount, v + kBlock); v != end; ++v)
                blockStart[b + 1] += room(v);
    });
    for (std::size_t b = 0; b < blocks; ++b)
        blockStart[b + 1] += blockStart[b];
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocks, 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t b = r.begin(); b != r.end(); ++b) {
            std::uint64_t total = blockStart[b];
            for (std::size_t v = b * kBlock, end = std::min(vertexCount, v + kBlock); v != end; ++v) {
                total += room(v);
                endsAt[v + 1] = total;
            }
        }
    });
    bramesh::reserveTouched(endsCount, vertexCount);
    endsCount.assign(vertexCount, 0);
    if (!fill(vertices, edges)) {
        for (std::size_t v = 0; v < vertexCount; ++v)
            endsAt[v + 1] = endsAt[v] + (endsCount[v] ? endsCount[v] + 1 : 0);
        fill(vertices, edges);
    }
}

// False when a list did not fit its room.
bool VertexEndLists::fill(const std::vector<Vertex>& vertices, const std::vector<Edge>& edges)
{
    const std::size_t vertexCount = vertices.size();
    std::vector<std::uint32_t>().swap(endsFlat);
    bramesh::reserveTouched(endsFlat, endsAt[vertexCount]);
    endsFlat.resize(endsAt[vertexCount]);
    std::atomic<bool> tooLong{false};
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, vertexCount, 4096),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          std::vector<std::uint32_t> ends;
                          for (std::size_t v = r.begin(); v != r.end(); ++v) {
                              ends.clear();
                              for (std::uint32_t e : vertices[v].edges) {
                                  const Edge& edge = at(edges, e);
                                  ends.push_back(static_cast<std::uint32_t>(edge.vMin));
                                  ends.push_back(static_cast<std::uint32_t>(edge.vMax));
                              }
                              std::sort(ends.begin(), ends.end());
                              const std::size_t n =
                                  static_cast<std::size_t>(std::unique(ends.begin(), ends.end()) - ends.begin());
                              endsCount[v] = static_cast<std::uint32_t>(n);
                              if (n + (n ? 1 : 0) > endsAt[v + 1] - endsAt[v]) {
                                  tooLong.store(true, std::memory_order_relaxed);
                                  continue;
                              }
                              if (n == 0)
                                  continue;
                              std::uint32_t* const run = endsFlat.data() + endsAt[v];
                              run[0] = static_cast<std::uint32_t>(n);
                              std::copy(ends.begin(), ends.begin() + static_cast<std::ptrdiff_t>(n), run + 1);
                          }
                      });
    return !tooLong.load();
}

// Each face's record views the lists of its three corners' vertices.
struct VertexAdjViews
{
    const ModelRepairImpl& impl;
    bramesh::Mesh& mesh;
    const VertexEndLists& ends;
    bool reuse;
    std::atomic<bool> halted{false};
    std::atomic<bool> stored{false};

    void storeRange(const tbb::blocked_range<std::size_t>& r);
    void store(std::size_t count);
};

void VertexAdjViews::storeRange(const tbb::blocked_range<std::size_t>& r)
{
    if (impl.stopRequested()) {
        halted.store(true, std::memory_order_relaxed);
        if (reuse)
            for (std::size_t i = r.begin(); i != r.end(); ++i)
                mesh.m_vertexAdjVertexs[i] = bramesh::VertexAdjVertexs{};
        return;
    }
    const auto& faces = impl.repairMesh.faces;
    const std::size_t vertexCount = impl.repairMesh.vertices.size();
    for (std::size_t i = r.begin(); i != r.end(); ++i) {
        const Face& f = faces[i];
        std::int32_t ids[3];
        const std::uint32_t* runs[3];
        for (int k = 0; k < 3; ++k) {
            ids[k] = f.vertex[k];
            if (f.vertex[k] < 0 || static_cast<std::size_t>(f.vertex[k]) >= vertexCount)
                throw std::out_of_range("vector");
            runs[k] = ends.listOf(static_cast<std::size_t>(f.vertex[k]));
        }
        mesh.setVertexAdjView(static_cast<std::int32_t>(i), ids, runs);
    }
    if (r.begin() != r.end())
        stored.store(true, std::memory_order_relaxed);
}

void VertexAdjViews::store(std::size_t count)
{
    try {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 2048),
                          [this](const tbb::blocked_range<std::size_t>& r) { storeRange(r); });
    } catch (...) {
        // Some records view the new block, some may still view the old one:
        // each takes its own copy, and both blocks can go.
        for (bramesh::VertexAdjVertexs& rec : mesh.m_vertexAdjVertexs)
            for (bramesh::AdjVertexList& l : rec.adjVertexs) {
                bramesh::AdjVertexList owned(l);
                l = std::move(owned);
            }
        if (stored.load())
            mesh.m_hasVertexAdj = true;
        throw;
    }
}

} // namespace

void ModelRepairImpl::createTopology()
{
    repairMesh.createTopology();
    repairMesh.stop.store(false, std::memory_order_relaxed);
    if (!repairMesh.mesh)
        return;
    bramesh::Mesh& mesh = *repairMesh.mesh;
    const std::size_t count = mesh.m_indices.size() / 3;
    const bool reuse = prepareVertexAdjTable(mesh, count, repairMesh.faces.size());
    VertexEndLists ends;
    ends.build(repairMesh.vertices, repairMesh.edges);
    if (count > repairMesh.faces.size())
        at(repairMesh.faces, count - 1); // a face missing from the table throws, as the lookup one by one did
    VertexAdjViews views{*this, mesh, ends, reuse};
    views.store(count);
    // Every record now views the new block or is empty: the previous block
    // (back in endsFlat) goes with this scope.
    mesh.keepVertexAdjBlock(ends.endsFlat);
    if (views.stored.load())
        mesh.m_hasVertexAdj = true;
    if (views.halted.load())
        std::printf("======stop createTopology loop========\n");
}

bool ModelRepairImpl::getVertexAdjVertexs(int face, int corner, int& vertexOut, std::vector<unsigned>& listOut)
{
    if (!repairMesh.mesh)
        return false;
    const Face& f = at(repairMesh.faces, face);
    if (corner < 0 || corner > 2)
        throw std::out_of_range("vector");
    const std::int32_t v = f.vertex[corner];
    const Vertex& vx = at(repairMesh.vertices, v);
    std::vector<unsigned> ends;
    ends.reserve(vx.edges.size() * 2);
    for (std::uint32_t e : vx.edges) {
        const Edge& edge = at(repairMesh.edges, e);
        ends.push_back(static_cast<unsigned>(edge.vMin));
        ends.push_back(static_cast<unsigned>(edge.vMax));
    }
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    vertexOut = v;
    listOut.swap(ends);
    return true;
}

void ModelRepairImpl::updateMeshDataAfterCheck()
{
    if (repairMesh.faces.empty() || repairMesh.vertices.empty() || !repairMesh.mesh)
        return;
    bramesh::Mesh& mesh = *repairMesh.mesh;
    if (mesh.m_faceShellIds.empty())
        return;
    for (std::size_t i = 0; i < repairMesh.faces.size(); ++i) {
        const Face& f = repairMesh.faces[i];
        at(mesh.m_faceShellIds, i) = f.shellId;
        if (f.isDeleted()) {
            // The flag list may be shorter than the face list when the
            // bookkeeping was never initialised.
            if (mesh.m_faceFlags.size() < repairMesh.faces.size())
                mesh.m_faceFlags.resize(repairMesh.faces.size());
            mesh.setFaceBitFlag(static_cast<std::int32_t>(i), bramesh::FACE_DELETED, true);
        }
    }
}

bool ModelRepairImpl::updateMeshData(RepairCB cb, void* user)
{
    if (repairMesh.faces.empty() || repairMesh.vertices.empty() || !repairMesh.mesh) {
        if (cb)
            cb(50, user);
        return false;
    }
    bramesh::Mesh& mesh = *repairMesh.mesh;
    const std::size_t F = repairMesh.faces.size(), V = repairMesh.vertices.size();
    mesh.m_faceShellIds.assign(F, 0);
    mesh.m_faceFlags.assign(F, bramesh::FaceFlags{});
    mesh.m_shellsNum = static_cast<std::int32_t>(shells.size());
    mesh.m_indices.assign(3 * F, 0);
    std::vector<Vector3> positions(V);
    for (std::size_t k = 0; k < V; ++k)
        positions[k] = at(repairMesh.points, repairMesh.vertices[k].pointIndex);
    mesh.m_vertices.swap(positions);
    if (cb)
        cb(30, user);
    for (std::size_t i = 0; i < F; ++i) {
        Face& f = repairMesh.faces[i];
        for (int k = 0; k < 3; ++k)
            mesh.m_indices[3 * i + k] = static_cast<std::uint32_t>(f.vertex[k]);
        mesh.m_faceShellIds[i] = f.shellId;
        if (f.isDeleted()) {
            mesh.setFaceBitFlag(static_cast<std::int32_t>(i), bramesh::FACE_DELETED, true);
        } else if (f.vertex[0] == f.vertex[1] || f.vertex[1] == f.vertex[2] || f.vertex[2] == f.vertex[0]) {
            f.flags |= kDeleted;
            mesh.setFaceBitFlag(static_cast<std::int32_t>(i), bramesh::FACE_DELETED, true);
        }
    }
    if (cb)
        cb(40, user);
    mesh.generateNormal();
    if (cb)
        cb(50, user);
    return true;
}

// ---- the check driver ----

namespace {

// The progress at each step of the check: a fixed table per mode, or the
// step's share of the caller's range.
constexpr int kProgressTable[3][9] = {
    {20, 25, 30, 50, 60, 70, 80, 90, 95},
    {55, 60, 65, 70, 75, 80, 85, 90, 95},
    {4, 6, 8, 10, 12, 14, 16, 18, 20},
};
constexpr double kProgressFraction[9] = {0.2, 0.25, 0.3, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95};

struct CheckProgress
{
    const ModelRepairImpl& impl;
    int mode;
    bool useRange;
    RepairCB cb;
    void* user;
    int rangeStart;
    int rangeEnd;

    void report(int point) const
    {
        if (!cb)
            return;
        if (useRange) {
            const std::int32_t span = static_cast<std::int32_t>(static_cast<std::uint32_t>(rangeEnd) -
                                                                static_cast<std::uint32_t>(rangeStart));
            cb(static_cast<int>(rangeStart + static_cast<double>(span) * kProgressFraction[point]), user);
        } else if (static_cast<unsigned>(mode) <= 2u) {
            cb(kProgressTable[mode][point], user);
        }
    }

    // On a stop: says which step it ended, and a ranged caller's progress
    // reaches the range's end.
    bool stopped(const char* line) const
    {
        if (!impl.stopRequested())
            return false;
        std::printf("%s\n", line);
        if (cb && useRange)
            cb(rangeEnd, user);
        return true;
    }
};

} // namespace

namespace {

// pick(i, a, b) for every i in [0, n) on all cores, each block of indices
// into lists of its own, which are then appended to `a` and `b` block after
// block: the lists come out in index order, as one pass leaves them. A stop
// is taken before a block, whose indices then go to passed(i) instead; the
// lists end with the last block done before the first one passed.
template <typename T, typename Pick, typename Passed>
void pickInOrder(const ModelRepairImpl& impl, std::size_t n, std::vector<T>& a, std::vector<T>& b, Pick&& pick,
                 Passed&& passed)
{
    constexpr std::size_t kBlock = 16384;
    const std::size_t blocks = (n + kBlock - 1) / kBlock;
    std::vector<std::vector<T>> ownA(blocks), ownB(blocks);
    std::vector<std::uint8_t> done(blocks, 0);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocks, 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t k = r.begin(); k != r.end(); ++k) {
            const bool stopped = impl.stopRequested();
            for (std::size_t i = k * kBlock, end = std::min(n, i + kBlock); i != end; ++i)
                if (stopped)
                    passed(i);
                else
                    pick(i, ownA[k], ownB[k]);
            done[k] = !stopped;
        }
    });
    for (std::size_t k = 0; k < blocks && done[k]; ++k) {
        a.insert(a.end(), ownA[k].begin(), ownA[k].end());
        b.insert(b.end(), ownB[k].begin(), ownB[k].end());
    }
}

} // namespace

void ModelRepairImpl::collectDeletedAndIsolatedFaces(bramesh::meshCheck_t& result) const
{
    const auto& faces = repairMesh.faces;
    pickInOrder(*this, faces.size(), result.deletedFaces, result.isolatedFaces,
                [&](std::size_t i, std::vector<std::int32_t>& deleted, std::vector<std::int32_t>& isolated) {
                    const Face& f = faces[i];
                    if (f.isDeleted())
                        deleted.push_back(static_cast<std::int32_t>(i));
                    else if (f.adjFaces.empty())
                        isolated.push_back(static_cast<std::int32_t>(i));
                },
                [](std::size_t) {});
}

// Edges with one face are boundary edges, with three or more non-manifold.
// Every edge's visit mark is cleared in the same pass.
void ModelRepairImpl::markEdgeDefects()
{
    boundaryEdges.clear();
    multiFaceEdges.clear();
    auto& edges = repairMesh.edges;
    pickInOrder(*this, edges.size(), boundaryEdges, multiFaceEdges,
                [&](std::size_t i, std::vector<std::uint32_t>& boundary, std::vector<std::uint32_t>& multi) {
                    Edge& e = edges[i];
                    e.flags &= ~static_cast<std::uint32_t>(kVisited);
                    if (e.flags & kDeleted)
                        return;
                    const std::size_t n = e.faces.size();
                    if (n < 2) {
                        e.flags |= kEdgeBoundary;
                        boundary.push_back(static_cast<std::uint32_t>(e.id));
                    } else if (n == 3) {
                        e.flags |= kEdgeThreeFaces;
                        multi.push_back(static_cast<std::uint32_t>(e.id));
                    } else if (n > 3) {
                        e.flags |= kEdgeManyFaces;
                        multi.push_back(static_cast<std::uint32_t>(e.id));
                    }
                },
                [&](std::size_t i) { edges[i].flags &= ~static_cast<std::uint32_t>(kVisited); });
}

namespace {

void fillCheckResult(ModelRepairImpl& impl, bramesh::meshCheck_t& result)
{
    result.errLevel = 0;
    // A mesh whose only defects are repeated or degenerate faces would
    // otherwise grade clean, and its repairs stay out of reach.
    result.extraErrorCount = impl.removedAtInit;
    result.faceCount = static_cast<std::int32_t>(impl.repairMesh.faces.size());
    result.shells = impl.shells;
    result.antiNormalFaces = impl.antiNormalGroups;
    result.overlapFaces = impl.overlapFaceIds;
    result.holes = impl.holes;
    impl.setIntersectFaces(result.intersectFaces);
}

} // namespace

bool ModelRepairImpl::checkModel(bramesh::meshCheck_t& result, int mode, bool useRange, RepairCB cb, void* user,
                                 int rangeStart, int rangeEnd)
{
    const CheckProgress progress{*this, mode, useRange, cb, user, rangeStart, rangeEnd};

    createTopology();
    if (progress.stopped("======stop createTopology========"))
        return false;
    progress.report(0);

    collectDeletedAndIsolatedFaces(result);
    std::printf("checkIsolateAndDelFace end\n");
    if (progress.stopped("======stop checkIsolateAndDelFace========"))
        return false;
    progress.report(1);

    markEdgeDefects();
    if (progress.stopped("======stop checkErrEdge========"))
        return false;
    progress.report(2);

    checkShells();
    if (progress.stopped("======stop checkShells========"))
        return false;
    progress.report(3);

    checkNormal();
    if (progress.stopped("======stop checkNormal========"))
        return false;
    progress.report(4);

    checkHoles();
    if (progress.stopped("======stop checkHoles========"))
        return false;
    if (cb) {
        progress.report(5);
        if (progress.stopped("======stop checkNoiseShells========"))
            return false;
        progress.report(6);
    }

    checkIntersectFaces();
    if (progress.stopped("======stop checkIntersectFaces========"))
        return false;
    progress.report(7);

    fillCheckResult(*this, result);
    updateMeshDataAfterCheck();
    std::printf("--------updateMeshDataAfterCheck-----------\n");
    progress.report(8);
    return true;
}

// ---- shells and orientation ----

namespace {

// Whether an edge's two faces fold onto each other depends on the edge
// alone (and reads the same either way round): answered for every edge at
// once on all cores, the shell walk only looks it up.
void gatherEdgeFolds(ModelRepairImpl& impl)
{
    auto& faces = impl.repairMesh.faces;
    auto& edges = impl.repairMesh.edges;
    auto& edgeFold = impl.edgeFold;
    edgeFold.assign(edges.size(), 2);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, edges.size(), 8192),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i != r.end(); ++i) {
                              const Edge& e = edges[i];
                              if (e.faces.size() != 2 || static_cast<std::size_t>(e.id) != i)
                                  continue;
                              const std::size_t a = e.faces[0], b = e.faces[1];
                              if (a >= faces.size() || b >= faces.size())
                                  continue;
                              try {
                                  // 4: a face of the edge is deleted, kept beside the answer so
                                  // that the neighbour table need not read the other face.
                                  edgeFold[i] = static_cast<unsigned char>(
                                      (impl.isTwoAdjFaceOverlay(e.id, faces[a], faces[b]) ? 1 : 0) |
                                      (faces[a].isDeleted() || faces[b].isDeleted() ? 4 : 0));
                              } catch (const std::out_of_range&) {
                                  // left to the walk, which meets the error where it always did
                              }
                          }
                      });
}

// The walk stalls on memory when it reads the face and edge records in its
// own order. Each face's walkable neighbours (across a live edge of two
// faces that does not fold, to a live face) are gathered on all cores in
// face order into a table of three ids a face; the walk then meets exactly
// the faces, in exactly the order, of searchShell. A mesh whose topology
// that walk would have to judge on the spot (an id out of range, a fold left
// open) keeps the record walk: null then, and for a mesh without faces.
// Every entry is written by the gathering pass, so the table is left
// uninitialised, and its pages are first touched on all cores. The table is
// made in `links` either way (the orientation walk fills it again); false
// when the walk must not use it.
bool gatherShellLinks(const RepairMesh& repairMesh, const std::vector<unsigned char>& edgeFold,
                      std::unique_ptr<std::int32_t[]>& links, bool& ownPoints)
{
    const auto& faces = repairMesh.faces;
    const auto& edges = repairMesh.edges;
    links.reset(new std::int32_t[3 * faces.size()]);
    adviseHugePages(links.get(), 3 * faces.size() * sizeof(std::int32_t));
    std::atomic<bool> odd{false}, foreign{false};
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, faces.size(), 8192),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          bool foreignHere = false;
                          for (std::size_t i = r.begin(); i != r.end(); ++i) {
                              const Face& f = faces[i];
                              foreignHere = foreignHere || f.points != &repairMesh.points;
                              for (int k = 0; k < 3; ++k) {
                                  std::int32_t link = -1;
                                  const std::int32_t ei = f.edge[k];
                                  links[3 * i + static_cast<std::size_t>(k)] = -1;
                                  if (f.isDeleted())
                                      continue;
                                  if (ei < 0 || static_cast<std::size_t>(ei) >= edges.size()) {
                                      odd.store(true, std::memory_order_relaxed);
                                      continue;
                                  }
                                  const Edge& e = edges[static_cast<std::size_t>(ei)];
                                  if (!(e.flags & kDeleted) && e.faces.size() == 2) {
                                      // An edge that does not name the face would make the
                                      // record walk's edge marks matter: left to that walk.
                                      const std::int32_t fid = static_cast<std::int32_t>(i);
                                      const std::int32_t a = static_cast<std::int32_t>(e.faces[0]);
                                      const std::int32_t b = static_cast<std::int32_t>(e.faces[1]);
                                      const std::int32_t g = a != fid ? a : b;
                                      if ((a != fid && b != fid) || g < 0 || static_cast<std::size_t>(g) >= faces.size())
                                          odd.store(true, std::memory_order_relaxed);
                                      else {
                                          // The face itself is live: a deleted face of the edge is g.
                                          const unsigned char fold = edgeFold[static_cast<std::size_t>(ei)];
                                          if (fold == 2) {
                                              if (!faces[static_cast<std::size_t>(g)].isDeleted())
                                                  odd.store(true, std::memory_order_relaxed);
                                          } else if (fold == 0)
                                              link = g;
                                      }
                                  }
                                  links[3 * i + static_cast<std::size_t>(k)] = link;
                              }
                          }
                          if (foreignHere)
                              foreign.store(true, std::memory_order_relaxed);
                      });
    ownPoints = !foreign.load();
    return !faces.empty() && !odd.load();
}

// inShell doubles as "met by a walk": every face met is taken.
void walkLinkedShell(std::size_t seed, const std::int32_t* links, std::vector<unsigned char>& inShell,
                     std::vector<std::int32_t>& stack, std::vector<std::int32_t>& walked)
{
    inShell[seed] = 1;
    stack.assign(1, static_cast<std::int32_t>(seed));
    while (!stack.empty()) {
        const std::int32_t fid = stack.back();
        stack.pop_back();
        walked.push_back(fid);
        const std::int32_t* l = &links[3 * static_cast<std::size_t>(fid)];
        for (int k = 0; k < 3; ++k) {
            const std::int32_t g = l[k];
            if (g >= 0 && !inShell[static_cast<std::size_t>(g)]) {
                inShell[static_cast<std::size_t>(g)] = 1;
                stack.push_back(g);
            }
        }
    }
}

// A stopped table walk leaves the faces walked so far marked, as the record
// walk does.
void markWalkedFaces(RepairMesh& repairMesh, const std::vector<unsigned char>& inShell)
{
    repairMesh.clearFaceVisitFlag();
    repairMesh.clearEdgeVisitFlag();
    for (std::size_t j = 0; j < inShell.size(); ++j)
        if (inShell[j])
            repairMesh.faces[j].flags |= kVisited;
}

void measureShell(ModelRepairImpl& impl, bramesh::shell_t& s, bool linkWalk, bool ownPoints,
                  std::vector<unsigned char>& inShell)
{
    float area = 0.0f;
    Vector3 cornerSum;
    s.faceCount = static_cast<std::int32_t>(s.faces.size());
    if (linkWalk) {
        ShellCorners corners;
        impl.shellSums(s.faces, area, cornerSum, &corners, ownPoints);
        s.area = area;
        impl.calShellVolums(s, cornerSum, &corners);
    } else {
        for (std::int32_t id : s.faces) {
            inShell[static_cast<std::size_t>(id)] = 1;
            area += impl.repairMesh.faces[static_cast<std::size_t>(id)].area;
        }
        s.area = area;
        impl.calShellVolums(s);
    }
    s.isValid = true;
    s.isNoise = false;
}

// Every live face not yet in a shell seeds the next one, in face order.
// False when a stop came first.
bool collectShells(ModelRepairImpl& impl, const std::int32_t* links, bool ownPoints, std::vector<unsigned char>& inShell)
{
    RepairMesh& repairMesh = impl.repairMesh;
    const bool linkWalk = links || repairMesh.faces.empty();
    // Only the record walk reads the visit marks; both leave them as below.
    if (!linkWalk) {
        repairMesh.clearFaceVisitFlag();
        repairMesh.clearEdgeVisitFlag();
    }
    std::vector<std::int32_t> stack;
    // A walk fills one list for all shells, which then goes to its shell at
    // its own size: grown face by face, a large shell's list is copied at
    // every doubling into fresh small pages.
    std::vector<std::int32_t> walked;
    if (linkWalk)
        reserveHuge(walked, repairMesh.faces.size());
    for (std::size_t i = 0; i < repairMesh.faces.size(); ++i) {
        if (impl.stopRequested()) {
            if (linkWalk)
                markWalkedFaces(repairMesh, inShell);
            return false;
        }
        Face& f = repairMesh.faces[i];
        if (f.isDeleted() || inShell[i])
            continue;
        bramesh::shell_t s;
        if (linkWalk) {
            walked.clear();
            walkLinkedShell(i, links, inShell, stack, walked);
            reserveHuge(s.faces, walked.size());
            s.faces.assign(walked.begin(), walked.end());
        } else {
            f.flags |= kVisited;
            impl.searchShell(static_cast<int>(i), s, inShell);
        }
        if (s.faces.empty())
            continue;
        measureShell(impl, s, linkWalk, ownPoints, inShell);
        impl.shells.push_back(std::move(s));
    }
    return true;
}

void sortShellsLargestFirst(std::vector<bramesh::shell_t>& shells)
{
    std::sort(shells.begin(), shells.end(), [](const bramesh::shell_t& a, const bramesh::shell_t& b) {
        if (a.faceCount != b.faceCount)
            return a.faceCount > b.faceCount;
        if (sortKey(a.area) != sortKey(b.area))
            return sortKey(a.area) > sortKey(b.area);
        return sortKey(a.volume) > sortKey(b.volume);
    });
}

} // namespace

void ModelRepairImpl::checkShells()
{
    shells.clear();
    std::vector<unsigned char> inShell(repairMesh.faces.size(), 0);
    Timer timer;
    gatherEdgeFolds(*this);
    struct FoldTable
    {
        std::vector<unsigned char>& v;
        ~FoldTable() { std::vector<unsigned char>().swap(v); }
    } foldTable{edgeFold};
    std::unique_ptr<std::int32_t[]> links;
    bool ownPoints = false;
    const bool linked = gatherShellLinks(repairMesh, edgeFold, links, ownPoints);
    if (!collectShells(*this, linked ? links.get() : nullptr, ownPoints, inShell))
        return;
    linkTable = std::move(links);
    linkTableFaces = repairMesh.faces.size();
    linkTableHasShells = linked;
    std::printf("get shells: %.3f\n", static_cast<double>(timer.seconds()));
    timer.restart();
    sortShellsLargestFirst(shells);
    std::printf("sort shells: %.3f\n", static_cast<double>(timer.seconds()));
    // The faces' visit marks are cleared by setFaceShellId, in its own pass.
    repairMesh.clearEdgeVisitFlag();
    timer.restart();
    std::int64_t total = 0;
    for (std::size_t k = 0; k < shells.size(); ++k) {
        shells[k].index = static_cast<std::int32_t>(k);
        total += shells[k].faceCount;
    }
    std::printf("test shells: %.3f\n", static_cast<double>(timer.seconds()));
    timer.restart();
    setFaceShellId();
    std::printf("setFaceShellId: %.3f\n", static_cast<double>(timer.seconds()));
    std::printf(" get %d shell---- count=%d --- %d  \n", static_cast<int>(shells.size()), static_cast<int>(total),
                static_cast<int>(repairMesh.faces.size()));
}


void ModelRepairImpl::searchShell(int seed, bramesh::shell_t& shell, std::vector<unsigned char>& inShell)
{
    std::vector<std::int32_t> stack{seed};
    std::vector<std::int32_t> pending;
    auto& faces = repairMesh.faces;
    auto& edges = repairMesh.edges;
    while (!stack.empty()) {
        const std::int32_t fid = stack.back();
        stack.pop_back();
        if (at(inShell, fid))
            continue;
        shell.faces.push_back(fid);
        for (int k = 0; k < 3; ++k) {
            Face& f = faces[static_cast<std::size_t>(fid)];
            Edge& e = at(edges, f.edge[k]);
            if (e.flags & (kVisited | kDeleted))
                continue;
            std::int32_t neighbour = -1;
            if (e.faces.size() == 2) {
                const std::int32_t g =
                    static_cast<std::int32_t>(static_cast<std::int32_t>(e.faces[0]) != fid ? e.faces[0] : e.faces[1]);
                const Face& gf = at(faces, g);
                if ((gf.flags & (kVisited | kDeleted)) || inShell[static_cast<std::size_t>(g)])
                    continue;
                const std::size_t ei = static_cast<std::size_t>(f.edge[k]);
                const unsigned char fold = ei < edgeFold.size() ? edgeFold[ei] & 3 : 2;
                if (fold == 2 ? isTwoAdjFaceOverlay(e.id, f, gf) : fold == 1)
                    pending.push_back(g);
                else
                    neighbour = g;
            }
            e.flags |= kVisited;
            if (neighbour >= 0) {
                faces[static_cast<std::size_t>(neighbour)].flags |= kVisited;
                stack.push_back(neighbour);
            }
        }
    }
    for (std::int32_t p : pending) {
        if (inShell[static_cast<std::size_t>(p)])
            continue;
        Face& pf = faces[static_cast<std::size_t>(p)];
        pf.flags &= ~static_cast<std::uint32_t>(kVisited);
        for (int k = 0; k < 3; ++k)
            at(edges, pf.edge[k]).flags &= ~static_cast<std::uint32_t>(kVisited);
    }
}

namespace {

// A large shell's faces are read on all cores, a block at a time, into a
// small table in the shell's order (reading them in walk order stalls on
// memory); each block is then summed as it stands, so the sums come out as
// one pass in that order gives them. Two tables take turns: the next block
// is read while this thread sums the last one, which would otherwise leave
// the other cores idle. The tables are reused block after block: a whole
// shell's worth of fresh pages costs more than it saves.
constexpr std::size_t kSumBlock = 65536;

template <typename Term, typename Read, typename Add>
void sumInOrder(std::size_t n, Read&& read, Add&& add)
{
    const std::size_t size = std::min(n, kSumBlock);
    std::unique_ptr<Term[]> tables[2] = {std::unique_ptr<Term[]>(new Term[size]),
                                         std::unique_ptr<Term[]>(new Term[n > kSumBlock ? size : 0])};
    auto readBlock = [&](std::size_t begin, Term* terms) {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(begin, std::min(n, begin + kSumBlock), 4096),
                          [&](const tbb::blocked_range<std::size_t>& r) {
                              for (std::size_t j = r.begin(); j != r.end(); ++j)
                                  read(j, terms[j - begin]);
                          });
    };
    if (n == 0)
        return;
    readBlock(0, tables[0].get());
    for (std::size_t begin = 0, turn = 0; begin < n; begin += kSumBlock, turn ^= 1) {
        const std::size_t next = begin + kSumBlock;
        tbb::task_group reading;
        if (next < n)
            reading.run([&, next, turn] { readBlock(next, tables[turn ^ 1].get()); });
        const Term* terms = tables[turn].get();
        for (std::size_t j = begin, end = std::min(n, next); j < end; ++j)
            add(terms[j - begin]);
        reading.wait();
    }
}

// How far ahead a walk in a shell's order asks for a face's corners.
constexpr std::size_t kCornersAhead = 8;

// The records a walk in a shell's order reads some steps ahead, asked for
// early: in that order nearly every record is a miss, and the work on each
// is too little to hide it. The face first, its corners once it has come.
void prefetchShellFace(const RepairMesh& rm, const std::vector<std::int32_t>& ids, std::size_t j, std::size_t n,
                       bool wholeRecord = true)
{
    constexpr std::size_t kFaceAhead = 16;
    if (j + kFaceAhead < n) {
        // Both ends: the corners' ids lead the record, their table's
        // address comes after the neighbour lists.
        const Face* f = &rm.faces[static_cast<std::size_t>(ids[j + kFaceAhead])];
        __builtin_prefetch(f);
        if (wholeRecord)
            __builtin_prefetch(reinterpret_cast<const char*>(f) + sizeof(Face) - 1);
    }
    if (j + kCornersAhead < n) {
        const Face& f = rm.faces[static_cast<std::size_t>(ids[j + kCornersAhead])];
        for (const std::int32_t v : f.vertex)
            if (static_cast<std::size_t>(v) < rm.points.size())
                __builtin_prefetch(&rm.points[static_cast<std::size_t>(v)]);
    }
}

} // namespace

// A shell's area and corner sum, each summed in the order of its faces.
void ModelRepairImpl::shellSums(const std::vector<std::int32_t>& ids, float& area, Vector3& cornerSum,
                                ShellCorners* corners, bool ownPoints) const
{
    const auto& faces = repairMesh.faces;
    const std::size_t n = ids.size();
    if (n < kSumBlock) {
        for (std::int32_t id : ids) {
            const Face& face = faces[static_cast<std::size_t>(id)];
            area += face.area;
            for (int k = 0; k < 3; ++k)
                cornerSum += face.getFacePointVal(k);
        }
        return;
    }
    struct Terms
    {
        float area;
        Vector3 corner[3];
    };
    std::array<std::uint32_t, 3>* keep = nullptr;
    std::atomic<bool> foreign{false};
    if (corners) {
        corners->ids.reset(new std::array<std::uint32_t, 3>[n]);
        adviseHugePages(corners->ids.get(), n * sizeof(std::array<std::uint32_t, 3>));
        keep = corners->ids.get();
    }
    const auto add = [&](const Terms& t) {
        area += t.area;
        for (int k = 0; k < 3; ++k)
            cornerSum += t.corner[k];
    };
    // Every face reads its corners from the mesh's own positions: the face
    // records' second halves, which hold the reference, are left unread.
    if (ownPoints) {
        const Points& p = repairMesh.points;
        sumInOrder<Terms>(
            n,
            [&](std::size_t j, Terms& t) {
                prefetchShellFace(repairMesh, ids, j, n, false);
                const Face& face = faces[static_cast<std::size_t>(ids[j])];
                t.area = face.area;
                for (int k = 0; k < 3; ++k) {
                    const std::int32_t v = face.vertex[k];
                    if (v < 0 || static_cast<std::size_t>(v) >= p.size())
                        Face::outOfRange();
                    t.corner[k] = p[static_cast<std::size_t>(v)];
                    if (keep)
                        keep[j][static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(v);
                }
            },
            add);
        return;
    }
    sumInOrder<Terms>(
        n,
        [&](std::size_t j, Terms& t) {
            prefetchShellFace(repairMesh, ids, j, n);
            const Face& face = faces[static_cast<std::size_t>(ids[j])];
            t.area = face.area;
            for (int k = 0; k < 3; ++k)
                t.corner[k] = face.getFacePointVal(k);
            if (keep) {
                for (int k = 0; k < 3; ++k)
                    keep[j][static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(face.vertex[k]);
                if (face.points != &repairMesh.points)
                    foreign.store(true, std::memory_order_relaxed);
            }
        },
        add);
    if (corners && foreign.load())
        corners->ids.reset();
}

void ModelRepairImpl::calShellVolums(bramesh::shell_t& shell)
{
    Vector3 sum;
    for (std::int32_t id : shell.faces) {
        const Face& f = at(repairMesh.faces, id);
        for (int k = 0; k < 3; ++k)
            sum += f.getFacePointVal(k);
    }
    calShellVolums(shell, sum);
}

// The signed volume about the centre of the corners, whose sum (in the
// order of the shell's faces) is given.
void ModelRepairImpl::calShellVolums(bramesh::shell_t& shell, const Vector3& cornerSum, const ShellCorners* corners)
{
    const Vector3 c = cornerSum / static_cast<float>(3 * shell.faceCount);
    float volume = 0.0f;
    const std::size_t n = shell.faces.size();
    if (corners && corners->ids && n >= kSumBlock) {
        const std::array<std::uint32_t, 3>* const ids = corners->ids.get();
        const Points& p = repairMesh.points;
        sumInOrder<float>(
            n,
            [&](std::size_t j, float& t) {
                // The corners come in the shell's order: ask for them early.
                if (j + kCornersAhead < n)
                    for (const std::uint32_t v : ids[j + kCornersAhead])
                        if (v < p.size())
                            __builtin_prefetch(&p[v]);
                t = signedVolumeAbout(p[ids[j][0]], p[ids[j][1]], p[ids[j][2]], c);
            },
            [&](float t) { volume += t; });
    } else if (n < kSumBlock) {
        for (std::int32_t id : shell.faces)
            volume += at(repairMesh.faces, id).calSignedVolume(c);
    } else {
        sumInOrder<float>(
            n, [&](std::size_t j, float& t) { t = at(repairMesh.faces, shell.faces[j]).calSignedVolume(c); },
            [&](float t) { volume += t; });
    }
    shell.volume = volume;
}

// Clears every face's visit mark, then marks every face of a shell visited
// and gives it the shell's id, in one pass over the shells' faces.
void ModelRepairImpl::setFaceShellId()
{
    if (!repairMesh.mesh) {
        repairMesh.clearFaceVisitFlag();
        for (const bramesh::shell_t& s : shells)
            for (std::int32_t id : s.faces)
                repairMesh.faces[static_cast<std::size_t>(id)].flags |= kVisited;
        return;
    }
    bramesh::Mesh& mesh = *repairMesh.mesh;
    mesh.m_faceShellIds.assign(repairMesh.faces.size(), -1);
    mesh.m_shellsNum = static_cast<std::int32_t>(shells.size());
    if (repairMesh.faces.size() >= kSumBlock && setFaceShellIdApart())
        return;
    repairMesh.clearFaceVisitFlag();
    for (const bramesh::shell_t& s : shells)
        for (std::int32_t id : s.faces) {
            Face& f = at(repairMesh.faces, id);
            f.flags |= kVisited;
            f.shellId = s.index;
            mesh.m_faceShellIds[static_cast<std::size_t>(id)] = s.index;
        }
}

// The same on all cores: each face's last shell (the one whose id the walk
// in turn leaves) found first, then the faces written in their own order
// (written in the shells' order, the records stalled on memory). False,
// with nothing written, when a shell names a face out of range: the walk
// in turn then throws where it meets it.
bool ModelRepairImpl::setFaceShellIdApart()
{
    auto& faces = repairMesh.faces;
    const std::size_t n = faces.size();
    std::vector<std::int32_t> owner(n, -1);
    std::atomic<bool> odd{false};
    for (std::size_t k = 0; k < shells.size(); ++k) {
        const std::vector<std::int32_t>& ids = shells[k].faces;
        const std::int32_t shell = static_cast<std::int32_t>(k);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, ids.size(), 16384),
                          [&](const tbb::blocked_range<std::size_t>& r) {
                              for (std::size_t j = r.begin(); j != r.end(); ++j) {
                                  const std::int32_t id = ids[j];
                                  if (id < 0 || static_cast<std::size_t>(id) >= n) {
                                      odd.store(true, std::memory_order_relaxed);
                                      return;
                                  }
                                  // Shells come in turn: a face named again is named by
                                  // this shell or an earlier one.
                                  std::atomic_ref<std::int32_t>(owner[static_cast<std::size_t>(id)])
                                      .store(shell, std::memory_order_relaxed);
                              }
                          });
        if (odd.load())
            return false;
    }
    std::int32_t* const ids = repairMesh.mesh->m_faceShellIds.data();
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 16384), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            const std::int32_t k = owner[i];
            // Every face's visit mark cleared first, as in the walk in turn.
            faces[i].flags &= ~static_cast<std::uint32_t>(kVisited);
            if (k < 0)
                continue;
            const std::int32_t index = shells[static_cast<std::size_t>(k)].index;
            faces[i].flags |= kVisited;
            faces[i].shellId = index;
            ids[i] = index;
        }
    });
    return true;
}

// Each live face's orientation neighbours, gathered on all cores in the
// order the walk meets them (its edges in turn, each edge's faces in turn):
// the live faces of its shell across its edges whose normals turn by less
// than the fold limit. Three slots a face hold them where each edge names
// the face and at most one other; a face whose edges do not fit that (a
// non-manifold edge, an id out of range) is marked and walked from its
// records. The face itself is left out: the walk has marked it visited
// before it looks at its neighbours.
bool ModelRepairImpl::gatherNormalLinks(std::unique_ptr<std::int32_t[]>& links, bool* unchanged) const
{
    const auto& faces = repairMesh.faces;
    const auto& edges = repairMesh.edges;
    if (faces.empty())
        return false;
    if (!links) {
        links.reset(new std::int32_t[3 * faces.size()]);
        adviseHugePages(links.get(), 3 * faces.size() * sizeof(std::int32_t));
        // A new table held nothing before.
        if (unchanged)
            *unchanged = false;
        unchanged = nullptr;
    }
    std::atomic<bool> changed{false};
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, faces.size(), 8192),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          bool changedHere = false;
                          for (std::size_t i = r.begin(); i != r.end(); ++i) {
                              const Face& f = faces[i];
                              std::int32_t* const slot = &links[3 * i];
                              std::int32_t l[3] = {-1, -1, -1};
                              // Each face writes its own slots only: what they held is read
                              // before they are written.
                              const auto write = [&] {
                                  if (unchanged && (slot[0] != l[0] || slot[1] != l[1] || slot[2] != l[2]))
                                      changedHere = true;
                                  slot[0] = l[0];
                                  slot[1] = l[1];
                                  slot[2] = l[2];
                              };
                              if (f.isDeleted()) {
                                  write();
                                  continue;
                              }
                              bool odd = false;
                              for (int k = 0; k < 3 && !odd; ++k) {
                                  const std::int32_t ei = f.edge[k];
                                  if (ei < 0 || static_cast<std::size_t>(ei) >= edges.size()) {
                                      odd = true;
                                      break;
                                  }
                                  const Edge& e = edges[static_cast<std::size_t>(ei)];
                                  const std::size_t n = e.faces.size();
                                  const std::uint32_t self = static_cast<std::uint32_t>(i);
                                  if (n == 0 || n > 2 || (e.faces[0] != self && (n == 1 || e.faces[1] != self))) {
                                      odd = true;
                                      break;
                                  }
                                  if (n == 1)
                                      continue;
                                  const std::uint32_t x = e.faces[0] != self ? e.faces[0] : e.faces[1];
                                  if (x >= faces.size()) {
                                      odd = true;
                                      break;
                                  }
                                  const Face& xf = faces[x];
                                  if (xf.isDeleted() || xf.shellId != f.shellId)
                                      continue;
                                  const double d = static_cast<double>(f.normal.dot(xf.normal));
                                  if (d >= -0.7)
                                      l[k] = static_cast<std::int32_t>(x);
                              }
                              if (odd)
                                  l[0] = l[1] = l[2] = kRecordWalk;
                              write();
                          }
                          if (changedHere)
                              changed.store(true, std::memory_order_relaxed);
                      });
    if (unchanged)
        *unchanged = !changed.load();
    return true;
}

namespace {

// The orientation walk over the neighbour table, with the marks and areas
// it reads in arrays of their own: the face records, met in the walk's
// order, stalled it on memory. It meets the faces of seachFaceByNormal in
// its order, and however it ends, leaves the faces' visited bits as that
// walk does. False when stopped.
struct NormalWalk
{
    enum : std::uint8_t { kMet = 1, kGone = 2 };

    ModelRepairImpl& impl;
    const std::int32_t* links;
    std::vector<std::uint8_t> mark;
    std::vector<float> area;
    // One list for all groups' walks, as the shell walk keeps one.
    std::vector<std::int32_t> walked;

    NormalWalk(ModelRepairImpl& owner, const std::int32_t* table) : impl(owner), links(table)
    {
        const auto& faces = impl.repairMesh.faces;
        bramesh::reserveTouched(mark, faces.size());
        mark.resize(faces.size());
        bramesh::reserveTouched(area, faces.size());
        area.resize(faces.size());
        reserveHuge(walked, faces.size());
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, faces.size(), 16384),
                          [&](const tbb::blocked_range<std::size_t>& r) {
                              for (std::size_t i = r.begin(); i != r.end(); ++i) {
                                  mark[i] = faces[i].isDeleted() ? kGone : 0;
                                  area[i] = faces[i].area;
                              }
                          });
    }
    ~NormalWalk()
    {
        auto& faces = impl.repairMesh.faces;
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, faces.size(), 16384),
                          [&](const tbb::blocked_range<std::size_t>& r) {
                              for (std::size_t i = r.begin(); i != r.end(); ++i)
                                  faces[i].flags = (faces[i].flags & ~static_cast<std::uint32_t>(kVisited)) |
                                                   ((mark[i] & kMet) ? static_cast<std::uint32_t>(kVisited) : 0u);
                          });
    }

    bool run(std::vector<antiNormal_t>& groups)
    {
        std::vector<int> stack;
        for (std::size_t i = 0; i < mark.size(); ++i) {
            if (impl.stopRequested())
                return false;
            if (mark[i])
                continue;
            antiNormal_t g;
            walked.clear();
            walk(static_cast<int>(i), stack, g);
            reserveHuge(g.faces, walked.size());
            g.faces.assign(walked.begin(), walked.end());
            g.inverted = false;
            groups.push_back(std::move(g));
        }
        return true;
    }

    void walk(int seed, std::vector<int>& stack, antiNormal_t& group)
    {
        const auto& faces = impl.repairMesh.faces;
        const std::int32_t shellId = faces[static_cast<std::size_t>(seed)].shellId;
        group.area = 0.0f;
        stack.assign(1, seed);
        while (!stack.empty()) {
            const int c = stack.back();
            stack.pop_back();
            const std::size_t ci = static_cast<std::size_t>(c);
            if (mark[ci] & kMet)
                continue;
            mark[ci] |= kMet;
            walked.push_back(c);
            group.area += area[ci];
            const std::int32_t* const l = &links[3 * ci];
            if (l[0] != ModelRepairImpl::kRecordWalk) {
                for (int k = 0; k < 3; ++k)
                    if (l[k] >= 0 && !(mark[static_cast<std::size_t>(l[k])] & kMet))
                        stack.push_back(l[k]);
                continue;
            }
            const Face& cf = faces[ci];
            for (int k = 0; k < 3; ++k) {
                const Edge& e = at(impl.repairMesh.edges, cf.edge[k]);
                for (std::uint32_t x : e.faces) {
                    const Face& xf = at(faces, x);
                    if (static_cast<int>(x) == seed || mark[x] || xf.shellId != shellId)
                        continue;
                    const double d = static_cast<double>(cf.normal.dot(xf.normal));
                    if (!(d >= -0.7))
                        continue;
                    stack.push_back(static_cast<int>(x));
                }
            }
        }
    }
};

// Every live face visited and every deleted one not: the marks the
// orientation walk leaves once it has met every live face.
void markLiveFacesVisited(std::vector<Face>& faces)
{
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, faces.size(), 16384),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i != r.end(); ++i)
                              faces[i].flags = faces[i].isDeleted()
                                                   ? faces[i].flags & ~static_cast<std::uint32_t>(kVisited)
                                                   : faces[i].flags | kVisited;
                      });
}

bool groupBefore(const antiNormal_t& a, const antiNormal_t& b)
{
    if (sortKey(a.area) != sortKey(b.area))
        return sortKey(a.area) > sortKey(b.area);
    return a.faces.size() > b.faces.size();
}

// The orientation groups, sorted, without the walk over the largest one.
// With links that go both ways and no face left to the record walk, the
// groups are the table's components, each met from its smallest face as the
// walk meets them: found on all cores. Every group but the largest is then
// walked as the walk would (a group's order and area come from it). The
// largest needs only its faces' group and an area that sorts it first, as
// no group turns against it: summed in any order, its area is within a
// known bound of the walk's sum, and where even that bound leaves it above
// every other group, the sort puts it first as it would the walk's. It is
// first in `groups`, with no face list. False, with nothing changed, where
// any of this does not hold.
bool groupsByComponents(const RepairMesh& rm, std::vector<Face>& faces, const std::int32_t* links,
                        std::vector<antiNormal_t>& groups, std::vector<int>& groupOf)
{
    const std::size_t n = faces.size();
    const auto& edges = rm.edges;
    // A face left to the record walk meets the live faces of its shell on
    // its edges whose normals turn by less than the fold limit; each of them
    // meets it back the same way, from its table or its records.
    auto recordNeighbours = [&](std::size_t c, auto&& fn) {
        const Face& cf = faces[c];
        for (int k = 0; k < 3; ++k) {
            const Edge& e = edges[static_cast<std::size_t>(cf.edge[k])];
            for (std::uint32_t x : e.faces) {
                const Face& xf = faces[x];
                if (x == c || xf.isDeleted() || xf.shellId != cf.shellId)
                    continue;
                if (static_cast<double>(cf.normal.dot(xf.normal)) >= -0.7)
                    fn(static_cast<std::int32_t>(x));
            }
        }
    };
    // Whether face x, left to the record walk, meets `other` back: one of
    // its edges lists it (the other conditions read the same both ways).
    auto listsOnItsEdges = [&](std::int32_t x, std::int32_t other) {
        for (const std::int32_t ei : faces[static_cast<std::size_t>(x)].edge)
            if (ei >= 0 && static_cast<std::size_t>(ei) < edges.size())
                for (std::uint32_t y : edges[static_cast<std::size_t>(ei)].faces)
                    if (y == static_cast<std::uint32_t>(other))
                        return true;
        return false;
    };
    // Whether x's links (or, for a face left to the record walk, its edges)
    // meet `other` back.
    auto meetsBack = [&](std::int32_t x, std::int32_t other) {
        const std::int32_t* back = &links[3 * static_cast<std::size_t>(x)];
        return back[0] == ModelRepairImpl::kRecordWalk ? listsOnItsEdges(x, other)
                                                       : back[0] == other || back[1] == other || back[2] == other;
    };
    if (n == 0 || n >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    const std::unique_ptr<std::int32_t[]> parent(new std::int32_t[n]);
    adviseHugePages(parent.get(), n * sizeof(std::int32_t));
    // A face's parent is never after it: a root is its component's first face.
    auto find = [&](std::int32_t x) {
        for (;;) {
            std::int32_t p = std::atomic_ref<std::int32_t>(parent[x]).load(std::memory_order_relaxed);
            if (p == x)
                return x;
            const std::int32_t g = std::atomic_ref<std::int32_t>(parent[p]).load(std::memory_order_relaxed);
            if (g != p)
                std::atomic_ref<std::int32_t>(parent[x]).compare_exchange_weak(p, g, std::memory_order_relaxed);
            x = g;
        }
    };
    auto unite = [&](std::int32_t a, std::int32_t b) {
        for (;;) {
            a = find(a);
            b = find(b);
            if (a == b)
                return;
            if (a > b)
                std::swap(a, b);
            std::int32_t root = b;
            if (std::atomic_ref<std::int32_t>(parent[b]).compare_exchange_strong(root, a, std::memory_order_relaxed))
                return;
        }
    };
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 16384), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i)
            parent[i] = static_cast<std::int32_t>(i);
    });
    std::atomic<bool> unfit{false};
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 8192), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            const std::int32_t* l = &links[3 * i];
            const std::int32_t self = static_cast<std::int32_t>(i);
            if (l[0] == ModelRepairImpl::kRecordWalk) {
                // An id out of range throws from the walk where it meets it.
                const Face& f = faces[i];
                bool inRange = true;
                for (int k = 0; k < 3 && inRange; ++k) {
                    inRange = f.edge[k] >= 0 && static_cast<std::size_t>(f.edge[k]) < edges.size();
                    if (inRange)
                        for (std::uint32_t x : edges[static_cast<std::size_t>(f.edge[k])].faces)
                            inRange = inRange && x < n;
                }
                if (!inRange) {
                    unfit.store(true, std::memory_order_relaxed);
                    return;
                }
                recordNeighbours(i, [&](std::int32_t x) {
                    if (!meetsBack(x, self))
                        unfit.store(true, std::memory_order_relaxed);
                    else if (x > self)
                        unite(self, x);
                });
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                const std::int32_t x = l[k];
                if (x < 0)
                    continue;
                if (!meetsBack(x, self)) {
                    unfit.store(true, std::memory_order_relaxed);
                    return;
                }
                if (x > self)
                    unite(self, x);
            }
        }
    });
    if (unfit.load())
        return false;
    // Each block's live faces as runs of one component: the groups are few,
    // so the runs are long. A block of many runs leaves it to the walk.
    struct Run
    {
        std::int32_t root;
        std::size_t count;
        double area;
    };
    constexpr std::size_t kBlock = 16384, kMostRuns = 256;
    const std::size_t blocks = (n + kBlock - 1) / kBlock;
    std::vector<std::vector<Run>> runs(blocks);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocks, 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t b = r.begin(); b != r.end(); ++b)
            for (std::size_t i = b * kBlock, end = std::min(n, i + kBlock); i != end; ++i) {
                const std::int32_t root = find(static_cast<std::int32_t>(i));
                std::atomic_ref<std::int32_t>(parent[i]).store(root, std::memory_order_relaxed);
                const Face& f = faces[i];
                if (f.isDeleted())
                    continue;
                if (!std::isfinite(f.area) || f.area < 0.0f || runs[b].size() > kMostRuns) {
                    unfit.store(true, std::memory_order_relaxed);
                    return;
                }
                if (runs[b].empty() || runs[b].back().root != root)
                    runs[b].push_back({root, 0, 0.0});
                ++runs[b].back().count;
                runs[b].back().area += static_cast<double>(f.area);
            }
    });
    if (unfit.load())
        return false;
    std::map<std::int32_t, Run> tally;
    for (const auto& block : runs)
        for (const Run& run : block) {
            Run& t = tally.emplace(run.root, Run{run.root, 0, 0.0}).first->second;
            t.count += run.count;
            t.area += run.area;
        }
    if (tally.empty())
        return false;
    std::int32_t largest = tally.begin()->first;
    for (const auto& [root, t] : tally)
        if (t.count > tally[largest].count)
            largest = root;
    // Every other group walked as the walk does, its faces in turn.
    struct Group
    {
        antiNormal_t group;
        std::int32_t root;
    };
    std::vector<Group> found;
    found.reserve(tally.size());
    std::vector<std::uint8_t> met(n, 0);
    std::vector<std::int32_t> stack;
    float others = 0.0f;
    for (const auto& [key, t] : tally) {
        const std::int32_t root = key;
        Group g{{}, root};
        if (root == largest) {
            found.push_back(std::move(g));
            continue;
        }
        g.group.faces.reserve(t.count);
        stack.assign(1, root);
        while (!stack.empty()) {
            const std::int32_t c = stack.back();
            stack.pop_back();
            const std::size_t ci = static_cast<std::size_t>(c);
            if (met[ci])
                continue;
            met[ci] = 1;
            g.group.faces.push_back(c);
            g.group.area += faces[ci].area;
            const std::int32_t* const l = &links[3 * ci];
            if (l[0] == ModelRepairImpl::kRecordWalk) {
                recordNeighbours(ci, [&](std::int32_t x) {
                    if (x != root && !met[static_cast<std::size_t>(x)])
                        stack.push_back(x);
                });
                continue;
            }
            for (int k = 0; k < 3; ++k)
                if (l[k] >= 0 && !met[static_cast<std::size_t>(l[k])])
                    stack.push_back(l[k]);
        }
        others = std::max(others, g.group.area);
        found.push_back(std::move(g));
    }
    // Summed one after the other in any order, m non-negative terms come
    // within gamma = (m - 1) u / (1 - (m - 1) u) of their sum, relatively,
    // where u = 2^-24; the sum in double is well within a millionth.
    const Run& big = tally[largest];
    const double u = std::ldexp(1.0, -24), mu = static_cast<double>(big.count - 1) * u;
    if (!(mu < 0.5))
        return false;
    const double gamma = mu / (1.0 - mu);
    if (!(big.area * (1.0 - gamma - 1e-6) > static_cast<double>(others)))
        return false;
    for (Group& g : found)
        if (g.root == largest)
            g.group.area = static_cast<float>(big.area);
    std::sort(found.begin(), found.end(), [](const Group& a, const Group& b) { return groupBefore(a.group, b.group); });
    // The position of each component's group after the sort, by root.
    std::vector<std::pair<std::int32_t, int>> position;
    for (std::size_t k = 0; k < found.size(); ++k)
        position.emplace_back(found[k].root, static_cast<int>(k));
    std::sort(position.begin(), position.end());
    groupOf.assign(n, 0);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 16384), [&](const tbb::blocked_range<std::size_t>& r) {
        std::int32_t lastRoot = -1;
        int lastAt = 0;
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            // The marks the walk leaves, in the same pass.
            Face& f = faces[i];
            if (f.isDeleted()) {
                f.flags &= ~static_cast<std::uint32_t>(kVisited);
                continue;
            }
            f.flags |= kVisited;
            const std::int32_t root = parent[i];
            if (root != lastRoot) {
                lastRoot = root;
                lastAt = std::lower_bound(position.begin(), position.end(), std::make_pair(root, 0))->second;
            }
            groupOf[i] = lastAt;
        }
    });
    groups.clear();
    groups.reserve(found.size());
    for (Group& g : found)
        groups.push_back(std::move(g.group));
    return true;
}

} // namespace

int ModelRepairImpl::checkNormal()
{
    antiNormalGroups.clear();
    auto& faces = repairMesh.faces;
    std::unique_ptr<std::int32_t[]> links;
    const bool shellTable = linkTableHasShells && linkTableFaces == faces.size();
    if (linkTableFaces == faces.size())
        links = std::move(linkTable);
    linkTable.reset();
    linkTableFaces = 0;
    linkTableHasShells = false;
    bool sameAsShells = shellTable && !orientationRecordWalk && !stopRequested();
    if (orientationRecordWalk || !gatherNormalLinks(links, sameAsShells ? &sameAsShells : nullptr))
        links.reset();
    if (links && sameAsShells) {
        // The walk would follow the shell walk's links: each group would be
        // one whole shell, so no group borders another of its own shell and
        // none turns. Only the marks the walk leaves are set.
        markLiveFacesVisited(faces);
        return 0;
    }
    std::vector<antiNormal_t> groups;
    std::vector<int> groupOf;
    if (links && !stopRequested() && groupsByComponents(repairMesh, faces, links.get(), groups, groupOf)) {
        links.reset();
        if (groups.size() < 2)
            return 0;
    } else {
        if (links) {
            if (!NormalWalk(*this, links.get()).run(groups))
                return 0;
        } else {
            repairMesh.clearFaceVisitFlag();
            for (std::size_t i = 0; i < faces.size(); ++i) {
                if (stopRequested())
                    return 0;
                const Face& f = faces[i];
                if (f.flags & (kVisited | kDeleted))
                    continue;
                antiNormal_t g;
                seachFaceByNormal(static_cast<int>(i), f.shellId, g, nullptr);
                g.inverted = false;
                groups.push_back(std::move(g));
            }
        }
        links.reset();
        std::sort(groups.begin(), groups.end(), groupBefore);
        // One group has no other to turn against: no table of groups.
        if (groups.size() < 2)
            return 0;
        groupOf.assign(faces.size(), 0);
        for (std::size_t g = 0; g < groups.size(); ++g)
            for (std::int32_t id : groups[g].faces)
                groupOf[static_cast<std::size_t>(id)] = static_cast<int>(g);
    }
    int result = 0;
    std::set<int> adjacent;
    for (std::size_t i = 1; i < groups.size(); ++i) {
        if (stopRequested())
            return 0;
        adjacent.clear();
        getAdjFaceByNormal(groups[i].faces, adjacent, groupOf);
        if (adjacent.empty())
            continue;
        const int a = groupOf[static_cast<std::size_t>(*adjacent.begin())];
        if (a < static_cast<int>(i) && !groups[static_cast<std::size_t>(a)].inverted) {
            groups[i].inverted = true;
            antiNormalGroups.push_back(groups[i].faces);
            result += static_cast<int>(groups[i].faces.size());
        }
    }
    return result;
}

void ModelRepairImpl::seachFaceByNormal(int seed, int shellId, antiNormal_t& group, const std::int32_t* links)
{
    auto& faces = repairMesh.faces;
    group.area = 0.0f;
    std::vector<int> stack{seed};
    while (!stack.empty()) {
        const int c = stack.back();
        stack.pop_back();
        Face& cf = at(faces, c);
        if (cf.flags & kVisited)
            continue;
        cf.flags |= kVisited;
        group.faces.push_back(c);
        group.area += cf.area;
        const std::int32_t* const l = links ? &links[3 * static_cast<std::size_t>(c)] : nullptr;
        if (l && l[0] != kRecordWalk) {
            for (int k = 0; k < 3; ++k)
                if (l[k] >= 0 && !(faces[static_cast<std::size_t>(l[k])].flags & kVisited))
                    stack.push_back(l[k]);
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const Edge& e = at(repairMesh.edges, cf.edge[k]);
            for (std::uint32_t x : e.faces) {
                const Face& xf = at(faces, x);
                if (static_cast<int>(x) == seed || (xf.flags & (kVisited | kDeleted)) || xf.shellId != shellId)
                    continue;
                const double d = static_cast<double>(cf.normal.dot(xf.normal));
                if (!(d >= -0.7))
                    continue;
                stack.push_back(static_cast<int>(x));
            }
        }
    }
}

void ModelRepairImpl::getAdjFaceByNormal(const std::vector<int>& list, std::set<int>& out,
                                         const std::vector<int>& groupOf)
{
    for (int a : list) {
        const Face& af = at(repairMesh.faces, a);
        for (std::uint32_t d : af.adjFaces) {
            if (at(groupOf, d) != at(groupOf, a) && at(repairMesh.faces, d).shellId == af.shellId)
                out.insert(static_cast<int>(d));
        }
    }
}

bool ModelRepairImpl::fixShell(float, RepairCB cb, void* user)
{
    const std::size_t n = shells.size();
    for (std::size_t i = 0; i < n; ++i) {
        bramesh::shell_t& s = shells[i];
        if (s.faceCount < 2 || s.isNoise) {
            for (std::int32_t id : s.faces)
                repairMesh.deleteFace(static_cast<unsigned>(id));
            s.faceCount = 0;
            s.faces.clear();
            s.holeLists.clear();
        }
        if (cb)
            cb(static_cast<int>(50 * i / n), user);
    }
    if (cb)
        cb(50, user);
    return true;
}

bool ModelRepairImpl::fixAllAntiNormals(RepairCB cb, void* user)
{
    const std::size_t n = antiNormalGroups.size();
    for (std::size_t k = 1; k <= n; ++k) {
        for (std::int32_t id : antiNormalGroups[k - 1]) {
            Face& f = at(repairMesh.faces, id);
            std::swap(f.vertex[1], f.vertex[2]);
            f.calNormal();
            std::swap(f.edge[0], f.edge[2]);
        }
        if (cb)
            cb(static_cast<int>(50 * k / n), user);
    }
    if (cb)
        cb(50, user);
    return true;
}

// ---- intersecting and overlapping faces ----

namespace {

// One intersecting pair as the lower face's grid query finds it.
struct PairHit
{
    std::uint32_t face, partner;
    std::size_t order; // within the face's pairs: the grid query's
    bool overlap;      // coplanar, facing the same way
};

// With `clearedFlags` cleared on every face first, the intersecting pairs
// of the faces `processed` picks with the faces after them in their shell
// (each face's pairs keyed in the order its own grid query finds them), and
// for each face whether that query returns the face itself; false when
// stopped. The faces placed in the flat grid are paired cell by cell; any
// other face asks the grid itself.
template <typename Processed, typename Stop>
bool findIntersectingPairs(std::vector<Face>& faces, const SpatialHashTable& table, bool routineOnly,
                           const Processed& processed, const Stop& stop, std::vector<PairHit>& hits,
                           std::vector<std::uint8_t>& selfReturned, std::uint32_t clearedFlags)
{
    const std::size_t n = faces.size();
    // What a pair's filter reads, in arrays a cell's faces share lines of.
    std::vector<std::int32_t> shell(n);
    std::vector<std::uint8_t> asks(n);
    selfReturned.assign(n, 0);
    const bool flat = table.flatOnly();
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 16384), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            Face& F = faces[i];
            F.flags &= ~clearedFlags;
            shell[i] = F.shellId;
            asks[i] = processed(F) ? 1 : 0;
            // A face in the flat grid: its own query meets its own entry
            // where its box does.
            if (asks[i] && flat && table.placed(i))
                selfReturned[i] = F.bboxMax.x >= F.bboxMin.x && F.bboxMax.y >= F.bboxMin.y &&
                                  F.bboxMax.z >= F.bboxMin.z;
        }
    });
    std::atomic<bool> halted{false};
    tbb::enumerable_thread_specific<std::vector<PairHit>> found;
    auto pairUp = [&](std::vector<PairHit>& out, const FaceAgainstFaces& against, std::uint32_t a, std::uint32_t b,
                      std::size_t order) {
        bool coplanar = false;
        if (against.test(faces[b], coplanar))
            out.push_back(PairHit{a, b, order, coplanar && faces[a].normal.dot(faces[b].normal) > 0.0f});
    };
    if (flat)
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, table.cellCount(), 512),
                          [&](const tbb::blocked_range<std::size_t>& r) {
                              if (stop()) {
                                  halted.store(true, std::memory_order_relaxed);
                                  return;
                              }
                              std::vector<PairHit>& out = found.local();
                              std::optional<FaceAgainstFaces> against;
                              std::uint32_t lastA = std::numeric_limits<std::uint32_t>::max();
                              table.forEachPairInCells(
                                  r.begin(), r.end(),
                                  [&](std::uint32_t a, std::uint32_t b, std::size_t cell) {
                                      if (a != lastA) {
                                          against.emplace(faces[a], routineOnly);
                                          lastA = a;
                                      }
                                      pairUp(out, *against, a, b, cell);
                                  },
                                  [&](std::uint32_t f) { return shell[f]; }, [&](std::uint32_t f) { return asks[f] != 0; });
                          });
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 4096), [&](const tbb::blocked_range<std::size_t>& r) {
        std::vector<PairHit>* out = nullptr;
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
            // The faces in the flat grid have their pairs and their mark.
            if (!asks[i] || (flat && table.placed(i)))
                continue;
            const Face& F = faces[i];
            if (stop()) {
                halted.store(true, std::memory_order_relaxed);
                return;
            }
            if (!out)
                out = &found.local();
            const FaceAgainstFaces against(F, routineOnly);
            std::size_t order = 0;
            table.forEachInBox(Box3(F.bboxMin, F.bboxMax), [&](Face* C) {
                const std::size_t c = static_cast<std::size_t>(C - faces.data());
                if (c == i) {
                    selfReturned[i] = 1;
                    return;
                }
                if (c < i || C->shellId != F.shellId)
                    return;
                pairUp(*out, against, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(c), order++);
            }, &F);
        }
    });
    if (halted.load() || stop())
        return false;
    hits.clear();
    for (const std::vector<PairHit>& part : found)
        hits.insert(hits.end(), part.begin(), part.end());
    return true;
}

} // namespace

void ModelRepairImpl::checkIntersectFaces()
{
    std::printf("checkIntersectFaces-----start\n");
    intersectFaceIds.clear();
    auto& faces = repairMesh.faces;
    if (!faces.empty()) {
        SpatialHashTable table;
        table.Set(faces, Box3{});
        auto processed = [&](const Face& F) {
            return !F.isDeleted() && !(F.shellId >= 0 && static_cast<std::size_t>(F.shellId) < shells.size() &&
                                       shells[static_cast<std::size_t>(F.shellId)].faceCount == 1);
        };
        // Each processed face's candidates are the faces its box meets that
        // come after it (the ones before it have had their turn) in its own
        // shell, in the order of the grid query, each once. The pairs are
        // found cell by cell on all cores; the partner lists are then filled
        // one face after the other, in the order a single walk of grid
        // queries over the faces would fill them.
        std::vector<PairHit> hits;
        std::vector<std::uint8_t> selfReturned;
        // The visit and test marks are cleared in the search's first pass.
        if (!findIntersectingPairs(faces, table, repairMesh.inTurn, processed, [&] { return stopRequested(); }, hits,
                                   selfReturned, static_cast<std::uint32_t>(kVisited | kFaceTested)))
            return;
        std::sort(hits.begin(), hits.end(), [](const PairHit& a, const PairHit& b) {
            return a.face != b.face ? a.face < b.face : a.order != b.order ? a.order < b.order : a.partner < b.partner;
        });
        // The partner lists, one pair after the other in that order. A
        // face's partners all come after it, so once a face has had its turn
        // nothing more is added to its lists.
        for (const PairHit& h : hits) {
            Face& F = faces[h.face];
            Face& C = faces[h.partner];
            if (h.overlap) {
                pushUnique(F.overlapFaces, static_cast<std::uint32_t>(C.id));
                pushUnique(C.overlapFaces, static_cast<std::uint32_t>(F.id));
            }
            pushUnique(F.intersectFaces, C.id);
            pushUnique(C.intersectFaces, F.id);
        }
        // Then each processed face's flags, the ones a walk with the grid's
        // own query leaves (tested, and visited when the face's own query
        // returned it), and the faces with partners in face order: on all
        // cores, block by block.
        constexpr std::size_t kBlock = 16384;
        const std::size_t n = faces.size(), blocks = (n + kBlock - 1) / kBlock;
        std::vector<std::vector<std::int32_t>> withIntersect(blocks), withOverlap(blocks);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocks, 1), [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t b = r.begin(); b != r.end(); ++b)
                for (std::size_t i = b * kBlock, end = std::min(n, i + kBlock); i != end; ++i) {
                    Face& F = faces[i];
                    if (!processed(F))
                        continue;
                    F.flags |= kFaceTested | (selfReturned[i] ? kVisited : 0u);
                    if (!F.intersectFaces.empty())
                        withIntersect[b].push_back(static_cast<std::int32_t>(i));
                    if (!F.overlapFaces.empty())
                        withOverlap[b].push_back(static_cast<std::int32_t>(i));
                }
        });
        for (std::size_t b = 0; b < blocks; ++b) {
            intersectFaceIds.insert(intersectFaceIds.end(), withIntersect[b].begin(), withIntersect[b].end());
            overlapFaceIds.insert(overlapFaceIds.end(), withOverlap[b].begin(), withOverlap[b].end());
        }
    }
    std::printf("checkIntersectFaces-----intersect=%d, overlap=%d\n", static_cast<int>(intersectFaceIds.size()),
                static_cast<int>(overlapFaceIds.size()));
}

void ModelRepairImpl::setIntersectFaces(std::vector<std::vector<bramesh::intersectface_t>>& perShell)
{
    if (intersectFaceIds.empty() || shells.empty())
        return;
    perShell.resize(shells.size());
    for (std::int32_t i : intersectFaceIds) {
        const Face& f = at(repairMesh.faces, i);
        if (f.shellId < 0)
            continue;
        bramesh::intersectface_t rec;
        rec.faceId = i;
        rec.intersectFaces = f.intersectFaces.toVector();
        at(perShell, f.shellId).push_back(std::move(rec));
    }
    std::printf("--------setIntersectFaces-----------\n");
}

bool ModelRepairImpl::fixIntersectFace(bool removeAll, RepairCB progress, void* user)
{
    auto& faces = repairMesh.faces;
    std::sort(intersectFaceIds.begin(), intersectFaceIds.end(), [&](std::int32_t a, std::int32_t b) {
        const Face& fa = at(faces, a);
        const Face& fb = at(faces, b);
        if (fa.intersectFaces.size() != fb.intersectFaces.size())
            return fa.intersectFaces.size() > fb.intersectFaces.size();
        return sortKey(fa.girth) > sortKey(fb.girth);
    });
    if (progress)
        progress(20, user);
    std::vector<std::uint32_t> queue;
    for (std::int32_t fid : intersectFaceIds) {
        Face& F = at(faces, fid);
        if (F.isDeleted())
            continue;
        if (!F.intersectFaces.empty()) {
            F.flags |= kDeleted;
            queue.push_back(static_cast<std::uint32_t>(fid));
            std::vector<unsigned char> claimed(F.adjFaces.size(), 0);
            for (std::int32_t pid : F.intersectFaces) {
                Face& P = at(faces, pid);
                auto it = std::find(P.intersectFaces.begin(), P.intersectFaces.end(), fid);
                if (it != P.intersectFaces.end())
                    P.intersectFaces.erase(it);
                for (std::size_t k = 0; k < F.adjFaces.size(); ++k) {
                    if (claimed[k])
                        continue;
                    const std::uint32_t a = F.adjFaces[k];
                    if (static_cast<std::int32_t>(a) == pid) {
                        P.flags |= kDeleted;
                        queue.push_back(a);
                        claimed[k] = 1;
                    } else if (std::find(P.adjFaces.begin(), P.adjFaces.end(), a) != P.adjFaces.end()) {
                        queue.push_back(a);
                        claimed[k] = 1;
                    }
                }
            }
            F.intersectFaces.reset();
        } else if (removeAll) {
            F.flags |= kDeleted;
            queue.push_back(static_cast<std::uint32_t>(fid));
        }
    }
    if (progress)
        progress(40, user);
    for (std::uint32_t id : queue)
        repairMesh.deleteFace(id);
    intersectFaceIds.clear();
    if (progress)
        progress(50, user);
    return true;
}

bool ModelRepairImpl::isTwoAdjFaceOverlay(std::int32_t edgeId, const Face& a, const Face& b)
{
    if (std::fabs(static_cast<double>(a.normal.dot(b.normal))) <= 0.99)
        return false;
    auto opposite = [edgeId](const Face& f) {
        if (edgeId == f.edge[0])
            return f.getFacePointVal(2);
        if (edgeId == f.edge[1])
            return f.getFacePointVal(0);
        if (edgeId == f.edge[2])
            return f.getFacePointVal(1);
        throw std::out_of_range("vector");
    };
    const Vector3 pA = opposite(a), pB = opposite(b);
    const Edge& e = at(repairMesh.edges, edgeId);
    const Vector3 e0 = at(repairMesh.points, e.vMin), e1 = at(repairMesh.points, e.vMax);
    return (pA - e0).cross(pA - e1).dot((pB - e0).cross(pB - e1)) > 0.0f;
}

} // namespace brarepair
