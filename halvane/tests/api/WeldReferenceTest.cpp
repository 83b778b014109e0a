// The inspection's vertex merge against a plain greedy weld kept in a sorted
// map: the same tolerance, the same cells, the first earlier representative
// in the 27 cells around (x outermost, then y, z; a cell's in the order
// made) taken. The counts the inspection reports after its merge (vertices,
// surviving triangles, open and crowded edges, shells) must be the
// reference's, on meshes of distinct, repeated, near, lone and signed-zero
// vertices, with and without triangles the merge collapses.
#include "ApiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <tuple>
#include <vector>

using namespace apitest;

namespace {

struct Counts {
    std::uint64_t vertices = 0, triangles = 0, boundary = 0, nonManifold = 0, shells = 0;
};

Counts referenceWeld(const Mesh& m)
{
    const std::size_t n = m.vertexCount();
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (std::size_t i = 0; i < n; ++i) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], m.positions[3 * i + a]);
            hi[a] = std::max(hi[a], m.positions[3 * i + a]);
        }
    }
    const double dx = double(hi[0]) - lo[0], dy = double(hi[1]) - lo[1], dz = double(hi[2]) - lo[2];
    const double diag = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double eps = diag > 0.0 ? diag * 0.000001 : 0.0000001;
    using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
    std::map<Key, std::vector<std::uint32_t>> grid;
    std::vector<std::array<float, 3>> kept;
    std::vector<std::uint32_t> remap(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float* p = &m.positions[3 * i];
        std::int64_t c[3];
        for (int a = 0; a < 3; ++a) {
            c[a] = static_cast<std::int64_t>(std::floor((double(p[a]) - lo[a]) / eps));
        }
        std::uint32_t found = UINT32_MAX;
        for (int ox = -1; ox <= 1 && found == UINT32_MAX; ++ox) {
            for (int oy = -1; oy <= 1 && found == UINT32_MAX; ++oy) {
                for (int oz = -1; oz <= 1 && found == UINT32_MAX; ++oz) {
                    const auto it = grid.find({c[0] + ox, c[1] + oy, c[2] + oz});
                    if (it == grid.end()) {
                        continue;
                    }
                    for (std::uint32_t q : it->second) {
                        double d2 = 0;
                        for (int a = 0; a < 3; ++a) {
                            const double e = double(p[a]) - kept[q][a];
                            d2 += e * e;
                        }
                        if (d2 <= eps * eps) {
                            found = q;
                            break;
                        }
                    }
                }
            }
        }
        if (found == UINT32_MAX) {
            found = std::uint32_t(kept.size());
            kept.push_back({p[0], p[1], p[2]});
            grid[{c[0], c[1], c[2]}].push_back(found);
        }
        remap[i] = found;
    }
    Counts out;
    out.vertices = kept.size();
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    std::vector<std::uint32_t> parent(kept.size());
    std::iota(parent.begin(), parent.end(), 0u);
    const auto root = [&](std::uint32_t v) {
        while (parent[v] != v) {
            v = parent[v] = parent[parent[v]];
        }
        return v;
    };
    std::vector<std::uint8_t> used(kept.size(), 0);
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
        std::uint32_t v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = remap[m.indices[3 * t + k]];
        }
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) {
            continue;
        }
        ++out.triangles;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = v[k], b = v[(k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
            used[a] = 1;
            parent[root(a)] = root(b);
        }
    }
    for (const auto& [edge, count] : uses) {
        out.boundary += count == 1 ? 1 : 0;
        out.nonManifold += count >= 3 ? 1 : 0;
    }
    for (std::uint32_t v = 0; v < kept.size(); ++v) {
        out.shells += used[v] && root(v) == v ? 1 : 0;
    }
    return out;
}

// A strip of quads over a grid whose points are copied, nudged by parts of
// the tolerance (within it, across a cell border, just beyond it), given
// signed zeros, or left alone. spread: the nudge in units of the grid's
// tolerance.
Mesh weldCase(std::uint32_t seed, int side, double spread, bool withCopies)
{
    std::mt19937 rng(seed);
    Mesh m;
    const float size = 10.0f;
    // The tolerance of a mesh about this box, close enough for the nudges.
    const double eps = std::sqrt(3.0) * size * 1e-6;
    std::uniform_real_distribution<double> nudge(-spread * eps, spread * eps);
    std::uniform_int_distribution<int> kind(0, 5);
    std::vector<std::uint32_t> at(std::size_t(side) * side);
    const auto point = [&](float x, float y, float z) {
        m.positions.insert(m.positions.end(), {x, y, z});
        return m.vertexCount() - 1;
    };
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            // Row 0 lies on the plane x = 0, where copies carry -0.
            const float x = size * float(i) / float(side - 1), y = size * float(j) / float(side - 1);
            const float z = std::sin(x) * std::cos(y);
            at[std::size_t(i) * side + j] = point(x, y, z);
        }
    }
    point(size, size, size); // the box's far corner, used by no face
    for (int i = 0; i + 1 < side; ++i) {
        for (int j = 0; j + 1 < side; ++j) {
            std::uint32_t q[4] = {at[std::size_t(i) * side + j], at[std::size_t(i + 1) * side + j],
                at[std::size_t(i + 1) * side + j + 1], at[std::size_t(i) * side + j + 1]};
            if (withCopies) {
                for (std::uint32_t& v : q) {
                    const float* p = &m.positions[3 * v];
                    const float px = p[0], py = p[1], pz = p[2];
                    switch (kind(rng)) {
                    case 0: // the very same position again
                        v = point(px, py, pz);
                        break;
                    case 1: // near it, within or just past the tolerance
                        v = point(float(px + nudge(rng)), float(py + nudge(rng)), float(pz + nudge(rng)));
                        break;
                    case 2: // its signed-zero twin
                        v = point(px == 0.0f ? -0.0f : px, py, pz);
                        break;
                    default:
                        break;
                    }
                }
            }
            m.addTriangle(q[0], q[1], q[2]);
            m.addTriangle(q[0], q[2], q[3]);
        }
    }
    // A face the merge collapses, or that arrives collapsed.
    m.addTriangle(at[0], at[0], at[1]);
    m.addTriangle(at[1], point(m.positions[3 * at[1]], m.positions[3 * at[1] + 1], m.positions[3 * at[1] + 2]), at[2]);
    return m;
}

} // namespace

TEST(InspectionWeld, MergeAgreesWithSortedMapReference)
{
    struct Case {
        const char* name;
        std::uint32_t seed;
        int side;
        double spread;
        bool copies;
    };
    const Case cases[] = {
        {"distinct", 1, 120, 0.0, false},
        {"copies within the tolerance", 2, 90, 0.6, true},
        {"copies around the tolerance", 3, 90, 1.5, true},
        {"copies across several cells", 4, 60, 4.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh m = weldCase(c.seed, c.side, c.spread, c.copies);
        const Counts want = referenceWeld(m);

        RepairPipelineHandle* h = repair_pipeline_init();
        const RepairMeshView part = view(m, 1);
        const RepairPipelineInput in = input(&part, 1);
        for (std::uint32_t flags : {0x0u, 0x10u}) {
            SCOPED_TRACE(flags);
            RepairPipelineOptions opts = options(1);
            opts.checkFlags = flags;
            RepairPipelineResult res = result();
            ASSERT_EQ(repair_pipeline_process(h, &in, &opts, &res), 0) << res.message;
            ASSERT_EQ(res.partCount, 1u);
            const RepairDiagnosis& before = res.reports[0].before;
            EXPECT_EQ(before.vertexCount, want.vertices);
            EXPECT_EQ(before.triangleCount, want.triangles);
            EXPECT_EQ(before.boundaryEdges, want.boundary);
            EXPECT_EQ(before.nonManifoldEdges, want.nonManifold);
            EXPECT_EQ(before.shells, want.shells);
        }
        repair_pipeline_deinit(h);
        if (c.copies) {
            // The case welds something and keeps something apart.
            EXPECT_LT(want.vertices, std::uint64_t(m.vertexCount()));
        }
    }
}
