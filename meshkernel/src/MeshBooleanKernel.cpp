#include "meshkernel/MeshBooleanKernel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <thread>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include "TriangleFaceBuild.h"

namespace meshkernel {

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using FaceIdMap = SurfaceMesh::Property_map<SurfaceMesh::Face_index, std::uint32_t>;

constexpr std::uint32_t kNoFaceId = std::numeric_limits<std::uint32_t>::max();

struct Solid
{
    SurfaceMesh mesh;
    FaceIdMap faceIds;

    Solid() { faceIds = mesh.add_property_map<SurfaceMesh::Face_index, std::uint32_t>("f:src", kNoFaceId).first; }
    bool empty() const { return mesh.number_of_faces() == 0; }
};

// Joins points equal in all three coordinates (+0 and -0 alike), in an
// open-addressing table of point numbers: a node-based map spends more on
// allocation than on the points themselves. Each slot keeps some bits of the
// point's hash beside its number, so a probe past another point seldom has to
// load that point; the table is far larger than the caches, and those loads
// were most of the joining.
class PointJoiner
{
public:
    explicit PointJoiner(const float* points, std::size_t count) : m_points(points)
    {
        std::size_t size = 16;
        while (size < count * 2)
            size *= 2;
        m_shift = 64 - std::countr_zero(size);
        m_slots.assign(size, kEmpty);
    }

    // Starts loading the slot where the search for point i begins.
    void prefetch(std::uint32_t i) const
    {
        const std::uint64_t* slot = m_slots.data() + (hash(m_points + std::size_t(i) * 3) >> m_shift);
#if defined(__x86_64__)
        // GCC 12 drops __builtin_prefetch here as if it were dead code.
        asm volatile("prefetcht0 %0" : : "m"(*slot));
#else
        __builtin_prefetch(slot);
#endif
    }

    // The first point found equal to point i, or i itself when it is the first.
    std::uint32_t representative(std::uint32_t i)
    {
        const float* p = m_points + std::size_t(i) * 3;
        const std::uint64_t h = hash(p);
        const std::uint64_t tag = (h >> 8) << 32; // bits below the slot number's
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t s = h >> m_shift;; s = (s + 1) & mask) {
            const std::uint64_t slot = m_slots[s];
            if (slot == kEmpty) {
                m_slots[s] = tag | i;
                return i;
            }
            if ((slot ^ tag) >> 32)
                continue;
            const std::uint32_t j = std::uint32_t(slot);
            const float* q = m_points + std::size_t(j) * 3;
            if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2])
                return j;
        }
    }

private:
    // No point number reaches 2^32 - 1, so no filled slot looks empty.
    static constexpr std::uint64_t kEmpty = std::numeric_limits<std::uint64_t>::max();

    static std::uint64_t hash(const float* p)
    {
        auto bits = [](float f) {
            std::uint32_t u;
            f = f == 0.0f ? 0.0f : f;
            std::memcpy(&u, &f, sizeof u);
            return std::uint64_t(u);
        };
        std::uint64_t h = bits(p[0]);
        h = (h * 0x9E3779B97F4A7C15ull) ^ bits(p[1]);
        h = (h * 0x9E3779B97F4A7C15ull) ^ bits(p[2]);
        return h * 0x9E3779B97F4A7C15ull;
    }

    const float* m_points;
    std::vector<std::uint64_t> m_slots;
    int m_shift = 0;
};

// Adds one operand to solid as new connected parts: joins equal points,
// drops collapsed triangles and records each face's id.
BooleanStatus appendOperand(const BooleanOperand& op, Solid& solid)
{
    if (op.triangleCount > 0 && (!op.triangles || !op.points))
        return BooleanStatus::InvalidInput;
    for (std::size_t i = 0; i < op.pointCount * 3; ++i)
        if (!std::isfinite(op.points[i]))
            return BooleanStatus::InvalidInput;
    for (std::size_t i = 0; i < op.triangleCount * 3; ++i)
        if (op.triangles[i] >= op.pointCount)
            return BooleanStatus::InvalidInput;

    SurfaceMesh& mesh = solid.mesh;
    std::vector<SurfaceMesh::Vertex_index> vertexOf(op.pointCount, SurfaceMesh::null_vertex());
    PointJoiner joiner(op.points, op.pointCount);
    mesh.reserve(mesh.number_of_vertices() + op.pointCount, mesh.number_of_edges() + op.triangleCount * 3 / 2,
                 mesh.number_of_faces() + op.triangleCount);
    auto vertex = [&](std::uint32_t i) {
        if (vertexOf[i] == SurfaceMesh::null_vertex()) {
            const std::uint32_t first = joiner.representative(i);
            if (first == i) {
                const float* p = op.points + std::size_t(i) * 3;
                vertexOf[i] = mesh.add_vertex(Kernel::Point_3(p[0], p[1], p[2]));
            } else {
                vertexOf[i] = vertexOf[first];
            }
        }
        return vertexOf[i];
    };
    // Points are joined in the order triangles first use them; the table's
    // slots for a few triangles ahead are loaded meanwhile.
    constexpr std::size_t kAhead = 8;
    for (std::size_t t = 0; t < op.triangleCount; ++t) {
        if (t + kAhead < op.triangleCount)
            for (const std::uint32_t i : {op.triangles[(t + kAhead) * 3], op.triangles[(t + kAhead) * 3 + 1],
                                          op.triangles[(t + kAhead) * 3 + 2]})
                if (vertexOf[i] == SurfaceMesh::null_vertex())
                    joiner.prefetch(i);
        const std::uint32_t* c = op.triangles + t * 3;
        const auto a = vertex(c[0]), b = vertex(c[1]), d = vertex(c[2]);
        if (a == b || b == d || a == d)
            continue;
        const auto f = detail::addTriangle(mesh, a, b, d);
        if (f == SurfaceMesh::null_face())
            return BooleanStatus::NotManifold;
        solid.faceIds[f] = op.firstFaceId + static_cast<std::uint32_t>(t);
    }
    return BooleanStatus::Ok;
}

// Whether the faces of a closed mesh form one connected shell, joining the
// two faces of each edge. A mesh that has never lost an element keeps the
// two halfedges of edge e at 2e and 2e + 1.
bool isOneShell(const SurfaceMesh& mesh)
{
    std::vector<std::uint32_t> parent(mesh.num_faces());
    for (std::uint32_t f = 0; f < parent.size(); ++f)
        parent[f] = f;
    auto root = [&](std::uint32_t f) {
        while (parent[f] != f)
            f = parent[f] = parent[parent[f]];
        return f;
    };
    std::size_t shells = parent.size();
    for (std::uint32_t e = 0; e < mesh.num_edges(); ++e) {
        const std::uint32_t f = root(std::uint32_t(mesh.face(SurfaceMesh::Halfedge_index(2 * e))));
        const std::uint32_t g = root(std::uint32_t(mesh.face(SurfaceMesh::Halfedge_index(2 * e + 1))));
        if (f != g) {
            parent[std::max(f, g)] = std::min(f, g);
            --shells;
        }
    }
    return shells == 1;
}

BooleanStatus checkSolid(const Solid& solid)
{
    if (solid.empty())
        return BooleanStatus::Ok;
    const SurfaceMesh& mesh = solid.mesh;
    // A freshly built triangle mesh is closed exactly when every halfedge
    // has a face, which its counts tell without a walk.
    const bool fresh = !mesh.has_garbage();
    if (fresh ? mesh.num_halfedges() != 3 * mesh.num_faces() : !CGAL::is_closed(mesh))
        return BooleanStatus::NotClosed;
    // An inside-out solid passes the nesting test as the complement of a
    // volume; the outermost shell must face outward. A single shell always
    // passes the nesting test, so only its facing is left to look at.
    if ((!(fresh && isOneShell(mesh)) && !PMP::does_bound_a_volume(mesh)) || !PMP::is_outward_oriented(mesh))
        return BooleanStatus::NotVolume;
    return BooleanStatus::Ok;
}

// Carries face ids onto the faces corefinement splits and copies. The
// library copies visitors, so the state is shared.
class FaceIdVisitor : public PMP::Corefinement::Default_visitor<SurfaceMesh>
{
public:
    FaceIdVisitor(Solid& a, Solid& b, Solid* out = nullptr)
        : m_state(std::make_shared<State>(State{&a, &b, out, kNoFaceId}))
    {
    }

    void before_subface_creations(face_descriptor split, SurfaceMesh& tm) { m_state->pending = ids(tm)[split]; }
    void after_subface_created(face_descriptor created, SurfaceMesh& tm) { ids(tm)[created] = m_state->pending; }
    void after_face_copy(face_descriptor source, const SurfaceMesh& from, face_descriptor copy, SurfaceMesh& to)
    {
        ids(to)[copy] = ids(from)[source];
    }

private:
    struct State
    {
        Solid* a;
        Solid* b;
        Solid* out;
        std::uint32_t pending;
    };
    FaceIdMap& ids(const SurfaceMesh& tm) const
    {
        if (m_state->out && &tm == &m_state->out->mesh)
            return m_state->out->faceIds;
        return &tm == &m_state->a->mesh ? m_state->a->faceIds : m_state->b->faceIds;
    }
    std::shared_ptr<State> m_state;
};

// Whether every face of one corefined solid lies strictly outside the other:
// then the solids share no volume and no surface, at most edges and corners.
bool outsideOf(const Solid& faces, const Solid& solid)
{
    const CGAL::Side_of_triangle_mesh<SurfaceMesh, Kernel> side(solid.mesh);
    const SurfaceMesh& mesh = faces.mesh;
    for (const auto f : mesh.faces()) {
        const auto h = mesh.halfedge(f);
        const auto c = CGAL::centroid(mesh.point(mesh.source(h)), mesh.point(mesh.target(h)),
                                      mesh.point(mesh.target(mesh.next(h))));
        if (side(c) != CGAL::ON_UNBOUNDED_SIDE)
            return false;
    }
    return true;
}

bool touchesOnly(const Solid& a, const Solid& b)
{
    return outsideOf(a, b) && outsideOf(b, a);
}

CGAL::Bbox_3 bounds(const SurfaceMesh& mesh)
{
    CGAL::Bbox_3 box;
    for (const auto v : mesh.vertices())
        box += mesh.point(v).bbox();
    return box;
}

// The intersection keeps few of a's faces: filling a new mesh with them is
// cheaper than removing the rest from a.
BooleanStatus intersect(Solid& a, Solid& b)
{
    // Solids whose boxes do not even touch share nothing, and corefinement
    // would find no face near the other solid to test for self-intersection
    // either: its answer is the empty solid, without sorting every box.
    if (!CGAL::do_overlap(bounds(a.mesh), bounds(b.mesh))) {
        a = Solid();
        return BooleanStatus::Ok;
    }
    Solid out;
    FaceIdVisitor visitor(a, b, &out);
    bool done = false;
    try {
        done = PMP::corefine_and_compute_intersection(a.mesh, b.mesh, out.mesh,
                                                      CGAL::parameters::visitor(visitor).throw_on_self_intersection(true),
                                                      CGAL::parameters::throw_on_self_intersection(true));
    } catch (const PMP::Corefinement::Self_intersection_exception&) {
        return BooleanStatus::SelfIntersecting;
    }
    if (!done)
        return BooleanStatus::NonManifoldResult;
    std::swap(a, out);
    return BooleanStatus::Ok;
}

// a = a op b, in place for union and difference, so a's untouched faces
// keep their ids for free.
BooleanStatus combine(Solid& a, Solid& b, BooleanOp op)
{
    if (a.empty() || b.empty()) {
        const bool keepB = op == BooleanOp::Union && a.empty();
        if (op == BooleanOp::Intersection)
            a = Solid();
        else if (keepB)
            std::swap(a, b);
        return BooleanStatus::Ok;
    }
    if (op == BooleanOp::Intersection)
        return intersect(a, b);
    FaceIdVisitor visitor(a, b);
    const auto np1 = CGAL::parameters::visitor(visitor).throw_on_self_intersection(true);
    const auto np2 = CGAL::parameters::throw_on_self_intersection(true);
    bool done = false;
    try {
        switch (op) {
        case BooleanOp::Union: done = PMP::corefine_and_compute_union(a.mesh, b.mesh, a.mesh, np1, np2); break;
        case BooleanOp::Intersection: break;
        case BooleanOp::Difference: done = PMP::corefine_and_compute_difference(a.mesh, b.mesh, a.mesh, np1, np2); break;
        }
    } catch (const PMP::Corefinement::Self_intersection_exception&) {
        return BooleanStatus::SelfIntersecting;
    }
    // Solids that only touch along edges or at corners have no manifold
    // union; the library leaves both corefined, and side by side they are
    // the union, with the touching edges and corners held twice.
    if (!done && op == BooleanOp::Union && touchesOnly(a, b)) {
        a.mesh.join(b.mesh);
        done = true;
    }
    return done ? BooleanStatus::Ok : BooleanStatus::NonManifoldResult;
}

BooleanStatus unionOf(const std::vector<BooleanOperand>& operands, Solid& out)
{
    for (std::size_t i = 0; i < operands.size(); ++i) {
        Solid next;
        BooleanStatus status = appendOperand(operands[i], next);
        if (status == BooleanStatus::Ok)
            status = checkSolid(next);
        if (status == BooleanStatus::Ok)
            status = i == 0 ? (std::swap(out, next), BooleanStatus::Ok) : combine(out, next, BooleanOp::Union);
        if (status != BooleanStatus::Ok)
            return status;
    }
    return BooleanStatus::Ok;
}

BooleanStatus readBack(const Solid& solid, BooleanResult& result)
{
    const SurfaceMesh& mesh = solid.mesh;
    // A mesh that never lost a vertex (the intersection's fresh one) numbers
    // them 0 to n - 1 already, so the renumbering table is left out.
    const bool renumber = mesh.has_garbage();
    std::vector<std::uint32_t> index(renumber ? mesh.num_vertices() : 0, kNoFaceId);
    result.points.reserve(mesh.number_of_vertices() * 3);
    std::uint32_t next = 0;
    for (const auto v : mesh.vertices()) {
        const auto& p = mesh.point(v);
        result.points.push_back(static_cast<float>(p.x()));
        result.points.push_back(static_cast<float>(p.y()));
        result.points.push_back(static_cast<float>(p.z()));
        if (renumber)
            index[v] = next;
        ++next;
    }
    const auto at = [&](SurfaceMesh::Vertex_index v) { return renumber ? index[v] : std::uint32_t(v); };
    result.triangles.reserve(mesh.number_of_faces() * 3);
    result.faceIds.reserve(mesh.number_of_faces());
    for (const auto f : mesh.faces()) {
        const std::uint32_t id = solid.faceIds[f];
        if (id == kNoFaceId)
            return BooleanStatus::Failed;
        // Corners from the face's halfedge on, as the face circulator gives them.
        const auto h0 = mesh.halfedge(f), h1 = mesh.next(h0), h2 = mesh.next(h1);
        if (mesh.next(h2) != h0 || h1 == h0 || h2 == h0)
            return BooleanStatus::Failed;
        result.triangles.insert(result.triangles.end(),
                                {at(mesh.target(h0)), at(mesh.target(h1)), at(mesh.target(h2))});
        result.faceIds.push_back(id);
    }
    return BooleanStatus::Ok;
}

} // namespace

BooleanStatus checkClosedSolid(const BooleanOperand& operand)
{
    Solid solid;
    const BooleanStatus status = appendOperand(operand, solid);
    return status == BooleanStatus::Ok ? checkSolid(solid) : status;
}

BooleanStatus booleanOperation(const std::vector<BooleanOperand>& first, const std::vector<BooleanOperand>& second,
                               BooleanOp op, BooleanResult& result)
{
    result = BooleanResult();
    BooleanStatus status = BooleanStatus::Ok;
    try {
        // The two sides are built and checked side by side; the first
        // failing status in side order is the answer, as before.
        Solid a, b;
        BooleanStatus secondStatus = BooleanStatus::Ok;
        std::thread secondSide([&] {
            try {
                secondStatus = unionOf(second, b);
            } catch (const std::exception&) {
                secondStatus = BooleanStatus::Failed;
            }
        });
        try {
            status = unionOf(first, a);
        } catch (const std::exception&) {
            status = BooleanStatus::Failed;
        }
        secondSide.join();
        if (status == BooleanStatus::Ok)
            status = secondStatus;
        if (status == BooleanStatus::Ok)
            status = combine(a, b, op);
        if (status == BooleanStatus::Ok)
            status = readBack(a, result);
    } catch (const std::exception&) {
        status = BooleanStatus::Failed;
    }
    if (status != BooleanStatus::Ok)
        result = BooleanResult();
    return status;
}

namespace {

// A CGAL user's own build of a mesh from arrays: the points and triangles as
// a polygon soup, then the library's conversion.
bool plainMesh(const BooleanOperand& operand, SurfaceMesh& mesh)
{
    std::vector<Kernel::Point_3> points;
    points.reserve(operand.pointCount);
    for (std::size_t i = 0; i < operand.pointCount; ++i)
        points.emplace_back(operand.points[3 * i], operand.points[3 * i + 1], operand.points[3 * i + 2]);
    std::vector<std::array<std::size_t, 3>> triangles(operand.triangleCount);
    for (std::size_t t = 0; t < operand.triangleCount; ++t)
        for (int k = 0; k < 3; ++k)
            triangles[t][std::size_t(k)] = operand.triangles[3 * t + std::size_t(k)];
    // The arrays are known to be a closed mesh, so the soup's own test
    // (is_polygon_soup_a_polygon_mesh) is left out: that keeps the yardstick
    // strict.
    PMP::polygon_soup_to_polygon_mesh(points, triangles, mesh);
    return true;
}

// And its read-back of the result to arrays.
void plainArrays(const SurfaceMesh& mesh, std::vector<float>& points, std::vector<std::uint32_t>& triangles)
{
    points.clear();
    triangles.clear();
    points.reserve(mesh.number_of_vertices() * 3);
    triangles.reserve(mesh.number_of_faces() * 3);
    for (const auto v : mesh.vertices()) {
        const auto& p = mesh.point(v);
        points.insert(points.end(), {float(p.x()), float(p.y()), float(p.z())});
    }
    for (const auto f : mesh.faces())
        for (const auto v : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
            triangles.push_back(std::uint32_t(v));
}

bool bareCall(SurfaceMesh& a, SurfaceMesh& b, BooleanOp op, SurfaceMesh& out)
{
    switch (op) {
    case BooleanOp::Union: return PMP::corefine_and_compute_union(a, b, out);
    case BooleanOp::Intersection: return PMP::corefine_and_compute_intersection(a, b, out);
    case BooleanOp::Difference: return PMP::corefine_and_compute_difference(a, b, out);
    }
    return false;
}

} // namespace

double bareCorefinementSeconds(const BooleanOperand& first, const BooleanOperand& second, BooleanOp op,
                               std::size_t& facets, double* cpuSeconds, BareYardstick yardstick)
{
    facets = 0;
    Solid a, b;
    if (yardstick == BareYardstick::Prebuilt &&
        (appendOperand(first, a) != BooleanStatus::Ok || appendOperand(second, b) != BooleanStatus::Ok))
        return -1.0;
    a.mesh.remove_property_map(a.faceIds);
    b.mesh.remove_property_map(b.faceIds);
    SurfaceMesh out;
    std::vector<float> points;
    std::vector<std::uint32_t> triangles;
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    bool done = yardstick == BareYardstick::Prebuilt || (plainMesh(first, a.mesh) && plainMesh(second, b.mesh));
    done = done && bareCall(a.mesh, b.mesh, op, out);
    if (done && yardstick == BareYardstick::FromArrays)
        plainArrays(out, points, triangles);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (cpuSeconds)
        *cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    facets = out.number_of_faces();
    return done ? seconds : -1.0;
}

} // namespace meshkernel
