#include "ColorGrid.h"

#include "LogSinks.h"
#include "SourceColorSampler.h"

#include <openvdb/openvdb.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <queue>
#include <string>
#include <vector>

namespace hlv {
namespace {

using openvdb::Coord;
using Clock = std::chrono::steady_clock;

const openvdb::Vec3f kMarker(112.0f / 255.0f, 48.0f / 255.0f, 160.0f / 255.0f);
constexpr std::size_t kPaintChunk = 1048576;

double millis(Clock::time_point a, Clock::time_point b)
{
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count()) / 1000000.0;
}

std::string fmtMs(double ms)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", ms);
    return buf;
}

struct NeighborStep {
    Coord offset;
    float length;
};

struct QueueNode {
    float distance;
    Coord coord;
};

struct QueueCompare {
    bool operator()(const QueueNode& a, const QueueNode& b) const { return a.distance > b.distance; }
};

struct ExpansionCandidate {
    Coord coord;
    float distance = 0.0f;
    bool valid = false;
};

void paint(const openvdb::FloatGrid& distance, const SourceColorSampler& sampler, bool useSampler,
    const std::vector<Coord>& coords, ColorGrid& result)
{
    if (coords.empty()) {
        return;
    }
    auto out = result.getAccessor();
    std::vector<openvdb::Vec3f> colors;
    for (std::size_t start = 0; start < coords.size(); start += kPaintChunk) {
        const std::size_t count = std::min(kPaintChunk, coords.size() - start);
        colors.assign(count, kMarker);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 512),
            [&](const tbb::blocked_range<std::size_t>& range) {
                for (std::size_t i = range.begin(); i != range.end(); ++i) {
                    if (!useSampler) {
                        continue;
                    }
                    const openvdb::Vec3d w = distance.indexToWorld(coords[start + i]);
                    Vec4f c;
                    if (sampler.sampleNearest(
                            Vec3f(static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2])), c)) {
                        colors[i] = openvdb::Vec3f(c.x, c.y, c.z);
                    }
                }
            });
        for (std::size_t i = 0; i < count; ++i) {
            out.setValueOn(coords[start + i], colors[i]);
        }
    }
}

} // namespace

ColorGridPtr buildColorGridFromScene(const FloatGridPtr& distancePtr, const SceneData* source,
    const ColorLayerOptions& options)
{
    const auto start = Clock::now();
    const openvdb::FloatGrid& distance = *distancePtr;
    ColorGridPtr result = ColorGrid::create(openvdb::Vec3f(-1.0f, -1.0f, -1.0f));
    result->setTransform(distancePtr->transformPtr());

    SourceColorSampler sampler;
    bool viewBuilt = false;
    bool colorSources = false;
    if (source) {
        viewBuilt = sampler.buildView(*source);
        if (viewBuilt) {
            colorSources = sampler.hasColorSources();
        }
    }
    const bool useSampler = viewBuilt && colorSources;
    const auto samplerDone = Clock::now();

    const openvdb::Vec3d vs = distance.voxelSize();
    const float vx = static_cast<float>(vs[0]), vy = static_cast<float>(vs[1]), vz = static_cast<float>(vs[2]);
    float h = 0.0f;
    if (options.autoThickness) {
        h = 3.0f * std::max(vx, std::max(vy, vz));
    } else {
        h = std::max(std::min(vx, std::min(vy, vz)), options.thickness);
    }

    std::vector<Coord> chosen;
    if (options.autoThickness || !options.expandFromSurface) {
        chosen.reserve(static_cast<std::size_t>(distance.activeVoxelCount()));
        for (auto it = distance.cbeginValueOn(); it; ++it) {
            if (std::fabs(*it) <= h) {
                chosen.push_back(it.getCoord());
            }
        }
        const auto collected = Clock::now();
        paint(distance, sampler, useSampler, chosen, *result);
        const auto painted = Clock::now();
        api::logDirect(("[INFO]  Color grid: sampler=" + fmtMs(millis(start, samplerDone)) +
            "ms, collect=" + fmtMs(millis(samplerDone, collected)) + "ms, paint=" + fmtMs(millis(collected, painted)) +
            "ms, voxels=" + std::to_string(chosen.size()))
                           .c_str());
        return result;
    }

    const auto seedStart = Clock::now();
    std::vector<NeighborStep> steps;
    for (int dz = -1; dz <= 1; ++dz) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0 && dz == 0) {
                    continue;
                }
                const double ex = dx * vs[0], ey = dy * vs[1], ez = dz * vs[2];
                steps.push_back(NeighborStep{Coord(dx, dy, dz), static_cast<float>(std::sqrt(ex * ex + ey * ey + ez * ez))});
            }
        }
    }
    const openvdb::CoordBBox box = distance.evalActiveVoxelBoundingBox();
    const float inf = std::numeric_limits<float>::infinity();
    openvdb::FloatGrid::Ptr scratch = openvdb::FloatGrid::create(inf);
    scratch->setTransform(distancePtr->transformPtr());
    auto scratchAcc = scratch->getAccessor();
    std::priority_queue<QueueNode, std::vector<QueueNode>, QueueCompare> queue;
    std::size_t seeds = 0;
    {
        auto acc = distance.getConstAccessor();
        for (auto it = distance.cbeginValueOn(); it; ++it) {
            const float v = *it;
            if (v > 0.0f) {
                continue;
            }
            const Coord c = it.getCoord();
            bool touches = false;
            for (const NeighborStep& s : steps) {
                const Coord n = c + s.offset;
                if (!box.isInside(n) || acc.getValue(n) > 0.0f) {
                    touches = true;
                    break;
                }
            }
            if (!touches) {
                continue;
            }
            if (h >= 0.0f && box.isInside(c) && !(v > 0.0f)) {
                const float sv = scratchAcc.getValue(c);
                if (sv > 0.0f) {
                    if (std::isinf(sv)) {
                        ++seeds;
                    }
                    scratchAcc.setValue(c, 0.0f);
                    queue.push(QueueNode{0.0f, c});
                }
            }
        }
    }
    const auto seedDone = Clock::now();

    chosen.reserve(seeds);
    std::vector<QueueNode> batch;
    std::vector<ExpansionCandidate> candidates;
    while (!queue.empty()) {
        const float d0 = queue.top().distance;
        batch.clear();
        while (!queue.empty() && queue.top().distance == d0) {
            const QueueNode q = queue.top();
            queue.pop();
            const float s = scratchAcc.getValue(q.coord);
            if (std::isfinite(s) && !(q.distance > s)) {
                chosen.push_back(q.coord);
                batch.push_back(q);
            }
        }
        if (batch.empty()) {
            continue;
        }
        const std::size_t stepCount = steps.size();
        candidates.assign(batch.size() * stepCount, ExpansionCandidate{});
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, batch.size(), 64),
            [&](const tbb::blocked_range<std::size_t>& range) {
                auto acc = distance.getConstAccessor();
                for (std::size_t i = range.begin(); i != range.end(); ++i) {
                    for (std::size_t j = 0; j < stepCount; ++j) {
                        const float x = batch[i].distance + steps[j].length;
                        if (!(x <= h)) {
                            continue;
                        }
                        const Coord n = batch[i].coord + steps[j].offset;
                        if (!box.isInside(n) || acc.getValue(n) > 0.0f) {
                            continue;
                        }
                        candidates[i * stepCount + j] = ExpansionCandidate{n, x, true};
                    }
                }
            });
        for (const ExpansionCandidate& c : candidates) {
            if (c.valid && c.distance < scratchAcc.getValue(c.coord)) {
                scratchAcc.setValue(c.coord, c.distance);
                queue.push(QueueNode{c.distance, c.coord});
            }
        }
    }
    const auto expandDone = Clock::now();
    scratch->clear();
    const auto collectStart = Clock::now();
    const auto collectEnd = Clock::now();
    paint(distance, sampler, useSampler, chosen, *result);
    const auto painted = Clock::now();
    api::logDirect(("[INFO]  Color grid: sampler=" + fmtMs(millis(start, samplerDone)) +
        "ms, seed=" + fmtMs(millis(seedStart, seedDone)) + "ms, expand=" + fmtMs(millis(seedDone, expandDone)) +
        "ms, collect=" + fmtMs(millis(collectStart, collectEnd)) + "ms, paint=" + fmtMs(millis(collectEnd, painted)) +
        "ms, total=" + fmtMs(millis(start, painted)) + "ms, voxels=" + std::to_string(chosen.size()))
                       .c_str());
    return result;
}

} // namespace hlv
