#include "SheetFolds.h"

#include "Projection.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace repairappearance::sheets::folds {

namespace {

using graph::meshshells::Interrupted;

double length(const Point& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }
double dot(const Point& a, const graph::meshshells::Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

std::uint64_t edgeKey(std::uint32_t a, std::uint32_t b)
{
    const std::uint32_t lo = std::min(a, b), hi = std::max(a, b);
    return (std::uint64_t{lo} << 32) | hi;
}

void check(const std::function<bool(double)>& progress, double fraction)
{
    if (progress && !progress(fraction))
        throw Interrupted{};
}

// Steeper than 36.87 degrees from the sheet's side, or facing away.
bool steep(const Point& n, const graph::meshshells::Point& sheetNormal)
{
    return 0.8 * length(n) > dot(n, sheetNormal);
}

struct Record {
    std::uint32_t face;
    std::uint32_t corner;
};

double roundHalfAway(double value)
{
    return value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
}

} // namespace

bool chartCompatible(const repairwire::Mesh& mesh, std::uint32_t faceA, std::uint32_t faceB,
                     const std::uint32_t cornersA[2], const std::uint32_t cornersB[2])
{
    if (!mesh.cornerColors.empty()) {
        for (int i = 0; i < 2; ++i) {
            const float* ca = mesh.cornerColors.data() + 4 * (3 * std::size_t{faceA} + cornersA[i]);
            const float* cb = mesh.cornerColors.data() + 4 * (3 * std::size_t{faceB} + cornersB[i]);
            for (int channel = 0; channel < 4; ++channel)
                if (!(std::abs(static_cast<double>(ca[channel] - cb[channel])) <= 1e-6))
                    return false;
        }
    }
    if (mesh.cornerUvs.empty())
        return true;
    const std::uint32_t m = mesh.faceMaterials.empty() ? 0 : mesh.faceMaterials[faceA];
    const repairwire::Material* material = m < mesh.materials.size() ? &mesh.materials[m] : nullptr;
    bool agree = true;
    for (int axis = 0; axis < 2; ++axis) {
        const auto uv = [&](std::uint32_t face, std::uint32_t corner) {
            return static_cast<double>(mesh.cornerUvs[2 * (3 * std::size_t{face} + corner) + axis]);
        };
        const double d0 = uv(faceA, cornersA[0]) - uv(faceB, cornersB[0]);
        const double d1 = uv(faceA, cornersA[1]) - uv(faceB, cornersB[1]);
        const std::uint32_t wrap = axis == 0 ? (material ? material->wrapU : 1) : (material ? material->wrapV : 1);
        const double shift = (material == nullptr || wrap != 0) ? 0.0 : roundHalfAway(d0);
        if (!(std::abs(d0 - shift) <= 1e-5 && std::abs(d1 - shift) <= 1e-5))
            agree = false;
    }
    if (agree)
        return true;
    if (material != nullptr && !material->pixels.empty()) {
        std::uint8_t low[4] = {255, 255, 255, 255}, high[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < material->pixels.size(); ++i) {
            const int channel = static_cast<int>(i % 4);
            const std::uint8_t value = material->pixels[i];
            low[channel] = std::min(low[channel], value);
            high[channel] = std::max(high[channel], value);
            if (high[channel] - low[channel] >= 9)
                return false;
        }
        return true;
    }
    return true;
}

bool retriangulate(const repairwire::Mesh& source, const graph::meshshells::Mesh& shells,
                   const std::vector<graph::meshshells::Point>& normals, repairwire::Mesh& output,
                   std::uint64_t& count, const std::function<bool(double)>& progress)
{
    count = 0;
    if (source.indices.size() < 3)
        return true;
    const std::size_t triangleCount = shells.triangles.size() / 3;
    std::vector<double> foldedArea(shells.shells.size(), 0.0);
    std::vector<std::uint32_t> folds;
    const auto weldedNormal = [&](std::size_t t) {
        const auto& A = shells.points[shells.triangles[3 * t]];
        const auto& B = shells.points[shells.triangles[3 * t + 1]];
        const auto& C = shells.points[shells.triangles[3 * t + 2]];
        const Point u{B.x - A.x, B.y - A.y, B.z - A.z}, v{C.x - A.x, C.y - A.y, C.z - A.z};
        return Point{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    };
    for (std::size_t t = 0; t < triangleCount; ++t) {
        if (t % 16384 == 0)
            check(progress, static_cast<double>(t) / static_cast<double>(triangleCount));
        const Point n = weldedNormal(t);
        const auto& sheetNormal = normals[shells.triangleShell[t]];
        const double d = dot(n, sheetNormal);
        if (0.8 * length(n) > d) {
            if (d >= 0)
                return false;
            folds.push_back(static_cast<std::uint32_t>(t));
            foldedArea[shells.triangleShell[t]] += length(n) / 2;
        }
    }
    if (folds.empty())
        return true;
    const std::size_t I = source.indices.size();
    const std::size_t limit = I < 600 ? 1 : std::min<std::size_t>(I / 300, 32);
    if (folds.size() > limit)
        return false;
    for (std::size_t s = 0; s < shells.shells.size(); ++s)
        if (foldedArea[s] > 0.01 * shells.shells[s].area)
            return false;

    // The shell decomposition's points are the source welded by exact
    // position, so its triangle corners serve as welded vertex ids.
    const std::vector<std::uint32_t>& welded = shells.triangles;
    std::unordered_map<std::uint64_t, std::vector<Record>> edges;
    edges.reserve(source.indices.size());
    for (std::uint32_t f = 0; f < triangleCount; ++f)
        for (std::uint32_t k = 0; k < 3; ++k)
            edges[edgeKey(welded[3 * f + k], welded[3 * f + (k + 1) % 3])].push_back({f, k});

    output = source;
    std::vector<std::uint8_t> modified(triangleCount, 0);
    const auto position = [&](std::uint32_t v) {
        const float* p = source.positions.data() + 3 * std::size_t{v};
        return Point{p[0], p[1], p[2]};
    };
    const auto corner = [&](std::uint32_t face, std::uint32_t k) { return source.indices[3 * std::size_t{face} + k]; };
    const auto weldedCorner = [&](std::uint32_t face, std::uint32_t k) { return welded[3 * std::size_t{face} + k]; };

    for (std::uint32_t t : folds) {
        check(progress, 0.5);
        const auto& sheetNormal = normals[shells.triangleShell[t]];
        bool accepted = false;
        for (std::uint32_t h = 0; h < 3 && !accepted; ++h) {
            const std::uint32_t ka = h, kb = (h + 1) % 3, kc = (h + 2) % 3;
            const auto found = edges.find(edgeKey(weldedCorner(t, ka), weldedCorner(t, kb)));
            if (found == edges.end() || found->second.size() != 2)
                continue;
            const Record& other = found->second[0].face == t ? found->second[1] : found->second[0];
            const std::uint32_t nb = other.face, j = other.corner;
            if (modified[t] || modified[nb])
                continue;
            if (!source.faceMaterials.empty() && source.faceMaterials[t] != source.faceMaterials[nb])
                continue;
            if (weldedCorner(nb, j) != weldedCorner(t, kb) || weldedCorner(nb, (j + 1) % 3) != weldedCorner(t, ka))
                continue;
            const std::uint32_t kd = (j + 2) % 3;
            if (weldedCorner(nb, kd) == weldedCorner(t, kc))
                continue;
            if (edges.count(edgeKey(weldedCorner(t, kc), weldedCorner(nb, kd))))
                continue;
            const Point nNb = topology::normal(source.positions, source.indices.data() + 3 * std::size_t{nb});
            if (steep(nNb, sheetNormal))
                continue;
            const std::uint32_t cornersT[2] = {ka, kb};
            const std::uint32_t cornersNb[2] = {(j + 1) % 3, j};
            if (!chartCompatible(source, t, nb, cornersT, cornersNb))
                continue;
            const std::uint32_t a = corner(t, ka), b = corner(t, kb), c = corner(t, kc), d = corner(nb, kd);
            const std::uint32_t t1[3] = {c, a, d};
            const std::uint32_t t2[3] = {c, d, b};
            const Point n1 = topology::normal(source.positions, t1);
            const Point n2 = topology::normal(source.positions, t2);
            if (!(length(n1) > 0) || !(length(n2) > 0) || steep(n1, sheetNormal) || steep(n2, sheetNormal))
                continue;
            const Point nT = topology::normal(source.positions, source.indices.data() + 3 * std::size_t{t});
            if (length(n1) + length(n2) > 1.01 * (length(nNb) + length(nT)))
                continue;
            double longest2 = 0;
            for (std::uint32_t k = 0; k < 3; ++k) {
                const Point p = position(corner(nb, k)), q = position(corner(nb, (k + 1) % 3));
                const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
                longest2 = std::max(longest2, dx * dx + dy * dy + dz * dz);
            }
            const std::uint32_t newCorners[6] = {c, a, d, c, d, b};
            const std::uint32_t wa = weldedCorner(t, ka), wb = weldedCorner(t, kb), wc = weldedCorner(t, kc),
                                wd = weldedCorner(nb, kd);
            const std::uint32_t newWelded[6] = {wc, wa, wd, wc, wd, wb};
            Hit hits[6];
            bool projects = true;
            for (int i = 0; i < 6 && projects; ++i) {
                hits[i] = planar(source, nb, position(newCorners[i]));
                const double w[3] = {hits[i].w0, hits[i].w1, hits[i].w2};
                projects = hits[i].distance2 <= 0.0025 * longest2;
                for (double weight : w)
                    projects = projects && std::isfinite(weight) && weight >= -0.005 && weight <= 1.005;
            }
            if (!projects)
                continue;

            // Accept: T1 replaces t, T2 replaces nb; attributes come from nb.
            const std::uint32_t faces[2] = {t, nb};
            for (int f = 0; f < 2; ++f) {
                for (int k = 0; k < 3; ++k) {
                    const int i = 3 * f + k;
                    const std::size_t target = 3 * std::size_t{faces[f]} + k;
                    output.indices[target] = newCorners[i];
                    std::uint32_t same = 3;
                    for (std::uint32_t m = 0; m < 3; ++m)
                        if (weldedCorner(nb, m) == newWelded[i])
                            same = m;
                    const auto carry = [&](const std::vector<float>& from, std::vector<float>& to, int width) {
                        if (from.empty())
                            return;
                        for (int e = 0; e < width; ++e) {
                            double value;
                            if (same < 3) {
                                value = from[width * (3 * std::size_t{nb} + same) + e];
                            } else {
                                value = hits[i].w0 * from[width * (3 * std::size_t{nb}) + e] +
                                        hits[i].w1 * from[width * (3 * std::size_t{nb} + 1) + e] +
                                        hits[i].w2 * from[width * (3 * std::size_t{nb} + 2) + e];
                            }
                            const float stored = static_cast<float>(value);
                            repairwire::require(std::isfinite(stored));
                            to[width * target + e] = stored;
                        }
                    };
                    carry(source.cornerUvs, output.cornerUvs, 2);
                    carry(source.cornerColors, output.cornerColors, 4);
                }
            }
            modified[t] = modified[nb] = 1;
            edges[edgeKey(weldedCorner(t, kc), weldedCorner(nb, kd))].push_back({t, 0});
            count += 2;
            accepted = true;
        }
        if (!accepted) {
            count = 0;
            return false;
        }
    }
    return true;
}

} // namespace repairappearance::sheets::folds
