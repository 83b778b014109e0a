#include "VoxelShells.h"

#include "ReversedFaces.h"
#include "ThreadStart.h"
#include "tolvikwire/MeshShells.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <future>
#include <mutex>
#include <optional>
#include <unordered_set>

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

// Two steps that run side by side report through it: the fraction shown is
// the highest either has reached, so it never goes back.
class Rising {
public:
    explicit Rising(const std::function<bool(double)>& progress) : m_progress(progress) {}

    bool operator()(double p)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_high = std::max(m_high, p);
        return m_progress(m_high);
    }

private:
    const std::function<bool(double)>& m_progress;
    std::mutex m_mutex;
    double m_high = 0;
};

// Drops what no face uses and renumbers the rest in order.
bool dropUnusedPoints(repairwire::Mesh& result, const std::function<bool(double)>& progress)
{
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
    return true;
}

// A shell no larger across than reach.
bool isSpeck(double ex, double ey, double ez, double reach)
{
    return std::sqrt(ex * ex + ey * ey + ez * ez) <= reach;
}

// The cells of a grid that the source's surface passes through: its
// vertices, and points at most half a cell apart over each face larger than
// that, so that every point of the surface lies within half a cell of a
// marked point. Bounded by the surface's area over the cell's.
class SurfaceCells {
public:
    SurfaceCells(const repairwire::Mesh& source, double cell) : m_cell(cell)
    {
        const auto at = [&source](std::uint32_t v) {
            const std::size_t i = 3 * std::size_t{v};
            return graph::meshshells::Point{source.positions[i], source.positions[i + 1], source.positions[i + 2]};
        };
        for (std::size_t v = 0; v < source.positions.size() / 3; ++v)
            mark(at(static_cast<std::uint32_t>(v)));
        std::size_t budget = std::size_t{1} << 24;
        for (std::size_t t = 0; t + 2 < source.indices.size(); t += 3) {
            const graph::meshshells::Point a = at(source.indices[t]), b = at(source.indices[t + 1]),
                                           c = at(source.indices[t + 2]);
            const double longest = std::max({distance(a, b), distance(b, c), distance(c, a)});
            if (!(longest > cell / 2))
                continue;
            // A face hundreds of cells long, or a surface past the budget,
            // counts by its corners alone: a speck beside it then stays,
            // as it would without this test.
            if (!(longest <= cell * 256))
                continue;
            const int n = static_cast<int>(std::ceil(longest / (cell / 2)));
            const std::size_t points = static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n + 2) / 2;
            if (points > budget)
                continue;
            budget -= points;
            for (int i = 0; i <= n; ++i)
                for (int j = 0; i + j <= n; ++j) {
                    const double u = static_cast<double>(i) / n, w = static_cast<double>(j) / n;
                    mark({a.x + (b.x - a.x) * u + (c.x - a.x) * w, a.y + (b.y - a.y) * u + (c.y - a.y) * w,
                          a.z + (b.z - a.z) * u + (c.z - a.z) * w});
                }
        }
    }

    // Whether the surface comes within `margin` of the box.
    bool near(const graph::meshshells::Box& box, double margin) const
    {
        const double grow = margin + m_cell / 2;
        const Cell lo = cellOf({box.min.x - grow, box.min.y - grow, box.min.z - grow});
        const Cell hi = cellOf({box.max.x + grow, box.max.y + grow, box.max.z + grow});
        for (std::int64_t x = lo[0]; x <= hi[0]; ++x)
            for (std::int64_t y = lo[1]; y <= hi[1]; ++y)
                for (std::int64_t z = lo[2]; z <= hi[2]; ++z)
                    if (m_cells.count(Cell{x, y, z}))
                        return true;
        return false;
    }

private:
    using Cell = std::array<std::int64_t, 3>;
    struct CellHash {
        std::size_t operator()(const Cell& c) const
        {
            return std::hash<std::int64_t>()(c[0] * 73856093 ^ c[1] * 19349663 ^ c[2] * 83492791);
        }
    };

    static double distance(const graph::meshshells::Point& a, const graph::meshshells::Point& b)
    {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }

    Cell cellOf(const graph::meshshells::Point& p) const
    {
        return Cell{static_cast<std::int64_t>(std::floor(p.x / m_cell)),
                    static_cast<std::int64_t>(std::floor(p.y / m_cell)),
                    static_cast<std::int64_t>(std::floor(p.z / m_cell))};
    }

    void mark(const graph::meshshells::Point& p)
    {
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            m_cells.insert(cellOf(p));
    }

    double m_cell;
    std::unordered_set<Cell, CellHash> m_cells;
};

// The state the steps of one clean-up share: the rebuilt mesh's shells, the
// source's (built only when a tiny shell needs them) and the shells dropped.
class ShellCleanup {
public:
    ShellCleanup(const repairwire::Mesh& source, repairwire::Mesh& result, const float voxelSize[3],
                 std::uint64_t sourceComponentCount, const std::function<bool(double)>& progress, ShellStats& stats,
                 bool stopAtSplit)
        : m_source(source), m_result(result), m_voxelSize(voxelSize), m_sourceComponentCount(sourceComponentCount),
          m_progress(progress), m_stats(stats), m_stopAtSplit(stopAtSplit)
    {
    }

    bool run();

private:
    bool shellsAndReversedFaces(std::vector<std::uint8_t>& reversed);
    bool decompose(const std::function<bool(double)>& progress);
    std::size_t mainShell() const;
    bool markTinyShells(const std::function<bool(double)>& progress);
    bool sourcePartHolds(const graph::meshshells::Shell& shell, double reach, double margin,
                         const std::function<bool(double)>& progress, bool& holds);
    bool keepAndTurnFaces(const std::vector<std::uint8_t>& reversed);
    void countRetainedCavities();

    const repairwire::Mesh& m_source;
    repairwire::Mesh& m_result;
    const float* m_voxelSize;
    const std::uint64_t m_sourceComponentCount;
    const std::function<bool(double)>& m_progress;
    ShellStats& m_stats;
    const bool m_stopAtSplit;
    std::optional<Shells> m_shells;
    std::optional<Shells> m_sourceShells;
    std::optional<SurfaceCells> m_surfaceCells;
    std::vector<std::uint8_t> m_removed;
    std::atomic<bool> m_split{false};
};

bool ShellCleanup::run()
{
    const std::function<bool(double)>& progress = m_progress;
    if (!topology::clean(m_result, m_voxelSize, [&progress](double p) { return progress(0.35 * p); },
                         m_stats.topology))
        return false;
    std::vector<std::uint8_t> reversed;
    const bool found = shellsAndReversedFaces(reversed);
    if (m_split) {
        m_stats.splitFound = true;
        return true;
    }
    if (!found)
        return false;
    if (!keepAndTurnFaces(reversed))
        return false;
    countRetainedCavities();
    m_shells.reset();
    m_sourceShells.reset();

    if (m_stats.removedTriangles > 0 && !dropUnusedPoints(m_result, progress))
        return false;
    m_result.validate();

    if (m_stats.topology.rolledBack && m_stats.removedTriangles > 0 &&
        !topology::clean(m_result, m_voxelSize, within(progress, 0.95, 0.05), m_stats.topology))
        return false;
    return progress(1.0);
}

// The library's orientation inspection reads the cleaned mesh only, as the
// shell decomposition and the tiny-shell marks do: those run beside it, on
// a thread of their own, and a failure there is thrown here once both are
// done. The inspection, the larger of the two in memory, stays on this
// thread: its arrays then take the pages the clean-up freed here. Shells
// that split a one-piece source will be refused: the inspection is then
// stopped, not waited for.
bool ShellCleanup::shellsAndReversedFaces(std::vector<std::uint8_t>& reversed)
{
    Rising rising(m_progress);
    const std::function<bool(double)> report = [&rising](double p) { return rising(p); };
    const std::function<bool(double)> inspection = within(report, 0.8, 0.05);
    const std::function<bool(double)> orientationProgress = [this, &inspection](double p) {
        return !m_split && inspection(p);
    };
    std::future<bool> shells = tessaro::startTask([this, &report] {
        if (!decompose(report) || !markTinyShells(report))
            return false;
        if (m_stopAtSplit && splitsOnePiece(m_sourceComponentCount, m_stats.componentsAfter))
            m_split = true;
        return true;
    });
    bool oriented = false;
    try {
        oriented = sdkReversedFaces(m_result, orientationProgress, reversed);
    } catch (...) {
        shells.wait();
        throw;
    }
    const bool found = shells.get();
    return found && oriented;
}

bool ShellCleanup::decompose(const std::function<bool(double)>& progress)
{
    try {
        // A clean-up that changed nothing has already found every position
        // distinct: the decomposition need not weld them again.
        const bool distinct = m_stats.topology.positionsDistinct && !m_stats.topology.committed;
        m_shells.emplace(m_result.positions, m_result.indices, true, throwing(progress, 0.02, 0.58), distinct);
    } catch (const graph::meshshells::Interrupted&) {
        return false;
    }
    m_stats.componentsBefore = m_shells->shells.size();
    m_stats.ambiguousShells = m_shells->invalidShells;
    return true;
}

// The largest by volume, ties going to the larger area.
std::size_t ShellCleanup::mainShell() const
{
    std::size_t main = 0;
    for (std::size_t s = 1; s < m_shells->shells.size(); ++s) {
        const auto& a = m_shells->shells[s];
        const auto& b = m_shells->shells[main];
        if (std::abs(a.volume) > std::abs(b.volume) || (std::abs(a.volume) == std::abs(b.volume) && a.area > b.area))
            main = s;
    }
    return main;
}

// A closed shell under half a voxel's volume that fits in one voxel is
// meshing noise, unless a small source part lies there. So is one on the
// source's surface that straddles a few voxels: a sliver the grid sampled in
// specks (a scan's crease, a plate thinner than a voxel) meshes into bubbles
// just over a voxel long. One no larger than a small source part may be,
// with the surface within the margin, goes too, unless such a part lies
// there.
bool ShellCleanup::markTinyShells(const std::function<bool(double)>& progress)
{
    const std::size_t shellCount = m_shells->shells.size();
    const std::size_t main = mainShell();
    const double vx = m_voxelSize[0], vy = m_voxelSize[1], vz = m_voxelSize[2];
    const double tinyVolume = vx * vy * vz * 0.5;
    const double d = std::sqrt(vx * vx + vy * vy + vz * vz);
    const double reach = 4 * d, margin = 0.6 * d;

    m_removed.assign(shellCount, 0);
    std::size_t removedShells = 0;
    for (std::size_t j = 0; j < shellCount; ++j) {
        const auto& shell = m_shells->shells[j];
        if (j == main || !shell.valid() || !(std::abs(shell.volume) < tinyVolume))
            continue;
        const double ex = shell.box.max.x - shell.box.min.x, ey = shell.box.max.y - shell.box.min.y,
                     ez = shell.box.max.z - shell.box.min.z;
        if (!(ex < vx && ey < vy && ez < vz)) {
            if (!isSpeck(ex, ey, ez, reach))
                continue;
            if (!m_surfaceCells)
                m_surfaceCells.emplace(m_source, reach);
            if (!m_surfaceCells->near(shell.box, margin))
                continue;
        }
        bool keep = false;
        if (m_sourceComponentCount != 1 && !sourcePartHolds(shell, reach, margin, progress, keep))
            return false;
        if (keep) {
            ++m_stats.protectedSourceParts;
        } else {
            m_removed[j] = 1;
            ++removedShells;
        }
    }
    m_stats.componentsAfter = m_stats.componentsBefore - removedShells;
    return true;
}

// Whether a source shell no larger than `reach` across holds the shell's
// box with `margin` to spare. False only when the work stopped.
bool ShellCleanup::sourcePartHolds(const graph::meshshells::Shell& shell, double reach, double margin,
                                   const std::function<bool(double)>& progress, bool& holds)
{
    if (!m_sourceShells) {
        try {
            m_sourceShells.emplace(m_source.positions, m_source.indices, false, throwing(progress, 0.6, 0.2));
        } catch (const graph::meshshells::Interrupted&) {
            return false;
        }
    }
    for (const auto& s : m_sourceShells->shells) {
        const auto& lo = s.box.min;
        const auto& hi = s.box.max;
        const double diagonal = std::sqrt((hi.x - lo.x) * (hi.x - lo.x) + (hi.y - lo.y) * (hi.y - lo.y) +
                                          (hi.z - lo.z) * (hi.z - lo.z));
        if (diagonal <= reach && lo.x - margin <= shell.box.min.x && lo.y - margin <= shell.box.min.y &&
            lo.z - margin <= shell.box.min.z && shell.box.max.x <= hi.x + margin &&
            shell.box.max.y <= hi.y + margin && shell.box.max.z <= hi.z + margin) {
            holds = true;
            break;
        }
    }
    return true;
}

// Compacts the faces in place: those of dropped shells go, reversed ones
// are turned, corner attributes and materials follow their face.
bool ShellCleanup::keepAndTurnFaces(const std::vector<std::uint8_t>& reversed)
{
    repairwire::Mesh& result = m_result;
    const std::size_t faces = result.indices.size() / 3;
    const bool uvs = !result.cornerUvs.empty(), colors = !result.cornerColors.empty(),
               materials = !result.faceMaterials.empty();
    std::size_t kept = 0;
    for (std::size_t f = 0; f < faces; ++f) {
        if (f % 16384 == 0 &&
            !m_progress(0.35 + 0.65 * (0.85 + 0.08 * static_cast<double>(f) / static_cast<double>(faces))))
            return false;
        if (m_removed[m_shells->triangleShell[f]]) {
            ++m_stats.removedTriangles;
            continue;
        }
        const bool turn = f < reversed.size() && reversed[f] != 0;
        if (turn)
            ++m_stats.flippedTriangles;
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
    return true;
}

void ShellCleanup::countRetainedCavities()
{
    for (std::size_t s = 0; s < m_shells->shells.size(); ++s)
        if (!m_removed[s] && m_shells->shells[s].depth % 2 == 1)
            ++m_stats.retainedCavities;
}

} // namespace

bool postprocessVoxelShells(const repairwire::Mesh& source, repairwire::Mesh& result, const float voxelSize[3],
                            std::uint64_t sourceComponentCount, const std::function<bool(double)>& progress,
                            ShellStats& stats, bool stopAtSplit)
{
    stats = ShellStats{};
    if (!(voxelSize[0] > 0 && voxelSize[1] > 0 && voxelSize[2] > 0))
        return true;
    ShellCleanup cleanup(source, result, voxelSize, sourceComponentCount, progress, stats, stopAtSplit);
    return cleanup.run();
}

} // namespace repairappearance
