#include "graph/MeshEdge.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "bramesh/HalfEdgeMesh.h"
#include "bramesh/Maths.h"
#include "bramesh/Mesh.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"

namespace graph {

namespace {

// Reports each whole percent once as the position passes it, then the last.
class StepProgress
{
public:
    StepProgress(ProgressCallback cb, void* user, int first, int last, std::size_t steps)
        : m_cb(cb), m_user(user), m_position(float(first)), m_value(first), m_last(last),
          m_step(steps ? float(last - first) / float(steps) : 0.0f)
    {
    }
    void step()
    {
        if (!m_cb)
            return;
        m_position += m_step;
        if (m_position > float(m_value))
            m_cb(m_value++, m_user);
    }
    void finish()
    {
        if (m_cb)
            m_cb(m_last, m_user);
    }

private:
    ProgressCallback m_cb;
    void* m_user;
    float m_position;
    int m_value;
    int m_last;
    float m_step;
};

} // namespace

namespace {

constexpr std::uint32_t kNone = 0xffffffffu;

// Leaves what resize() adds unwritten: the edge arrays are sized once and
// every entry is then written, in edge order, not in the order of memory.
template <typename T>
struct UnsetOnResize : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = UnsetOnResize<U>;
    };
    UnsetOnResize() = default;
    template <typename U>
    UnsetOnResize(const UnsetOnResize<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

bool creaseOrBorder(const std::uint32_t* sides, std::size_t count, const std::vector<bramesh::Vector3>& normals,
                    float threshold)
{
    bool drawn = count < 2;
    for (std::size_t i = 0; i < count && !drawn; ++i)
        for (std::size_t j = i + 1; j < count && !drawn; ++j) {
            if (sides[i] >= normals.size() || sides[j] >= normals.size())
                continue;
            drawn = std::abs(normals[sides[i]].dot(normals[sides[j]])) < threshold;
        }
    return drawn;
}

const std::vector<bramesh::Vector3>& parentNormals(const RenderSubMesh& subMesh)
{
    static const std::vector<bramesh::Vector3> noNormals;
    const RenderMesh* parent = subMesh.parentMesh();
    return parent ? parent->normals() : noNormals;
}

// The edge list comes out in the order a reserved EdgeMap walks its entries
// (files and undo snapshots keep that order), built without a node and a
// side list per edge. libstdc++ puts a key landing in an empty bucket at the
// front of the whole list and any other at the front of its bucket's run, so
// without a rehash the walk visits buckets latest-first-filled first and,
// within one, the latest edge first. Sides are kept as corner positions, so
// gathering needs no normals; a map that would rehash is left to the caller.
class EdgeTable
{
public:
    explicit EdgeTable(const std::vector<std::uint32_t>& facets) : m_triangles(facets.size() / 3)
    {
        const std::size_t corners = m_triangles * 3;
        if (corners == 0)
            return;
        std::uint32_t low = facets[0], high = facets[0];
        for (std::size_t i = 1; i < corners; ++i) {
            low = std::min(low, facets[i]);
            high = std::max(high, facets[i]);
        }
        // Indices spread far wider than the corners (a small part of a large
        // vertex list) would make the per-vertex counts cost more than a hash.
        if (std::size_t(high - low) <= 4 * corners + 4096)
            byLowerIndex(facets.data(), low, std::size_t(high - low) + 1);
        else
            hashed(facets.data());
    }

    // The reserved map has at least one bucket per two triangles.
    bool fitsReservedMap() const { return m_keys.size() <= 2 * m_triangles || m_keys.size() <= buckets(); }
    std::size_t triangles() const { return m_triangles; }
    std::size_t size() const { return m_keys.size(); }

    // Calls fn(edge) in the map's walk order.
    template <typename Fn>
    void walk(Fn fn) const
    {
        std::vector<std::uint32_t> head(buckets(), kNone);
        std::vector<std::uint32_t> next(m_keys.size());
        std::vector<std::uint32_t> leaderBucket(m_keys.size(), kNone);
        for (std::uint32_t e = 0; e < m_keys.size(); ++e) {
            const auto b = std::uint32_t(bucketOf(e));
            if (head[b] == kNone)
                leaderBucket[e] = b;
            next[e] = head[b];
            head[b] = e;
        }
        for (std::size_t l = m_keys.size(); l-- > 0;) {
            if (leaderBucket[l] == kNone)
                continue;
            for (std::uint32_t e = head[leaderBucket[l]]; e != kNone; e = next[e])
                fn(e);
        }
    }

    // Calls fn(edge) for the drawn edges, in the walk's order. With few
    // drawn, only their buckets' first-filled edges are looked for, and the
    // drawn edges sorted by that and by their own number, both latest first.
    template <typename Fn>
    void walkDrawn(const std::vector<std::uint8_t>& drawn, std::size_t count, Fn fn) const
    {
        if (count * 16 >= m_keys.size()) {
            walk([&](std::uint32_t e) {
                if (drawn[e])
                    fn(e);
            });
            return;
        }
        if (count == 0)
            return;
        std::vector<std::uint64_t> marked((buckets() + 63) / 64, 0);
        std::vector<std::uint64_t> order; // bucket high, edge low; then first-filled edge high
        order.reserve(count);
        std::uint32_t last = 0;
        for (std::uint32_t e = 0; e < m_keys.size(); ++e)
            if (drawn[e]) {
                const std::size_t b = bucketOf(e);
                marked[b >> 6] |= std::uint64_t(1) << (b & 63);
                order.push_back(std::uint64_t(b) << 32 | e);
                last = e;
            }
        std::unordered_map<std::uint32_t, std::uint32_t> leader;
        leader.reserve(count);
        // A bucket's first-filled edge comes no later than its drawn ones.
        for (std::uint32_t e = 0; e <= last; ++e) {
            const std::size_t b = bucketOf(e);
            if (marked[b >> 6] >> (b & 63) & 1)
                leader.try_emplace(std::uint32_t(b), e);
        }
        for (auto& o : order)
            o = std::uint64_t(leader.at(std::uint32_t(o >> 32))) << 32 | std::uint32_t(o);
        std::sort(order.begin(), order.end(), std::greater<>());
        for (const std::uint64_t o : order)
            fn(std::uint32_t(o));
    }

    std::uint32_t v0(std::uint32_t e) const { return fromLower(e) ? hi32(e) : lo32(e); }
    std::uint32_t v1(std::uint32_t e) const { return fromLower(e) ? lo32(e) : hi32(e); }

    // The corner positions of the sides on edge e, in the order they came.
    std::size_t sides(std::uint32_t e, const std::uint32_t*& out) const
    {
        const std::uint32_t n = m_count[e] & kCountMask;
        if (n <= 2) {
            out = &m_sides[2 * std::size_t(e)];
            return n;
        }
        const auto& more = m_more.at(e);
        out = more.data();
        return more.size();
    }

private:
    // Each side goes to the bucket of its lower index, in corner order; a
    // bucket sorted by the higher index then holds each edge as one run whose
    // first side is the edge's first. Edges are numbered in the order of
    // their first sides, as the hash numbers them, through a bit per corner.
    void byLowerIndex(const std::uint32_t* f, std::uint32_t base, std::size_t range)
    {
        const std::size_t corners = m_triangles * 3;
        // end[v + 1] counts, then marks where bucket v ends once filled.
        std::vector<std::uint32_t> end(range + 1, 0);
        for (std::size_t t = 0; t < m_triangles; ++t) {
            const std::uint32_t* c = f + t * 3;
            ++end[std::min(c[0], c[1]) - base + 1];
            ++end[std::min(c[1], c[2]) - base + 1];
            ++end[std::min(c[2], c[0]) - base + 1];
        }
        for (std::size_t v = 1; v <= range; ++v)
            end[v] += end[v - 1];
        // higher index high, corner low: sorting a bucket groups its edges
        // and keeps each edge's sides in corner order.
        std::unique_ptr<std::uint64_t[]> side(new std::uint64_t[corners]);
        const auto place = [&](std::uint32_t a, std::uint32_t b, std::size_t c) {
            side[end[std::min(a, b) - base]++] = std::uint64_t(std::max(a, b)) << 32 | c;
        };
        for (std::size_t t = 0; t < m_triangles; ++t) {
            const std::uint32_t* c = f + t * 3;
            place(c[0], c[1], t * 3);
            place(c[1], c[2], t * 3 + 1);
            place(c[2], c[0], t * 3 + 2);
        }
        const std::size_t words = (corners + 63) / 64;
        std::unique_ptr<std::uint64_t[]> first(new std::uint64_t[words]());
        std::size_t edges = 0;
        for (std::size_t v = 0, from = 0; v < range; from = end[v++]) {
            std::uint64_t* b = side.get() + from;
            const std::size_t n = end[v] - from;
            if (n <= 16) {
                for (std::size_t i = 1; i < n; ++i) {
                    const std::uint64_t x = b[i];
                    std::size_t j = i;
                    for (; j > 0 && b[j - 1] > x; --j)
                        b[j] = b[j - 1];
                    b[j] = x;
                }
            } else {
                std::sort(b, b + n);
            }
            for (std::size_t i = 0; i < n; ++i)
                if (i == 0 || b[i] >> 32 != b[i - 1] >> 32) {
                    const std::uint32_t c = std::uint32_t(b[i]);
                    first[c >> 6] |= std::uint64_t(1) << (c & 63);
                    ++edges;
                }
        }
        // Only the first sides' entries are written and read.
        std::unique_ptr<std::uint32_t[]> number(new std::uint32_t[corners]);
        for (std::size_t w = 0, next = 0; w < words; ++w)
            for (std::uint64_t bits = first[w]; bits; bits &= bits - 1)
                number[w * 64 + std::size_t(__builtin_ctzll(bits))] = std::uint32_t(next++);
        m_keys.resize(edges);
        m_count.resize(edges);
        m_sides.resize(edges * 2);
        for (std::size_t v = 0, from = 0; v < range; from = end[v++]) {
            const std::uint64_t* b = side.get() + from;
            const std::size_t n = end[v] - from;
            for (std::size_t i = 0; i < n;) {
                std::size_t j = i + 1;
                while (j < n && b[j] >> 32 == b[i] >> 32)
                    ++j;
                const auto c = std::uint32_t(b[i]);
                const std::uint32_t e = number[c];
                const std::uint32_t a = f[c], to = f[c / 3 * 3 + (c % 3 + 1) % 3];
                m_keys[e] = std::uint64_t(v + base) << 32 | (b[i] >> 32);
                m_count[e] = std::uint32_t(j - i) | (a < to ? kFromLower : 0);
                m_sides[2 * std::size_t(e)] = c;
                m_sides[2 * std::size_t(e) + 1] = j - i > 1 ? std::uint32_t(b[i + 1]) : kNone;
                if (j - i > 2) {
                    auto& more = m_more[e];
                    for (std::size_t k = i; k < j; ++k)
                        more.push_back(std::uint32_t(b[k]));
                }
                i = j;
            }
        }
    }

    // For indices spread wide: an open-addressed table in the order sides come.
    void hashed(const std::uint32_t* facets)
    {
        const std::size_t expected = m_triangles * 3 / 2 + 16;
        m_bits = 4;
        while ((std::size_t(1) << m_bits) < expected * 2)
            ++m_bits;
        m_slots.assign(std::size_t(1) << m_bits, Slot{});
        m_keys.reserve(expected);
        m_sides.reserve(expected * 2);
        m_count.reserve(expected);
        for (std::size_t t = 0; t < m_triangles; ++t) {
            const std::uint32_t* c = facets + t * 3;
            for (std::uint32_t k = 0; k < 3; ++k)
                addSide(c[k], c[(k + 1) % 3], std::uint32_t(t * 3 + k));
        }
    }

    static constexpr std::uint32_t kFromLower = 0x80000000u; // the first side ran from the lower index
    static constexpr std::uint32_t kCountMask = 0x7fffffffu;

    struct Slot
    {
        std::uint32_t edge = kNone;
        std::uint32_t tag = 0;
    };

    bool fromLower(std::uint32_t e) const { return (m_count[e] & kFromLower) != 0; }
    std::uint32_t hi32(std::uint32_t e) const { return std::uint32_t(m_keys[e] >> 32); }
    std::uint32_t lo32(std::uint32_t e) const { return std::uint32_t(m_keys[e]); }

    // Asked of a reserved map only when the walk or the rehash test needs
    // it: reserving allocates and clears the whole bucket array.
    std::size_t buckets() const
    {
        if (m_buckets == 0) {
            EdgeMap probe;
            probe.max_load_factor(1.0f);
            probe.reserve(m_triangles * 2);
            m_buckets = probe.bucket_count();
        }
        return m_buckets;
    }

    std::size_t bucketOf(std::uint32_t e) const { return _EdgeHash{}(_Edge{hi32(e), lo32(e)}) % m_buckets; }

    std::size_t slotOf(std::uint64_t key) const { return std::size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - m_bits)); }

    void addSide(std::uint32_t a, std::uint32_t b, std::uint32_t side)
    {
        const std::uint64_t key = a < b ? std::uint64_t(a) << 32 | b : std::uint64_t(b) << 32 | a;
        if ((m_keys.size() + 1) * 2 > m_slots.size())
            grow();
        const std::size_t mask = m_slots.size() - 1;
        const auto tag = std::uint32_t(key ^ key >> 32);
        for (std::size_t i = slotOf(key);; i = (i + 1) & mask) {
            const std::uint32_t e = m_slots[i].edge;
            if (e == kNone) {
                m_slots[i] = Slot{std::uint32_t(m_keys.size()), tag};
                m_keys.push_back(key);
                m_count.push_back(1 | (a < b ? kFromLower : 0));
                m_sides.push_back(side);
                m_sides.push_back(kNone);
                return;
            }
            // The tag spares a look into the key list for most other edges.
            if (m_slots[i].tag == tag && m_keys[e] == key) {
                const std::uint32_t n = m_count[e] & kCountMask;
                if (n == 1) {
                    m_sides[2 * std::size_t(e) + 1] = side;
                } else {
                    auto& more = m_more[e];
                    if (n == 2)
                        more.assign(&m_sides[2 * std::size_t(e)], &m_sides[2 * std::size_t(e)] + 2);
                    more.push_back(side);
                }
                ++m_count[e];
                return;
            }
        }
    }

    void grow()
    {
        ++m_bits;
        std::vector<Slot> table(std::size_t(1) << m_bits);
        const std::size_t mask = table.size() - 1;
        for (const Slot& s : m_slots) {
            if (s.edge == kNone)
                continue;
            std::size_t i = slotOf(m_keys[s.edge]);
            while (table[i].edge != kNone)
                i = (i + 1) & mask;
            table[i] = s;
        }
        m_slots.swap(table);
    }

    std::size_t m_triangles;
    mutable std::size_t m_buckets = 0;
    int m_bits = 4;
    std::vector<Slot> m_slots;
    std::vector<std::uint64_t, UnsetOnResize<std::uint64_t>> m_keys;  // lower index high, higher index low
    std::vector<std::uint32_t, UnsetOnResize<std::uint32_t>> m_count; // sides on the edge, and kFromLower
    std::vector<std::uint32_t, UnsetOnResize<std::uint32_t>> m_sides; // the first two sides of each edge
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> m_more;
};

const float kCreaseCos = std::cos(15.0f * bramesh::Math::deg2Rad);

void writeEdges(RenderSubMesh& subMesh, const EdgeTable& table, ProgressCallback cb, void* user, int first, int last)
{
    auto& edges = subMesh.edges();
    std::vector<std::uint32_t>().swap(edges);
    const auto& normals = parentNormals(subMesh);
    // Without per-corner normals a side still counts for the border test;
    // an index past the normal list never makes a crease.
    const auto& normalIdx = subMesh.normalIndices();
    const bool withNormals = normalIdx.size() >= table.triangles() * 3;
    StepProgress progress(cb, user, first, last, table.size());
    // Judged in the order edges came, where their sides and normals lie
    // close together, then written in the walk's order.
    std::vector<std::uint8_t> drawn(table.size());
    std::size_t count = 0;
    std::vector<std::uint32_t> sides;
    for (std::uint32_t e = 0; e < table.size(); ++e) {
        const std::uint32_t* at = nullptr;
        const std::size_t n = table.sides(e, at);
        if (n == 2) { // most edges: the pair test alone
            bool crease = false;
            if (withNormals) {
                const std::uint32_t a = normalIdx[at[0]], b = normalIdx[at[1]];
                crease = a < normals.size() && b < normals.size() && std::abs(normals[a].dot(normals[b])) < kCreaseCos;
            }
            drawn[e] = crease;
        } else {
            sides.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                sides[i] = withNormals ? normalIdx[at[i]] : kNone;
            drawn[e] = creaseOrBorder(sides.data(), n, normals, kCreaseCos);
        }
        count += drawn[e];
    }
    std::vector<std::uint32_t> out;
    out.reserve(2 * count);
    table.walkDrawn(drawn, count, [&](std::uint32_t e) {
        out.push_back(table.v0(e));
        out.push_back(table.v1(e));
    });
    for (std::size_t e = 0; e < table.size(); ++e)
        progress.step();
    edges.assign(out.begin(), out.end());
    progress.finish();
}

} // namespace

int MeshEdge::extractEdge(const std::shared_ptr<RenderMesh>& mesh, ProgressCallback progress, void* user)
{
    return extractEdge(mesh, progress, user, nullptr, nullptr);
}

int MeshEdge::extractEdge(const std::shared_ptr<RenderMesh>& mesh, ProgressCallback progress, void* user,
                          const std::function<void()>& alongside, const RunBoth& runBoth)
{
    if (!mesh)
        return -1;
    m_progress = progress;
    m_user = user;
    const auto& subs = mesh->subMeshes();
    std::vector<std::unique_ptr<EdgeTable>> tables(subs.size());
    const auto gather = [&] {
        for (std::size_t i = 0; i < subs.size(); ++i)
            tables[i] = std::make_unique<EdgeTable>(subs[i]->facets());
    };
    // Small meshes are not worth a second thread.
    if (alongside && runBoth && mesh->facetCount() >= 20'000) {
        runBoth(gather, alongside);
    } else {
        if (alongside)
            alongside();
        gather();
    }
    if (subs.empty())
        return 0;
    const float share = 100.0f / float(subs.size());
    const float mapShare = 80.0f / float(subs.size());
    int a = 0;
    for (std::size_t i = 0; i < subs.size(); ++i) {
        const auto& sub = subs[i];
        const int b = int(float(a) + mapShare);
        const int c = int(float(a) + share);
        if (tables[i]->fitsReservedMap()) {
            StepProgress mapProgress(m_progress, m_user, a, b, tables[i]->triangles());
            for (std::size_t t = 0; t < tables[i]->triangles(); ++t)
                mapProgress.step();
            mapProgress.finish();
            writeEdges(*sub, *tables[i], m_progress, m_user, b, c);
        } else {
            EdgeMap map;
            getEdgeMap(map, sub, a, b);
            getEdge(sub, map, b, c);
        }
        a = c;
    }
    return 0;
}

void MeshEdge::getEdgeMap(EdgeMap& map, const std::shared_ptr<RenderSubMesh>& subMesh, int first, int last)
{
    const auto& f = subMesh->facets();
    const auto& n = subMesh->normalIndices();
    const std::size_t triangles = f.size() / 3;
    map.max_load_factor(1.0f);
    map.reserve(triangles * 2);
    StepProgress progress(m_progress, m_user, first, last, triangles);
    // Without per-corner normals a side still counts for the border test;
    // an index past the normal list never makes a crease.
    const bool withNormals = n.size() >= triangles * 3;
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t* c = f.data() + t * 3;
        for (int k = 0; k < 3; ++k)
            map[_Edge{c[k], c[(k + 1) % 3]}].push_back(withNormals ? n[t * 3 + k] : ~0u);
        progress.step();
    }
    progress.finish();
}

void MeshEdge::getEdge(const std::shared_ptr<RenderSubMesh>& subMesh, const EdgeMap& map, int first, int last)
{
    auto& edges = subMesh->edges();
    std::vector<std::uint32_t>().swap(edges);
    edges.reserve(map.size() / 6);
    const auto& normals = parentNormals(*subMesh);
    StepProgress progress(m_progress, m_user, first, last, map.size());
    for (const auto& [edge, sides] : map) {
        if (creaseOrBorder(sides.data(), sides.size(), normals, kCreaseCos)) {
            edges.push_back(edge.v0);
            edges.push_back(edge.v1);
        }
        progress.step();
    }
    edges.shrink_to_fit();
    progress.finish();
}

bool MeshSplit::splitMesh(const std::shared_ptr<bramesh::Mesh>& mesh, std::vector<std::shared_ptr<bramesh::Mesh>>& parts)
{
    const bramesh::HalfEdgeMesh hem(mesh->m_vertices, mesh->m_indices);
    m_vertices.resize(mesh->m_vertices.size());
    for (std::uint32_t v = 0; v < m_vertices.size(); ++v)
        if (!m_vertices[v].visited)
            splitVertices(hem, v);
    getMeshes(mesh, parts);
    return true;
}

void MeshSplit::splitVertices(const bramesh::HalfEdgeMesh& hem, std::uint32_t seed)
{
    std::deque<std::uint32_t> queue{seed};
    while (!queue.empty()) {
        const std::uint32_t v = queue.front();
        queue.pop_front();
        VertexHelper& helper = m_vertices[v];
        if (helper.visited)
            continue;
        if (!helper.assigned) {
            helper.assigned = true;
            helper.part = m_partCount++;
        }
        helper.visited = true;
        const std::uint32_t part = helper.part;
        for (const std::uint32_t e : hem.vertices[v].outEdges) {
            const std::uint32_t w = hem.edges[e].toVertex;
            VertexHelper& next = m_vertices[w];
            if (!next.assigned) {
                next.assigned = true;
                next.part = part;
            }
            if (!next.visited)
                queue.push_back(w);
        }
    }
}

void MeshSplit::getMeshes(const std::shared_ptr<bramesh::Mesh>& mesh, std::vector<std::shared_ptr<bramesh::Mesh>>& parts)
{
    if (m_partCount < 2) {
        mesh->generateNormal();
        mesh->updateBoundingBox();
        parts.push_back(mesh);
        return;
    }
    const std::size_t base = parts.size();
    for (std::uint32_t p = 0; p < m_partCount; ++p)
        parts.push_back(std::make_shared<bramesh::Mesh>());
    for (std::size_t v = 0; v < m_vertices.size(); ++v) {
        auto& part = *parts[base + m_vertices[v].part];
        m_vertices[v].indexInPart = std::uint32_t(part.m_vertices.size());
        part.m_vertices.push_back(mesh->m_vertices[v]);
    }
    for (const std::uint32_t i : mesh->m_indices) {
        if (i >= m_vertices.size())
            continue;
        parts[base + m_vertices[i].part]->m_indices.push_back(m_vertices[i].indexInPart);
    }
    for (std::size_t p = base; p < parts.size(); ++p) {
        parts[p]->generateNormal();
        parts[p]->updateBoundingBox();
    }
}

} // namespace graph
