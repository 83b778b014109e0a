#include "brarepair/RepairMesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/parallel_reduce.h>

namespace brarepair {

using bramesh::Vector3;

// ---- Util ----

Vector3 Util::getBaryCoordInATriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c)
{
    Vector3 n = (b - a).cross(c - a);
    n.normalise();
    const float wa = n.dot((b - p).cross(c - p));
    const float wb = n.dot((c - p).cross(a - p));
    const float wc = n.dot((a - p).cross(b - p));
    const float s = wa + wb + wc;
    // Also catches a NaN sum: the triangle has no usable plane.
    if (!(static_cast<double>(s) >= 1e-6))
        return {0.33333334f, 0.33333334f, 0.33333334f};
    return {wa / s, wb / s, wc / s};
}

bool Util::isPointInTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c)
{
    const Vector3 w = getBaryCoordInATriangle(p, a, b, c);
    return w.x >= 0.0f && w.y >= 0.0f && w.z >= 0.0f;
}

Vector3 Util::getMapPntOnPlane(Vector3 p, const Vector3& planePoint, const Vector3& normal)
{
    const Vector3 r = p + normal;
    const float m0 = normal.dot(r - planePoint);
    const float m1 = normal.dot(p - planePoint);
    if ((m0 >= 0.0f) != (m1 >= 0.0f))
        return p + normal * (std::fabs(m1) / (std::fabs(m0) + std::fabs(m1)));
    const float den = m1 - m0;
    if (den == 0.0f)
        return p; // no defined projection; keep the point
    return (r * m1 - p * m0) / den;
}

bool Util::isPointInSegment(const Vector3& p, const Vector3& a, const Vector3& b, float tolerance)
{
    const Vector3 df = b - a;
    const Vector3 wf = p - a;
    const double dx = df.x, dy = df.y, dz = df.z;
    const double wx = wf.x, wy = wf.y, wz = wf.z;
    const double dd = dx * dx + dy * dy + dz * dz;
    if (!(dd >= 1e-6))
        return false;
    const double dw = dx * wx + dy * wy + dz * wz;
    if (dw < 0.0 || dw > dd)
        return false;
    const float tol2 = tolerance * tolerance;
    return static_cast<double>(tol2) > (wx * wx + wy * wy + wz * wz) - dw * dw / dd;
}

double Util::getCosofAngleAOB(const Vector3& a, const Vector3& o, const Vector3& b)
{
    Vector3 u = a - o;
    Vector3 v = b - o;
    u.normalise();
    v.normalise();
    return static_cast<double>(u.dot(v));
}

// ---- Face ----

void Face::outOfRange()
{
    throw std::out_of_range("vector");
}

void Face::calNormal()
{
    const Vector3 p0 = getFacePointVal(0);
    Vector3 n = (getFacePointVal(1) - p0).cross(getFacePointVal(2) - p0);
    n.normalise();
    normal = n;
}

void Face::calArea()
{
    const Vector3 p0 = getFacePointVal(0), p1 = getFacePointVal(1), p2 = getFacePointVal(2);
    area = ((p1 - p2).cross(p0 - p2).length() + (p0 - p1).cross(p2 - p0).length()) * 0.25f;
}

float Face::calSignedVolume(const Vector3& o) const
{
    return signedVolumeAbout(getFacePointVal(0), getFacePointVal(1), getFacePointVal(2), o);
}

void Face::calGirth()
{
    const Vector3 p0 = getFacePointVal(0), p1 = getFacePointVal(1), p2 = getFacePointVal(2);
    girth = (p1 - p0).length() + (p2 - p1).length() + (p0 - p2).length();
}

void Face::calBBox()
{
    const Vector3 p0 = getFacePointVal(0);
    bboxMin = p0;
    bboxMax = p0;
    for (int k = 1; k < 3; ++k) {
        const Vector3 p = getFacePointVal(k);
        bboxMin.x = std::min(bboxMin.x, p.x);
        bboxMin.y = std::min(bboxMin.y, p.y);
        bboxMin.z = std::min(bboxMin.z, p.z);
        bboxMax.x = std::max(bboxMax.x, p.x);
        bboxMax.y = std::max(bboxMax.y, p.y);
        bboxMax.z = std::max(bboxMax.z, p.z);
    }
}

Vector3 Face::getEdgeOppositePntV(int edgeId) const
{
    if (edgeId == edge[0])
        return getFacePointVal(2);
    if (edgeId == edge[1])
        return getFacePointVal(0);
    if (edgeId == edge[2])
        return getFacePointVal(1);
    return Vector3::zero;
}

// ---- RepairMesh ----

namespace {

// Counters added to on all cores, left unset until a pass on all cores sets
// them: a vector of atomics zeroes its fresh pages on one thread first.
class Counters
{
public:
    explicit Counters(std::size_t n) : m_words(new std::uint32_t[n])
    {
        adviseHugePages(m_words.get(), n * sizeof(std::uint32_t));
    }
    std::atomic_ref<std::uint32_t> operator[](std::size_t i) const { return std::atomic_ref<std::uint32_t>(m_words[i]); }

private:
    std::unique_ptr<std::uint32_t[]> m_words;
};

// Faces over the same three corners, in any order, are duplicates; they are
// found by their sorted corners (the order-free polynomial key collides in
// long runs on lattice meshes, which made its lookup quadratic; the faces
// found are the same).
struct CornerSet
{
    std::int32_t v[3];
    bool operator==(const CornerSet& o) const { return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2]; }
};

CornerSet sortedCorners(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (a > b)
        std::swap(a, b);
    if (b > c)
        std::swap(b, c);
    if (a > b)
        std::swap(a, b);
    return {{a, b, c}};
}

// The faces as the repair mesh takes them in: each face's corners read
// through the merges of the specks collapsed before it, degenerate and
// repeated faces marked deleted and counted.
struct FaceIntake
{
    RepairMesh& rm;
    // The caller's: the map's calls take its address, and an intake whose
    // address escaped would reread its lists after every store in the loops.
    std::map<std::int32_t, std::int32_t>& remap;
    std::size_t vertexCount;
    std::vector<unsigned char> merged;
    // Vertices a collapse moved: the faces on them have a new area.
    std::vector<unsigned char> moved;
    // Faces already counted as degenerate or repeated: each counts once.
    std::vector<unsigned char> counted;
    int degenerate = 0;
    // Whether every face has its normal and girth from the reading: no
    // speck collapsed, so no corner or position changed after it.
    bool shaped = false;

    FaceIntake(RepairMesh& mesh, std::map<std::int32_t, std::int32_t>& merges, std::size_t vertices,
               std::size_t triangles)
        : rm(mesh), remap(merges), vertexCount(vertices), merged(vertices, 0), moved(vertices, 0), counted(triangles, 0)
    {
    }

    void mergeInto(std::int32_t from, std::int32_t into)
    {
        remap.emplace(from, into);
        at(merged, from) = 1;
    }

    // False when stopped. presized: the table holds a default record for
    // every face, as readFacesApart needs (see facesReadApart).
    bool readFaces(const std::vector<std::uint32_t>& indices, bool collapseDegenerate, bool presized);
    // One face after the other, each appended.
    bool readFacesInTurn(const std::vector<std::uint32_t>& indices, bool collapseDegenerate);
    // Every face from its own corners on all cores; returns the first speck
    // to collapse (the face count when there is none).
    std::size_t readFacesApart(const std::vector<std::uint32_t>& indices, bool collapseDegenerate, bool& stopped,
                               bool presized);
    // From the first speck on, in turn: a face is read again when it is a
    // speck or names a vertex merged or moved before it.
    bool rereadAfterSpecks(const std::vector<std::uint32_t>& indices, bool collapseDegenerate, std::size_t from);
    // Face t read from corners c3 into `face`; true when it is a speck to
    // collapse.
    bool readFace(Face& face, std::size_t t, const std::int32_t (&c3)[3], bool collapseDegenerate);
    bool remappedCorners(const std::vector<std::uint32_t>& indices, std::size_t t, std::int32_t (&c3)[3]);
    void collapseSpeck(std::size_t t, Face& face, const std::int32_t (&c3)[3]);
    void applyMerges();
    void markDeletedFaces(const std::vector<bramesh::FaceFlags>& flagsOfSource);
    bool dropRepeatedFaces();
    bool dropRepeatedFacesApart();
    bool dropRepeatedFacesInTurn();
};

// Whether the faces are read on all cores: every corner in range (one out of
// range throws from the walk in turn, at the face where it always did, with
// the faces before it read), into an empty table.
bool facesReadApart(const RepairMesh& rm, const std::vector<std::uint32_t>& indices, std::size_t vertexCount)
{
    if (!rm.faces.empty() || rm.inTurn)
        return false;
    const std::size_t cornerCount = indices.size() / 3 * 3;
    return tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, cornerCount, 65536), true,
        [&](const tbb::blocked_range<std::size_t>& r, bool ok) {
            for (std::size_t i = r.begin(); ok && i != r.end(); ++i)
                ok = indices[i] < vertexCount;
            return ok;
        },
        [](bool x, bool y) { return x && y; });
}

bool FaceIntake::readFaces(const std::vector<std::uint32_t>& indices, bool collapseDegenerate, bool presized)
{
    if (!presized && !facesReadApart(rm, indices, vertexCount))
        return readFacesInTurn(indices, collapseDegenerate);
    bool stopped = false;
    const std::size_t firstSpeck = readFacesApart(indices, collapseDegenerate, stopped, presized);
    if (stopped)
        return false;
    shaped = firstSpeck == rm.faces.size();
    return rereadAfterSpecks(indices, collapseDegenerate, firstSpeck);
}

bool FaceIntake::remappedCorners(const std::vector<std::uint32_t>& indices, std::size_t t, std::int32_t (&c3)[3])
{
    bool touched = false;
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t v = indices[3 * t + static_cast<std::size_t>(k)];
        if (v >= vertexCount)
            throw std::out_of_range("vector");
        std::int32_t iv = static_cast<std::int32_t>(v);
        touched = touched || merged[v] || moved[v];
        if (merged[v])
            iv = remap[iv];
        c3[k] = iv;
    }
    return touched;
}

bool FaceIntake::readFace(Face& face, std::size_t t, const std::int32_t (&c3)[3], bool collapseDegenerate)
{
    face.points = &rm.points;
    face.vertex[0] = c3[0];
    face.vertex[1] = c3[1];
    face.vertex[2] = c3[2];
    face.calArea();
    if (c3[0] == c3[1] || c3[1] == c3[2] || c3[2] == c3[0]) {
        face.flags |= kDeleted;
        counted[t] = 1;
        return false;
    }
    return collapseDegenerate && std::fabs(static_cast<double>(face.area)) < 1e-8;
}

bool FaceIntake::readFacesInTurn(const std::vector<std::uint32_t>& indices, bool collapseDegenerate)
{
    const std::size_t triangleCount = indices.size() / 3;
    for (std::size_t t = 0; t < triangleCount; ++t) {
        if (rm.stopRequested())
            return false;
        std::int32_t c3[3];
        remappedCorners(indices, t, c3);
        Face& face = rm.faces.emplace_back();
        const bool speck = readFace(face, t, c3, collapseDegenerate);
        degenerate += counted[t];
        if (speck)
            collapseSpeck(t, face, c3);
    }
    return true;
}

std::size_t FaceIntake::readFacesApart(const std::vector<std::uint32_t>& indices, bool collapseDegenerate,
                                       bool& stopped, bool presized)
{
    const std::size_t triangleCount = indices.size() / 3;
    // A stop is taken before or after the pass, never inside it: every
    // face in the table is then a face read, as after a stopped walk.
    stopped = rm.stopRequested();
    if (stopped) {
        rm.faces.clear();
        return triangleCount;
    }
    if (!presized)
        rm.faces.resize(triangleCount);
    return tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, triangleCount, 8192), triangleCount,
        [&](const tbb::blocked_range<std::size_t>& r, std::size_t first) {
            for (std::size_t t = r.begin(); t != r.end(); ++t) {
                const std::int32_t c3[3] = {static_cast<std::int32_t>(indices[3 * t]),
                                            static_cast<std::int32_t>(indices[3 * t + 1]),
                                            static_cast<std::int32_t>(indices[3 * t + 2])};
                Face& face = rm.faces[t];
                if (readFace(face, t, c3, collapseDegenerate))
                    first = std::min(first, t);
                // While the record is in cache; the shapes pass is spared
                // unless a speck moves corners (then it redoes them all).
                face.calNormal();
                face.calGirth();
            }
            return first;
        },
        [](std::size_t x, std::size_t y) { return std::min(x, y); });
}

bool FaceIntake::rereadAfterSpecks(const std::vector<std::uint32_t>& indices, bool collapseDegenerate,
                                   std::size_t from)
{
    auto& faces = rm.faces;
    for (std::size_t t = from; t < faces.size(); ++t) {
        if (rm.stopRequested())
            return false;
        std::int32_t c3[3];
        const bool touched = remappedCorners(indices, t, c3);
        Face& face = faces[t];
        const bool speck = !face.isDeleted() && collapseDegenerate && std::fabs(static_cast<double>(face.area)) < 1e-8;
        if (!touched && !speck)
            continue;
        face = Face{};
        counted[t] = 0;
        if (readFace(face, t, c3, collapseDegenerate))
            collapseSpeck(t, face, c3);
    }
    degenerate = static_cast<int>(std::count(counted.begin(), counted.end(), 1));
    return true;
}

// A face of no area: one shorter than the rest by far is collapsed, along
// its shortest side when it is flat as a line, else into its centre.
void FaceIntake::collapseSpeck(std::size_t t, Face& face, const std::int32_t (&c3)[3])
{
    const std::int32_t a = c3[0], b = c3[1], c = c3[2];
    Points& points = rm.points;
    const Vector3 pa = at(points, a), pb = at(points, b), pc = at(points, c);
    const float d01 = (pa - pb).length(), d12 = (pb - pc).length(), d20 = (pc - pa).length();
    float len = 0.0f, cosv = 0.0f;
    int side = -1;
    if (d01 < d12 && d01 < d20) {
        len = d01;
        cosv = static_cast<float>(Util::getCosofAngleAOB(pa, pc, pb));
        side = 0;
    } else if (d12 < d01 && d12 < d20) {
        len = d12;
        cosv = static_cast<float>(Util::getCosofAngleAOB(pb, pa, pc));
        side = 1;
    } else if (d20 < d01 && d20 < d12) {
        len = d20;
        cosv = static_cast<float>(Util::getCosofAngleAOB(pc, pb, pa));
        side = 2;
    } else {
        // Two shortest sides alike: a needle as long as they are is no
        // speck to collapse (that would drag its corners along the line
        // and tear the faces around them); only a tiny one collapses.
        len = std::min({d01, d12, d20});
    }
    std::printf("init--------remove face degenerate to line---idx=%d, area=%f a1 = %f, a2=%f  a3=%f -- minangle=%f\n",
                static_cast<int>(t), face.area, d01, d12, d20, cosv);
    if (static_cast<double>(cosv) > 0.99999 && static_cast<double>(len) < 1e-6) {
        if (side == 0)
            mergeInto(b, a);
        else if (side == 1)
            mergeInto(c, b);
        else
            mergeInto(a, c);
    } else if (static_cast<double>(cosv) < 0.96 && static_cast<double>(len) < 1e-6) {
        at(moved, a) = 1;
        at(points, a) = Vector3{(pa.x + pb.x + pc.x) * 0.33333334f, (pa.y + pb.y + pc.y) * 0.33333334f,
                                (pa.z + pb.z + pc.z) * 0.33333334f};
        mergeInto(b, a);
        mergeInto(c, a);
        face.vertex[0] = face.vertex[1] = face.vertex[2] = a;
        counted[t] = 1;
        ++degenerate;
    }
}

// Faces read before a later merge still name the vertex merged away.
void FaceIntake::applyMerges()
{
    if (remap.empty())
        return;
    for (Face& f : rm.faces)
        for (int k = 0; k < 3; ++k)
            if (merged[static_cast<std::size_t>(f.vertex[k])])
                f.vertex[k] = remap[f.vertex[k]];
}

// Each face on its own: on all cores.
void FaceIntake::markDeletedFaces(const std::vector<bramesh::FaceFlags>& flagsOfSource)
{
    auto& faces = rm.faces;
    degenerate += tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, faces.size(), 16384), 0,
        [&](const tbb::blocked_range<std::size_t>& r, int found) {
            for (std::size_t i = r.begin(); i != r.end(); ++i) {
                Face& f = faces[i];
                if (i < flagsOfSource.size() && flagsOfSource[i].test(bramesh::FACE_DELETED)) {
                    f.flags |= kDeleted;
                } else if (f.vertex[0] == f.vertex[1] || f.vertex[1] == f.vertex[2] || f.vertex[2] == f.vertex[0]) {
                    f.flags |= kDeleted;
                    if (!counted[i]) {
                        counted[i] = 1;
                        ++found;
                    }
                }
            }
            return found;
        },
        [](int a, int b) { return a + b; });
}

// The faces kept so far, filed under their smallest corner: faces come in
// an order that mostly walks neighbouring vertex ids, so the lookups stay in
// cache, and equal corner sets meet in one short list. A later face over the
// corners of a kept one is deleted. False when stopped.
bool FaceIntake::dropRepeatedFaces()
{
    return rm.inTurn ? dropRepeatedFacesInTurn() : dropRepeatedFacesApart();
}

// A face is dropped exactly when an earlier live face has its corners (the
// first of a set is never dropped, so the earlier one found in turn is
// always that first one): each smallest corner's faces, put in face order,
// are compared among themselves, all corners on all cores.
bool FaceIntake::dropRepeatedFacesApart()
{
    auto& faces = rm.faces;
    if (rm.stopRequested())
        return false;
    const Counters count(vertexCount + 1);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, vertexCount + 1, 16384),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t v = r.begin(); v != r.end(); ++v)
                              count[v].store(0, std::memory_order_relaxed);
                      });
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, faces.size(), 16384),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i != r.end(); ++i) {
                              const Face& f = faces[i];
                              if (!f.isDeleted())
                                  count[static_cast<std::size_t>(sortedCorners(f.vertex[0], f.vertex[1], f.vertex[2]).v[0])]
                                      .fetch_add(1, std::memory_order_relaxed);
                          }
                      });
    std::vector<std::uint32_t> start;
    bramesh::reserveTouched(start, vertexCount + 1);
    start.assign(vertexCount + 1, 0);
    for (std::size_t v = 0; v < vertexCount; ++v) {
        start[v + 1] = start[v] + count[v].load(std::memory_order_relaxed);
        count[v].store(start[v], std::memory_order_relaxed);
    }
    // Written before read: left uninitialised.
    const std::unique_ptr<std::uint32_t[]> members(new std::uint32_t[start[vertexCount]]);
    adviseHugePages(members.get(), start[vertexCount] * sizeof(std::uint32_t));
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, faces.size(), 16384),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i != r.end(); ++i) {
                              const Face& f = faces[i];
                              if (f.isDeleted())
                                  continue;
                              const std::size_t lo =
                                  static_cast<std::size_t>(sortedCorners(f.vertex[0], f.vertex[1], f.vertex[2]).v[0]);
                              members[count[lo].fetch_add(1, std::memory_order_relaxed)] = static_cast<std::uint32_t>(i);
                          }
                      });
    degenerate += tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, vertexCount, 8192), 0,
        [&](const tbb::blocked_range<std::size_t>& r, int dropped) {
            for (std::size_t v = r.begin(); v != r.end(); ++v) {
                std::uint32_t* const first = members.get() + start[v];
                std::uint32_t* const end = members.get() + start[v + 1];
                std::sort(first, end);
                // Only corners are compared, so a face dropped here still
                // stands as an earlier one for the faces after it.
                for (std::uint32_t* m = first + (first != end ? 1 : 0); m < end; ++m) {
                    Face& f = faces[*m];
                    const CornerSet c = sortedCorners(f.vertex[0], f.vertex[1], f.vertex[2]);
                    for (const std::uint32_t* e = first; e != m; ++e) {
                        const Face& g = faces[*e];
                        if (sortedCorners(g.vertex[0], g.vertex[1], g.vertex[2]) == c) {
                            f.flags |= kDeleted;
                            ++dropped;
                            break;
                        }
                    }
                }
            }
            return dropped;
        },
        [](int a, int b) { return a + b; });
    return true;
}

bool FaceIntake::dropRepeatedFacesInTurn()
{
    auto& faces = rm.faces;
    std::vector<std::uint32_t> start(vertexCount + 1, 0);
    for (const Face& f : faces)
        if (!f.isDeleted())
            ++start[static_cast<std::size_t>(sortedCorners(f.vertex[0], f.vertex[1], f.vertex[2]).v[0]) + 1];
    for (std::size_t v = 0; v < vertexCount; ++v)
        start[v + 1] += start[v];
    std::vector<std::uint32_t> used(vertexCount, 0);
    // Written before read: left uninitialised.
    const std::unique_ptr<std::array<std::int32_t, 2>[]> kept(new std::array<std::int32_t, 2>[start[vertexCount]]);
    adviseHugePages(kept.get(), start[vertexCount] * sizeof(std::array<std::int32_t, 2>));
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (rm.stopRequested())
            return false;
        Face& f = faces[i];
        if (f.isDeleted())
            continue;
        const CornerSet c = sortedCorners(f.vertex[0], f.vertex[1], f.vertex[2]);
        const std::size_t lo = static_cast<std::size_t>(c.v[0]);
        auto* const first = kept.get() + start[lo];
        auto* const end = first + used[lo];
        auto* found = first;
        while (found != end && ((*found)[0] != c.v[1] || (*found)[1] != c.v[2]))
            ++found;
        if (found != end) {
            f.flags |= kDeleted;
            ++degenerate;
        } else {
            *end = {c.v[1], c.v[2]};
            ++used[lo];
        }
    }
    return true;
}

void computeFaceShapes(std::vector<Face>& faces)
{
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, faces.size(), 8192),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i != r.end(); ++i) {
                              faces[i].calNormal();
                              faces[i].calGirth();
                          }
                      });
}

} // namespace

int RepairMesh::init(std::shared_ptr<bramesh::Mesh> source, bool collapseDegenerate)
{
    mesh = std::move(source);
    if (!mesh)
        return 0;
    const std::size_t vertexCount = mesh->m_vertices.size();
    const std::vector<std::uint32_t>& indices = mesh->m_indices;
    const std::size_t triangleCount = indices.size() / 3;
    bramesh::reserveTouched(vertices, vertexCount);
    bramesh::reserveTouched(points, vertexCount);
    bramesh::reserveTouched(faces, triangleCount);
    // The vertex records and, where the faces are read on all cores, the
    // face records are each built on one thread: side by side.
    const bool apart = facesReadApart(*this, indices, vertexCount);
    tbb::parallel_invoke(
        [&] {
            vertices.resize(vertexCount);
            points = mesh->m_vertices;
            for (std::size_t i = 0; i < vertexCount; ++i)
                vertices[i].init(static_cast<std::uint32_t>(i));
        },
        [&] {
            if (apart)
                faces.resize(triangleCount);
        });
    std::map<std::int32_t, std::int32_t> remap;
    FaceIntake intake(*this, remap, vertexCount, triangleCount);
    if (!intake.readFaces(indices, collapseDegenerate, apart))
        return 0;
    faces.shrink_to_fit();
    intake.applyMerges();
    if (stopRequested())
        return 0;
    intake.markDeletedFaces(mesh->m_faceFlags);

    std::printf("init--------begin remove same face \n");
    if (!intake.dropRepeatedFaces() || stopRequested())
        return 0;
    if (!intake.shaped)
        computeFaceShapes(faces);
    std::printf("ModelRepairData::init --- delete degenerate face = %d\n", intake.degenerate);
    return intake.degenerate;
}

void RepairMesh::clear()
{
    mesh.reset();
    vertices.clear();
    faces.clear();
    edges.clear();
    points.clear();
}

void RepairMesh::createTopology()
{
    std::printf("ModelRepairData::createTopology --- start\n");
    clearTopology();
    if (stopRequested()) {
        std::printf("======stop createTopology----clearTopology========\n");
        return;
    }
    const bool plain = createFaceVertexTopology();
    if (stopRequested()) {
        std::printf("======stop createTopology----createFaceVertexTopology========\n");
        return;
    }
    createFaceEdgeTopology(plain);
    if (stopRequested()) {
        std::printf("======stop createTopology----createFaceEdgeTopology========\n");
        return;
    }
    createFace2FaceTopology();
    if (stopRequested()) {
        std::printf("======stop createTopology----createFace2FaceTopology========\n");
        return;
    }
    createVertexToEdge(plain);
    std::printf("ModelRepairData::createTopology --- end\n");
}

namespace {

// Whether a face has three distinct corners, each in range.
bool isPlain(const Face& f, std::size_t vertexCount)
{
    bool ok = true;
    for (std::int32_t v : f.vertex)
        ok = ok && v >= 0 && static_cast<std::size_t>(v) < vertexCount;
    return ok && f.vertex[0] != f.vertex[1] && f.vertex[1] != f.vertex[2] && f.vertex[2] != f.vertex[0];
}

// Whether every live face is plain.
bool liveFacesPlain(const std::vector<Face>& faces, std::size_t vertexCount)
{
    return tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, faces.size(), 16384), true,
        [&](const tbb::blocked_range<std::size_t>& r, bool ok) {
            for (std::size_t i = r.begin(); ok && i != r.end(); ++i)
                ok = faces[i].isDeleted() || isPlain(faces[i], vertexCount);
            return ok;
        },
        [](bool a, bool b) { return a && b; });
}

} // namespace

void RepairMesh::clearTopology()
{
    edges.clear();
    // Each record on its own: on all cores.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, vertices.size(), 16384),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i != r.end(); ++i) {
                              vertices[i].edges.clear();
                              vertices[i].faces.clear();
                          }
                      });
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, faces.size(), 16384),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i != r.end(); ++i)
                              faces[i].adjFaces.clear();
                      });
}

bool RepairMesh::createFaceVertexTopology()
{
    // Where every live face has three distinct corners in range, each face
    // reaches each of its corners' lists once: the lists are counted and
    // filled on all cores, then each put in ascending order, which is the
    // order the walk in turn leaves them in. Anything else (a corner out of
    // range throws where the walk meets it) keeps the walk.
    if (inTurn || faces.size() >= 0xFFFFFFFFu) {
        createFaceVertexTopologyInTurn();
        return false;
    }
    const Counters slot(vertices.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, vertices.size(), 16384),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t v = r.begin(); v != r.end(); ++v)
                              slot[v].store(0, std::memory_order_relaxed);
                      });
    // The test for plain faces and the count in one pass over the faces: the
    // counts are thrown away when a face is not plain.
    const std::size_t vertexCount = vertices.size();
    const bool plain = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, faces.size(), 16384), true,
        [&](const tbb::blocked_range<std::size_t>& r, bool ok) {
            for (std::size_t i = r.begin(); ok && i != r.end(); ++i) {
                const Face& f = faces[i];
                if (f.isDeleted())
                    continue;
                ok = isPlain(f, vertexCount);
                if (ok)
                    for (std::int32_t v : f.vertex)
                        slot[static_cast<std::size_t>(v)].fetch_add(1, std::memory_order_relaxed);
            }
            return ok;
        },
        [](bool a, bool b) { return a && b; });
    if (!plain) {
        createFaceVertexTopologyInTurn();
        return false;
    }
    // A stop is taken before the lists are filled, as the walk takes one
    // before its first face.
    if (stopRequested()) {
        std::printf("======stop createFaceVertexTopology========\n");
        return false;
    }
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, vertices.size(), 8192),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t v = r.begin(); v != r.end(); ++v) {
                              vertices[v].faces.resizeForOverwrite(slot[v].load(std::memory_order_relaxed));
                              slot[v].store(0, std::memory_order_relaxed);
                          }
                      });
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, faces.size(), 16384),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i != r.end(); ++i) {
                              Face& f = faces[i];
                              if (f.isDeleted())
                                  continue;
                              f.id = static_cast<std::int32_t>(i);
                              for (std::int32_t v : f.vertex) {
                                  const std::size_t at = static_cast<std::size_t>(v);
                                  vertices[at].faces[slot[at].fetch_add(1, std::memory_order_relaxed)] =
                                      static_cast<std::uint32_t>(i);
                              }
                          }
                      });
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, vertices.size(), 8192),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t v = r.begin(); v != r.end(); ++v)
                              std::sort(vertices[v].faces.begin(), vertices[v].faces.end());
                      });
    return true;
}

void RepairMesh::createFaceVertexTopologyInTurn()
{
    // Each list is sized once: counting first spares the regrowth of a
    // million small lists. A face reaches a list once (its corners differ),
    // and in ascending order, so a repeat could only be the last entry.
    std::vector<std::uint32_t> count(vertices.size(), 0);
    for (const Face& f : faces) {
        if (f.isDeleted())
            continue;
        for (int k = 0; k < 3; ++k) {
            const std::int32_t v = f.vertex[k];
            if (v >= 0 && static_cast<std::size_t>(v) < count.size())
                ++count[static_cast<std::size_t>(v)];
        }
    }
    for (std::size_t v = 0; v < vertices.size(); ++v)
        if (count[v] > vertices[v].faces.capacity())
            vertices[v].faces.reserve(count[v]);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (stopRequested()) {
            std::printf("======stop createFaceVertexTopology========\n");
            return;
        }
        Face& f = faces[i];
        if (f.isDeleted())
            continue;
        f.id = static_cast<std::int32_t>(i);
        for (int k = 0; k < 3; ++k) {
            VertexIdList& list = at(vertices, f.vertex[k]).faces;
            if (list.empty() || list.back() != static_cast<std::uint32_t>(i))
                list.push_back(static_cast<std::uint32_t>(i));
        }
    }
}

namespace {

// The first face before `before` with the edge lo-hi, as three times its id
// plus the side; -1 when there is none. Over plain faces (three distinct
// corners each) a face has the edge exactly when it is in the face lists of
// both ends: the first face the two ascending lists share, whose record is
// the only one read.
std::int64_t firstSideWithEdgePlain(const std::vector<Face>& faces, const VertexIdList& low,
                                    const VertexIdList& high, std::uint32_t before, std::int32_t lo, std::int32_t hi)
{
    const std::uint32_t *a = low.begin(), *b = high.begin();
    while (a != low.end() && b != high.end() && *a < before && *b < before) {
        if (*a < *b) {
            ++a;
        } else if (*b < *a) {
            ++b;
        } else {
            const Face& gf = faces[*a];
            for (int j = 0; j < 3; ++j) {
                const std::int32_t u = gf.vertex[j], w = gf.vertex[(j + 1) % 3];
                if ((u == lo && w == hi) || (u == hi && w == lo))
                    return 3 * static_cast<std::int64_t>(*a) + j;
            }
            ++a;
            ++b;
        }
    }
    return -1;
}

// The faces after `after` on the edge of the two ends whose ascending face
// lists are given, in ascending order. Over plain faces a face has the edge
// exactly when both ends list it, so no face record is read.
void appendLaterSharedFaces(const VertexIdList& low, const VertexIdList& high, std::uint32_t after,
                            EdgeFaceList& out)
{
    const std::uint32_t *a = std::upper_bound(low.begin(), low.end(), after), *b = high.begin();
    while (a != low.end() && b != high.end()) {
        if (*a < *b) {
            ++a;
        } else if (*b < *a) {
            ++b;
        } else {
            out.push_back(*a);
            ++a;
            ++b;
        }
    }
}

} // namespace

void RepairMesh::createFaceEdgeTopology(bool facesPlain)
{
    // Faces naming a vertex out of range throw where the walk in turn
    // meets them; a live face with a repeated corner meets one edge on two
    // of its sides, which only the walk in turn numbers as it always did.
    const bool inRange = facesPlain || liveFacesPlain(faces, vertices.size());
    // 3 * faces + 2 must fit a side's slot as a non-negative id.
    if (!inRange || faces.size() >= 0x7FFFFFFFu / 3 || inTurn) {
        createFaceEdgeTopologyInTurn();
        return;
    }
    edges.clear();
    // Each side of a face either meets its edge first or finds the face that
    // did: a search of the smaller end's face list, on all cores. Edge ids
    // then go to the first sides in face order, as the walk in turn gives
    // them, and each edge lists its faces in ascending order. Until then a
    // side's edge slot holds the first side of its edge (three times the
    // face plus the side), or -1 where it is that first side: no side table
    // of fresh pages beside the records.
    // Blocks of faces of a fixed size, each counting its live faces and
    // first sides, so that the ids are then given on all cores too.
    constexpr std::size_t kBlock = 4096;
    const std::size_t blocks = (faces.size() + kBlock - 1) / kBlock;
    std::vector<std::size_t> firstSides(blocks + 1, 0), liveFaces(blocks, 0);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocks, 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t b = r.begin(); b != r.end(); ++b)
            for (std::size_t i = b * kBlock, end = std::min(faces.size(), i + kBlock); i != end; ++i) {
                Face& f = faces[i];
                if (f.isDeleted())
                    continue;
                ++liveFaces[b];
                for (int k = 0; k < 3; ++k) {
                    const std::int32_t a = f.vertex[k], c = f.vertex[(k + 1) % 3];
                    const std::int32_t lo = std::min(a, c), hi = std::max(a, c);
                    // Earlier faces only: their slots are read for corners, never
                    // for edges, so the writes of other threads do not matter.
                    f.edge[k] = static_cast<std::int32_t>(firstSideWithEdgePlain(
                        faces, vertices[static_cast<std::size_t>(lo)].faces, vertices[static_cast<std::size_t>(hi)].faces,
                        static_cast<std::uint32_t>(i), lo, hi));
                    firstSides[b + 1] += f.edge[k] < 0;
                }
            }
    });
    std::size_t live = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        firstSides[b + 1] += firstSides[b];
        live += liveFaces[b];
    }
    const std::size_t edgeCount = firstSides[blocks];
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocks, 1), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t b = r.begin(); b != r.end(); ++b) {
            std::size_t next = firstSides[b];
            for (std::size_t i = b * kBlock, end = std::min(faces.size(), i + kBlock); i != end; ++i) {
                Face& f = faces[i];
                if (f.isDeleted())
                    continue;
                for (int k = 0; k < 3; ++k)
                    if (f.edge[k] < 0)
                        f.edge[k] = static_cast<std::int32_t>(next++);
                    else
                        f.edge[k] = ~f.edge[k]; // a later side: marked apart from the ids just given
            }
        }
    });
    // No more edges than face sides, as the walk in turn reserves them.
    reserveHuge(edges, 3 * live);
    // Only the pages the edges fill: the rest of the room is never used.
    bramesh::touchPages(edges.data(), edgeCount * sizeof(Edge));
    edges.resize(edgeCount);
    // A first side's slot holds its edge id from here on; a later side reads
    // it and takes it. A first side may point at a face of its own, but
    // never at a later side, so no slot is read while it changes.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, faces.size(), 4096),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i != r.end(); ++i) {
                              Face& f = faces[i];
                              if (f.isDeleted())
                                  continue;
                              for (int k = 0; k < 3; ++k) {
                                  if (f.edge[k] < 0) {
                                      const std::int32_t first = ~f.edge[k];
                                      f.edge[k] = faces[static_cast<std::size_t>(first / 3)].edge[first % 3];
                                      continue;
                                  }
                                  const std::int32_t a = f.vertex[k], b = f.vertex[(k + 1) % 3];
                                  Edge& e = edges[static_cast<std::size_t>(f.edge[k])];
                                  e = Edge(a, b);
                                  e.id = f.edge[k];
                                  e.faces.push_back(static_cast<std::uint32_t>(f.id));
                                  appendLaterSharedFaces(vertices[static_cast<std::size_t>(e.vMin)].faces,
                                                         vertices[static_cast<std::size_t>(e.vMax)].faces,
                                                         static_cast<std::uint32_t>(i), e.faces);
                              }
                          }
                      });
}

void RepairMesh::createFaceEdgeTopologyInTurn()
{
    edges.clear();
    // An edge met before belongs to an earlier face on both its ends, and
    // every such face is in the (ascending) face list of its smaller end,
    // which createFaceVertexTopology has just built: no side table, so no
    // fresh memory beyond the edges themselves. Edge ids come out in the
    // order the faces meet them, as with any map.
    std::size_t sides = 0;
    for (const Face& f : faces)
        if (!f.isDeleted())
            sides += 3;
    // No more edges than face sides: reserved once, the table never moves
    // (an estimate from the Euler count fell short by two on a torus, and
    // the last edges copied the whole table into unadvised memory). Pages
    // past the edges found are never touched.
    reserveHuge(edges, sides);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (stopRequested()) {
            std::printf("======stop createFaceEdgeTopology========\n");
            break;
        }
        Face& f = faces[i];
        if (f.isDeleted())
            continue;
        for (int k = 0; k < 3; ++k) {
            const std::int32_t a = f.vertex[k], b = f.vertex[(k + 1) % 3];
            const std::int32_t lo = std::min(a, b), hi = std::max(a, b);
            const Vertex& low = at(vertices, lo);
            at(vertices, hi);
            std::int32_t found = -1;
            for (std::uint32_t g : low.faces) {
                if (g >= i)
                    break;
                const Face& gf = faces[g];
                for (int j = 0; j < 3; ++j) {
                    const std::int32_t u = gf.vertex[j], w = gf.vertex[(j + 1) % 3];
                    if ((u == lo && w == hi) || (u == hi && w == lo)) {
                        found = gf.edge[j];
                        break;
                    }
                }
                if (found >= 0)
                    break;
            }
            if (found >= 0) {
                pushUnique(edges[static_cast<std::size_t>(found)].faces, static_cast<std::uint32_t>(f.id));
                f.edge[k] = found;
            } else {
                Edge e(a, b);
                e.id = static_cast<std::int32_t>(edges.size());
                e.faces.push_back(static_cast<std::uint32_t>(f.id));
                f.edge[k] = e.id;
                edges.push_back(std::move(e));
            }
        }
    }
}

void RepairMesh::createFace2FaceTopology()
{
    // Each face writes its own list only: on all cores.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, faces.size(), 8192),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i != r.end(); ++i)
                              linkFaceToFaces(faces[i]);
                      });
}

void RepairMesh::linkFaceToFaces(Face& f)
{
    if (f.isDeleted())
        return;
    std::size_t most = 0;
    for (int k = 0; k < 3; ++k)
        most += std::max<std::size_t>(at(edges, f.edge[k]).faces.size(), 1) - 1;
    if (most > f.adjFaces.capacity())
        f.adjFaces.reserve(most);
    for (int k = 0; k < 3; ++k) {
        const Edge& e = at(edges, f.edge[k]);
        for (std::uint32_t g : e.faces)
            if (static_cast<std::int32_t>(g) != f.id)
                pushUnique(f.adjFaces, g);
    }
}

void RepairMesh::createVertexToEdge(bool facesPlain)
{
    // Each vertex writes its own list only: on all cores.
    std::atomic<bool> halted{false};
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, vertices.size(), 8192),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i != r.end(); ++i) {
                              if (stopRequested()) {
                                  halted.store(true, std::memory_order_relaxed);
                                  return;
                              }
                              linkVertexToEdges(i, facesPlain);
                          }
                      });
    if (halted.load())
        std::printf("======stop createVertexToEdge========\n");
}

void RepairMesh::linkVertexToEdges(std::size_t i, bool facesPlain)
{
    Vertex& v = vertices[i];
    v.id = static_cast<std::int32_t>(i);
    // A vertex inside a surface has as many edges as faces (one more on a
    // border, which then grows the list once): sized for the inside, six
    // edges stay in the record instead of a heap block per vertex.
    if (v.faces.size() > v.edges.capacity())
        v.edges.reserve(v.faces.size());
    for (std::uint32_t fid : v.faces) {
        const Face& f = at(faces, fid);
        if (f.isDeleted())
            continue;
        if (facesPlain) {
            // Side k joins corners k and k + 1, and its edge id is its
            // edge's index (as the edges were just built): the vertex's two
            // sides, in side order, without reading their edges.
            const std::int32_t c = f.vertex[0] == v.id ? 0 : f.vertex[1] == v.id ? 1 : 2;
            const std::int32_t first = c == 2 ? 1 : 0, second = c == 0 ? 2 : c;
            pushUnique(v.edges, static_cast<std::uint32_t>(f.edge[first]));
            pushUnique(v.edges, static_cast<std::uint32_t>(f.edge[second]));
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const Edge& e = at(edges, f.edge[k]);
            if (e.vMin == v.id || e.vMax == v.id)
                pushUnique(v.edges, static_cast<std::uint32_t>(e.id));
        }
    }
}

void RepairMesh::addNewFace(Face& face, int id)
{
    for (int k = 0; k < 3; ++k) {
        const std::int32_t u = face.vertex[k], w = face.vertex[(k + 1) % 3];
        Vertex& vu = at(vertices, u);
        at(vertices, w);
        pushUnique(vu.faces, static_cast<std::uint32_t>(id));
        const unsigned found = getEdgeId(vu.edges, u, w);
        if (found != 0xFFFFFFFFu) {
            face.edge[k] = static_cast<std::int32_t>(found);
            Edge& e = edges[found];
            if (e.faces.size() == 1) {
                const std::uint32_t g = e.faces[0];
                pushUnique(at(faces, g).adjFaces, static_cast<std::uint32_t>(id));
                pushUnique(face.adjFaces, g);
            }
        } else {
            Edge e(u, w);
            e.id = static_cast<std::int32_t>(edges.size());
            e.faces.push_back(static_cast<std::uint32_t>(id));
            edges.push_back(std::move(e));
            const std::uint32_t eid = static_cast<std::uint32_t>(edges.size() - 1);
            pushUnique(at(vertices, w).edges, eid);
            pushUnique(at(vertices, u).edges, eid);
            face.edge[k] = static_cast<std::int32_t>(eid);
        }
    }
    faces.push_back(face);
}

void RepairMesh::deleteFace(unsigned id)
{
    Face& f = at(faces, id);
    f.flags |= kDeleted;
    for (int k = 0; k < 3; ++k) {
        const std::int32_t u = f.vertex[k];
        if (f.edge[k] < 0)
            continue; // never linked (deleted before the topology was built)
        Edge& e = at(edges, f.edge[k]);
        e.faces.erase(std::remove(e.faces.begin(), e.faces.end(), id), e.faces.end());
        if (e.faces.empty())
            e.flags |= kDeleted;
        Vertex& vu = at(vertices, u);
        vu.faces.erase(std::remove(vu.faces.begin(), vu.faces.end(), id), vu.faces.end());
        if (e.faces.empty()) {
            const std::uint32_t eid = static_cast<std::uint32_t>(e.id);
            vu.edges.erase(std::remove(vu.edges.begin(), vu.edges.end(), eid), vu.edges.end());
        }
    }
    const FaceAdjList neighbours = f.adjFaces;
    for (std::uint32_t g : neighbours) {
        Face& other = at(faces, g);
        other.adjFaces.erase(std::remove(other.adjFaces.begin(), other.adjFaces.end(), id), other.adjFaces.end());
    }
}

unsigned RepairMesh::getEdgeId(const VertexIdList& edgeIds, int a, int b) const
{
    for (unsigned id : edgeIds) {
        const Edge& e = at(edges, id);
        if ((e.vMin == a && e.vMax == b) || (e.vMin == b && e.vMax == a))
            return id;
    }
    return 0xFFFFFFFFu;
}

// A pass over the whole table, several times per check: on all cores.
template <typename Record>
void clearFlagOf(std::vector<Record>& table, std::uint32_t flag)
{
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, table.size(), 16384),
                      [&](const tbb::blocked_range<std::size_t>& r) {
                          for (std::size_t i = r.begin(); i != r.end(); ++i)
                              table[i].flags &= ~flag;
                      });
}

void RepairMesh::clearFaceVisitFlag()
{
    clearFlagOf(faces, kVisited);
}

void RepairMesh::clearEdgeVisitFlag()
{
    clearFlagOf(edges, kVisited);
}

} // namespace brarepair
