/*
 * Welds loose triangles into an indexed mesh and finds which faces meet at an edge. convertVertexs
 * gives equal points one index and builds the face list; generateAdjacents pairs edges by those
 * indices, so it has to come second. While their tables grow, GrowthHold reports the extra memory,
 * and the callback may throw to stop the work. TriMesh joins the vertices and their bounding box
 * to that data, which several meshes can share.
 */
#include "TriMesh.h"

#include "ReadingNeed.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace Ambrine {

namespace {

// Multiplication carries bits only upward; the shifts bring the high bits back down so that they
// count in the low part of the hash too.
uint64_t mix(uint64_t v)
{
    constexpr uint64_t m = 0x0e9846af9b1a615dULL;
    v ^= v >> 32;
    v *= m;
    v ^= v >> 32;
    v *= m;
    v ^= v >> 28;
    return v;
}

struct EdgeKey {
    int32_t a;
    int32_t b;
    bool operator==(const EdgeKey& o) const { return a == o.a && b == o.b; }
};

struct EdgeHash {
    // Both directions of an edge share a bucket.
    size_t operator()(const EdgeKey& e) const
    {
        // The unsigned sum may wrap without undefined behaviour and is the same for (a, b) and (b,
        // a). EdgeKey equality still tells the two directions apart.
        return static_cast<size_t>(static_cast<int64_t>(static_cast<int32_t>(
            static_cast<uint32_t>(e.a) + static_cast<uint32_t>(e.b))));
    }
};

} // namespace

size_t TriMeshData::VertexHash::operator()(const Point3i32& p) const
{
    uint64_t seed = static_cast<uint64_t>(static_cast<int64_t>(p.x));
    seed = mix(seed + 0x9e3779b9ULL + static_cast<uint64_t>(static_cast<int64_t>(p.y)));
    seed = mix(seed + 0x9e3779b9ULL + static_cast<uint64_t>(static_cast<int64_t>(p.z)));
    return static_cast<size_t>(seed);
}

TriMeshData::TriMeshData(std::vector<uint32_t> c, std::vector<std::pair<float, float>> u,
                         std::vector<tri_face_group_t> g, const MemoryHold& hold)
    : colors(std::move(c)), uvs(std::move(u)), groups(std::move(g))
{
    generateAdjacents(hold);
}

TriMeshData::TriMeshData(std::vector<Point3i32>& soup, uint32_t packedColor, const MemoryHold& hold)
{
    convertVertexs(soup, packedColor, hold);
    generateAdjacents(hold);
}

namespace {

// Calls `hold` with the bytes of each further `step` entries a table takes
// beyond the `counted` its reading was held for.
class GrowthHold {
public:
    GrowthHold(const MemoryHold& hold, size_t counted, size_t step, uint64_t bytesEach)
        : m_hold(hold), m_next(counted + step), m_step(step), m_bytes(bytesEach)
    {
    }
    // Reports at most one step per call, which suffices because callers add one entry at a time.
    // With 1000 counted and a step of 4096, the first report comes at 5096 entries and the next at
    // 9192. m_next does not fall, so a table that shrinks and grows again is not reported twice.
    void at(size_t entries)
    {
        if (entries < m_next || !m_hold)
            return;
        m_next += m_step;
        m_hold(uint64_t(m_step) * m_bytes);
    }

private:
    const MemoryHold& m_hold;
    size_t m_next;
    size_t m_step;
    uint64_t m_bytes;
};

} // namespace

void TriMeshData::convertVertexs(std::vector<Point3i32>& soup, uint32_t packedColor, const MemoryHold& hold)
{
    groups.assign(1, tri_face_group_t{});
    tri_face_group_t& group = groups[0];
    material_t mat;
    mat.type = 0;
    mat.blendMethod = 0;
    mat.alpha = 1.0f;
    mat.color = packedColor;
    group.materials.push_back(mat);

    const size_t faceCount = soup.size() / 3;
    group.faces.resize(faceCount);
    std::unordered_map<Point3i32, int32_t, VertexHash> index;
    index.max_load_factor(1.0f);
    // In a closed mesh about six face corners share a vertex, so a fifth of the corners is
    // slightly more buckets than needed.
    index.rehash(soup.size() / 5);
    std::vector<Point3i32> unique;
    GrowthHold more(hold, reading::soupVertices(faceCount), std::max<size_t>(faceCount / 8, 4096),
                    reading::kWeldedVertexBytes);
    for (size_t k = 0; k < faceCount * 3; ++k) {
        // The size before insertion becomes the new vertex's index. Corners A, B, C, C, B, D get
        // 0, 1, 2, 2, 1, 3, hence faces {0, 1, 2} and {2, 1, 3}.
        auto [it, inserted] = index.emplace(soup[k], static_cast<int32_t>(index.size()));
        if (inserted) {
            more.at(unique.size());
            unique.push_back(soup[k]);
        }
        group.faces[k / 3][k % 3] = it->second;
    }
    soup = std::move(unique);
    soup.shrink_to_fit();
}

void TriMeshData::generateAdjacents(const MemoryHold& hold)
{
    size_t faceCount = 0;
    for (auto& g : groups) {
        g.adjacents.assign(g.faces.size(), tri_adjacent_t{});
        faceCount += g.faces.size();
    }
    GrowthHold more(hold, reading::openEdges(faceCount), std::max<size_t>(faceCount / 8, 4096),
                    reading::kOpenEdgeBytes);

    std::unordered_multimap<EdgeKey, std::pair<int32_t, int32_t>, EdgeHash> open;
    open.max_load_factor(1.0f);
    for (int32_t gi = 0; gi < static_cast<int32_t>(groups.size()); ++gi) {
        const auto& faces = groups[gi].faces;
        for (int32_t fi = 0; fi < static_cast<int32_t>(faces.size()); ++fi) {
            for (int k = 0; k < 3; ++k) {
                const int32_t a = faces[fi][k];
                const int32_t b = faces[fi][(k + 1) % 3];
                // Neighbours of the same winding run along their shared edge in opposite
                // directions. After face {0, 1, 2}, face {2, 1, 3} starts with 2 to 1, finds the
                // open edge 1 to 2 and pairs with its face. The match is erased, so it serves one
                // partner; edges still open at the end give no neighbour.
                auto it = open.find(EdgeKey{b, a});
                if (it != open.end()) {
                    makeAdjacent(it->second.first, it->second.second, gi, fi);
                    open.erase(it);
                } else {
                    more.at(open.size());
                    open.emplace(EdgeKey{a, b}, std::make_pair(gi, fi));
                }
            }
        }
    }
}

void TriMeshData::makeAdjacent(int32_t ga, int32_t fa, int32_t gb, int32_t fb)
{
    auto put = [](tri_adjacent_t& adj, int32_t g, int32_t f) {
        // Slots fill in the order pairs are found, so a slot number does not tell which edge of
        // the face it belongs to.
        int slot = 2;
        if (adj.groups[0] == tri_adjacent_t::kEmpty)
            slot = 0;
        else if (adj.groups[1] == tri_adjacent_t::kEmpty)
            slot = 1;
        adj.groups[slot] = g;
        adj.faces[slot] = f;
    };
    put(groups[ga].adjacents[fa], gb, fb);
    put(groups[gb].adjacents[fb], ga, fa);
}

size_t TriMeshData::getDataMemUsage() const
{
    size_t bytes = colors.size() * 4 + uvs.size() * 8 + groups.size() * sizeof(tri_face_group_t);
    for (const auto& g : groups) {
        bytes += (g.faces.size() + g.colorIdx.size() + g.texIdx.size()) * 12;
        bytes += g.adjacents.size() * 24;
        for (const auto& m : g.materials)
            if (m.texture.image)
                bytes += static_cast<size_t>(m.texture.image->sizeInBytes());
    }
    return bytes;
}

void setEmptyBox(Point3i32 box[2])
{
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    box[0] = {hi, hi, hi};
    box[1] = {lo, lo, lo};
}

TriMesh::TriMesh(std::vector<Point3i32>& v, std::shared_ptr<const TriMeshData> d)
    : vertices(std::move(v)), data(std::move(d))
{
    v.clear();
    // Starting from the inverted box, the first vertex sets both corners; without vertices the box
    // stays inverted.
    setEmptyBox(box);
    for (const auto& p : vertices) {
        box[0] = {std::min(box[0].x, p.x), std::min(box[0].y, p.y), std::min(box[0].z, p.z)};
        box[1] = {std::max(box[1].x, p.x), std::max(box[1].y, p.y), std::max(box[1].z, p.z)};
    }
}

void TriMesh::scale(float sx, float sy, float sz)
{
    // A float holds 24 significant bits, so coordinates beyond 16777216 can shift even at a factor
    // of 1. Box and vertices go through the same rounding, so with positive factors they still fit
    // each other.
    auto s = [](int32_t c, float f) { return static_cast<int32_t>(static_cast<float>(c) * f); };
    for (auto& p : vertices)
        p = {s(p.x, sx), s(p.y, sy), s(p.z, sz)};
    for (auto& b : box)
        b = {s(b.x, sx), s(b.y, sy), s(b.z, sz)};
}

double TriMesh::getSurfaceArea() const
{
    double area = 0.0;
    for (const auto& g : data->groups) {
        for (const auto& f : g.faces) {
            const Point3i32& p0 = vertices[f[0]];
            const Point3i32& p1 = vertices[f[1]];
            const Point3i32& p2 = vertices[f[2]];
            // Widened first, as the difference of two int32_t values can exceed int32_t. Legs of
            // 10000 along x and y give cz = 100000000 and an area of 50000000.
            const int64_t ax = int64_t(p1.x) - p0.x, ay = int64_t(p1.y) - p0.y, az = int64_t(p1.z) - p0.z;
            const int64_t bx = int64_t(p2.x) - p0.x, by = int64_t(p2.y) - p0.y, bz = int64_t(p2.z) - p0.z;
            const double cx = double(ay * bz - az * by);
            const double cy = double(az * bx - ax * bz);
            const double cz = double(ax * by - ay * bx);
            area += 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
        }
    }
    return area;
}

size_t TriMesh::getDataMemUsage() const
{
    return vertices.size() * 12 + data->getDataMemUsage();
}

} // namespace Ambrine
