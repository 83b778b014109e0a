#include "UnionParts.h"

#include "VoxelShells.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>
#include <new>
#include <unordered_map>

namespace repairappearance::componentunion::detail {

repairwire::Mesh subset(const repairwire::Mesh& mesh, const std::vector<std::uint32_t>& faces)
{
    repairwire::Mesh result;
    const std::size_t V = mesh.positions.size() / 3;
    std::vector<std::uint32_t> remap(V, 0xFFFFFFFFu);
    std::unordered_map<topology::PositionKey, std::uint32_t, topology::PositionHash> welded;
    welded.max_load_factor(1.0f);
    welded.reserve(std::min(3 * faces.size(), V));
    result.indices.reserve(3 * faces.size());
    for (std::uint32_t f : faces) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = mesh.indices[3 * std::size_t(f) + k];
            if (remap[v] == 0xFFFFFFFFu) {
                const float* p = mesh.positions.data() + 3 * std::size_t(v);
                const auto [it, inserted] = welded.emplace(graph::meshshells::Mesh::keyOf(p[0], p[1], p[2]),
                                                           std::uint32_t(result.positions.size() / 3));
                remap[v] = it->second;
                if (inserted)
                    result.positions.insert(result.positions.end(), p, p + 3);
            }
            result.indices.push_back(remap[v]);
        }
    }
    result.validate();
    return result;
}

TriangleKey triangleKey(const repairwire::Mesh& mesh, std::uint32_t face)
{
    std::array<std::array<float, 3>, 3> corners;
    for (int k = 0; k < 3; ++k) {
        const float* p = mesh.positions.data() + 3 * std::size_t(mesh.indices[3 * std::size_t(face) + k]);
        corners[k] = {p[0], p[1], p[2]};
    }
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) {
        for (int i = 0; i < 3; ++i) {
            if (a[i] < b[i])
                return true;
            if (b[i] < a[i])
                return false;
        }
        return false;
    });
    TriangleKey key;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            key[3 * k + i] = corners[k][i];
    return key;
}

std::size_t TriangleHash::operator()(const TriangleKey& key) const
{
    std::uint64_t h = 0;
    for (float f : key) {
        const std::uint64_t v = f == 0.0f ? 0 : std::bit_cast<std::uint32_t>(f);
        h ^= v + 0x9E3779B9ull + (h << 6) + (h >> 2);
    }
    return std::size_t(h);
}

bool TriangleEqual::operator()(const TriangleKey& a, const TriangleKey& b) const
{
    for (int i = 0; i < 9; ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

bool clean(const RepairDiagnosis& d)
{
    return (d.checks & 0x0Bu) == 0x0Bu && d.boundaryEdges == 0 && d.nonManifoldEdges == 0 &&
           d.intersectingPairs == 0 && d.overlappingPairs == 0;
}

namespace {

int libraryProgress(std::uint32_t, float, const char*, void* user)
{
    try {
        const auto* stop = static_cast<const std::function<bool(double)>*>(user);
        return (*stop)(0.0) ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

} // namespace

Library::Library(const std::function<bool(double)>* stop)
{
    handle = repair_pipeline_init();
    if (!handle)
        throw std::bad_alloc();
    options.structSize = sizeof(RepairPipelineOptions);
    options.progress = &libraryProgress;
    options.userData = const_cast<std::function<bool(double)>*>(stop);
}

Library::~Library() { repair_pipeline_deinit(handle); }

int Library::run(const RepairMeshView* views, std::uint32_t count, std::uint32_t budgetLeftMs)
{
    RepairPipelineInput input{};
    input.structSize = sizeof(RepairPipelineInput);
    input.abiVersion = 1;
    input.meshes = views;
    input.meshCount = count;
    options.timeBudgetMs = budgetLeftMs;
    result = RepairPipelineResult{};
    result.structSize = sizeof(RepairPipelineResult);
    return repair_pipeline_process(handle, &input, &options, &result);
}

unsigned repairIndependent(const repairwire::Mesh& source, repairwire::Mesh& output,
                           const std::vector<std::vector<std::uint32_t>>& components,
                           const RepairDiagnosis& wholeDiagnosis, double voxelSize, std::uint32_t budgetMs,
                           const std::function<bool(double)>& progress, Stats& stats)
{
    const Clock clock;
    const std::size_t n = components.size();
    auto timed = [&](double value) { return clock.elapsedMs() < budgetMs && progress(value); };
    const std::function<bool(double)> stop = [&](double) { return timed(0.05); };

    std::vector<repairwire::Mesh> parts;
    parts.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!timed(0.03 * double(i) / double(n)))
            return 2;
        parts.push_back(subset(source, components[i]));
    }
    std::vector<std::unique_ptr<repairwire::Views>> views;
    std::vector<RepairMeshView> partViews;
    for (std::size_t i = 0; i < n; ++i) {
        views.push_back(std::make_unique<repairwire::Views>(parts[i]));
        partViews.push_back(views.back()->mesh());
        partViews.back().partId = i;
    }

    Library library(&stop);
    auto runPipeline = [&](const RepairMeshView* v, std::uint32_t count) {
        int status = 4;
        if (clock.elapsedMs() < budgetMs && progress(0.05) && clock.elapsedMs() < budgetMs)
            status = library.run(v, count, clock.left(budgetMs));
        return status;
    };

    library.options.action = 1;
    library.options.skipVertexMerge = 1;
    library.options.checkFlags = 0x08;
    int status = runPipeline(partViews.data(), std::uint32_t(n));
    if (!timed(0.1) || status == 4 || status == 5)
        return 2;
    if (status != 0)
        return 0;
    if (library.result.partCount != n || !library.result.reports)
        return 0;
    std::vector<RepairDiagnosis> diagnoses(n);
    std::uint64_t intersections = 0, overlaps = 0;
    for (std::size_t i = 0; i < n; ++i) {
        diagnoses[i] = library.result.reports[i].before;
        if (!(diagnoses[i].checks & 0x08u))
            return 0;
        intersections += diagnoses[i].intersectingPairs;
        overlaps += diagnoses[i].overlappingPairs;
    }
    if ((intersections == 0 && overlaps == 0) || intersections != wholeDiagnosis.intersectingPairs ||
        overlaps != wholeDiagnosis.overlappingPairs)
        return 0;

    repairwire::Mesh joined;
    std::vector<std::uint32_t> faceComponent;
    for (std::size_t i = 0; i < n; ++i) {
        const double at = 0.1 + 0.65 * double(i) / double(n);
        if (!timed(at))
            return 2;
        if (clean(diagnoses[i])) {
            ++stats.preserved;
        } else {
            const RepairDiagnosis& d = diagnoses[i];
            const bool voxel = d.nonManifoldEdges || d.intersectingPairs || d.overlappingPairs;
            library.options.action = 0;
            library.options.rebuildMode = voxel ? 1 : 0;
            library.options.appearanceMode = 0;
            const float spacing = voxel ? float(voxelSize) : 0.0f;
            for (float& s : library.options.voxelSpacing)
                s = spacing;
            status = runPipeline(&partViews[i], 1);
            if (!timed(at) || status == 4 || status == 5)
                return 2;
            const RepairPipelineResult& r = library.result;
            if (status != 0 || r.partCount != 1 || !r.parts || !r.reports || !clean(r.reports[0].after))
                return 0;
            repairwire::Mesh repaired;
            repaired.copy(r.parts[0]);
            if (voxel) {
                // The rebuilt shells are cleaned like every voxel result.
                ShellStats shellStats;
                if (!postprocessVoxelShells(parts[i], repaired, library.options.voxelSpacing, d.shells,
                                            [&](double) { return timed(at); }, shellStats))
                    return 2;
                ++stats.rebuilt;
            } else {
                ++stats.locallyRepaired;
            }
            parts[i] = std::move(repaired);
        }
        const std::uint64_t base = joined.positions.size() / 3;
        if (base + parts[i].positions.size() / 3 > 0xFFFFFFFFull)
            return 0;
        joined.positions.insert(joined.positions.end(), parts[i].positions.begin(), parts[i].positions.end());
        for (std::uint32_t v : parts[i].indices)
            joined.indices.push_back(std::uint32_t(v + base));
        faceComponent.insert(faceComponent.end(), parts[i].indices.size() / 3, std::uint32_t(i));
        std::vector<float>().swap(parts[i].positions);
        std::vector<std::uint32_t>().swap(parts[i].indices);
    }
    if (stats.preserved == 0 || stats.rebuilt == 0)
        return 0;

    auto ownership = std::make_shared<std::pair<repairwire::Mesh, std::vector<std::uint32_t>>>(joined, faceComponent);

    const float spacing[3] = {float(voxelSize), float(voxelSize), float(voxelSize)};
    TopologyStats topologyStats;
    if (!topology::clean(joined, spacing, [&](double) { return timed(0.76); }, topologyStats))
        return 2;
    std::printf("REPAIR_INDEPENDENT_TOPOLOGY collapsed=%llu rejected=%llu committed=%u rolled_back=%u\n",
                static_cast<unsigned long long>(topologyStats.collapsedEdges),
                static_cast<unsigned long long>(topologyStats.rejectedEdges), unsigned(topologyStats.committed),
                unsigned(topologyStats.rolledBack));
    std::fflush(stdout);

    ContactSeparationStats contacts;
    if (!separateNearContacts(joined, [&](double) { return timed(0.78); }, contacts))
        return 2;
    std::printf("REPAIR_INDEPENDENT_CONTACTS separated=%llu unresolved=%llu max_displacement_mm=%.9g\n",
                static_cast<unsigned long long>(contacts.separated),
                static_cast<unsigned long long>(contacts.unresolved), contacts.maxDisplacementMm);
    std::fflush(stdout);
    if (contacts.unresolved != 0)
        return 0;

    {
        const repairwire::Views joinedView(joined);
        library.options.action = 1;
        library.options.skipVertexMerge = 0;
        library.options.rebuildMode = 0;
        status = runPipeline(&joinedView.mesh(), 1);
        if (!timed(0.8) || status == 4 || status == 5)
            return 2;
        const RepairPipelineResult& r = library.result;
        if (!(status == 0 && r.partCount == 1 && r.reports && clean(r.reports[0].before))) {
            if (status == 0 && r.reports) {
                const RepairDiagnosis& d = r.reports[0].before;
                std::printf("REPAIR_INDEPENDENT_REJECTED boundary=%llu non_manifold=%llu intersections=%llu "
                            "overlaps=%llu\n",
                            static_cast<unsigned long long>(d.boundaryEdges),
                            static_cast<unsigned long long>(d.nonManifoldEdges),
                            static_cast<unsigned long long>(d.intersectingPairs),
                            static_cast<unsigned long long>(d.overlappingPairs));
                std::fflush(stdout);
            }
            return 0;
        }
    }

    // The lookup owns the pre-clean joined mesh and its surface.
    struct Ownership {
        repairwire::Mesh mesh;
        std::vector<std::uint32_t> components;
        std::unique_ptr<Surface> surface;
    };
    auto owner = std::make_shared<Ownership>();
    owner->mesh = std::move(ownership->first);
    owner->components = std::move(ownership->second);
    ownership.reset();
    owner->surface = std::make_unique<Surface>(owner->mesh, [&](double) { return timed(0.95); }, nullptr, false);
    stats.guide.componentAt = [owner](double x, double y, double z) -> std::uint32_t {
        const Hit h = owner->surface->find({x, y, z}, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, 0xFFFFFFFFu);
        return h.face == 0xFFFFFFFFu ? 0xFFFFFFFFu : owner->components[h.face];
    };
    stats.used = 1;
    joined.uniformColor = source.uniformColor;
    output = std::move(joined);
    return timed(1.0) ? 1 : 2;
}

} // namespace repairappearance::componentunion::detail
