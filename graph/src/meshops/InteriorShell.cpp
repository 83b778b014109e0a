/*
 * Builds the surface of a cavity that keeps a given wall thickness inside sliced models. The
 * driver slices the models and hands over the layer contours, which are shrunk inward and then cut
 * against neighbouring layers to give the interior polygons. The mesh stage walks the layers
 * upward, laying horizontal planes where the interior changes and vertical walls between one plane
 * and the next. HollowData carries the polygons and edge points through all stages and is emptied
 * on the way, so the stages depend on their order. Planar coordinates stay integers until vertices
 * are written as floats.
 */
#include "graph/InteriorShell.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <typeinfo>
#include <unordered_set>

#include "graph/MeshModel.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/SlcModel.h"
#include "graph/Slicer.h"

namespace graph {

namespace {

// Integer units per unit of length: 0.25 becomes 2500. The conversions below truncate, and the
// mesh code divides by the same 10000 to get back.
constexpr float kUnits = 10000.0f;

// The comparisons are strict, so boxes that only touch count as overlapping and the exact answer
// is left to the polygon intersection.
bool boxesOverlap(const IntBox& a, const IntBox& b)
{
    return !(a.maxX < b.minX || a.minX > b.maxX || a.maxY < b.minY || a.minY > b.maxY);
}

// Edge k of a path of n points starts at point n - 1 for k = 0, else k - 1.
int edgeStart(std::size_t n, std::size_t k)
{
    return k == 0 ? int(n) - 1 : int(k) - 1;
}

} // namespace

// --- interior polygons --------------------------------------------------------------------

void MakeInterior::initVals(const HollowParam& param)
{
    m_layerHeight = std::int64_t(param.layerHeight * kUnits);
    m_thickness = std::int64_t(param.thickness * kUnits);
    // Rounded up so that the range covers the whole wall: thickness 0.9 at layer height 0.25 gives
    // 3.6, hence 4 layers. Zero thickness gives 0, and genInterior then checks no neighbours.
    m_layerRange = std::int32_t(std::ceil(param.thickness / param.layerHeight));
    // Used as a loop increment in genInterior, so it must be at least 1 or those loops would not
    // advance.
    m_layerStep = std::int32_t(std::max(1.0f, param.stepHeight / param.layerHeight));
    m_resolution = std::int64_t(param.resolution * kUnits);
    m_arcTolerance = std::int64_t(param.arcTolerance * kUnits);
    // An area in squared integer units: a resolution of 2500 gives 6,250,000.
    m_tinyArea = m_resolution * m_resolution;
}

void MakeInterior::setCallback(ProgressCallback callback, void* user, float start, float end)
{
    m_callback = callback;
    m_userData = user;
    m_progressStart = start;
    m_progressRange = end - start;
}

void MakeInterior::report(float percent) const
{
    if (m_callback)
        m_callback(int(percent), m_userData);
}

// The raw interiors of the whole stack must exist before the second pass, because a layer is
// clipped against layers above it as well as below.
void MakeInterior::makeInterior(HollowData& data)
{
    genRawInterior(data);
    genInterior(data);
    for (auto& layer : data)
        for (auto& part : layer) {
            // Swapping with a temporary releases the memory, where clear() would keep the
            // capacity. The mesh stage reads only the interiors.
            IntPaths().swap(part.contour);
            IntPaths().swap(part.rawInterior);
        }
}

void MakeInterior::genRawInterior(HollowData& data)
{
    const auto count = std::int32_t(data.size());
    for (std::int32_t i = 0; i < count; ++i) {
        for (auto& part : data[std::size_t(i)]) {
            part.rawInterior = Polygon::offsetRound(part.contour, -int(m_thickness), int(m_arcTolerance));
            Polygon::optimizePolygons(part.rawInterior, int(m_resolution), double(m_arcTolerance));
            // Taken after the simplification, so that the box fits the paths intersectLayer will
            // clip with.
            part.rawBox = Polygon::aabb(part.rawInterior);
        }
        report(m_progressStart + float(i + 1) / float(count) * 0.4f * m_progressRange);
    }
}

// An interior survives only where the raw interiors of the neighbouring layers contain it too;
// this keeps the wall thick under slopes and overhangs. Clipping reads rawInterior and never the
// finished interiors, so the result for one layer does not depend on those already done.
void MakeInterior::genInterior(HollowData& data)
{
    const std::int32_t c = m_layerRange;
    const auto count = std::int32_t(data.size());
    // The first and last c layers get no interiors and become the closed floor and roof. With 20
    // layers and c = 4, layers 4 to 15 are processed; with 2c >= count none are, which also keeps
    // the divisor in the progress report positive.
    for (std::int32_t i = c; i < count - c; ++i) {
        for (auto& part : data[std::size_t(i)]) {
            HollowPoly candidate{part.rawBox, part.rawInterior};
            // Both loops start at the far end of the range, so the farthest layer is tested even
            // when the step skips others. For i = 10, c = 4 and step 1, this one visits 6, 7, 8, 9
            // and the next one 13, 12, 11. An empty candidate ends them early.
            for (std::int32_t k = std::max(0, i - c); k < i && !candidate.paths.empty(); k += m_layerStep)
                intersectLayer(candidate, data[std::size_t(k)]);
            for (std::int32_t k = std::min(i + c, count) - 1; k > i && !candidate.paths.empty(); k -= m_layerStep)
                intersectLayer(candidate, data[std::size_t(k)]);
            std::vector<IntPaths> parts;
            splitInteriorParts(candidate, parts);
            part.interiors.resize(parts.size());
            for (std::size_t q = 0; q < parts.size(); ++q) {
                part.interiors[q].box = Polygon::aabb(parts[q]);
                part.interiors[q].paths = std::move(parts[q]);
            }
        }
        report(m_progressStart + 0.4f * m_progressRange +
               float(i - c + 1) / float(count - 2 * c) * 0.6f * m_progressRange);
    }
}

// Clips the candidate against the raw interiors of all parts in one layer together, so a region
// may be covered by several parts of that layer.
void MakeInterior::intersectLayer(HollowPoly& candidate, const HollowLayer& layer) const
{
    IntPaths clip;
    for (const auto& part : layer)
        if (boxesOverlap(candidate.box, part.rawBox))
            clip.insert(clip.end(), part.rawInterior.begin(), part.rawInterior.end());
    // Nothing in this layer lies near the candidate, so there is solid or open space across it and
    // the cavity cannot continue here.
    if (clip.empty()) {
        candidate.paths.clear();
    } else {
        candidate.paths = Polygon::intersect(candidate.paths, clip);
        Polygon::removeTinyPolygon(candidate.paths, double(m_tinyArea));
        Polygon::optimizePolygons(candidate.paths, int(m_resolution), double(m_arcTolerance));
    }
    // The paths have shrunk, and a tighter box lets the next call skip more parts.
    candidate.box = Polygon::aabb(candidate.paths);
}

void MakeInterior::splitInteriorParts(HollowPoly& candidate, std::vector<IntPaths>& parts) const
{
    // Contours that share a vertex would be joined by the split; the later
    // occurrence moves a little toward its predecessor.
    std::set<ClipperLib::IntPoint, PointLess> seen;
    for (auto& path : candidate.paths) {
        for (std::size_t m = 0; m < path.size(); ++m) {
            auto& point = path[m];
            if (seen.count(point)) {
                // Paths are closed, so the first point's predecessor is the last one.
                const auto& pred = m == 0 ? path.back() : path[m - 1];
                const std::int64_t dx = pred.X - point.X;
                const std::int64_t dy = pred.Y - point.Y;
                const double len = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
                // A predecessor on the same spot gives no direction: the
                // point stays.
                if (len > 0) {
                    // Moves the point by half the arc tolerance: with a tolerance of 625 and a
                    // predecessor 1000 units away along X, s is 0.3125 and the point shifts by 312
                    // after truncation.
                    const double s = (double(m_arcTolerance) * 0.5) / len;
                    point.X += ClipperLib::cInt(std::trunc(double(dx) * s));
                    point.Y += ClipperLib::cInt(std::trunc(double(dy) * s));
                }
            }
            // Recorded after the move, so later points are compared with the position that is
            // really used.
            seen.insert(point);
        }
    }
    parts = Polygon::split(candidate.paths);
}

// --- edge points --------------------------------------------------------------------------

std::vector<ClipperLib::IntPoint> InsertPolyPoints::getNewPoints(const HollowLayer& layer, const HollowLayer& other)
{
    std::unordered_set<ClipperLib::IntPoint, PointHash> set;
    set.max_load_factor(1.0f);
    for (const auto& part : layer)
        for (const auto& poly : part.interiors)
            for (const auto& path : poly.paths)
                set.insert(path.begin(), path.end());
    std::vector<ClipperLib::IntPoint> out;
    // Inserting into the same set also drops repeats within the other layer, so each returned
    // point is unique and is no vertex of the first layer.
    for (const auto& part : other)
        for (const auto& poly : part.interiors)
            for (const auto& path : poly.paths)
                for (const auto& p : path)
                    if (set.insert(p).second)
                        out.push_back(p);
    return out;
}

void InsertPolyPoints::insertNewPoints(HollowLayer& layer, bool upper, const HollowLayer& other)
{
    auto points = getNewPoints(layer, other);
    // insertEdgePoints finds its candidates by binary search on X and needs this order.
    std::sort(points.begin(), points.end(),
              [](const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) { return a.X < b.X; });
    for (auto& part : layer) {
        // The layer above a plane meets it with its bottom edge, the layer below with its top
        // edge. The lists are indexed like interiors and their paths, which makeSideMesh relies
        // on.
        auto& target = upper ? part.bottomPoints : part.topPoints;
        target.resize(part.interiors.size());
        for (std::size_t i = 0; i < part.interiors.size(); ++i) {
            const auto& paths = part.interiors[i].paths;
            target[i].resize(paths.size());
            for (std::size_t j = 0; j < paths.size(); ++j) {
                const auto& path = paths[j];
                for (std::size_t k = 0; k < path.size(); ++k)
                    insertEdgePoints(points, path[std::size_t(edgeStart(path.size(), k))], path[k], target[i][j],
                                     std::int32_t(k));
            }
        }
    }
}

// Adds the points that lie on the segment from first to last, so that walls get vertices where the
// neighbouring layer has them. On the edge (0,0) to (100,0), the point (25,0) is kept with o =
// 0.25, while (25,1) has a squared distance of 1 and is dropped.
void InsertPolyPoints::insertEdgePoints(const std::vector<ClipperLib::IntPoint>& sorted,
                                        const ClipperLib::IntPoint& first, const ClipperLib::IntPoint& last,
                                        std::vector<HollowPointInfo>& points, std::int32_t edge)
{
    const std::int64_t ex = last.X - first.X;
    const std::int64_t ey = last.Y - first.Y;
    const std::int64_t len2 = ex * ex + ey * ey;
    // A repeated vertex makes an edge without length, and the division by len2 below would fail.
    if (len2 == 0)
        return;
    // The X range is widened by one unit on each side; the distance test below makes the real
    // decision.
    const double lo = double(std::min(first.X, last.X)) - 1;
    const double hi = double(std::max(first.X, last.X)) + 1;
    auto begin = std::lower_bound(sorted.begin(), sorted.end(), lo,
                                  [](const ClipperLib::IntPoint& p, double x) { return double(p.X) < x; });
    auto end = std::upper_bound(begin, sorted.end(), hi,
                                [](double x, const ClipperLib::IntPoint& p) { return x < double(p.X); });
    for (auto it = begin; it != end; ++it) {
        const auto& r = *it;
        const std::int64_t rx = r.X - first.X;
        const std::int64_t ry = r.Y - first.Y;
        const double o = double(rx * ex + ry * ey) / double(len2);
        double dist;
        if (o <= 0) {
            dist = double(rx) * double(rx) + double(ry) * double(ry);
        } else if (o >= 1) {
            const double qx = double(r.X - last.X), qy = double(r.Y - last.Y);
            dist = qx * qx + qy * qy;
        } else {
            const double px = double(rx) - o * double(ex), py = double(ry) - o * double(ey);
            dist = px * px + py * py;
        }
        // dist is squared. Since the points have integer coordinates and exclude this layer's own
        // vertices, nothing beyond or at an end of the edge passes, and a stored o lies strictly
        // between 0 and 1.
        if (!(dist < 1e-12))
            continue;
        const double x = double(r.X), y = double(r.Y);
        auto same = std::find_if(points.begin(), points.end(),
                                 [&](const HollowPointInfo& p) { return p.x == x && p.y == y; });
        // A point belongs to one edge of the path at most: the nearer edge wins, and on a tie the
        // earlier one stays.
        if (same != points.end()) {
            if (!(same->distance > dist))
                continue;
            points.erase(same);
        }
        points.push_back(HollowPointInfo{x, y, edge, o, dist});
    }
}

// --- mesh ---------------------------------------------------------------------------------

std::size_t HollowMesh::VertexHash::operator()(const bramesh::Vector3& v) const
{
    auto bits = [](float f) {
        f += 0.0f; // -0 and +0 are one key
        std::int32_t b;
        std::memcpy(&b, &f, sizeof b);
        return std::uint32_t(b);
    };
    // Unsigned arithmetic lets the sum wrap around, where signed overflow would be undefined.
    const std::uint32_t h = 5u * bits(v.x) + 3u * bits(v.y) + bits(v.z);
    return std::size_t(std::int64_t(std::int32_t(h)));
}

void HollowMesh::setCallback(ProgressCallback callback, void* user, float start, float end)
{
    m_callback = callback;
    m_userData = user;
    m_progressStart = start;
    m_progressRange = end - start;
    // Interior polygons take the first 85% of the range; makeShellMesh reports the remaining 15%.
    interior.setCallback(callback, user, start, start + 0.85f * (end - start));
}

// Multiplies the integer layer height rather than adding up floats, so one boundary yields the
// same float each time. dumpMesh needs this to join walls and planes by exact vertex match.
float HollowMesh::boundaryHeight(std::int64_t boundary) const
{
    return float(m_layerHeight * boundary) / kUnits;
}

void HollowMesh::makeInteriorShell(HollowData& data, RenderMesh& mesh, const HollowParam& param)
{
    m_layerHeight = std::int64_t(param.layerHeight * kUnits);
    const std::int64_t res = std::int64_t(param.resolution * kUnits);
    // Twice the resolution, squared: a resolution of 2500 gives 25,000,000, or 0.25 in squared
    // length units.
    m_mergeArea = 4 * res * res;
    vertexIndex.max_load_factor(1.0f);
    interior.initVals(param);
    interior.makeInterior(data);
    makeShellMesh(data, mesh);
    processIndexs(mesh);
}

// Layer a is the last one whose bottom boundary has been meshed. With interiors in layers 4 to 15
// of 20 and height 0.25, the first plane lies at boundary 4 (z = 1.0) and the closing one at 16 (z
// = 4.0).
void HollowMesh::makeShellMesh(HollowData& data, RenderMesh& mesh)
{
    const std::size_t n = data.size();
    if (n < 2)
        return;
    std::size_t a = 0;
    for (std::size_t j = 1; j < n; ++j) {
        if (m_callback)
            m_callback(int(m_progressStart + 0.85f * m_progressRange +
                           float(j - 1) / float(n - 1) * 0.15f * m_progressRange),
                       m_userData);
        // No plane was made, so layer a stands in for layer j as well and its walls will reach up
        // to a later boundary.
        if (!makePlaneMesh(data[a], data[j], boundaryHeight(std::int64_t(j))))
            continue;
        // The walls come after the plane, because makePlaneMesh has just filled the topPoints of
        // layer a.
        makeSideMesh(data[a], boundaryHeight(std::int64_t(j)), boundaryHeight(std::int64_t(a)));
        dumpMesh(mesh);
        // Layer a is finished and its memory is released; layer j keeps the bottomPoints it just
        // received for its own walls.
        HollowLayer().swap(data[a]);
        a = j;
    }
}

bool HollowMesh::makePlaneMesh(HollowLayer& lower, HollowLayer& upper, float height)
{
    auto polygons = [](const HollowLayer& layer) {
        std::int32_t count = 0;
        for (const auto& part : layer)
            count += std::int32_t(part.interiors.size());
        return count;
    };
    const bool lowerEmpty = polygons(lower) == 0;
    const bool upperEmpty = polygons(upper) == 0;
    if (lowerEmpty && upperEmpty)
        return false;
    // With one side empty the plane is a floor or roof of the cavity, so the threshold is zero;
    // otherwise the merge area applies.
    const double threshold = (lowerEmpty || upperEmpty) ? 0.0 : double(m_mergeArea);
    std::vector<double> points;
    std::vector<int> triangles;
    MakePlaneTri tri;
    if (!tri.makePlaneTri(lower, upper, points, triangles, threshold))
        return false;
    // The triangle indices count from zero within this plane, so the offset must be read before
    // its points are appended.
    const int base = int(vertices.size());
    for (int index : triangles)
        planeIndices.push_back(index + base);
    for (std::size_t i = 0; i + 2 < points.size(); i += 3)
        vertices.emplace_back(float(points[i] / 10000.0), float(points[i + 1] / 10000.0), height);
    // The two calls only fill point lists and leave the paths alone, so each sees the original
    // vertices of the other layer.
    InsertPolyPoints::insertNewPoints(lower, false, upper);
    InsertPolyPoints::insertNewPoints(upper, true, lower);
    return true;
}

// Returns one edge's points in order from start to end. Both end points are added with t = 0 and t
// = 1, so a row has at least two entries, as makeSideUnitMesh requires.
std::vector<HollowPointInfo> HollowMesh::getSidePoints(const std::vector<HollowPointInfo>& points, const IntPath& path,
                                                       int first, int edge)
{
    std::vector<HollowPointInfo> out;
    for (const auto& p : points)
        if (p.edge == edge)
            out.push_back(p);
    const auto& a = path[std::size_t(first)];
    const auto& b = path[std::size_t(edge)];
    out.push_back(HollowPointInfo{double(a.X), double(a.Y), edge, 0.0, 0.0});
    out.push_back(HollowPointInfo{double(b.X), double(b.Y), edge, 1.0, 0.0});
    std::sort(out.begin(), out.end(), [](const HollowPointInfo& l, const HollowPointInfo& r) { return l.t < r.t; });
    return out;
}

void HollowMesh::makeSideMesh(const HollowLayer& layer, float top, float bottom)
{
    // Stands for a missing list, for example when the lowest layer has interiors and no plane
    // beneath it. It is static so that the returned reference stays valid.
    static const std::vector<HollowPointInfo> none;
    auto listOf = [](const HollowPointLists& lists, std::size_t i, std::size_t j) -> const std::vector<HollowPointInfo>& {
        if (i < lists.size() && j < lists[i].size())
            return lists[i][j];
        return none;
    };
    for (const auto& part : layer)
        for (std::size_t i = 0; i < part.interiors.size(); ++i) {
            const auto& paths = part.interiors[i].paths;
            for (std::size_t j = 0; j < paths.size(); ++j) {
                const auto& path = paths[j];
                for (std::size_t k = 0; k < path.size(); ++k) {
                    const int p = edgeStart(path.size(), k);
                    const auto upperRow = getSidePoints(listOf(part.topPoints, i, j), path, p, int(k));
                    const auto lowerRow = getSidePoints(listOf(part.bottomPoints, i, j), path, p, int(k));
                    makeSideUnitMesh(upperRow, lowerRow, top, bottom);
                }
            }
        }
}

// Zips two rows of points along one edge into a strip of triangles, taking whichever next point
// has the smaller t. Rows with t = 0, 0.5, 1 on top and 0, 1 below give three triangles, the total
// number of points minus two.
void HollowMesh::makeSideUnitMesh(const std::vector<HollowPointInfo>& top, const std::vector<HollowPointInfo>& bottom,
                                  float topHeight, float bottomHeight)
{
    auto append = [this](const HollowPointInfo& p, float z) {
        vertices.emplace_back(float(p.x / 10000.0), float(p.y / 10000.0), z);
        return int(vertices.size()) - 1;
    };
    int lt = append(top[0], topHeight);
    int lb = append(bottom[0], bottomHeight);
    std::size_t g = 1, f = 1;
    for (;;) {
        // On equal t the top row advances first. When this loop ends with points left over, the
        // next one is in the bottom row, so bottom[f] is valid below.
        while (g < top.size() && (f >= bottom.size() || bottom[f].t >= top[g].t)) {
            // vertices.size() is the index of the vertex appended on the next line, so the
            // triangle must be recorded first.
            sideIndices.insert(sideIndices.end(), {int(vertices.size()), lb, lt});
            lt = append(top[g], topHeight);
            ++g;
        }
        if (g >= top.size() && f >= bottom.size())
            break;
        sideIndices.insert(sideIndices.end(), {int(vertices.size()), lb, lt});
        lb = append(bottom[f], bottomHeight);
        ++f;
    }
}

// Moves one batch, a plane and the walls beneath it, into the mesh and reuses the index of any
// vertex with equal coordinates.
void HollowMesh::dumpMesh(RenderMesh& mesh)
{
    auto& out = mesh.vertices();
    std::vector<int> mapped(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        auto it = vertexIndex.find(vertices[i]);
        if (it != vertexIndex.end()) {
            mapped[i] = it->second;
        } else {
            mapped[i] = int(out.size());
            out.push_back(vertices[i]);
            vertexIndex.emplace(vertices[i], mapped[i]);
        }
    }
    auto copyFaces = [&mapped](const std::vector<int>& from, std::vector<int>& to) {
        for (std::size_t i = 0; i + 2 < from.size(); i += 3) {
            const int a = mapped[std::size_t(from[i])], b = mapped[std::size_t(from[i + 1])],
                      c = mapped[std::size_t(from[i + 2])];
            // Points that differ as integers may become the same float, and triangles that
            // collapse this way are dropped.
            if (a != b && b != c && a != c)
                to.insert(to.end(), {a, b, c});
        }
    };
    copyFaces(planeIndices, planeFaces);
    copyFaces(sideIndices, sideFaces);
    // The next batch may share this batch's vertices, and only these.
    vertexIndex.clear();
    // The walls of the next batch stand on the plane of this one, so its vertices must stay
    // findable under their mesh indices.
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertexIndex.emplace(vertices[i], mapped[i]);
    vertices.clear();
    planeIndices.clear();
    sideIndices.clear();
}

void HollowMesh::processIndexs(RenderMesh& mesh)
{
    // Runs after the last batch, when both lists are complete and use final mesh indices, so plane
    // faces can be matched with the walls.
    PlaneTriProc::fixPlaneTriWinding(planeFaces, sideFaces);
    auto sub = mesh.createSubMesh();
    auto& facets = sub->facets();
    facets.reserve(planeFaces.size() + sideFaces.size());
    for (int i : planeFaces)
        facets.push_back(std::uint32_t(i));
    for (int i : sideFaces)
        facets.push_back(std::uint32_t(i));
    planeFaces.clear();
    sideFaces.clear();
}

// --- driver -------------------------------------------------------------------------------

void InteriorShellGenerator::makeInteriorShell(const std::vector<std::shared_ptr<Model>>& models,
                                               std::shared_ptr<RenderMesh>& result, const SimpleHollowParam& param,
                                               ProgressCallback callback, void* user, int first, int last)
{
    // The simplification squares the integer resolution in 32 bits.
    if (!(param.layerHeight >= 0.0001f && param.layerHeight < 4.6341f))
        throw std::invalid_argument("layer height out of range");
    // Written as a negated condition so that NaN is rejected too.
    if (!(param.thickness >= 0.0f && std::isfinite(param.thickness)))
        throw std::invalid_argument("wall thickness out of range");
    // With a range of 0 to 100, slicing reports up to 15, copying the contours up to 20, the
    // interior polygons up to 88 and the mesh up to 100.
    const float a = float(first), b = float(last);
    TriMeshMgr meshes;
    std::vector<TriMeshRef> refs;
    std::vector<const SlcModel*> contourModels;
    for (const auto& model : models) {
        const auto& type = typeid(*model.get()); // a null entry throws std::bad_typeid
        // typeid compares the exact dynamic type, so objects of derived classes and other models
        // are passed over. The exact match also makes the static_cast below valid.
        if (type == typeid(MeshModel))
            refs.push_back(meshes.getTriMeshRef(model, 0));
        else if (type == typeid(SlcModel))
            contourModels.push_back(static_cast<const SlcModel*>(model.get()));
    }
    m_sliceData = slice_data_t{};
    Slicer(callback, user, a, a + 0.15f * (b - a))
        .doSlice(refs, contourModels, param.layerHeight, m_sliceData, 0, false);

    // Layers without volumes stay as empty entries, because the index of a layer determines its
    // height.
    HollowData data(m_sliceData.layers.size());
    const float count = float(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        auto& volumes = m_sliceData.layers[i].volumes;
        if (!volumes.empty()) {
            auto& parts = volumes.front().parts;
            data[i].resize(parts.size());
            for (std::size_t j = 0; j < parts.size(); ++j) {
                // Throws std::out_of_range if a part has no polygon. The paths are moved, so
                // m_sliceData no longer holds these contours afterwards.
                auto& poly = parts[j].polys.at(0);
                data[i][j].box = poly.aabb;
                data[i][j].contour = std::move(poly.paths);
            }
        }
        if (callback)
            callback(int(a + (float(i + 1) / count * 0.05f + 0.15f) * (b - a)), user);
    }

    HollowParam hollow;
    hollow.layerHeight = param.layerHeight;
    hollow.thickness = param.thickness;
    // The detail follows the layer height: at 0.25 the resolution is 2500 units and the arc
    // tolerance 625. A step equal to the layer height makes genInterior visit every layer in
    // range.
    hollow.resolution = param.layerHeight;
    hollow.arcTolerance = 0.25f * param.layerHeight;
    hollow.stepHeight = param.layerHeight;

    auto mesh = std::make_shared<RenderMesh>();
    HollowMesh builder;
    builder.setCallback(callback, user, a + 0.2f * (b - a), b);
    builder.makeInteriorShell(data, *mesh, hollow);
    mesh->generateNormal();
    mesh->updateBoundingBox();
    // Assigned last, so an exception on the way leaves the caller's previous result in place.
    result = mesh;
}

} // namespace graph
