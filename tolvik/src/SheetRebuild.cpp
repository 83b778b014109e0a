#include "SheetRebuild.h"

#include "Projection.h"
#include "SheetFolds.h"
#include "tolvikwire/MeshShells.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

namespace repairappearance::sheets {

namespace {

using graph::meshshells::Interrupted;
using graph::meshshells::None;
using Shells = graph::meshshells::Mesh;

struct WallEdge {
    std::uint32_t from, to, face, fromCorner, toCorner;
};

std::function<bool(double)> scaled(const std::function<bool(double)>& progress, double offset, double scale)
{
    return [&progress, offset, scale](double p) {
        if (progress && !progress(offset + scale * p))
            throw Interrupted{};
        return true;
    };
}

void check(const std::function<bool(double)>& progress, double fraction)
{
    if (progress && !progress(fraction))
        throw Interrupted{};
}

graph::meshshells::Point faceNormal(const Shells& shells, std::size_t t)
{
    const auto& A = shells.points[shells.triangles[3 * t]];
    const auto& B = shells.points[shells.triangles[3 * t + 1]];
    const auto& C = shells.points[shells.triangles[3 * t + 2]];
    const double ux = B.x - A.x, uy = B.y - A.y, uz = B.z - A.z;
    const double vx = C.x - A.x, vy = C.y - A.y, vz = C.z - A.z;
    return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

int rebuildOrDecline(const repairwire::Mesh& source, repairwire::Mesh& result,
                     const std::function<bool(double)>& progress, Stats& stats)
{
    if (source.indices.size() > 300002)
        return 0;
    const Shells shells(source.positions, source.indices, false, scaled(progress, 0.0, 0.2));
    for (const auto& shell : shells.shells)
        if (shell.closed || !shell.oriented || shell.nonManifoldEdges != 0 || shell.degenerateTriangles != 0)
            return 0;

    const std::size_t sourceTriangles = source.indices.size() / 3;
    std::vector<graph::meshshells::Point> normals(shells.shells.size());
    for (std::size_t t = 0; t < sourceTriangles; ++t) {
        if (t % 16384 == 0)
            check(progress, 0.2 + 0.1 * static_cast<double>(t) / static_cast<double>(sourceTriangles));
        const auto n = faceNormal(shells, t);
        auto& sum = normals[shells.triangleShell[t]];
        sum.x += n.x;
        sum.y += n.y;
        sum.z += n.z;
    }
    for (auto& n : normals) {
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (!(length > 0))
            return 0;
        n = {n.x / length, n.y / length, n.z / length};
    }

    repairwire::Mesh folded;
    std::uint64_t rewritten = 0;
    if (!folds::retriangulate(source, shells, normals, folded, rewritten, scaled(progress, 0.3, 0.08)))
        return 0;
    std::optional<Shells> refolded;
    if (rewritten > 0) {
        refolded.emplace(folded.positions, folded.indices, false, scaled(progress, 0.38, 0.02));
        if (refolded->shells.size() != shells.shells.size())
            return 0;
    }
    const repairwire::Mesh& working = rewritten > 0 ? folded : source;
    const Shells& workingShells = rewritten > 0 ? *refolded : shells;

    const std::size_t faces = working.indices.size() / 3;
    for (std::size_t t = 0; t < faces; ++t) {
        const auto n = faceNormal(workingShells, t);
        const auto& N = normals[workingShells.triangleShell[t]];
        if (0.8 * std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) > n.x * N.x + n.y * N.y + n.z * N.z)
            return 0;
    }

    const std::size_t vertices = source.positions.size() / 3;
    double low[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity()};
    double high[3] = {-low[0], -low[1], -low[2]};
    double gap = 0;
    for (std::size_t v = 0; v < vertices; ++v) {
        if (v % 16384 == 0)
            check(progress, 0.4 + 0.05 * static_cast<double>(v) / static_cast<double>(vertices));
        for (int a = 0; a < 3; ++a) {
            const float c = source.positions[3 * v + a];
            low[a] = std::min(low[a], static_cast<double>(c));
            high[a] = std::max(high[a], static_cast<double>(c));
            const float magnitude = std::fabs(c);
            gap = std::max(gap, static_cast<double>(std::nextafter(magnitude, std::numeric_limits<float>::infinity())) -
                                    static_cast<double>(magnitude));
        }
    }

    std::vector<std::uint32_t> unique(vertices);
    std::vector<std::uint32_t> firstVertex;
    {
        std::unordered_map<topology::PositionKey, std::uint32_t, topology::PositionHash> map;
        map.reserve(vertices);
        for (std::size_t v = 0; v < vertices; ++v) {
            if (v % 16384 == 0)
                check(progress, 0.45 + 0.05 * static_cast<double>(v) / static_cast<double>(vertices));
            const float* p = source.positions.data() + 3 * v;
            const auto [it, added] =
                map.emplace(Shells::keyOf(p[0], p[1], p[2]), static_cast<std::uint32_t>(firstVertex.size()));
            if (added)
                firstVertex.push_back(static_cast<std::uint32_t>(v));
            unique[v] = it->second;
        }
    }
    const std::size_t uniqueCount = firstVertex.size();
    if (uniqueCount > 2147483647u)
        return 0;
    std::vector<std::uint32_t> pointShell(uniqueCount, None);
    for (std::size_t t = 0; t < faces; ++t)
        for (int k = 0; k < 3; ++k)
            pointShell[unique[working.indices[3 * t + k]]] = workingShells.triangleShell[t];

    const double dx = high[0] - low[0], dy = high[1] - low[1], dz = high[2] - low[2];
    const double diagonal = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double h = std::max({16.0 * gap, 1e-5 * diagonal, 0.001});

    repairwire::Mesh out;
    out.materials = working.materials;
    out.uniformColor = working.uniformColor;
    out.positions.reserve(6 * uniqueCount);
    for (std::size_t u = 0; u < uniqueCount; ++u) {
        if (u % 16384 == 0)
            check(progress, 0.5 + 0.05 * static_cast<double>(u) / static_cast<double>(uniqueCount));
        const float* p = source.positions.data() + 3 * std::size_t{firstVertex[u]};
        graph::meshshells::Point N{0, 0, 0};
        if (pointShell[u] != None)
            N = normals[pointShell[u]];
        const double P[3] = {p[0], p[1], p[2]};
        const double n[3] = {N.x, N.y, N.z};
        for (int a = 0; a < 3; ++a)
            out.positions.push_back(static_cast<float>(P[a] + h * n[a]));
        for (int a = 0; a < 3; ++a)
            out.positions.push_back(static_cast<float>(P[a] - h * n[a]));
    }

    const bool uvs = !working.cornerUvs.empty(), colors = !working.cornerColors.empty(),
               materials = !working.faceMaterials.empty();
    const auto emit = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::size_t face,
                          std::initializer_list<std::uint32_t> corners) {
        out.indices.insert(out.indices.end(), {a, b, c});
        for (std::uint32_t k : corners) {
            const std::size_t corner = 3 * face + k;
            if (uvs)
                out.cornerUvs.insert(out.cornerUvs.end(), working.cornerUvs.begin() + 2 * corner,
                                     working.cornerUvs.begin() + 2 * corner + 2);
            if (colors)
                out.cornerColors.insert(out.cornerColors.end(), working.cornerColors.begin() + 4 * corner,
                                        working.cornerColors.begin() + 4 * corner + 4);
        }
        if (materials)
            out.faceMaterials.push_back(working.faceMaterials[face]);
    };

    // Boundary edges in first-seen order, so that the walls come out the
    // same on every run.
    std::unordered_map<std::uint64_t, std::uint32_t> edgeSlot;
    std::vector<std::pair<WallEdge, std::uint32_t>> edges; // record, count under its key
    edgeSlot.reserve(3 * faces);
    const auto record = [&](std::uint32_t from, std::uint32_t to, std::uint32_t face, std::uint32_t fc, std::uint32_t tc) {
        const std::uint64_t key = (std::uint64_t{std::min(from, to)} << 32) | std::max(from, to);
        const auto [it, added] = edgeSlot.emplace(key, static_cast<std::uint32_t>(edges.size()));
        if (added)
            edges.push_back({{from, to, face, fc, tc}, 1});
        else
            ++edges[it->second].second;
    };
    for (std::size_t f = 0; f < faces; ++f) {
        if (f % 16384 == 0)
            check(progress, 0.55 + 0.15 * static_cast<double>(f) / static_cast<double>(faces));
        const std::uint32_t a = unique[working.indices[3 * f]], b = unique[working.indices[3 * f + 1]],
                            c = unique[working.indices[3 * f + 2]];
        emit(2 * a, 2 * b, 2 * c, f, {0, 1, 2});
        emit(2 * a + 1, 2 * c + 1, 2 * b + 1, f, {0, 2, 1});
        const auto face = static_cast<std::uint32_t>(f);
        record(2 * a, 2 * b, face, 0, 1);
        record(2 * b, 2 * c, face, 1, 2);
        record(2 * c, 2 * a, face, 2, 0);
    }
    for (std::size_t k = 1; k <= edges.size(); ++k) {
        if (k == 1 || (k - 1) % 16384 == 0)
            check(progress, 0.7 + 0.1 * static_cast<double>(k) / static_cast<double>(edges.size()));
        const auto& [e, count] = edges[k - 1];
        if (count != 1)
            continue;
        emit(e.from, e.from + 1, e.to + 1, e.face, {e.fromCorner, e.fromCorner, e.toCorner});
        emit(e.from, e.to + 1, e.to, e.face, {e.fromCorner, e.toCorner, e.toCorner});
    }
    out.validate();

    const Shells closed(out.positions, out.indices, true, scaled(progress, 0.8, 0.2));
    if (!closed.valid || closed.flippedTriangles != 0)
        return 0;
    check(progress, 1.0);
    stats.components = workingShells.shells.size();
    stats.retriangulatedFaces = rewritten;
    stats.thickness = 2 * h;
    result = std::move(out);
    return 1;
}

} // namespace

int rebuild(const repairwire::Mesh& source, repairwire::Mesh& output, const std::function<bool(double)>& progress,
            Stats& stats)
{
    stats = Stats{};
    try {
        Stats filled;
        const int result = rebuildOrDecline(source, output, progress, filled);
        if (result == 1)
            stats = filled;
        return result;
    } catch (const Interrupted&) {
        return 2;
    }
}

} // namespace repairappearance::sheets
