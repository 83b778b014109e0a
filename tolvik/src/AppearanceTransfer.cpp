/*
 * Validates both meshes, builds a search surface over the source, then runs two parallel passes
 * over the target. The first stores a source hit for each target vertex; the second fills the
 * corner and face entries. Between them the target arrays get their final size, because face
 * workers write by index and must never grow a shared vector. Progress spans 0.1 to 0.55 for
 * vertices and 0.55 to 1 for faces.
 */
#include "AppearanceTransfer.h"

#include "AppearanceSampling.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

namespace repairappearance {

namespace {

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

bool transfer(const repairwire::Mesh& source, repairwire::Mesh& target, const std::function<bool(double)>& progress,
              TransferStats* stats, double distanceBound, bool copyMaterials, const ProjectionGuide* guide)
{
    using repairwire::require;
    source.validate();
    target.validate();
    if (!progress(0.0))
        return false;
    for (float p : source.positions)
        require(std::isfinite(p));
    for (float uv : source.cornerUvs)
        require(std::isfinite(uv));

    const std::size_t sourceFaces = source.indices.size() / 3;
    try {
        std::optional<Surface> guideSurface;
        if (guide) {
            if (!guide->caps.indices.empty()) {
                guide->caps.validate();
                // One component number per cap triangle: 12 indices need 4 entries.
                require(guide->capComponents.size() == guide->caps.indices.size() / 3);
                require(guide->faceComponents.size() == sourceFaces);
                // Reports a constant 0.0, so this build can be stopped without moving the
                // progress.
                guideSurface.emplace(guide->caps, [&progress](double) { return progress(0.0); }, nullptr, false);
            }
            if (guide->componentAt)
                require(guide->faceComponents.size() == sourceFaces);
        }
        const Surface surface(source, progress, stats, true);

        std::vector<Hit> nearest(target.positions.size() / 3);
        SamplingCounters counters;
        const SamplingContext context{source, surface, target, nearest, guide,
                                      guideSurface ? &*guideSurface : nullptr, distanceBound, counters};
        auto start = std::chrono::steady_clock::now();
        if (!parallel(nearest.size(), [&progress](double p) { return progress(0.1 + 0.45 * p); },
                      [&context](std::uint64_t v) { sampleVertex(context, v); }))
            return false;
        if (stats) {
            stats->queryMs = msSince(start);
            // Hits hold squared distances, so 0.25 counts as 0.5 here.
            for (const Hit& hit : nearest)
                stats->maxDistanceMm = std::max(stats->maxDistanceMm, std::sqrt(hit.distance2));
        }

        const std::size_t corners = target.indices.size();
        if (!source.cornerUvs.empty())
            target.cornerUvs.assign(2 * corners, 0.0f);
        else
            target.cornerUvs.clear();
        // Without source colours the target keeps its own, unlike UVs, which are cleared.
        if (!source.cornerColors.empty())
            target.cornerColors.resize(4 * corners);
        if (&source != &target) {
            if (copyMaterials)
                target.materials = source.materials;
            target.uniformColor = source.uniformColor;
        }
        // Existing entries stay; only added faces start at material 0.
        target.faceMaterials.resize(corners / 3, 0);

        start = std::chrono::steady_clock::now();
        const bool done = parallel(corners / 3, [&progress](double p) { return progress(0.55 + 0.45 * p); },
                                   [&context](std::uint64_t f) { sampleFace(context, f); });
        // Filled in even after a stop, as done is returned only afterwards.
        if (stats) {
            stats->cornerMs = msSince(start);
            counters.copyTo(*stats);
        }
        return done;
    } catch (const Interrupted&) {
        // A stop raised as an exception gets the same answer as one returned by parallel.
        return false;
    }
}

} // namespace repairappearance
