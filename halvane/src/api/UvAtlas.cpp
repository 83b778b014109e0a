/*
 * Cuts a triangle mesh into flat charts and packs them onto square pages, giving each face corner
 * a page position in texels. generate checks the request, computes normals and edge neighbours,
 * and lets ChartGrowth flatten connected faces onto planes; packCharts then places the charts and
 * atlasMesh builds the output vertices. The Chart list is the shared state: growth fills faces and
 * corners, packing adds page, offset and scale, and atlasMesh combines them, so the order is
 * fixed. A progress callback that returns false ends the work with Stopped.
 */
#include "UvAtlas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

namespace hlv::repair_api::atlas {
namespace {

struct V3 {
    double x, y, z;
};
V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(V3 a) { return std::sqrt(dot(a, a)); }

// A point on a chart's plane, in texels.
struct P2 {
    double x, y;
};

// Charts take triangles whose normal is within this cosine of the seed's.
constexpr double kNormalCos = 0.7;
// Below this area in texels a triangle gets a chart of its own.
constexpr double kMinTexelArea = 1e-6;
// Side in texels of the grid cells that narrow the overlap search. A triangle is listed in each
// cell its bounding box touches: x from 5 to 17 covers cells 0, 1 and 2.
constexpr double kCell = 8.0;

// Twice the signed area, positive for counter-clockwise corners: (0,0), (1,0), (0,1) gives 1.
double area2(const P2 t[3]) { return (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y); }

// Interiors of two counter-clockwise triangles overlap: no edge direction
// separates them (touching along an edge or a corner is not overlap).
bool interiorsOverlap(const P2 a[3], const P2 b[3])
{
    // Slack in texels, so that rounding along a shared edge does not count as overlap.
    const double eps = 1e-7;
    // If two triangles in a plane are apart, a line along an edge of one of them separates them,
    // so testing the edges of both is enough.
    for (int side = 0; side < 2; ++side) {
        const P2* tri = side == 0 ? a : b;
        const P2* other = side == 0 ? b : a;
        for (int e = 0; e < 3; ++e) {
            const P2 p = tri[e], q = tri[(e + 1) % 3];
            const double nx = q.y - p.y, ny = p.x - q.x; // outward for counter-clockwise
            const double len = std::hypot(nx, ny);
            if (len == 0.0) {
                continue;
            }
            double nearest = 1e300;
            for (int k = 0; k < 3; ++k) {
                nearest = std::min(nearest, ((other[k].x - p.x) * nx + (other[k].y - p.y) * ny) / len);
            }
            // Even the other triangle's innermost corner is on or outside this edge's line. For a
            // shared edge the value is about 0, which passes.
            if (nearest >= -eps) {
                return false;
            }
        }
    }
    return true;
}

// Negative cells keep distinct keys: (-1, 0) gives 0xFFFFFFFF00000000 and (0, -1) gives
// 0x00000000FFFFFFFF. Cells 2^32 apart share a key, which only adds candidates for the exact
// overlap test.
std::uint64_t cellKey(std::int64_t x, std::int64_t y)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

// Faces flattened onto one plane. The corners of faces[i] start at corners[3 * i], so both lists
// must grow together.
struct Chart {
    std::vector<std::uint32_t> faces;
    std::vector<P2> corners; // 3 per face, texels
    // Starts inverted, so the first face's extent replaces it through min and max.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    int page = -1;
    // Page position of the box's minimum corner, with the padding already added.
    double offsetX = 0.0, offsetY = 0.0;
    double scale = 1.0;
};

// Later steps index without checks, so an out-of-range index has to be caught here. The negated
// comparison also refuses a NaN density.
bool isValidRequest(const float* positions, std::size_t vertexCount, const std::uint32_t* indices,
    std::size_t indexCount, const Options& options)
{
    if (!positions || !indices || indexCount == 0 || indexCount % 3 != 0 || options.resolution == 0 ||
        options.maxChartSize == 0 || !(options.texelsPerUnit > 0.0f) || !std::isfinite(options.texelsPerUnit)) {
        return false;
    }
    for (std::size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            return false;
        }
    }
    return true;
}

// The source mesh and the faces' unit normals; a face too small to cover a
// texel fraction is not usable for flattening.
struct Surface {
    // Both arrays are borrowed and must outlive the Surface.
    const float* positions;
    const std::uint32_t* indices;
    std::size_t triangleCount;
    double tpu;
    std::vector<V3> normal;
    std::vector<std::uint8_t> usable;

    V3 pos(std::uint32_t v) const { return V3{positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]}; }

    void computeNormals()
    {
        const std::size_t T = triangleCount;
        normal.assign(T, V3{});
        usable.assign(T, 0);
        for (std::size_t t = 0; t < T; ++t) {
            const V3 n = cross(sub(pos(indices[3 * t + 1]), pos(indices[3 * t])), sub(pos(indices[3 * t + 2]), pos(indices[3 * t])));
            const double len = norm(n);
            // len is twice the area, and tpu squared converts it to texels. At tpu = 512 a face of
            // area 1e-12 covers about 2.6e-7 texels and stays unusable, as does one with a NaN or
            // infinite length.
            if (len > 0.0 && std::isfinite(len) && 0.5 * len * tpu * tpu > kMinTexelArea) {
                normal[t] = {n.x / len, n.y / len, n.z / len};
                usable[t] = 1;
            }
        }
    }
};

// Neighbours across edges shared by exactly two triangles, -1 elsewhere.
std::vector<std::int64_t> edgeNeighbours(const std::uint32_t* indices, std::size_t T)
{
    const std::size_t indexCount = 3 * T;
    std::unordered_map<std::uint64_t, std::uint32_t> firstFace;
    firstFace.reserve(2 * indexCount);
    std::unordered_map<std::uint64_t, std::uint32_t> edgeUse;
    edgeUse.reserve(2 * indexCount);
    // The smaller vertex goes in the high half, so an edge has the same key in both winding
    // directions.
    auto key = [&](std::size_t t, int c) {
        std::uint64_t a = indices[3 * t + c], b = indices[3 * t + (c + 1) % 3];
        if (a > b) {
            std::swap(a, b);
        }
        return (a << 32) | b;
    };
    // A separate counting pass, because no edge may be linked before its total use is known.
    for (std::size_t t = 0; t < T; ++t) {
        for (int c = 0; c < 3; ++c) {
            ++edgeUse[key(t, c)];
        }
    }
    std::vector<std::int64_t> neighbour(3 * T, -1);
    for (std::size_t t = 0; t < T; ++t) {
        for (int c = 0; c < 3; ++c) {
            const std::uint64_t k = key(t, c);
            if (edgeUse[k] != 2) {
                continue;
            }
            auto [it, inserted] = firstFace.emplace(k, static_cast<std::uint32_t>(t));
            // A face that uses one edge twice finds itself here and gets no link. For faces
            // (0,1,2) and (2,1,3), the second one sets neighbour[3] = 0 and neighbour[1] = 1
            // across edge 1-2.
            if (!inserted && it->second != t) {
                const std::uint32_t o = it->second;
                neighbour[3 * t + c] = o;
                for (int oc = 0; oc < 3; ++oc) {
                    if (key(o, oc) == k) {
                        neighbour[3 * std::size_t(o) + oc] = static_cast<std::int64_t>(t);
                    }
                }
            }
        }
    }
    return neighbour;
}

// No plane to flatten onto: a small right triangle of its own.
void giveOwnTriangle(Chart& chart, std::size_t face)
{
    // Expects an empty chart. The legs of one texel do not depend on the face's real shape, so
    // even a face with repeated vertices gets a proper UV triangle.
    chart.faces.push_back(static_cast<std::uint32_t>(face));
    chart.corners = {{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}};
    chart.minX = chart.minY = 0.0;
    chart.maxX = chart.maxY = 1.0;
}

// Grows charts breadth-first from each unassigned face in order, over
// neighbours with close normals, onto the seed's plane.
class ChartGrowth {
public:
    // Keeps references to the surface and the neighbours, so both must outlive it, and the normals
    // must be computed before grow runs.
    ChartGrowth(const Surface& surface, const std::vector<std::int64_t>& neighbour, const Options& options)
        : m_surface(surface), m_neighbour(neighbour), m_limit(double(options.maxChartSize)),
          m_chartOf(surface.triangleCount, -1)
    {
    }

    // False when the progress callback asked to stop.
    bool grow(ProgressFn progress, void* userData)
    {
        const std::size_t T = m_surface.triangleCount;
        // growChart assigns its seed in either case, so a full pass leaves each face in exactly
        // one chart.
        for (std::size_t seed = 0; seed < T; ++seed) {
            if (m_chartOf[seed] >= 0) {
                continue;
            }
            // Progress follows only charts that grew beyond their seed's own triangle.
            if (!growChart(seed)) {
                continue;
            }
            // Runs from 10 to 80: with 300 of 600 faces assigned it is 45. Only an increase is
            // reported.
            const int percent = 10 + int(70.0 * double(m_assigned) / double(T));
            if (progress && percent > m_lastPercent) {
                m_lastPercent = percent;
                if (!progress(percent, userData)) {
                    return false;
                }
            }
        }
        return true;
    }

    std::vector<Chart>& charts() { return m_charts; }

private:
    struct Plane {
        V3 U, W;
    };

    Plane planeOf(const V3& N) const
    {
        // A unit vector cannot have all three components at 0.6 or more in size, since 3 * 0.36
        // exceeds 1. The chosen axis is thus well away from N, and the cross product is about 0.8
        // long or more.
        const V3 helper = std::fabs(N.x) < 0.6 ? V3{1, 0, 0} : (std::fabs(N.y) < 0.6 ? V3{0, 1, 0} : V3{0, 0, 1});
        V3 U = cross(helper, N);
        const double ul = norm(U);
        U = {U.x / ul, U.y / ul, U.z / ul};
        // In this order U cross W equals N, so a face wound counter-clockwise about N keeps a
        // positive area2.
        return {U, cross(N, U)};
    }

    // False when the seed got a triangle of its own.
    bool growChart(std::size_t seed)
    {
        const std::int32_t c = static_cast<std::int32_t>(m_charts.size());
        m_charts.emplace_back();
        Chart& chart = m_charts.back();
        m_chartOf[seed] = c;
        ++m_assigned;
        if (!m_surface.usable[seed]) {
            giveOwnTriangle(chart, seed);
            return false;
        }
        const V3 N = m_surface.normal[seed];
        const Plane plane = planeOf(N);
        // The grid holds face numbers local to one chart; entries left from the previous chart
        // would refer to the wrong corners.
        m_grid.clear();
        tryAdd(chart, plane, static_cast<std::uint32_t>(seed));
        if (chart.faces.empty()) {
            giveOwnTriangle(chart, seed);
            return false;
        }
        m_queue.assign(1, static_cast<std::uint32_t>(seed));
        for (std::size_t q = 0; q < m_queue.size(); ++q) {
            const std::uint32_t f = m_queue[q];
            for (int e = 0; e < 3; ++e) {
                const std::int64_t g = m_neighbour[3 * std::size_t(f) + e];
                // Compared with the seed's normal rather than f's, so a bend cannot add up from
                // face to face; 0.7 allows about 45 degrees. A refused face stays unassigned and
                // may return through another edge or as a later seed.
                if (g < 0 || m_chartOf[g] >= 0 || !m_surface.usable[g] || dot(m_surface.normal[g], N) < kNormalCos) {
                    continue;
                }
                if (tryAdd(chart, plane, static_cast<std::uint32_t>(g))) {
                    m_chartOf[g] = c;
                    ++m_assigned;
                    m_queue.push_back(static_cast<std::uint32_t>(g));
                }
            }
        }
        return true;
    }

    // Projects without moving the origin, so coordinates can be negative. A vertex lands on the
    // same point for each face of a chart, which lets atlasMesh share it.
    P2 project(const Plane& plane, std::uint32_t v) const
    {
        const V3 p = m_surface.pos(v);
        return P2{dot(p, plane.U) * m_surface.tpu, dot(p, plane.W) * m_surface.tpu};
    }

    // Adds face f flattened when it keeps area, keeps the chart within the
    // size limit and overlaps none of the chart's faces (found through the
    // chart's cell grid).
    bool tryAdd(Chart& chart, const Plane& plane, std::uint32_t f)
    {
        // All tests come before the first write, so a refusal leaves chart and grid as they were;
        // growChart's fallback needs that.
        const std::uint32_t* indices = m_surface.indices;
        P2 tri[3] = {project(plane, indices[3 * f]), project(plane, indices[3 * f + 1]), project(plane, indices[3 * f + 2])};
        // The area is signed, so this refuses faces the projection turns over as well as those
        // seen nearly edge-on.
        if (area2(tri) <= 2.0 * kMinTexelArea) {
            return false;
        }
        double lx = std::min({tri[0].x, tri[1].x, tri[2].x}), hx = std::max({tri[0].x, tri[1].x, tri[2].x});
        double ly = std::min({tri[0].y, tri[1].y, tri[2].y}), hy = std::max({tri[0].y, tri[1].y, tri[2].y});
        const double nlx = std::min(chart.minX, lx), nhx = std::max(chart.maxX, hx);
        const double nly = std::min(chart.minY, ly), nhy = std::max(chart.maxY, hy);
        // The seed is exempt, or a large face could not start a chart; packCharts shrinks it
        // instead. Nothing can join such a chart, as the joint box is already over the limit.
        if (!chart.faces.empty() && (nhx - nlx > m_limit || nhy - nly > m_limit)) {
            return false;
        }
        // Overlapping triangles have overlapping boxes and so share a cell. floor, unlike
        // truncation, puts -3 in cell -1 rather than 0.
        const std::int64_t cx0 = std::int64_t(std::floor(lx / kCell)), cx1 = std::int64_t(std::floor(hx / kCell));
        const std::int64_t cy0 = std::int64_t(std::floor(ly / kCell)), cy1 = std::int64_t(std::floor(hy / kCell));
        for (std::int64_t x = cx0; x <= cx1; ++x) {
            for (std::int64_t y = cy0; y <= cy1; ++y) {
                auto it = m_grid.find(cellKey(x, y));
                if (it == m_grid.end()) {
                    continue;
                }
                for (std::uint32_t local : it->second) {
                    if (interiorsOverlap(tri, &chart.corners[3 * local])) {
                        return false;
                    }
                }
            }
        }
        const std::uint32_t local = static_cast<std::uint32_t>(chart.faces.size());
        chart.faces.push_back(f);
        chart.corners.insert(chart.corners.end(), tri, tri + 3);
        chart.minX = nlx;
        chart.maxX = nhx;
        chart.minY = nly;
        chart.maxY = nhy;
        for (std::int64_t x = cx0; x <= cx1; ++x) {
            for (std::int64_t y = cy0; y <= cy1; ++y) {
                m_grid[cellKey(x, y)].push_back(local);
            }
        }
        return true;
    }

    const Surface& m_surface;
    const std::vector<std::int64_t>& m_neighbour;
    const double m_limit;
    std::vector<std::int32_t> m_chartOf;
    std::vector<Chart> m_charts;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_grid; // cell -> local face numbers
    std::vector<std::uint32_t> m_queue;
    std::size_t m_assigned = 0;
    // Starts at the value generate has already reported.
    int m_lastPercent = 10;
};

// Packs the charts' boxes (with padding all round) onto pages; sets each
// chart's page and offset and returns the page count.
Outcome packCharts(std::vector<Chart>& charts, const Options& options, ProgressFn progress, void* userData,
    int& page)
{
    // The return value tells only how packing ended; the page count goes out through page.
    const double limit = double(options.maxChartSize);
    const int pad = int(options.padding);
    const int R = int(options.resolution);
    std::vector<stbrp_rect> rects(charts.size());
    for (std::size_t c = 0; c < charts.size(); ++c) {
        Chart& chart = charts[c];
        const double w = chart.maxX - chart.minX, h = chart.maxY - chart.minY;
        if (w > limit || h > limit) {
            // With a limit of 1020 and padding 2, a chart 2040 wide gets scale 0.5 and a box of
            // 1020 + 4 = 1024, exactly one page of that size.
            chart.scale = limit / std::max(w, h);
        }
        // Leads back to the chart, since places in pending shift once packed boxes are dropped.
        rects[c].id = int(c);
        rects[c].w = int(std::ceil(w * chart.scale)) + 2 * pad;
        rects[c].h = int(std::ceil(h * chart.scale)) + 2 * pad;
        rects[c].w = std::min(std::max(rects[c].w, 1), R);
        rects[c].h = std::min(std::max(rects[c].h, 1), R);
    }
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(R));
    std::vector<stbrp_rect> pending = std::move(rects);
    page = 0;
    while (!pending.empty()) {
        stbrp_context ctx;
        // Each pass opens an empty page and offers it the boxes still waiting.
        stbrp_init_target(&ctx, R, R, nodes.data(), R);
        stbrp_pack_rects(&ctx, pending.data(), int(pending.size()));
        std::vector<stbrp_rect> left;
        std::size_t placed = 0;
        for (const stbrp_rect& r : pending) {
            if (r.was_packed) {
                Chart& chart = charts[std::size_t(r.id)];
                chart.page = page;
                chart.offsetX = r.x + pad;
                chart.offsetY = r.y + pad;
                ++placed;
            } else {
                left.push_back(r);
            }
        }
        // An empty page took none of the boxes, so another would not either and the loop would not
        // end.
        if (placed == 0) {
            return Outcome::Refused;
        }
        pending.swap(left);
        ++page;
        if (progress && !progress(std::min(99, 80 + page), userData)) {
            return Outcome::Stopped;
        }
    }
    return Outcome::Done;
}

// One atlas vertex per chart and source vertex; a single-face chart keeps
// its own corners.
Mesh atlasMesh(const std::vector<Chart>& charts, const std::uint32_t* indices, std::size_t indexCount)
{
    Mesh mesh;
    mesh.indices.assign(indexCount, 0);
    std::unordered_map<std::uint64_t, std::uint32_t> vertexOf; // (chart, source vertex) -> atlas vertex
    for (std::size_t c = 0; c < charts.size(); ++c) {
        const Chart& chart = charts[c];
        // Cleared per chart, so the source vertex alone serves as key and a vertex on a seam gets
        // one atlas vertex in each chart.
        vertexOf.clear();
        // A lone face may name a vertex twice, as in (5, 5, 7); sharing would collapse the
        // triangle from giveOwnTriangle.
        const bool ownCorners = chart.faces.size() == 1;
        for (std::size_t local = 0; local < chart.faces.size(); ++local) {
            const std::uint32_t f = chart.faces[local];
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t source = indices[3 * std::size_t(f) + k];
                auto make = [&] {
                    Vertex v;
                    v.atlasIndex = chart.page;
                    const P2 p = chart.corners[3 * local + k];
                    // In texels, not 0..1. With minX = -3, p.x = 1, offsetX = 2 and scale 1, the
                    // result is 6.
                    v.uv[0] = float(chart.offsetX + (p.x - chart.minX) * chart.scale);
                    v.uv[1] = float(chart.offsetY + (p.y - chart.minY) * chart.scale);
                    v.xref = source;
                    mesh.vertices.push_back(v);
                    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
                };
                std::uint32_t id;
                if (ownCorners) {
                    id = make();
                } else {
                    auto it = vertexOf.find(source);
                    if (it == vertexOf.end()) {
                        id = make();
                        vertexOf.emplace(source, id);
                    } else {
                        id = it->second;
                    }
                }
                // Stored at the source face's own place, so face numbers match the input's.
                mesh.indices[3 * std::size_t(f) + k] = id;
            }
        }
    }
    return mesh;
}

} // namespace

Outcome generate(const float* positions, std::size_t vertexCount, const std::uint32_t* indices, std::size_t indexCount,
    const Options& options, ProgressFn progress, void* userData, Result& out)
{
    // Resetting first means a refused request leaves out empty.
    out = Result{};
    if (!isValidRequest(positions, vertexCount, indices, indexCount, options)) {
        return Outcome::Refused;
    }
    Surface surface{positions, indices, indexCount / 3, double(options.texelsPerUnit), {}, {}};
    surface.computeNormals();
    const std::vector<std::int64_t> neighbour = edgeNeighbours(indices, surface.triangleCount);
    if (progress && !progress(10, userData)) {
        return Outcome::Stopped;
    }

    ChartGrowth growth(surface, neighbour, options);
    if (!growth.grow(progress, userData)) {
        return Outcome::Stopped;
    }
    std::vector<Chart>& charts = growth.charts();
    int pages = 0;
    if (const Outcome packed = packCharts(charts, options, progress, userData, pages); packed != Outcome::Done) {
        return packed;
    }

    out.meshes.push_back(atlasMesh(charts, indices, indexCount));
    out.atlasCount = static_cast<std::uint32_t>(pages);
    out.width = out.height = options.resolution;
    out.chartCount = static_cast<std::uint32_t>(charts.size());
    // out is already filled here, yet the callback can still turn the outcome into Stopped.
    if (progress && !progress(100, userData)) {
        return Outcome::Stopped;
    }
    return Outcome::Done;
}

} // namespace hlv::repair_api::atlas
