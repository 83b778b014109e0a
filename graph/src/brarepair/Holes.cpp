/*
 * Finds the open boundary loops of each shell, sorts them into hole types and splits faces where
 * loop vertices lie along a loop edge. checkHoles drives the search: it collects a shell's
 * boundary edges, joins them into an undirected graph, has the graph trace closed loops and turns
 * each loop into a hole_t. setHoleType then grades the holes and, through isStitchHole, fills
 * stitchHoles, which fixStitch works from, so checkHoles has to run before fixStitch. Large shells
 * take a parallel route to their boundary edges that gives the same edges in the same order as the
 * serial walk, which matters because that order decides how the loops are traced. The stages share
 * repairMesh, shells, holes and stitchHoles as members.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <optional>
#include <unordered_map>

#include <bramesh/Maths.h>
#include <bramesh/Matrix3.h>

#include "brarepair/ModelRepairImpl.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace brarepair {

using bramesh::Vector3;

// ---- ALGraph ----

template <typename T>
ALGraph<T>::ALGraph(int capacity, int kind, Points* pts)
    : m_vertices(static_cast<std::size_t>(std::max(capacity, 0))), m_capacity(std::max(capacity, 0)), m_kind(kind),
      m_points(pts)
{
}

template <typename T>
ALGraph<T>::~ALGraph()
{
    // The graph owns its EdgeNodes and frees them list by list; the points behind m_points belong
    // to the mesh and are left alone.
    for (VertexNode& v : m_vertices) {
        EdgeNode* e = v.first;
        while (e) {
            EdgeNode* next = e->next;
            delete e;
            e = next;
        }
    }
}

template <typename T>
bool ALGraph<T>::addVertex(T id)
{
    // Slots are handed out in call order and refused when full. A repeated id is refused too,
    // which createGraph relies on when it offers both ends of each edge.
    if (m_count >= m_capacity)
        return false;
    if (m_slotOf.find(id) != m_slotOf.end())
        return false;
    m_vertices[static_cast<std::size_t>(m_count)].data = id;
    m_slotOf.emplace(id, m_count);
    ++m_count;
    return true;
}

template <typename T>
int ALGraph<T>::findSlot(T id) const
{
    const auto it = m_slotOf.find(id);
    return it == m_slotOf.end() ? -1 : it->second;
}

template <typename T>
bool ALGraph<T>::Insertedge(T from, T to, std::uint32_t edgeId, std::int32_t weight)
{
    // Both ends must have been added as vertices first; an unknown id changes nothing and returns
    // false.
    const int a = findSlot(from), b = findSlot(to);
    if (a < 0 || b < 0)
        return false;
    // Walks to the tail, so arcs keep the order in which edges were inserted, and the loop search
    // tries them in that order. A pair already linked keeps its first node and edgeId.
    auto append = [&](int s, int t) {
        EdgeNode** link = &m_vertices[static_cast<std::size_t>(s)].first;
        while (*link) {
            if ((*link)->adjvex == t)
                return;
            link = &(*link)->next;
        }
        *link = new EdgeNode(s, t, weight, edgeId);
    };
    append(a, b);
    // Kinds 2 and 3 get a twin arc the other way, so an edge can be walked from either end; the
    // twin is what reverseOf looks up.
    if (m_kind == 2 || m_kind == 3)
        append(b, a);
    ++m_arcs;
    return true;
}

template <typename T>
EdgeNode* ALGraph<T>::reverseOf(const EdgeNode* e) const
{
    // Scans the arcs of the target vertex. Null is a normal answer for a one-way graph, so callers
    // test it before marking the twin.
    for (EdgeNode* r = m_vertices[static_cast<std::size_t>(e->adjvex)].first; r; r = r->next)
        if (r->adjvex == e->fromvex)
            return r;
    return nullptr;
}

template <typename T>
void ALGraph<T>::DFSTraverseLoop(std::vector<std::vector<T>>& loops)
{
    // DFSLoopEx1 works on these vertex marks and on the arc marks reset below, so it can only run
    // between this line and the clear at the end.
    m_visited.assign(static_cast<std::size_t>(m_count), 0);
    for (int i = 0; i < m_count; ++i)
        for (EdgeNode* e = m_vertices[static_cast<std::size_t>(i)].first; e; e = e->next)
            e->visited = false;
    // Both directions of an edge are marked together, so that a search cannot go out along an edge
    // and come straight back over its twin as a two-vertex loop.
    auto setMark = [this](EdgeNode* e, bool on) {
        e->visited = on;
        if (EdgeNode* r = reverseOf(e))
            r->visited = on;
    };
    for (int j = 0; j < m_count; ++j) {
        m_visited[static_cast<std::size_t>(j)] = 1;
        bool open = false;
        for (EdgeNode* e = m_vertices[static_cast<std::size_t>(j)].first; e; e = e->next)
            open = open || !e->visited;
        if (open) {
            std::vector<EdgeNode*> failed;
            std::vector<int> targets;
            for (EdgeNode* e = m_vertices[static_cast<std::size_t>(j)].first; e; e = e->next) {
                if (e->visited)
                    continue;
                setMark(e, true);
                m_visited[static_cast<std::size_t>(e->adjvex)] = 1;
                // The search is handed a path that already holds the first arc, so path and the
                // search's own stack keep the same depth and shrink together when it backs up.
                std::vector<EdgeNode*> path{e};
                if (DFSLoopEx1(j, e->adjvex, path)) {
                    std::vector<T> loop;
                    loop.reserve(path.size());
                    // Each arc gives its target, so the start comes last. With edges 0-1, 1-2, 0-2
                    // and start 0, the path 0>1, 1>2, 2>0 gives the loop {1, 2, 0}.
                    for (EdgeNode* p : path)
                        loop.push_back(m_vertices[static_cast<std::size_t>(p->adjvex)].data);
                    loops.push_back(std::move(loop));
                } else {
                    failed.insert(failed.end(), path.begin(), path.end());
                }
                for (EdgeNode* p : path)
                    targets.push_back(p->adjvex);
            }
            for (EdgeNode* f : failed)
                setMark(f, false);
            // Vertices on loops found from j stay taken until j's arcs have been tried, which
            // keeps the deeper steps of its next searches off them; here they are opened again for
            // later starts.
            for (int t : targets)
                m_visited[static_cast<std::size_t>(t)] = 0;
            m_visited[static_cast<std::size_t>(j)] = 0;
        }
        m_visited[static_cast<std::size_t>(j)] = 1;
    }
    m_visited.clear();
}

template <typename T>
bool ALGraph<T>::DFSLoopEx1(int start, int current, std::vector<EdgeNode*>& path)
{
    // An explicit stack instead of recursion, so a boundary loop of many thousand vertices cannot
    // exhaust the call stack.
    struct Level
    {
        EdgeNode* head;
        bool passedVisited;
    };
    std::deque<Level> stack;
    std::vector<EdgeNode*> deferred;
    // Runs on success and on failure: arcs given up only because a vertex in the way was taken at
    // that moment get their marks cleared, so a later search may try them again.
    auto resetDeferred = [&]() {
        for (EdgeNode* d : deferred) {
            d->visited = false;
            if (EdgeNode* r = reverseOf(d))
                r->visited = false;
        }
    };
    stack.push_back(Level{m_vertices[static_cast<std::size_t>(current)].first, false});
    while (!stack.empty()) {
        Level& level = stack.back();
        EdgeNode* taken = nullptr;
        // Each return to a level scans again from the head. That moves forward because an arc that
        // was tried and given up keeps its own mark and is skipped.
        for (EdgeNode* a = level.head; a; a = a->next) {
            if (a->visited)
                continue;
            // Tested before the vertex marks, because the start is itself marked and would
            // otherwise be passed over as taken.
            if (a->adjvex == start) {
                a->visited = true;
                m_visited[static_cast<std::size_t>(start)] = 1;
                if (EdgeNode* r = reverseOf(a))
                    r->visited = true;
                path.push_back(a);
                resetDeferred();
                return true;
            }
            if (!m_visited[static_cast<std::size_t>(a->adjvex)]) {
                taken = a;
                break;
            }
            // An unmarked arc led to a taken vertex, so if this level ends without a way on, that
            // result holds only for the present path.
            level.passedVisited = true;
        }
        if (taken) {
            taken->visited = true;
            m_visited[static_cast<std::size_t>(taken->adjvex)] = 1;
            if (EdgeNode* r = reverseOf(taken))
                r->visited = true;
            path.push_back(taken);
            stack.push_back(Level{m_vertices[static_cast<std::size_t>(taken->adjvex)].first, false});
            continue;
        }
        // Copied before the pop, since level refers to the element about to be removed.
        const bool passed = level.passedVisited;
        stack.pop_back();
        if (!path.empty()) {
            EdgeNode* last = path.back();
            if (passed)
                deferred.push_back(last);
            // The vertex and the twin arc are released so another route may pass here, while the
            // arc just walked stays marked and is not tried again in this search unless its twin
            // is taken and released.
            m_visited[static_cast<std::size_t>(last->adjvex)] = 0;
            if (EdgeNode* r = reverseOf(last))
                r->visited = false;
            path.pop_back();
        }
    }
    resetDeferred();
    return false;
}

// The member templates are defined in this source file, so a graph over another id type needs its
// own instantiation line here.
template class ALGraph<unsigned int>;

// ---- hole search ----

namespace {

// The side of face `fid` along edge `eid` lies on the shell's boundary when
// exactly one face of the edge belongs to the shell.
bool onShellBoundary(const RepairMesh& rm, std::int32_t eid, std::int32_t shellIndex)
{
    // An edge inside the shell counts 2 and one shared by three of its faces counts 3; neither is
    // a boundary. Faces of other shells are not counted, so an edge where two shells touch with
    // one face each is a boundary of both.
    int inShell = 0;
    for (std::uint32_t g : at(rm.edges, eid).faces)
        if (at(rm.faces, g).shellId == shellIndex)
            ++inShell;
    return inShell == 1;
}

void shellBoundaryInTurn(const RepairMesh& rm, const bramesh::shell_t& s, std::vector<std::uint32_t>& out)
{
    std::vector<unsigned char> seen(rm.edges.size(), 0);
    for (std::int32_t fid : s.faces) {
        const Face& f = at(rm.faces, fid);
        for (int k = 0; k < 3; ++k) {
            const std::int32_t eid = f.edge[k];
            // Called only for its range check: it throws on a bad id before seen is indexed
            // without one.
            at(rm.edges, eid);
            if (seen[static_cast<std::size_t>(eid)])
                continue;
            if (onShellBoundary(rm, eid, s.index)) {
                seen[static_cast<std::size_t>(eid)] = 1;
                out.push_back(static_cast<std::uint32_t>(eid));
            }
        }
    }
}

// A large shell's sides are judged on all cores, block by block; the few
// boundary sides each block finds are then taken in block order, each edge
// once, which is the walk's order. What each side is comes from the side
// marks, read in the faces' own order: walked in the shell's order, the face
// and edge records behind a side were nearly all misses.
constexpr std::size_t kBoundaryBlock = 16384;

} // namespace

// Per face: bit k when its side k has no other face of the face's own shell
// (exactly one face of the edge is in that shell), and kOdd when a side
// names an edge or a face that is not there, which the walk in turn throws
// on. The face's shell beside it, so that the walk reads neither record.
struct ModelRepairImpl::SideMarks
{
    // Bit 3, clear of the side bits 0 to 2. A value of 5 means sides 0 and 2 are on the boundary.
    static constexpr std::uint8_t kOdd = 8;
    std::vector<std::uint8_t> bits;
    std::vector<std::int32_t> shellOf;

    explicit SideMarks(const RepairMesh& rm)
    {
        const auto& faces = rm.faces;
        const auto& edges = rm.edges;
        const std::size_t n = faces.size();
        // Sized before the parallel loops, where each index is written by one task only, so no
        // lock is needed.
        bits.resize(n);
        shellOf.resize(n);
        // The shells first: a side's other faces are then read from this
        // table instead of their records.
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 16384), [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t i = r.begin(); i != r.end(); ++i)
                shellOf[i] = faces[i].shellId;
        });
        // The first parallel_for has returned by now, so shellOf is complete and only read from
        // here on.
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 8192), [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t i = r.begin(); i != r.end(); ++i) {
                const Face& f = faces[i];
                std::uint8_t b = 0;
                for (int k = 0; k < 3; ++k) {
                    // What onShellBoundary throws on: an edge or a face not there.
                    const std::int32_t eid = f.edge[k];
                    // Tested by hand rather than through at(), so a bad id becomes a mark instead
                    // of an exception thrown inside a parallel task.
                    if (eid < 0 || static_cast<std::size_t>(eid) >= edges.size()) {
                        b |= kOdd;
                        continue;
                    }
                    int inShell = 0;
                    bool odd = false;
                    for (std::uint32_t g : edges[static_cast<std::size_t>(eid)].faces) {
                        if (g >= n) {
                            odd = true;
                            break;
                        }
                        // The face counts itself when the edge lists it, so a sum of 1 means no
                        // other face of its shell is there.
                        inShell += shellOf[g] == shellOf[i];
                    }
                    if (odd)
                        b |= kOdd;
                    else if (inShell == 1)
                        b |= static_cast<std::uint8_t>(1u << k);
                }
                bits[i] = b;
            }
        });
    }
};

namespace {

// Returns false, with out untouched, when a bad id turns up; the caller then falls back to the
// serial walk. The marks must have been made from the mesh as it stands now.
bool shellBoundaryApart(const RepairMesh& rm, const bramesh::shell_t& s, const ModelRepairImpl::SideMarks& marks,
                        std::vector<std::uint32_t>& out)
{
    const std::size_t n = s.faces.size();
    // Rounded up: 70000 faces give 5 blocks, the last one holding the 4464 faces from 65536 on.
    // Each task writes only to the lists of its own blocks.
    std::vector<std::vector<std::uint32_t>> found((n + kBoundaryBlock - 1) / kBoundaryBlock);
    std::atomic<bool> odd{false};
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, found.size(), 1), [&](const tbb::blocked_range<std::size_t>& r) {
        // The flag only saves work here, so relaxed order is enough; the result that counts is
        // read after parallel_for has joined its tasks.
        for (std::size_t b = r.begin(); b != r.end() && !odd.load(std::memory_order_relaxed); ++b) {
            const std::size_t end = std::min(n, (b + 1) * kBoundaryBlock);
            for (std::size_t j = b * kBoundaryBlock; j != end; ++j) {
                const std::int32_t fid = s.faces[j];
                if (fid < 0 || static_cast<std::size_t>(fid) >= rm.faces.size()) {
                    odd.store(true, std::memory_order_relaxed);
                    break;
                }
                const std::size_t i = static_cast<std::size_t>(fid);
                const std::uint8_t bits = marks.bits[i];
                if (bits & ModelRepairImpl::SideMarks::kOdd) {
                    odd.store(true, std::memory_order_relaxed);
                    break;
                }
                // The marks were judged against the face's own shell, so they answer for s only
                // when the two are the same.
                if (marks.shellOf[i] == s.index) {
                    if (bits)
                        for (int k = 0; k < 3; ++k)
                            if (bits & (1u << k))
                                found[b].push_back(static_cast<std::uint32_t>(rm.faces[i].edge[k]));
                    continue;
                }
                // A face of the list outside the shell it is listed in: its
                // sides are judged against this shell.
                const Face& f = rm.faces[i];
                // kOdd was clear for this face, so the edges and faces behind its sides exist and
                // at() does not throw within the task.
                for (int k = 0; k < 3; ++k)
                    if (onShellBoundary(rm, f.edge[k], s.index))
                        found[b].push_back(static_cast<std::uint32_t>(f.edge[k]));
            }
        }
    });
    // An id out of range throws from the walk in turn where it meets it.
    if (odd.load())
        return false;
    // Going through the blocks in order and keeping the first sight of each edge restores the
    // serial order. Repeats occur, for instance, when a shell lists a face twice.
    std::vector<unsigned char> seen(rm.edges.size(), 0);
    for (const std::vector<std::uint32_t>& block : found)
        for (std::uint32_t eid : block)
            if (!seen[eid]) {
                seen[eid] = 1;
                out.push_back(eid);
            }
    return true;
}

} // namespace

bool ModelRepairImpl::boundaryApart(const bramesh::shell_t& s) const
{
    // From 65536 faces on the parallel route is taken, unless the mesh asks for work in turn.
    return s.faces.size() >= 4 * kBoundaryBlock && !repairMesh.inTurn;
}

void ModelRepairImpl::getShellBoundaryEdge(int shell, std::vector<std::uint32_t>& out, const SideMarks* marks)
{
    out.clear();
    // The argument is a position in shells, whereas faces are matched by the shell's own index
    // field.
    const bramesh::shell_t& s = at(shells, shell);
    if (boundaryApart(s)) {
        // Holds marks made for this one call when the caller brought none; it outlives the only
        // use of the pointer, just below.
        std::optional<SideMarks> own;
        if (!marks)
            marks = &own.emplace(repairMesh);
        if (shellBoundaryApart(repairMesh, s, *marks, out))
            return;
    }
    out.clear();
    // Also reached after a failed parallel try. It starts over from the first face, so a bad id
    // throws at the same place as for a small shell.
    shellBoundaryInTurn(repairMesh, s, out);
}

ALGraph<unsigned int>* ModelRepairImpl::createGraph(const std::vector<std::uint32_t>& edgeIds)
{
    std::vector<std::uint32_t> ends;
    ends.reserve(edgeIds.size() * 2);
    for (std::uint32_t eid : edgeIds) {
        const Edge& e = at(repairMesh.edges, eid);
        ends.push_back(static_cast<std::uint32_t>(e.vMin));
        ends.push_back(static_cast<std::uint32_t>(e.vMax));
    }
    // Sorting serves only to count distinct ends, which makes the capacity exact: edges 0-1, 1-2,
    // 0-2 have six ends but three vertices. Slots are still given in edge order below.
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    auto* graph = new ALGraph<unsigned int>(static_cast<int>(ends.size()), 2, &repairMesh.points);
    for (std::uint32_t eid : edgeIds) {
        const Edge& e = at(repairMesh.edges, eid);
        graph->addVertex(static_cast<unsigned>(e.vMin));
        graph->addVertex(static_cast<unsigned>(e.vMax));
        graph->Insertedge(static_cast<unsigned>(e.vMin), static_cast<unsigned>(e.vMax), eid, 0);
    }
    // The caller owns the graph and must delete it, as checkHoles does once the loops are copied
    // out.
    return graph;
}

void ModelRepairImpl::checkHoles()
{
    std::printf("checkHoles-----begin ---- %d \n", static_cast<int>(shells.size()));
    // Cleared ahead of the early return, so a mesh without boundary edges ends with empty lists
    // rather than those of an earlier run.
    holes.clear();
    stitchHoles.clear();
    if (boundaryEdges.empty())
        return;
    repairMesh.clearEdgeVisitFlag();
    std::vector<std::vector<bramesh::hole_t>> perShell(shells.size());
    std::vector<std::uint32_t> boundary;
    // The side marks serve every large shell; made once, when one is there.
    std::optional<SideMarks> marks;
    if (std::any_of(shells.begin(), shells.end(), [&](const bramesh::shell_t& sh) { return boundaryApart(sh); }))
        marks.emplace(repairMesh);
    for (std::size_t s = 0; s < shells.size(); ++s) {
        bramesh::shell_t& shell = shells[s];
        std::vector<std::vector<unsigned>> loops;
        // A lone triangle is its own loop and needs no graph. Its corners are taken backwards: a
        // face (4, 7, 9) gives the loop {9, 7, 4}.
        if (shell.faces.size() == 1) {
            const Face& f = at(repairMesh.faces, shell.faces[0]);
            loops.push_back({static_cast<unsigned>(f.vertex[2]), static_cast<unsigned>(f.vertex[1]),
                             static_cast<unsigned>(f.vertex[0])});
        } else {
            getShellBoundaryEdge(static_cast<int>(s), boundary, marks ? &*marks : nullptr);
            if (boundary.empty())
                continue;
            ALGraph<unsigned int>* graph = createGraph(boundary);
            graph->DFSTraverseLoop(loops);
            delete graph;
        }
        for (auto& loop : loops) {
            if (loop.empty())
                continue;
            bramesh::hole_t h;
            // Must be the index field and not s, because getHolePntsFirstLoopDis compares it with
            // the shellId of the faces.
            h.shellId = shell.index;
            h.type = 1;
            h.reserved = 0;
            h.points.reserve(loop.size());
            // Filled while loop still holds its ids, before the move below. points[i] belongs to
            // vertexIds[i], a pairing isStitchHole depends on.
            for (unsigned v : loop)
                h.points.push_back(at(repairMesh.points, at(repairMesh.vertices, v).pointIndex));
            h.vertexIds = std::move(loop);
            shell.isValid = false;
            perShell[s].push_back(std::move(h));
        }
    }
    // Holes are gathered per shell and published only after this test, so a stopped run leaves
    // holes empty.
    if (stopRequested())
        return;
    for (auto& list : perShell)
        for (auto& h : list)
            holes.push_back(std::move(h));
    setHoleType();
}

void ModelRepairImpl::setHoleType()
{
    std::printf("setHoleType-----begin =%d\n", static_cast<int>(holes.size()));
    // Type 2 is a hole with stitch records and type 1 one without. Type 0 is a loop with no
    // neighbouring vertices off it or one judged a contour; it skips isStitchHole and so leaves no
    // records. isStitchHole appends to stitchHoles, so calling it twice for a hole would record
    // its cracks twice.
    for (bramesh::hole_t& hole : holes) {
        std::vector<Vector3> normals;
        std::set<std::uint32_t> around;
        if (getHolePntsFirstLoopDis(hole, normals, around)) {
            hole.type = isStitchHole(hole) ? 2 : 1;
        } else if (around.empty()) {
            // Happens when the shell's faces at the loop have no vertex off it, as with a
            // one-triangle shell.
            hole.type = 0;
        } else {
            Vector3 mean;
            for (const Vector3& n : normals)
                mean += n;
            if (!normals.empty())
                mean = mean / static_cast<float>(normals.size());
            if (isHoleContour(hole, around, mean))
                hole.type = 0;
            else
                hole.type = isStitchHole(hole) ? 2 : 1;
        }
    }
}

bool ModelRepairImpl::getHolePntsFirstLoopDis(const bramesh::hole_t& hole, std::vector<Vector3>& normals,
                                              std::set<std::uint32_t>& around)
{
    // Tests how flat the surface is around the loop. At each loop vertex a plane is laid through
    // it and its two loop neighbours, and the farthest adjoining vertex off the loop gives the
    // distance. True means the surroundings bend away enough; normals and around are filled either
    // way for isHoleContour.
    const std::size_t n = hole.vertexIds.size();
    std::vector<std::uint32_t> loopIds(hole.vertexIds);
    // A sorted copy for the binary search; the hole's own order must stay, since it tells which
    // vertices are neighbours.
    std::sort(loopIds.begin(), loopIds.end());
    int counted = 0, flat = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t vi = hole.vertexIds[i];
        const Vector3 P = at(repairMesh.points, at(repairMesh.vertices, vi).pointIndex);
        // Adding n before subtracting 1 keeps the unsigned index from wrapping: with n = 4 and i =
        // 0 the neighbour before is 3.
        const std::uint32_t va = hole.vertexIds[(i + n - 1) % n], vb = hole.vertexIds[(i + 1) % n];
        const Vector3 A = at(repairMesh.points, at(repairMesh.vertices, va).pointIndex);
        const Vector3 B = at(repairMesh.points, at(repairMesh.vertices, vb).pointIndex);
        Vector3 N = (B - P).cross(A - P);
        N.normalise();
        normals.push_back(N);
        // Real distances are never negative, so -1 left standing means no vertex off the loop was
        // measured here, and the corner is not counted.
        double d = -1.0;
        for (std::uint32_t fid : at(repairMesh.vertices, vi).faces) {
            const Face& f = at(repairMesh.faces, fid);
            if (f.shellId != hole.shellId)
                continue;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t q = static_cast<std::uint32_t>(f.vertex[k]);
                if (q == vi || std::binary_search(loopIds.begin(), loopIds.end(), q))
                    continue;
                around.insert(q);
                const Vector3 Q = at(repairMesh.points, at(repairMesh.vertices, q).pointIndex);
                d = std::max(d, static_cast<double>(std::fabs((Q - P).dot(N))));
            }
        }
        if (d == -1.0)
            continue;
        ++counted;
        if (d < 0.0005)
            ++flat;
    }
    if (counted == 0)
        return false;
    // With 10 corners counted, 4 flat ones still give true and 5 give false.
    return !(static_cast<double>(flat) > 0.4 * counted);
}

bool ModelRepairImpl::isHoleContour(const bramesh::hole_t& hole, const std::set<std::uint32_t>& around,
                                    const Vector3& meanNormal)
{
    // Turns the loop so that its mean normal points along Z, drops z, and asks whether the
    // neighbouring vertices fall inside the outline. If most do, the loop runs round the outside
    // of a flat piece instead of round a gap.
    Vector3 n = meanNormal;
    const float len = n.normalise();
    // Normals that cancel out leave no usable direction. Written as a negated test so that NaN is
    // turned away as well.
    if (!(static_cast<double>(len) > 0.001))
        return false;
    // Rounding can push the dot product just past 1, where acos would return NaN.
    const float c = std::max(-1.0f, std::min(1.0f, n.dot(Vector3::unitZ)));
    const float angle = std::acos(c);
    // The cross product of n and Z, the axis about which n turns onto Z. It vanishes when n
    // already lies along Z, up or down; any axis in the XY plane then serves, so X is used.
    Vector3 axis(n.y, -n.x, 0.0f);
    if (!(static_cast<double>(axis.length()) > 0.001))
        axis = Vector3::unitX;
    else
        axis.normalise();
    bramesh::Matrix3 rot;
    const bool rotate = std::fabs(static_cast<double>(angle)) > 0.000001;
    if (rotate)
        rot.fromAngleAxis(axis, angle);
    std::vector<bramesh::Vector2> polygon;
    polygon.reserve(hole.points.size());
    for (const Vector3& p : hole.points) {
        const Vector3 r = rotate ? rot * p : p;
        polygon.emplace_back(r.x, r.y);
    }
    if (polygon.empty())
        return false;
    int inside = 0, outside = 0;
    for (std::uint32_t q : around) {
        const Vector3 p = at(repairMesh.points, at(repairMesh.vertices, q).pointIndex);
        // The same turn as for the outline, otherwise the two sets of points would not share a
        // plane.
        const Vector3 r = rotate ? rot * p : p;
        if (bramesh::Math::isPointInPolygon(bramesh::Vector2(r.x, r.y), polygon))
            ++inside;
        else
            ++outside;
    }
    // A tie counts as not a contour.
    return inside > outside;
}

bool ModelRepairImpl::isStitchHole(const bramesh::hole_t& hole)
{
    const std::size_t n = hole.points.size();
    if (n == 0 || hole.vertexIds.size() < n)
        return false;
    // Each loop position is given to one side at most, the first side in loop order that it lies
    // on.
    std::vector<unsigned char> used(n, 0);
    bool any = false;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t c = (k + 1 == n) ? 0 : k + 1;
        const std::int32_t a = static_cast<std::int32_t>(hole.vertexIds[k]);
        const std::int32_t b = static_cast<std::int32_t>(hole.vertexIds[c]);
        const unsigned eid = repairMesh.getEdgeId(at(repairMesh.vertices, a).edges, a, b);
        const Vector3& pa = hole.points[k];
        const Vector3& pb = hole.points[c];
        // A vertex counts as on the edge within a share of the edge's length;
        // one that coincides with an end is a duplicate point, not a crack.
        const float tol = (pb - pa).length() * kStitchTolerance;
        std::vector<std::uint32_t> found;
        for (std::size_t i = 0; i < n; ++i) {
            if (i == k || i == c || used[i])
                continue;
            const Vector3& p = hole.points[i];
            if ((p - pa).length() < tol || (p - pb).length() < tol)
                continue;
            if (Util::isPointInSegment(p, pa, pb, tol)) {
                found.push_back(hole.vertexIds[i]);
                used[i] = 1;
            }
        }
        if (found.empty())
            continue;
        any = true;
        // Taken before the move below empties found.
        const std::size_t foundCount = found.size();
        stitch_hole_t rec;
        // No edge between the two ends is stored as -1, which fixStitch skips.
        rec.edgeId = eid == 0xFFFFFFFFu ? -1 : static_cast<std::int32_t>(eid);
        rec.fromId = a;
        rec.toId = b;
        rec.onEdgeIds = std::move(found);
        stitchHoles.push_back(std::move(rec));
        // Every other vertex of the loop lies on this side, so none is left for later ones. In a
        // loop of 4 that is 2 vertices.
        if (foundCount == n - 2)
            break;
    }
    return any;
}

// ---- stitching ----

bool ModelRepairImpl::fixStitch(RepairCB cb, void* user)
{
    auto& faces = repairMesh.faces;
    // New ids run on from the present face count in the order the faces are made, and the faces
    // are added in that same order at the end.
    std::int32_t nextId = static_cast<std::int32_t>(faces.size());
    const std::size_t total = stitchHoles.size();
    std::size_t done = 0;
    // Kept aside until the loop is done, because growing the mesh's face list meanwhile could
    // leave F pointing at moved storage.
    std::vector<Face> made;
    for (const stitch_hole_t& rec : stitchHoles) {
        if (rec.edgeId < 0)
            continue;
        const Edge& edge = at(repairMesh.edges, rec.edgeId);
        if (edge.faces.empty() || (edge.flags & kDeleted))
            continue;
        Face& F = at(faces, edge.faces[0]);
        if (F.isDeleted())
            continue;
        // g becomes the corner opposite the edge, the tip of the fan. It stays -1 when the face
        // has no third corner, and the record is then skipped.
        std::int32_t b = rec.fromId, c = rec.toId, g = -1;
        for (int k = 0; k < 3; ++k)
            if (F.vertex[k] != b && F.vertex[k] != c) {
                g = F.vertex[k];
                break;
            }
        if (g < 0)
            continue;
        // Makes b to c run the way the face winds, so the new triangles face the same way. For
        // face (5, 2, 9) with b = 2 and c = 5 the two are swapped, and a point 7 on the edge gives
        // (5, 7, 9) and (7, 2, 9).
        for (int k = 0; k < 3; ++k)
            if (F.vertex[k] == c && F.vertex[(k + 1) % 3] == b) {
                std::swap(b, c);
                break;
            }
        // Read after the swap, since the points must be ordered by distance from the end where the
        // fan begins.
        const Vector3 pb = at(repairMesh.points, at(repairMesh.vertices, b).pointIndex);
        std::vector<std::pair<float, std::uint32_t>> order;
        for (std::uint32_t d : rec.onEdgeIds) {
            const Vector3 pd = at(repairMesh.points, at(repairMesh.vertices, d).pointIndex);
            const float dist = (pd - pb).squaredLength();
            // NaN would break the ordering std::sort requires; as infinity it goes last. Squared
            // lengths sort like lengths.
            order.emplace_back(std::isnan(dist) ? std::numeric_limits<float>::infinity() : dist, d);
        }
        std::sort(order.begin(), order.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        // Marked and not erased, so the ids of the other faces keep their meaning.
        F.flags |= kDeleted;
        const std::int32_t shellId = F.shellId;
        auto makeFace = [&](std::int32_t u, std::int32_t v, std::int32_t w) {
            Face nf(&repairMesh.points, u, v, w);
            nf.calNormal();
            nf.calGirth();
            nf.calArea();
            nf.calBBox();
            nf.shellId = shellId;
            nf.id = nextId++;
            // The shell lists the new id at once, though the face enters the mesh only after the
            // loop.
            if (shellId >= 0 && static_cast<std::size_t>(shellId) < shells.size())
                shells[static_cast<std::size_t>(shellId)].faces.push_back(nf.id);
            made.push_back(std::move(nf));
        };
        for (const auto& [dist, dv] : order) {
            const std::int32_t D = static_cast<std::int32_t>(dv);
            // Skips steps that would give a triangle with two equal corners; b moves on only when
            // a triangle was made.
            if (D != b && D != g && b != g) {
                makeFace(b, D, g);
                b = D;
            }
        }
        // The last piece, from the final point to c. Only records that get here count as done, and
        // progress stays within 45: 3 of 10 reports 13.
        if (b != c && c != g && b != g) {
            makeFace(b, c, g);
            ++done;
            if (cb && total > 0)
                cb(static_cast<int>(done * 45 / total), user);
        }
    }
    for (Face& f : made)
        repairMesh.addNewFace(f, f.id);
    if (cb)
        cb(50, user);
    return true;
}

} // namespace brarepair
