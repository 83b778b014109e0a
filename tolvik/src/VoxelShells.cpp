#include "VoxelShells.h"

#include "ReversedFaces.h"
#include "tolvikwire/MeshShells.h"

#include <cmath>
#include <optional>

namespace repairappearance {

namespace {

using Shells = graph::meshshells::Mesh;

// The callee's fraction p mapped into the pass's range; the caller's answer
// goes back unchanged.
std::function<bool(double)> within(const std::function<bool(double)>& progress, double offset, double scale)
{
    return [&progress, offset, scale](double p) { return progress(0.35 + 0.65 * (offset + scale * p)); };
}

// Same, for the shell decompositions, which stop by throwing.
std::function<bool(double)> throwing(const std::function<bool(double)>& progress, double offset, double scale)
{
    return [&progress, offset, scale](double p) {
        if (!progress(0.35 + 0.65 * (offset + scale * p)))
            throw graph::meshshells::Interrupted{};
        return true;
    };
}

} // namespace

bool postprocessVoxelShells(const repairwire::Mesh& source, repairwire::Mesh& result, const float voxelSize[3],
                            std::uint64_t sourceComponentCount, const std::function<bool(double)>& progress,
                            ShellStats& stats)
{
    stats = ShellStats{};
    if (!(voxelSize[0] > 0 && voxelSize[1] > 0 && voxelSize[2] > 0))
        return true;
    if (!topology::clean(result, voxelSize, [&progress](double p) { return progress(0.35 * p); }, stats.topology))
        return false;

    std::optional<Shells> shells;
    try {
        shells.emplace(result.positions, result.indices, true, throwing(progress, 0.02, 0.58));
    } catch (const graph::meshshells::Interrupted&) {
        return false;
    }
    const std::size_t shellCount = shells->shells.size();
    stats.componentsBefore = shellCount;
    stats.ambiguousShells = shells->invalidShells;

    std::size_t main = 0;
    for (std::size_t s = 1; s < shellCount; ++s) {
        const auto& a = shells->shells[s];
        const auto& b = shells->shells[main];
        if (std::abs(a.volume) > std::abs(b.volume) || (std::abs(a.volume) == std::abs(b.volume) && a.area > b.area))
            main = s;
    }
    const double vx = voxelSize[0], vy = voxelSize[1], vz = voxelSize[2];
    const double tinyVolume = vx * vy * vz * 0.5;
    const double d = std::sqrt(vx * vx + vy * vy + vz * vz);
    const double reach = 4 * d, margin = 0.6 * d;

    std::vector<std::uint8_t> removed(shellCount, 0);
    std::size_t removedShells = 0;
    std::optional<Shells> sourceShells;
    for (std::size_t j = 0; j < shellCount; ++j) {
        const auto& shell = shells->shells[j];
        if (j == main || !shell.valid() || !(std::abs(shell.volume) < tinyVolume))
            continue;
        if (!(shell.box.max.x - shell.box.min.x < vx && shell.box.max.y - shell.box.min.y < vy &&
              shell.box.max.z - shell.box.min.z < vz))
            continue;
        bool keep = false;
        if (sourceComponentCount != 1) {
            if (!sourceShells) {
                try {
                    sourceShells.emplace(source.positions, source.indices, false, throwing(progress, 0.6, 0.2));
                } catch (const graph::meshshells::Interrupted&) {
                    return false;
                }
            }
            for (const auto& s : sourceShells->shells) {
                const auto& lo = s.box.min;
                const auto& hi = s.box.max;
                const double diagonal = std::sqrt((hi.x - lo.x) * (hi.x - lo.x) + (hi.y - lo.y) * (hi.y - lo.y) +
                                                  (hi.z - lo.z) * (hi.z - lo.z));
                if (diagonal <= reach && lo.x - margin <= shell.box.min.x && lo.y - margin <= shell.box.min.y &&
                    lo.z - margin <= shell.box.min.z && shell.box.max.x <= hi.x + margin &&
                    shell.box.max.y <= hi.y + margin && shell.box.max.z <= hi.z + margin) {
                    keep = true;
                    break;
                }
            }
        }
        if (keep) {
            ++stats.protectedSourceParts;
        } else {
            removed[j] = 1;
            ++removedShells;
        }
    }
    stats.componentsAfter = stats.componentsBefore - removedShells;

    std::vector<std::uint8_t> reversed;
    if (!sdkReversedFaces(result, within(progress, 0.8, 0.05), reversed))
        return false;

    const std::size_t faces = result.indices.size() / 3;
    const bool uvs = !result.cornerUvs.empty(), colors = !result.cornerColors.empty(),
               materials = !result.faceMaterials.empty();
    std::size_t kept = 0;
    for (std::size_t f = 0; f < faces; ++f) {
        if (f % 16384 == 0 && !progress(0.35 + 0.65 * (0.85 + 0.08 * static_cast<double>(f) / static_cast<double>(faces))))
            return false;
        if (removed[shells->triangleShell[f]]) {
            ++stats.removedTriangles;
            continue;
        }
        const bool turn = f < reversed.size() && reversed[f] != 0;
        if (turn)
            ++stats.flippedTriangles;
        static const int straight[3] = {0, 1, 2}, turned[3] = {0, 2, 1};
        const int* order = turn ? turned : straight;
        std::uint32_t corners[3];
        float cornerUvs[6] = {}, cornerColors[12] = {};
        for (int k = 0; k < 3; ++k) {
            const std::size_t from = 3 * f + order[k];
            corners[k] = result.indices[from];
            if (uvs)
                for (int e = 0; e < 2; ++e)
                    cornerUvs[2 * k + e] = result.cornerUvs[2 * from + e];
            if (colors)
                for (int e = 0; e < 4; ++e)
                    cornerColors[4 * k + e] = result.cornerColors[4 * from + e];
        }
        for (int k = 0; k < 3; ++k) {
            result.indices[3 * kept + k] = corners[k];
            if (uvs)
                for (int e = 0; e < 2; ++e)
                    result.cornerUvs[2 * (3 * kept + k) + e] = cornerUvs[2 * k + e];
            if (colors)
                for (int e = 0; e < 4; ++e)
                    result.cornerColors[4 * (3 * kept + k) + e] = cornerColors[4 * k + e];
        }
        if (materials)
            result.faceMaterials[kept] = result.faceMaterials[f];
        ++kept;
    }
    result.indices.resize(3 * kept);
    if (uvs)
        result.cornerUvs.resize(6 * kept);
    if (colors)
        result.cornerColors.resize(12 * kept);
    if (materials)
        result.faceMaterials.resize(kept);

    for (std::size_t s = 0; s < shellCount; ++s)
        if (!removed[s] && shells->shells[s].depth % 2 == 1)
            ++stats.retainedCavities;
    shells.reset();
    sourceShells.reset();

    if (stats.removedTriangles > 0) {
        const std::size_t vertices = result.positions.size() / 3;
        std::vector<std::uint32_t> renumber(vertices, graph::meshshells::None);
        for (std::uint32_t v : result.indices)
            renumber[v] = 0;
        std::uint32_t next = 0;
        for (std::size_t v = 0; v < vertices; ++v) {
            if (v % 16384 == 0 &&
                !progress(0.35 + 0.65 * (0.93 + 0.02 * static_cast<double>(v) / static_cast<double>(vertices))))
                return false;
            if (renumber[v] == graph::meshshells::None)
                continue;
            renumber[v] = next;
            for (int a = 0; a < 3; ++a)
                result.positions[3 * std::size_t{next} + a] = result.positions[3 * v + a];
            ++next;
        }
        result.positions.resize(3 * std::size_t{next});
        for (std::uint32_t& v : result.indices)
            v = renumber[v];
    }
    result.validate();

    if (stats.topology.rolledBack && stats.removedTriangles > 0 &&
        !topology::clean(result, voxelSize, within(progress, 0.95, 0.05), stats.topology))
        return false;
    return progress(1.0);
}

} // namespace repairappearance
