#include "ComponentUnion.h"

#include <cmath>
#include <unordered_map>

namespace repairappearance {

namespace {

struct Cell {
    std::int64_t x, y, z;
    bool operator==(const Cell&) const = default;
};

struct CellHash {
    std::size_t operator()(const Cell& c) const
    {
        std::uint64_t seed = 0;
        for (std::int64_t v : {c.x, c.y, c.z})
            seed ^= std::uint64_t(v) + 0x9e3779b9ull + (seed << 6) + (seed >> 2);
        return std::size_t(seed);
    }
};

struct V3 {
    double x, y, z;
};
V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

constexpr std::size_t pairLimit = 8192;

} // namespace

bool separateNearContacts(repairwire::Mesh& mesh, const std::function<bool(double)>& progress,
                          ContactSeparationStats& stats)
{
    stats = ContactSeparationStats{};
    std::vector<float>& P = mesh.positions;
    if (P.size() < 3)
        return true;
    const std::uint32_t n = std::uint32_t(P.size() / 3);
    auto at = [&](std::uint32_t v) { return V3{P[3 * std::size_t(v)], P[3 * std::size_t(v) + 1], P[3 * std::size_t(v) + 2]}; };
    V3 lo = at(0), hi = at(0);
    for (std::uint32_t v = 1; v < n; ++v) {
        const V3 p = at(v);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const V3 diag = sub(hi, lo);
    const double tol = std::sqrt(dot(diag, diag)) * 1e-6;
    if (!(tol > 0) || !std::isfinite(tol))
        return true;
    const double tol2 = tol * tol;

    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    {
        std::unordered_map<Cell, std::vector<std::uint32_t>, CellHash> cells;
        auto cellOf = [&](const V3& p) {
            return Cell{std::int64_t(std::floor((p.x - lo.x) / tol)), std::int64_t(std::floor((p.y - lo.y) / tol)),
                        std::int64_t(std::floor((p.z - lo.z) / tol))};
        };
        for (std::uint32_t c = 0; c < n; ++c) {
            if (c % 8192 == 0 && !progress(0.35 * c / n))
                return false;
            const V3 p = at(c);
            const Cell cell = cellOf(p);
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy)
                    for (std::int64_t dz = -1; dz <= 1; ++dz) {
                        const auto it = cells.find({cell.x + dx, cell.y + dy, cell.z + dz});
                        if (it == cells.end())
                            continue;
                        for (std::uint32_t s : it->second) {
                            const V3 d = sub(at(s), p);
                            const double d2 = dot(d, d);
                            if (d2 > 0 && d2 <= tol2) {
                                if (pairs.size() >= pairLimit) {
                                    stats.unresolved = 1;
                                    return true;
                                }
                                pairs.emplace_back(s, c);
                            }
                        }
                    }
            cells[cell].push_back(c);
        }
    }
    if (pairs.empty())
        return progress(1.0);

    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> facesOf;
    for (auto [a, b] : pairs) {
        facesOf[a];
        facesOf[b];
    }
    const std::uint32_t F = std::uint32_t(mesh.indices.size() / 3);
    for (std::uint32_t f = 0; f < F; ++f) {
        if (f % 16384 == 0 && !progress(0.35 + 0.2 * f / F))
            return false;
        for (int k = 0; k < 3; ++k) {
            const auto it = facesOf.find(mesh.indices[3 * std::size_t(f) + k]);
            if (it != facesOf.end() && (it->second.empty() || it->second.back() != f))
                it->second.push_back(f);
        }
    }
    const std::vector<float> start = P;
    auto startAt = [&](std::uint32_t v) {
        return V3{start[3 * std::size_t(v)], start[3 * std::size_t(v) + 1], start[3 * std::size_t(v) + 2]};
    };
    auto normal = [&](std::uint32_t f, bool initial) {
        const std::uint32_t* t = mesh.indices.data() + 3 * std::size_t(f);
        const V3 A = initial ? startAt(t[0]) : at(t[0]);
        const V3 B = initial ? startAt(t[1]) : at(t[1]);
        const V3 C = initial ? startAt(t[2]) : at(t[2]);
        return cross(sub(B, A), sub(C, A));
    };

    const std::size_t K = pairs.size();
    for (std::size_t k = 0; k < K; ++k) {
        if (!progress(0.55 + 0.45 * double(k) / double(K)))
            return false;
        const auto [a, b] = pairs[k];
        const auto& facesA = facesOf[a];
        bool adjacent = false;
        for (std::uint32_t f : facesA)
            for (int c = 0; c < 3; ++c)
                if (mesh.indices[3 * std::size_t(f) + c] == b)
                    adjacent = true;
        if (adjacent)
            continue;
        const V3 d = sub(at(b), at(a));
        const double dist2 = dot(d, d);
        const double dist = std::sqrt(dist2);
        if (dist > 1.1 * tol)
            continue;
        if (dist2 == 0) {
            ++stats.unresolved;
            continue;
        }
        const double step = 1.5 * tol - dist;
        bool done = false;
        for (int attempt = 0; attempt < 2 && !done; ++attempt) {
            const std::uint32_t v = attempt == 0 ? b : a;
            const double sign = attempt == 0 ? 1.0 : -1.0;
            float* p = P.data() + 3 * std::size_t(v);
            const float saved[3] = {p[0], p[1], p[2]};
            const double f = sign * step / dist;
            p[0] = float(double(p[0]) + f * d.x);
            p[1] = float(double(p[1]) + f * d.y);
            p[2] = float(double(p[2]) + f * d.z);
            const V3 moved = sub(at(v), startAt(v));
            bool ok = dot(moved, moved) <= tol2;
            for (std::uint32_t face : facesOf[v]) {
                if (!ok)
                    break;
                const V3 now = normal(face, false);
                ok = dot(now, now) > 0 && dot(now, normal(face, true)) > 0;
            }
            const V3 apart = sub(at(b), at(a));
            if (ok && dot(apart, apart) > 1.21 * tol2) {
                stats.maxDisplacementMm = std::max(stats.maxDisplacementMm, std::sqrt(dot(moved, moved)));
                ++stats.separated;
                done = true;
            } else {
                p[0] = saved[0];
                p[1] = saved[1];
                p[2] = saved[2];
            }
        }
        if (!done)
            ++stats.unresolved;
    }
    return progress(1.0);
}

} // namespace repairappearance
