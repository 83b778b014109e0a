// Direction searches of the automatic orientation over refined spherical
// triangles (meshes) and horizontal arcs (slice-contour models).

#include "graph/OridentModel.h"

#include <cmath>

#include "bramesh/IntroSort.h"
#include "bramesh/Mesh.h"
#include "bramesh/SlcParser.h"
#include "graph/PickInfo.h"

namespace graph {

namespace {

// Finds the direction along which a model is thinnest or shows the least area, by measuring a
// coarse set of directions and refining around the best ones. Each level measures the new
// directions, sorts them by value, keeps a few and splits those into smaller triangles or arcs for
// the next level. Meshes are searched over a half sphere, while anything with slice contours is
// searched over horizontal directions only. Matrices are applied to the points before the search,
// whereas a plain scale is mostly moved onto the direction instead. The best direction is carried
// beside the list through all levels, so cutting the list can't lose it.
constexpr float kThird = 0.33333334f;
// With 10 triangles kept, a mesh search measures 4 directions, then 12, then 30 on each of the
// nine remaining levels: 286 passes over the mesh. Raising either number raises the run time with
// it.
constexpr int kLevels3 = 11;
// With 4 arcs kept, this makes 2 measurements, then 4, then 8 on each of the eleven remaining
// levels, 94 in all.
constexpr int kLevels2 = 13;
constexpr int kKeep3 = 10;
constexpr int kKeep2 = 4;

// The mean of unit vectors is shorter than one: halfway between (1, 0, 0) and (0, 1, 0) the length
// is 0.707. Both measures grow with the length of the direction, so without this an averaged
// direction would score too low.
bramesh::Vector3 snapped(bramesh::Vector3 v)
{
    v.normalise();
    return v;
}

bramesh::Vector2 snapped(const bramesh::Vector2& v) { return v.normalisedCopy(); }

// FLOAT_MAX marks a direction as not yet measured; procDirs3 skips entries that hold another
// value.
OridentDir3 triangle(const bramesh::Vector3& a, const bramesh::Vector3& b, const bramesh::Vector3& c)
{
    return OridentDir3{snapped((a + b + c) * kThird), a, b, c, FLOAT_MAX};
}

OridentDir2 arc(const bramesh::Vector2& from, const bramesh::Vector2& to)
{
    return OridentDir2{snapped((from + to) * 0.5f), from, to, FLOAT_MAX};
}

// The comparison is exact on purpose of use: a matrix a rounding error away from identity only
// costs a transformed copy, not a different result.
bool isIdentity(const bramesh::Matrix4& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != (r == c ? 1.0f : 0.0f))
                return false;
    return true;
}

// The order is ascending, so the cut drops the largest values: 40 triangles with keep 10 leave the
// 10 smallest. A negative keep drops nothing.
template <typename Dir>
void sortAndKeep(std::vector<Dir>& dirs, int keep)
{
    bramesh::introSort(dirs.begin(), dirs.end(), [](const Dir& a, const Dir& b) { return a.value < b.value; });
    if (keep >= 0 && static_cast<std::size_t>(keep) < dirs.size())
        dirs.resize(static_cast<std::size_t>(keep));
}

// Twice the area a stack of contours shows across p, summed over the models.
float contourWidthSum(const bramesh::slc_data_t& slc, const bramesh::Vector2& p)
{
    float sum = 0.0f;
    for (const auto& layer : slc.layers) {
        for (const auto& contour : layer) {
            if (contour.empty())
                continue;
            // Starting from the last point adds the closing edge. If a contour repeats its first
            // point at the end, that edge has no length and adds nothing. back() needs the check
            // for an empty contour above.
            bramesh::Vector2 prev = contour.back();
            for (const auto& q : contour) {
                // A closed outline crosses its width out and back: a unit square with p = (1, 0)
                // adds 0, 1, 0 and 1, which is twice its width of 1.
                sum += std::fabs((q.x - prev.x) * p.x + (q.y - prev.y) * p.y);
                prev = q;
            }
        }
    }
    return sum;
}

} // namespace

OridentModel::OridentModel()
{
    // The two arcs run from -45 to 135 degrees, half a circle. That is enough because a direction
    // and its opposite give the same width and area.
    initDirs2.push_back(arc(bramesh::Vector2(1, -1), bramesh::Vector2(1, 1)));
    initDirs2.push_back(arc(bramesh::Vector2(1, 1), bramesh::Vector2(-1, 1)));
    const bramesh::Vector3 up(0, 0, 1);
    // Four triangles around the upward pole cover the upper half sphere; the lower half would only
    // repeat their values.
    initDirs3.push_back(triangle(up, bramesh::Vector3(-1, 0, 0), bramesh::Vector3(0, -1, 0)));
    initDirs3.push_back(triangle(up, bramesh::Vector3(0, -1, 0), bramesh::Vector3(1, 0, 0)));
    initDirs3.push_back(triangle(up, bramesh::Vector3(1, 0, 0), bramesh::Vector3(0, 1, 0)));
    initDirs3.push_back(triangle(up, bramesh::Vector3(0, 1, 0), bramesh::Vector3(-1, 0, 0)));
}

// begin and end are the part of the caller's progress scale that one search fills. The data
// pointer is only stored and handed back, so it must stay valid for as long as searches report.
void OridentModel::setCallBack(CallBack cb, void* data, float begin, float end)
{
    callBack = cb;
    callBackData = data;
    progressBegin = begin;
    progressEnd = end;
}

void OridentModel::report(int level, int levels) const
{
    if (!callBack)
        return;
    const float f = static_cast<float>(level) / static_cast<float>(levels);
    // The cast drops the fraction: from 0 to 100, level 1 of 11 reports 9 and level 11 reports
    // 100.
    callBack(static_cast<int>(progressBegin + (progressEnd - progressBegin) * f), callBackData);
}

// --- meshes ---------------------------------------------------------------------------

void OridentModel::procDirs3(const VertexLists& vertices, const IndexLists& indices, const bramesh::Vector3& scale,
                             std::vector<OridentDir3>& dirs, float& best, bramesh::Vector3& bestDir, Measure measure,
                             int keep)
{
    for (auto& d : dirs) {
        // Middle triangles arrive with their parent's value and are not measured again.
        if (d.value != FLOAT_MAX)
            continue;
        // For a span, scaling the direction equals scaling every vertex, since (s * v) . d = v .
        // (s * d), and no vertex copy is needed. This doesn't hold for areas, so the area searches
        // pass a scale of one.
        const float v = measure(vertices, indices, bramesh::Vector3(d.dir.x * scale.x, d.dir.y * scale.y,
                                                                    d.dir.z * scale.z));
        d.value = v;
        // On a tie the direction found first stays, also across levels, because best is carried
        // from call to call.
        if (v < best) {
            best = v;
            bestDir = d.dir;
        }
    }
    sortAndKeep(dirs, keep);
}

// Cuts each triangle into four at its edge midpoints, which are pushed back onto the sphere. Three
// children sit at the corners and one in the middle, so the children together cover the parent.
std::vector<OridentDir3> OridentModel::getNextDirs3(const std::vector<OridentDir3>& dirs)
{
    std::vector<OridentDir3> out;
    out.reserve(dirs.size() * 4);
    for (const auto& p : dirs) {
        const bramesh::Vector3 a = p.corner0, b = p.corner1, c = p.corner2;
        const bramesh::Vector3 ab = snapped((a + b) * 0.5f);
        const bramesh::Vector3 ac = snapped((a + c) * 0.5f);
        const bramesh::Vector3 bc = snapped((b + c) * 0.5f);
        out.push_back(triangle(a, ab, ac));
        out.push_back(triangle(b, bc, ab));
        out.push_back(triangle(c, ac, bc));
        OridentDir3 middle = triangle(ab, bc, ac);
        // The middle child's centre is at or close to the parent's, so it takes over the value and
        // saves a quarter of the measurements. Its own children start unmeasured at the corners.
        middle.value = p.value;
        out.push_back(middle);
    }
    return out;
}

// The extent along d is the largest minus the smallest dot product over all lists together, so
// several meshes count as one body.
float OridentModel::getSpan(const VertexLists& vertices, const IndexLists&, const bramesh::Vector3& d)
{
    float lo = FLOAT_MAX;
    float hi = -FLOAT_MAX;
    bool any = false;
    for (const auto* list : vertices) {
        if (!list)
            continue;
        for (const auto& v : *list) {
            const float t = v.dot(d);
            lo = std::min(lo, t);
            hi = std::max(hi, t);
            any = true;
        }
    }
    // With no vertex seen, lo and hi still hold their start values and the difference would
    // overflow to minus infinity, which would beat every real span.
    return any ? hi - lo : 0.0f;
}

float OridentModel::getArea(const VertexLists& vertices, const IndexLists& indices, const bramesh::Vector3& d)
{
    float sum = 0.0f;
    for (std::size_t m = 0; m < vertices.size() && m < indices.size(); ++m) {
        const auto* vs = vertices[m];
        const auto* is = indices[m];
        if (!vs || !is || vs->empty() || is->empty())
            continue;
        // An incomplete triple at the end of the index list is ignored. The indices themselves are
        // not checked against the vertex count.
        for (std::size_t k = 0; k + 2 < is->size(); k += 3) {
            const bramesh::Vector3& a = (*vs)[(*is)[k]];
            const bramesh::Vector3& b = (*vs)[(*is)[k + 1]];
            const bramesh::Vector3& c = (*vs)[(*is)[k + 2]];
            // The cross product is twice the triangle's area along its normal, so the term is
            // twice the area seen along d. fabs counts front and back faces alike instead of
            // letting them cancel; the constant factor doesn't change which direction is smallest.
            sum += std::fabs((c - a).cross(b - a).dot(d));
        }
    }
    return sum;
}

// The output lists hold plain pointers into the meshes or into transformed, so both must outlive
// the search. Every mesh must be non-null and have a matrix at the same index.
void OridentModel::getMeshApplyMat(const std::vector<MeshPtr>& meshes, const std::vector<bramesh::Matrix4>& matrices,
                                   VertexLists& vertices, IndexLists& indices,
                                   std::vector<std::vector<bramesh::Vector3>>& transformed)
{
    vertices.resize(meshes.size(), nullptr);
    indices.resize(meshes.size(), nullptr);
    // Sized once before the loop, because growing it later would move the buffers that vertices
    // already points to.
    transformed.resize(meshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const bramesh::Mesh& mesh = *meshes[i];
        const bramesh::Matrix4& m = matrices[i];
        if (isIdentity(m)) {
            vertices[i] = &mesh.m_vertices;
        } else {
            auto& out = transformed[i];
            out.resize(mesh.m_vertices.size());
            for (std::size_t k = 0; k < out.size(); ++k) {
                const bramesh::Vector3& p = mesh.m_vertices[k];
                // Divides by the fourth coordinate; with a bottom row of 0, 0, 0, 1 the factor is
                // 1.
                const float w = 1.0f / (m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3]);
                out[k] = bramesh::Vector3((m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3]) * w,
                                          (m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3]) * w,
                                          (m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]) * w);
            }
            vertices[i] = &out;
        }
        indices[i] = &mesh.m_indices;
    }
}

bramesh::Vector3 OridentModel::search3(const VertexLists& vertices, const IndexLists& indices,
                                       const bramesh::Vector3& scale, Measure measure) const
{
    bramesh::Vector3 bestDir = bramesh::Vector3::unitZ;
    float best = FLOAT_MAX;
    // Works on a copy, so the start triangles stay whole for the next search.
    std::vector<OridentDir3> dirs = initDirs3;
    procDirs3(vertices, indices, scale, dirs, best, bestDir, measure, kKeep3);
    report(1, kLevels3);
    for (int level = 2; level <= kLevels3; ++level) {
        dirs = getNextDirs3(dirs);
        procDirs3(vertices, indices, scale, dirs, best, bestDir, measure, kKeep3);
        report(level, kLevels3);
    }
    return bestDir;
}

bramesh::Vector3 OridentModel::getMinSpanDir(const MeshPtr& mesh, const bramesh::Vector3& scale)
{
    const VertexLists vertices{&mesh->m_vertices};
    const IndexLists indices{&mesh->m_indices};
    return search3(vertices, indices, scale, &OridentModel::getSpan);
}

// The matrices already carry any scale, so the search itself runs with a scale of one.
bramesh::Vector3 OridentModel::getMinSpanDir(const std::vector<MeshPtr>& meshes,
                                             const std::vector<bramesh::Matrix4>& matrices)
{
    VertexLists vertices;
    IndexLists indices;
    std::vector<std::vector<bramesh::Vector3>> transformed;
    getMeshApplyMat(meshes, matrices, vertices, indices, transformed);
    return search3(vertices, indices, bramesh::Vector3(1, 1, 1), &OridentModel::getSpan);
}

bramesh::Vector3 OridentModel::getMinAreaDir(const MeshPtr& mesh, const bramesh::Vector3& scale)
{
    constexpr float kUniform = 0.000001f;
    std::vector<bramesh::Vector3> scaled;
    VertexLists vertices{&mesh->m_vertices};
    // A uniform scale is left out: at (2, 2, 2) every area grows by the same factor of 4 and the
    // best direction stays. At (2, 1, 1) the faces change by different factors, so the vertices
    // are scaled first.
    if (std::fabs(scale.x - scale.y) > kUniform || std::fabs(scale.x - scale.z) > kUniform) {
        scaled.reserve(mesh->m_vertices.size());
        for (const auto& v : mesh->m_vertices)
            scaled.emplace_back(v.x * scale.x, v.y * scale.y, v.z * scale.z);
        vertices[0] = &scaled;
    }
    const IndexLists indices{&mesh->m_indices};
    return search3(vertices, indices, bramesh::Vector3(1, 1, 1), &OridentModel::getArea);
}

bramesh::Vector3 OridentModel::getMinAreaDir(const std::vector<MeshPtr>& meshes,
                                             const std::vector<bramesh::Matrix4>& matrices)
{
    VertexLists vertices;
    IndexLists indices;
    std::vector<std::vector<bramesh::Vector3>> transformed;
    getMeshApplyMat(meshes, matrices, vertices, indices, transformed);
    return search3(vertices, indices, bramesh::Vector3(1, 1, 1), &OridentModel::getArea);
}

// --- contour models -----------------------------------------------------------------------

void OridentModel::procDirs2(const std::vector<SlcPtr>& slcs, const bramesh::Vector3& scale,
                             std::vector<OridentDir2>& dirs, float& best, bramesh::Vector2& bestDir, int keep)
{
    for (auto& d : dirs) {
        if (d.value != FLOAT_MAX)
            continue;
        // p is d turned by 90 degrees, the axis on which the width seen along d is measured.
        // Scaling it stands in for scaling the points: d = (1, 0) with a y scale of 3 measures
        // widths in y three times as large. The z scale would multiply every width alike and is
        // left out.
        const bramesh::Vector2 p(-d.dir.y * scale.x, d.dir.x * scale.y);
        float v = 0.0f;
        for (const auto& slc : slcs) {
            if (slc)
                v += contourWidthSum(*slc, p);
        }
        d.value = v;
        if (v < best) {
            best = v;
            bestDir = d.dir;
        }
    }
    sortAndKeep(dirs, keep);
}

void OridentModel::procDirs2(const VertexLists& vertices, const IndexLists& indices, const std::vector<SlcPtr>& slcs,
                             const std::vector<bramesh::Matrix4>& slcMatrices, std::vector<OridentDir2>& dirs,
                             float& best, bramesh::Vector2& bestDir, int keep)
{
    for (auto& d : dirs) {
        if (d.value != FLOAT_MAX)
            continue;
        // The direction stays horizontal, so mesh faces and contour walls are seen from the same
        // side.
        float v = getArea(vertices, indices, bramesh::Vector3(d.dir.x, d.dir.y, 0.0f));
        const bramesh::Vector2 p(-d.dir.y, d.dir.x);
        for (std::size_t k = 0; k < slcs.size(); ++k) {
            if (!slcs[k])
                continue;
            // getSlcApplyMat moves the contours in x and y only, so the matrix's z scale comes in
            // here, on the layer height. fabs keeps a mirrored z from subtracting.
            v += std::fabs(slcMatrices[k][2][2] * slcs[k]->thickness) * contourWidthSum(*slcs[k], p);
        }
        d.value = v;
        if (v < best) {
            best = v;
            bestDir = d.dir;
        }
    }
    sortAndKeep(dirs, keep);
}

// Splits each arc at its centre. That centre becomes an end of both children and not a centre
// again, so unlike with triangles no value can be passed on and every child is measured.
std::vector<OridentDir2> OridentModel::getNextDirs2(const std::vector<OridentDir2>& dirs)
{
    std::vector<OridentDir2> out;
    out.reserve(dirs.size() * 2);
    for (const auto& p : dirs) {
        out.push_back(arc(p.from, p.dir));
        out.push_back(arc(p.to, p.dir));
    }
    return out;
}

void OridentModel::getSlcApplyMat(const std::vector<SlcPtr>& slcs, const std::vector<bramesh::Matrix4>& matrices,
                                  std::vector<SlcPtr>& out)
{
    out.resize(slcs.size());
    for (std::size_t i = 0; i < slcs.size(); ++i) {
        const bramesh::Matrix4& m = matrices[i];
        if (!slcs[i] || isIdentity(m)) {
            // A null or unmoved entry is shared with the input, not copied, so the result must be
            // treated as read-only.
            out[i] = slcs[i];
            continue;
        }
        auto copy = std::make_shared<bramesh::slc_data_t>();
        copy->minZ = slcs[i]->minZ;
        copy->thickness = slcs[i]->thickness;
        copy->fileName = slcs[i]->fileName;
        // The box is not recomputed for the moved contours; the searches here read only the layers
        // and the thickness.
        copy->aabb = bramesh::AABB::zero;
        copy->layers = slcs[i]->layers;
        for (auto& layer : copy->layers)
            for (auto& contour : layer)
                for (auto& q : contour)
                    q = bramesh::Vector2(m[0][0] * q.x + m[0][1] * q.y + m[0][3], m[1][0] * q.x + m[1][1] * q.y + m[1][3]);
        out[i] = std::move(copy);
    }
}

namespace {

// proc measures, sorts and cuts the list, which lets contour-only and mixed models share one
// refinement loop. The x axis is returned if no measured value falls below FLOAT_MAX.
template <typename Proc>
bramesh::Vector3 search2(const std::vector<OridentDir2>& start, Proc proc, void (*report)(const OridentModel&, int),
                         const OridentModel& self)
{
    bramesh::Vector2 bestDir = bramesh::Vector2::unitX;
    float best = FLOAT_MAX;
    std::vector<OridentDir2> dirs = start;
    proc(dirs, best, bestDir);
    report(self, 1);
    for (int level = 2; level <= kLevels2; ++level) {
        dirs = OridentModel::getNextDirs2(dirs);
        proc(dirs, best, bestDir);
        report(self, level);
    }
    return bramesh::Vector3(bestDir.x, bestDir.y, 0.0f);
}

} // namespace

bramesh::Vector3 OridentModel::getMinAreaDir(const SlcPtr& slc, const bramesh::Vector3& scale)
{
    const std::vector<SlcPtr> slcs{slc};
    return search2(
        initDirs2,
        [&](std::vector<OridentDir2>& dirs, float& best, bramesh::Vector2& bestDir) {
            procDirs2(slcs, scale, dirs, best, bestDir, kKeep2);
        },
        [](const OridentModel& self, int level) { self.report(level, kLevels2); }, *this);
}

bramesh::Vector3 OridentModel::getMinAreaDir(const std::vector<SlcPtr>& slcs,
                                             const std::vector<bramesh::Matrix4>& matrices)
{
    std::vector<SlcPtr> placed;
    getSlcApplyMat(slcs, matrices, placed);
    return search2(
        initDirs2,
        [&](std::vector<OridentDir2>& dirs, float& best, bramesh::Vector2& bestDir) {
            procDirs2(placed, bramesh::Vector3(1, 1, 1), dirs, best, bestDir, kKeep2);
        },
        [](const OridentModel& self, int level) { self.report(level, kLevels2); }, *this);
}

// The mesh and contour matrices are matched to their lists by index. transformed and placed own
// the moved points and must live until search2 returns, since the lambda reads them on every
// level.
bramesh::Vector3 OridentModel::getMinAreaDir(const std::vector<MeshPtr>& meshes,
                                             const std::vector<bramesh::Matrix4>& meshMatrices,
                                             const std::vector<SlcPtr>& slcs,
                                             const std::vector<bramesh::Matrix4>& slcMatrices)
{
    VertexLists vertices;
    IndexLists indices;
    std::vector<std::vector<bramesh::Vector3>> transformed;
    getMeshApplyMat(meshes, meshMatrices, vertices, indices, transformed);
    std::vector<SlcPtr> placed;
    getSlcApplyMat(slcs, slcMatrices, placed);
    return search2(
        initDirs2,
        [&](std::vector<OridentDir2>& dirs, float& best, bramesh::Vector2& bestDir) {
            procDirs2(vertices, indices, placed, slcMatrices, dirs, best, bestDir, kKeep2);
        },
        [](const OridentModel& self, int level) { self.report(level, kLevels2); }, *this);
}

} // namespace graph
