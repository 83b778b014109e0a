#include "RepairTopology.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace repairappearance::topology {

namespace {

constexpr std::uint32_t pollEvery = 16384;
constexpr std::size_t candidatesCollected = 24576;
constexpr std::size_t candidatesProcessed = 8192;

struct Vec {
    double x, y, z;
};

Vec sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec at(const std::vector<float>& positions, std::uint32_t v)
{
    const float* p = positions.data() + 3 * std::size_t(v);
    return {p[0], p[1], p[2]};
}

Vec faceNormal(const std::vector<float>& positions, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    const Vec A = at(positions, a);
    return cross(sub(at(positions, b), A), sub(at(positions, c), A));
}


struct UnionFind {
    std::vector<std::uint32_t> parent;
    explicit UnionFind(std::size_t n) : parent(n)
    {
        for (std::size_t i = 0; i < n; ++i)
            parent[i] = std::uint32_t(i);
    }
    std::uint32_t find(std::uint32_t x)
    {
        while (parent[x] != x) {
            parent[x] = parent[parent[x]];
            x = parent[x];
        }
        return x;
    }
};

} // namespace

bool clean(repairwire::Mesh& mesh, const float* spacing, const std::function<bool(double)>& progress,
           TopologyStats& stats)
{
    stats = TopologyStats{};
    // An empty mesh has nothing to clean; the wire validation would refuse it.
    if (mesh.positions.size() < 3 || mesh.indices.size() < 3)
        return true;
    mesh.validate();

    auto report = [&](double fraction) {
        if (progress && !progress(fraction))
            throw graph::meshshells::Interrupted{};
    };
    auto finish = [&] { return progress ? progress(1.0) : true; };

    try {
        report(0.0);
        const std::vector<float>& positions = mesh.positions;
        const std::uint32_t V = std::uint32_t(positions.size() / 3);
        const std::uint32_t F = std::uint32_t(mesh.indices.size() / 3);

        // Welding: the lowest-numbered vertex at a position wins.
        std::vector<std::uint32_t> remap(V);
        double lo[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::infinity()};
        double hi[3] = {-lo[0], -lo[1], -lo[2]};
        double largestGap = 0;
        {
            std::unordered_map<PositionKey, std::uint32_t, PositionHash> map;
            map.max_load_factor(1.0f);
            map.reserve(V);
            for (std::uint32_t i = 0; i < V; ++i) {
                if (i % pollEvery == 0)
                    report(0.08 * i / V);
                const float* p = positions.data() + 3 * std::size_t(i);
                auto [it, inserted] = map.emplace(graph::meshshells::Mesh::keyOf(p[0], p[1], p[2]), i);
                remap[i] = it->second;
                if (!inserted)
                    ++stats.exactWelds;
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], double(p[a]));
                    hi[a] = std::max(hi[a], double(p[a]));
                    const float m = std::fabs(p[a]);
                    const double gap = double(std::nextafter(m, std::numeric_limits<float>::infinity())) - m;
                    if (gap > largestGap)
                        largestGap = gap;
                }
            }
        }

        double s = std::numeric_limits<double>::infinity();
        for (int a = 0; a < 3; ++a)
            if (spacing && spacing[a] > 0 && std::isfinite(spacing[a]))
                s = std::min(s, double(spacing[a]));
        const double d = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                   (hi[2] - lo[2]) * (hi[2] - lo[2]));
        double tol = std::min(0.002 * s, std::max(4 * largestGap, 0.000001 * d));
        if (!std::isfinite(tol))
            tol = 0.000001 * d;
        stats.toleranceMm = tol;
        const double tol2 = tol * tol;

        // Face pass.
        std::vector<std::uint32_t> work(mesh.indices);
        std::vector<std::uint8_t> keep(F, 1);
        std::vector<Triangle> triangles;
        triangles.reserve(F);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> candidates;
        bool changed = false;
        for (std::uint32_t f = 0; f < F; ++f) {
            if (f % pollEvery == 0)
                report(0.08 + 0.12 * f / F);
            std::uint32_t* t = work.data() + 3 * std::size_t(f);
            for (int k = 0; k < 3; ++k)
                t[k] = remap[t[k]];
            const Vec n = faceNormal(positions, t[0], t[1], t[2]);
            if (dot(n, n) == 0) {
                keep[f] = 0;
                ++stats.removedDegenerateFaces;
                changed = true;
                continue;
            }
            std::uint32_t sorted[3] = {t[0], t[1], t[2]};
            std::sort(sorted, sorted + 3);
            triangles.push_back({sorted[0], sorted[1], sorted[2], f});
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t a = t[k], b = t[(k + 1) % 3];
                const Vec e = sub(at(positions, b), at(positions, a));
                if (dot(e, e) > tol2)
                    continue;
                if (candidates.size() >= candidatesCollected) {
                    stats.candidateLimit = true;
                    continue;
                }
                candidates.emplace_back(std::min(a, b), std::max(a, b));
            }
        }
        std::vector<std::uint32_t>().swap(remap);

        report(0.2);
        std::sort(triangles.begin(), triangles.end());
        report(0.28);
        for (std::size_t i = 1; i < triangles.size(); ++i) {
            const Triangle& p = triangles[i - 1];
            const Triangle& t = triangles[i];
            if (p.a == t.a && p.b == t.b && p.c == t.c) {
                keep[t.face] = 0;
                ++stats.removedDuplicateFaces;
                changed = true;
            }
        }
        std::vector<Triangle>().swap(triangles);

        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        stats.shortEdges = candidates.size();
        if (candidates.size() > candidatesProcessed) {
            candidates.resize(candidatesProcessed);
            stats.candidateLimit = true;
        }
        if (!changed && candidates.empty())
            return finish();

        // Collapse state.
        UnionFind sets(V);
        std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> incident;
        incident.max_load_factor(1.0f);
        incident.reserve(2 * candidates.size());
        for (auto [a, b] : candidates) {
            incident[a];
            incident[b];
        }
        if (!incident.empty()) {
            for (std::uint32_t f = 0; f < F; ++f) {
                if (f % pollEvery == 0)
                    report(0.28 + 0.1 * f / F);
                if (!keep[f])
                    continue;
                for (int k = 0; k < 3; ++k) {
                    auto it = incident.find(work[3 * std::size_t(f) + k]);
                    if (it != incident.end())
                        it->second.push_back(f);
                }
            }
        }
        std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> members;
        members.max_load_factor(1.0f);

        const std::size_t E = candidates.size();
        std::vector<std::uint32_t> faces, shared, keeperLink, removedLink, opposite, common;
        struct Rewrite {
            std::uint32_t face;
            std::uint32_t corners[3];
            std::uint32_t sorted[3];
        };
        std::vector<Rewrite> rewrites;
        for (std::size_t k = 0; k < E; ++k) {
            report(0.38 + 0.17 * double(k) / double(E));
            const std::uint32_t ra = sets.find(candidates[k].first), rb = sets.find(candidates[k].second);
            if (ra == rb)
                continue;
            const std::uint32_t keeper = std::min(ra, rb), removed = std::max(ra, rb);
            const Vec K = at(positions, keeper);
            {
                const Vec e = sub(at(positions, removed), K);
                if (dot(e, e) > tol2) {
                    ++stats.rejectedEdges;
                    continue;
                }
            }
            auto& keeperMembers = members[keeper];
            if (keeperMembers.empty())
                keeperMembers.push_back(keeper);
            auto& removedMembers = members[removed];
            if (removedMembers.empty())
                removedMembers.push_back(removed);
            double m = 0;
            for (const auto* list : {&keeperMembers, &removedMembers})
                for (std::uint32_t v : *list) {
                    const Vec e = sub(at(positions, v), K);
                    m = std::max(m, dot(e, e));
                }
            if (m > tol2) {
                ++stats.rejectedEdges;
                continue;
            }

            auto& keeperFaces = incident[keeper];
            auto& removedFaces = incident[removed];
            faces.assign(keeperFaces.begin(), keeperFaces.end());
            faces.insert(faces.end(), removedFaces.begin(), removedFaces.end());
            std::sort(faces.begin(), faces.end());
            faces.erase(std::unique(faces.begin(), faces.end()), faces.end());

            shared.clear();
            keeperLink.clear();
            removedLink.clear();
            opposite.clear();
            int forward = 0;
            for (std::uint32_t f : faces) {
                if (!keep[f])
                    continue;
                const std::uint32_t* t = work.data() + 3 * std::size_t(f);
                int ik = -1, ir = -1;
                for (int c = 0; c < 3; ++c) {
                    if (t[c] == keeper)
                        ik = c;
                    if (t[c] == removed)
                        ir = c;
                }
                for (int c = 0; c < 3; ++c) {
                    if (t[c] == keeper || t[c] == removed)
                        continue;
                    if (ik >= 0)
                        keeperLink.push_back(t[c]);
                    if (ir >= 0)
                        removedLink.push_back(t[c]);
                    if (ik >= 0 && ir >= 0)
                        opposite.push_back(t[c]);
                }
                if (ik >= 0 && ir >= 0) {
                    shared.push_back(f);
                    if ((ik + 1) % 3 == ir)
                        ++forward;
                }
            }
            auto unique = [](std::vector<std::uint32_t>& v) {
                std::sort(v.begin(), v.end());
                v.erase(std::unique(v.begin(), v.end()), v.end());
            };
            unique(keeperLink);
            unique(removedLink);
            unique(opposite);
            common.clear();
            std::set_intersection(keeperLink.begin(), keeperLink.end(), removedLink.begin(), removedLink.end(),
                                  std::back_inserter(common));
            if (shared.size() != 2 || forward != 1 || opposite.size() != 2 || common != opposite) {
                ++stats.rejectedEdges;
                continue;
            }

            rewrites.clear();
            bool refused = false;
            for (std::uint32_t f : faces) {
                if (!keep[f] || f == shared[0] || f == shared[1])
                    continue;
                const std::uint32_t* t = work.data() + 3 * std::size_t(f);
                Rewrite r{f, {t[0], t[1], t[2]}, {}};
                for (auto& c : r.corners)
                    if (c == removed)
                        c = keeper;
                const Vec before = faceNormal(positions, t[0], t[1], t[2]);
                const Vec after = faceNormal(positions, r.corners[0], r.corners[1], r.corners[2]);
                if (dot(after, after) == 0 || dot(after, before) <= 0) {
                    refused = true;
                    break;
                }
                std::copy(r.corners, r.corners + 3, r.sorted);
                std::sort(r.sorted, r.sorted + 3);
                for (const Rewrite& o : rewrites)
                    if (std::equal(o.sorted, o.sorted + 3, r.sorted))
                        refused = true;
                if (refused)
                    break;
                rewrites.push_back(r);
            }
            if (refused) {
                ++stats.rejectedEdges;
                continue;
            }

            for (const Rewrite& r : rewrites)
                std::copy(r.corners, r.corners + 3, work.data() + 3 * std::size_t(r.face));
            keep[shared[0]] = 0;
            keep[shared[1]] = 0;
            sets.parent[removed] = keeper;
            keeperFaces = faces;
            std::vector<std::uint32_t>().swap(removedFaces);
            keeperMembers.insert(keeperMembers.end(), removedMembers.begin(), removedMembers.end());
            std::vector<std::uint32_t>().swap(removedMembers);
            ++stats.collapsedEdges;
            stats.removedDegenerateFaces += 2;
            stats.maxDisplacementMm = std::max(stats.maxDisplacementMm, std::sqrt(m));
            changed = true;
        }
        incident.clear();
        members.clear();
        if (!changed)
            return finish();

        std::vector<std::uint32_t> resultFaces;
        std::vector<std::uint32_t> resultIndices;
        for (std::uint32_t f = 0; f < F; ++f)
            if (keep[f]) {
                resultFaces.push_back(f);
                resultIndices.insert(resultIndices.end(), work.begin() + 3 * std::size_t(f),
                                     work.begin() + 3 * std::size_t(f) + 3);
            }
        if (resultFaces.empty()) {
            stats.rolledBack = true;
            return finish();
        }

        auto mapped = [&](double base, double span) {
            return std::function<bool(double)>([&, base, span](double x) {
                report(base + span * x);
                return true;
            });
        };
        auto position = [&](std::uint64_t v) {
            const float* p = positions.data() + 3 * v;
            return std::array<float, 3>{p[0], p[1], p[2]};
        };
        std::size_t resultShells = 0;
        {
            graph::meshshells::Mesh result(V, resultIndices, position, false, mapped(0.55, 0.3));
            for (const auto& shell : result.shells) {
                stats.degenerateAfter += shell.degenerateTriangles;
                stats.boundaryAfter += shell.boundaryEdges;
                stats.nonManifoldAfter += shell.nonManifoldEdges;
                stats.inconsistentAfter += shell.inconsistentEdges;
            }
            if (!result.valid) {
                stats.rolledBack = true;
                return finish();
            }
            resultShells = result.shells.size();
        }

        // Shell count guard: never merge shells that were apart.
        {
            UnionFind input(V);
            std::vector<std::uint8_t> used(V, 0);
            for (std::uint32_t f = 0; f < F; ++f) {
                if (f % pollEvery == 0)
                    report(0.85 + 0.05 * f / F);
                const std::uint32_t* t = mesh.indices.data() + 3 * std::size_t(f);
                const Vec n = faceNormal(positions, t[0], t[1], t[2]);
                if (dot(n, n) == 0)
                    continue;
                for (int c = 0; c < 3; ++c)
                    used[t[c]] = 1;
                for (int c = 1; c < 3; ++c) {
                    const std::uint32_t x = input.find(t[0]), y = input.find(t[c]);
                    if (x != y)
                        input.parent[std::max(x, y)] = std::min(x, y);
                }
            }
            std::size_t components = 0;
            for (std::uint32_t v = 0; v < V; ++v)
                if (used[v] && input.find(v) == v)
                    ++components;
            if (resultShells < components) {
                graph::meshshells::Mesh source(V, mesh.indices, position, false, mapped(0.9, 0.05));
                std::size_t withArea = 0;
                for (const auto& shell : source.shells)
                    if (shell.area > 0)
                        ++withArea;
                if (resultShells < withArea) {
                    stats.rolledBack = true;
                    return finish();
                }
            }
        }

        // Commit.
        const std::size_t K = resultFaces.size();
        std::vector<float> uvs, colors;
        std::vector<std::uint32_t> materials;
        if (!mesh.cornerUvs.empty())
            uvs.reserve(6 * K);
        if (!mesh.cornerColors.empty())
            colors.reserve(12 * K);
        for (std::size_t j = 0; j < K; ++j) {
            if (j % pollEvery == 0)
                report(0.95 + 0.04 * double(j) / double(K));
            const std::size_t f = resultFaces[j];
            if (!mesh.cornerUvs.empty())
                uvs.insert(uvs.end(), mesh.cornerUvs.begin() + 6 * f, mesh.cornerUvs.begin() + 6 * f + 6);
            if (!mesh.cornerColors.empty())
                colors.insert(colors.end(), mesh.cornerColors.begin() + 12 * f,
                              mesh.cornerColors.begin() + 12 * f + 12);
            if (!mesh.faceMaterials.empty())
                materials.push_back(mesh.faceMaterials[f]);
        }
        std::vector<std::uint32_t> renumber(V, 0xFFFFFFFFu);
        for (std::uint32_t v : resultIndices)
            renumber[v] = 0;
        std::vector<float> newPositions;
        std::uint32_t next = 0;
        for (std::uint32_t v = 0; v < V; ++v)
            if (renumber[v] == 0) {
                renumber[v] = next++;
                newPositions.insert(newPositions.end(), positions.begin() + 3 * std::size_t(v),
                                    positions.begin() + 3 * std::size_t(v) + 3);
            }
        for (std::uint32_t& v : resultIndices)
            v = renumber[v];
        report(0.99);
        mesh.positions = std::move(newPositions);
        mesh.indices = std::move(resultIndices);
        mesh.cornerUvs = std::move(uvs);
        mesh.cornerColors = std::move(colors);
        mesh.faceMaterials = std::move(materials);
        stats.committed = true;
        mesh.validate();
        return finish();
    } catch (const graph::meshshells::Interrupted&) {
        return false;
    }
}

} // namespace repairappearance::topology
