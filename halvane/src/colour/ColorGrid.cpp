/*
 * Makes a sparse colour grid for the voxels near the surface held in a distance grid, and logs how
 * long each stage took. The voxels come either from a plain test of the absolute distance or from
 * LayerGrowth, which spreads inward from the surface and adds up path lengths. Both ways give a
 * list of coordinates to paint, which samples the source scene in parallel and then adds finished
 * leaves to the result on one thread. Parallel stages write only to per-leaf or per-thread lists,
 * to their own elements, or through atomics; changes to a tree's structure stay serial.
 */
#include "ColorGrid.h"

#include "LogSinks.h"
#include "SourceColorSampler.h"

#include "VdbGrids.h"
#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace hlv {
namespace {

using openvdb::Coord;
using Clock = std::chrono::steady_clock;

// The colour a voxel keeps when there is nothing to sample or its sample fails, with channels
// scaled to 0..1.
const openvdb::Vec3f kMarker(112.0f / 255.0f, 48.0f / 255.0f, 160.0f / 255.0f);
// Voxels painted per pass, which bounds the temporary colours and leaves however long the
// coordinate list is.
constexpr std::size_t kPaintChunk = 1048576;

// Elapsed time from a to b, counted in whole nanoseconds and then scaled, so 1500000 ns gives 1.5.
double millis(Clock::time_point a, Clock::time_point b)
{
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count()) / 1000000.0;
}

// Six decimals, so 1.5 gives 1.500000; snprintf cuts off at the buffer's size rather than overrun
// it.
std::string fmtMs(double ms)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", ms);
    return buf;
}

// One move to a neighbouring voxel: the offset is in index space, the length in world units.
struct NeighborStep {
    Coord offset;
    float length;
};

// The inside voxels within `h` of the surface along 26-neighbour voxel
// steps. The path lengths are sums of positive step lengths, and float
// addition is monotone, so every order of relaxing settles on the same
// lengths as a serial shortest-first growth: the layer is worked bucket by
// bucket (one shortest step wide), each bucket's voxels relaxed on all
// threads at once with an atomic minimum, and the voxels chosen are exactly
// the serial growth's.
class LayerGrowth {
public:
    // Keeps references to the distance grid and the steps, so both must outlive this object. The
    // scratch grid's background is infinity, which stands for a voxel not reached yet.
    LayerGrowth(const openvdb::FloatGrid& distance, const openvdb::CoordBBox& box,
        const std::vector<NeighborStep>& steps, float h)
        : distance_(distance), box_(box), steps_(steps), h_(h),
          scratch_(openvdb::FloatGrid::create(std::numeric_limits<float>::infinity()))
    {
        float shortest = std::numeric_limits<float>::infinity();
        for (const NeighborStep& s : steps) {
            shortest = std::min(shortest, s.length);
        }
        // With buckets one shortest step wide, a voxel's neighbours normally land in a later
        // bucket, so few voxels are relaxed twice. The fallback of 1 keeps an empty step list or a
        // zero length from becoming a divisor.
        width_ = shortest > 0.0f && std::isfinite(shortest) ? shortest : 1.0f;
        // Past the last bucket everything shares it and is relaxed again
        // until nothing shortens: slower, never different.
        const double count = static_cast<double>(h) / width_;
        // For h = 3 and a width of 1 this makes 5 buckets: distances up to 3 use buckets 0 to 3,
        // and one is spare for rounding. The quotient is tested before the cast because a huge or
        // non-finite value cannot be converted to an integer.
        buckets_.resize(std::isfinite(count) && count < 65534.0 ? static_cast<std::size_t>(count) + 2 : 65536);
    }

    // Inside voxels that touch the outside (or the box's edge) start at
    // zero; returns how many.
    std::size_t seed()
    {
        using Leaf = openvdb::FloatTree::LeafNodeType;
        std::vector<const Leaf*> leaves;
        leaves.reserve(distance_.tree().leafCount());
        for (auto it = distance_.tree().cbeginLeaf(); it; ++it) {
            leaves.push_back(it.getLeaf());
        }
        // One list per leaf lets the threads append without locks and keeps the seeds in leaf
        // order whatever the scheduling.
        std::vector<std::vector<Coord>> found(leaves.size());
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, leaves.size(), 16),
            [&](const tbb::blocked_range<std::size_t>& range) {
                // An accessor caches the nodes it visited last, so each task needs its own.
                ConstAccessor acc(distance_.tree());
                for (std::size_t i = range.begin(); i != range.end(); ++i) {
                    for (auto v = leaves[i]->cbeginValueOn(); v; ++v) {
                        // Inside means not positive, so a voxel exactly on the surface counts as
                        // inside.
                        if (!(*v > 0.0f) && touchesOutside(acc, v.getCoord())) {
                            found[i].push_back(v.getCoord());
                        }
                    }
                }
            });
        // Active tiles count once, at their origin.
        std::vector<Coord> tiles;
        {
            ConstAccessor acc(distance_.tree());
            auto it = distance_.cbeginValueOn();
            // Stops the iterator above the leaves, whose voxels were gathered by the loop before;
            // without it they would be seeded twice.
            it.setMaxDepth(openvdb::FloatTree::ValueOnCIter::LEAF_DEPTH - 1);
            for (; it; ++it) {
                if (!(*it > 0.0f) && touchesOutside(acc, it.getCoord())) {
                    tiles.push_back(it.getCoord());
                }
            }
        }
        found.push_back(std::move(tiles));
        auto scratch = scratch_->getAccessor();
        std::size_t seeds = 0;
        std::vector<Reached>& first = buckets_.front();
        for (const std::vector<Coord>& list : found) {
            for (const Coord& c : list) {
                if (box_.isInside(c)) {
                    // Also creates the scratch leaf, which relax expects to find for each voxel it
                    // is given. This changes the tree, hence the serial loop.
                    scratch.setValue(c, 0.0f);
                    first.push_back(Reached{c, 0.0f});
                    ++seeds;
                }
            }
        }
        return seeds;
    }

    void grow()
    {
        // Buckets are worked in order of increasing distance. The inner loop repeats one until it
        // stays empty, because relaxing bucket k can file entries into k again, through the floor
        // in bucketOf or in the shared last bucket.
        for (std::size_t k = 0; k < buckets_.size(); ++k) {
            for (;;) {
                std::vector<Reached> work;
                // Only the seeds are stored in buckets_ itself, in the first one; later entries
                // arrive through the per-thread lists merged here.
                work.swap(buckets_[k]);
                for (std::vector<std::vector<Reached>>& lists : improved_) {
                    if (k < lists.size() && !lists[k].empty()) {
                        work.insert(work.end(), lists[k].begin(), lists[k].end());
                        // Swapping with a temporary gives the memory back, which clear would not
                        // do.
                        std::vector<Reached>().swap(lists[k]);
                    }
                }
                if (work.empty()) {
                    break;
                }
                // Must come before relax, which dereferences the leaves of its targets without a
                // check.
                touchNeighbourLeaves(work);
                relax(work, k);
            }
        }
    }

    // Every voxel reached, leaf by leaf: counted first, then written in
    // place on all threads.
    std::vector<Coord> reached() const
    {
        using Leaf = openvdb::FloatTree::LeafNodeType;
        std::vector<const Leaf*> leaves;
        leaves.reserve(scratch_->tree().leafCount());
        for (auto it = scratch_->tree().cbeginLeaf(); it; ++it) {
            leaves.push_back(it.getLeaf());
        }
        // Holds counts shifted by one, then running sums: leaves with 3, 0 and 5 voxels give 0, 3,
        // 3, 8, so the third leaf writes to places 3 to 7 and no two tasks share an element.
        std::vector<std::size_t> first(leaves.size() + 1, 0);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, leaves.size(), 64),
            [&](const tbb::blocked_range<std::size_t>& range) {
                for (std::size_t i = range.begin(); i != range.end(); ++i) {
                    const float* values = leaves[i]->buffer().data();
                    std::size_t n = 0;
                    for (openvdb::Index k = 0; k < Leaf::SIZE; ++k) {
                        // The whole buffer is scanned rather than the active voxels, because relax
                        // writes raw values and never sets the active state; a finite value is the
                        // only sign of being reached.
                        n += std::isfinite(values[k]) ? 1 : 0;
                    }
                    first[i + 1] = n;
                }
            });
        for (std::size_t i = 0; i < leaves.size(); ++i) {
            first[i + 1] += first[i];
        }
        std::vector<Coord> out(first.back());
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, leaves.size(), 64),
            [&](const tbb::blocked_range<std::size_t>& range) {
                for (std::size_t i = range.begin(); i != range.end(); ++i) {
                    const float* values = leaves[i]->buffer().data();
                    std::size_t at = first[i];
                    for (openvdb::Index k = 0; k < Leaf::SIZE; ++k) {
                        if (std::isfinite(values[k])) {
                            out[at++] = leaves[i]->offsetToGlobalCoord(k);
                        }
                    }
                }
            });
        return out;
    }

private:
    using Leaf = openvdb::FloatTree::LeafNodeType;
    using ConstAccessor = openvdb::tree::ValueAccessor<const openvdb::FloatTree, false>;
    using Accessor = openvdb::tree::ValueAccessor<openvdb::FloatTree, false>;
    // A queue entry: the voxel and the length it had when queued. The scratch grid may hold a
    // shorter one by the time the entry is worked.
    struct Reached {
        Coord coord;
        float distance;
    };

    bool touchesOutside(ConstAccessor& acc, const Coord& c) const
    {
        for (const NeighborStep& s : steps_) {
            const Coord n = c + s.offset;
            // Leaving the box counts as outside, so a solid cut off at the box's edge is seeded
            // along the cut as well.
            if (!box_.isInside(n) || acc.getValue(n) > 0.0f) {
                return true;
            }
        }
        return false;
    }

    std::size_t bucketOf(float d, std::size_t floor) const
    {
        // With a width of 0.5, a distance of 1.25 falls into bucket 2. Comparing before the cast
        // sends anything too large to the last bucket.
        const double q = static_cast<double>(d) / width_;
        const std::size_t b = q < static_cast<double>(buckets_.size() - 1) ? static_cast<std::size_t>(q)
                                                                          : buckets_.size() - 1;
        // The floor is the bucket being worked. An entry that rounding put into an earlier one
        // would never be picked up, since grow does not go back.
        return std::max(b, floor);
    }

    // The relaxing threads write into existing leaves only: the leaves a
    // step from these voxels that the scratch grid lacks are made first.
    void touchNeighbourLeaves(const std::vector<Reached>& work)
    {
        // Threads only note the leaves they need; making them changes the tree and is left to the
        // serial loop below.
        tbb::enumerable_thread_specific<std::vector<Coord>> wanted;
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, work.size(), 1024),
            [&](const tbb::blocked_range<std::size_t>& range) {
                ConstAccessor scratch(scratch_->tree());
                std::vector<Coord>& out = wanted.local();
                for (std::size_t i = range.begin(); i != range.end(); ++i) {
                    const Coord c = work[i].coord;
                    int lo[3], hi[3];
                    for (int a = 0; a < 3; ++a) {
                        // Leaves are 8 voxels wide, so a step leaves this one only from local
                        // position 0 or 7. At x = 15 the local position is 7 and x = 16 belongs to
                        // the next leaf; an inner voxel leaves nothing to test but itself.
                        lo[a] = (c[a] & 7) == 0 ? -1 : 0;
                        hi[a] = (c[a] & 7) == 7 ? 1 : 0;
                    }
                    for (int dz = lo[2]; dz <= hi[2]; ++dz) {
                        for (int dy = lo[1]; dy <= hi[1]; ++dy) {
                            for (int dx = lo[0]; dx <= hi[0]; ++dx) {
                                const Coord n = c.offsetBy(dx, dy, dz);
                                // One probe per neighbouring leaf is enough. If a diagonal target
                                // lies in the box, so does the probed voxel of the same leaf,
                                // because each of its coordinates comes from either c or that
                                // target.
                                if ((dx | dy | dz) != 0 && box_.isInside(n) && !scratch.probeConstLeaf(n)) {
                                    out.push_back(n & ~static_cast<openvdb::Int32>(Leaf::DIM - 1));
                                }
                            }
                        }
                    }
                }
            });
        Accessor scratch(scratch_->tree());
        for (const std::vector<Coord>& list : wanted) {
            for (const Coord& origin : list) {
                // Several lists may name the same origin; touchLeaf then returns the leaf already
                // made. Asking for the data here makes sure the buffer is allocated before threads
                // write to it.
                scratch.touchLeaf(origin)->buffer().data();
            }
        }
    }

    // Offers each neighbour the path through this voxel and lowers its stored length when that
    // path is shorter. The thread whose write succeeds files the neighbour in its own list, for
    // grow to merge on a later turn.
    void relax(const std::vector<Reached>& work, std::size_t k)
    {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, work.size(), 256),
            [&](const tbb::blocked_range<std::size_t>& range) {
                ConstAccessor dist(distance_.tree());
                Accessor scratch(scratch_->tree());
                std::vector<std::vector<Reached>>& out = improved_.local();
                if (out.empty()) {
                    out.resize(buckets_.size());
                }
                for (std::size_t i = range.begin(); i != range.end(); ++i) {
                    const Reached& e = work[i];
                    const Coord c = e.coord;
                    // Most neighbours share this voxel's leaf: their values
                    // are read straight from the two leaves' buffers.
                    float* const here = scratch.probeLeaf(c)->buffer().data();
                    // A later, shorter entry for this voxel relaxes it instead.
                    if (std::atomic_ref<float>(here[Leaf::coordToOffset(c)]).load(std::memory_order_relaxed) !=
                        e.distance) {
                        // The exact comparison holds because an entry carries the very float that
                        // was stored in the grid.
                        continue;
                    }
                    // Null where the distance grid has no leaf here, such as in a tile; values are
                    // then read through the accessor.
                    const Leaf* const distLeaf = dist.probeConstLeaf(c);
                    const float* const distHere = distLeaf ? distLeaf->buffer().data() : nullptr;
                    for (const NeighborStep& s : steps_) {
                        const float x = e.distance + s.length;
                        if (!(x <= h_)) {
                            continue;
                        }
                        const Coord n = c + s.offset;
                        if (!box_.isInside(n)) {
                            continue;
                        }
                        // Equal when all bits above the lowest three agree: 13 and 14 share a
                        // leaf, while 15 and 16 do not.
                        const bool sameLeaf = (((n.x() ^ c.x()) | (n.y() ^ c.y()) | (n.z() ^ c.z())) & kLeafMask) == 0;
                        const float d = sameLeaf && distHere ? distHere[Leaf::coordToOffset(n)] : dist.getValue(n);
                        // Paths never cross outside voxels, so the layer cannot jump a gap wider
                        // than one step to another part.
                        if (d > 0.0f) {
                            continue;
                        }
                        std::atomic_ref<float> target =
                            sameLeaf ? std::atomic_ref<float>(here[Leaf::coordToOffset(n)]) : slot(scratch, n);
                        float current = target.load(std::memory_order_relaxed);
                        // A failed exchange reloads current, so the loop ends once this write
                        // succeeds or another thread has stored a length as short. Relaxed order
                        // is enough: threads share only the number itself, and the end of
                        // parallel_for orders one pass before the next.
                        while (x < current) {
                            if (target.compare_exchange_weak(current, x, std::memory_order_relaxed)) {
                                out[bucketOf(x, k)].push_back(Reached{n, x});
                                break;
                            }
                        }
                    }
                }
            });
    }

    static constexpr openvdb::Int32 kLeafMask = ~static_cast<openvdb::Int32>(Leaf::DIM - 1);

    // The leaf must exist already; touchNeighbourLeaves sees to that for each target inside the
    // box.
    static std::atomic_ref<float> slot(Accessor& scratch, const Coord& c)
    {
        return std::atomic_ref<float>(scratch.probeLeaf(c)->buffer().data()[Leaf::coordToOffset(c)]);
    }

    const openvdb::FloatGrid& distance_;
    const openvdb::CoordBBox box_;
    const std::vector<NeighborStep>& steps_;
    const float h_;
    // The shortest path length found so far for each voxel, infinity where none was found.
    openvdb::FloatGrid::Ptr scratch_;
    float width_ = 1.0f;
    std::vector<std::vector<Reached>> buckets_;
    // Each thread's newly shortened voxels, by bucket.
    tbb::enumerable_thread_specific<std::vector<std::vector<Reached>>> improved_;
};

using ColorLeaf = ColorGrid::TreeType::LeafNodeType;

// Sets one colour for each coordinate, chunk by chunk. Coordinates of one leaf should follow each
// other, as each run of them becomes a leaf; a leaf met again later is merged, so other orders
// only cost time.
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
        // Refills the buffer with the marker for each chunk, so a failed sample cannot show a
        // colour from the chunk before.
        colors.assign(count, kMarker);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 512),
            [&](const tbb::blocked_range<std::size_t>& range) {
                // Neighbouring voxels mostly share their nearest triangle.
                std::int32_t near = -1;
                for (std::size_t i = range.begin(); i != range.end(); ++i) {
                    if (!useSampler) {
                        continue;
                    }
                    const openvdb::Vec3d w = distance.indexToWorld(coords[start + i]);
                    const Vec3f p(static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2]));
                    Vec4f c;
                    // The triangle index carries over from voxel to voxel within this task only,
                    // so tasks do not share it.
                    if (sampler.sampleNearestAfter(p, near, c)) {
                        colors[i] = openvdb::Vec3f(c.x, c.y, c.z);
                    }
                }
            });
        // Each run of voxels in one leaf becomes a whole leaf on any thread;
        // the tree then only takes the leaves in, in order, and ends up
        // exactly as voxel-by-voxel setting would leave it.
        std::vector<std::size_t> runs;
        Coord origin(std::numeric_limits<openvdb::Int32>::max());
        for (std::size_t i = 0; i < count; ++i) {
            const Coord o = coords[start + i] & ~static_cast<openvdb::Int32>(ColorLeaf::DIM - 1);
            if (i == 0 || o != origin) {
                runs.push_back(i);
                origin = o;
            }
        }
        // The closing end lets run r span runs[r] to runs[r + 1]: ten voxels split 4 and 6 between
        // two leaves give 0, 4, 10.
        runs.push_back(count);
        std::vector<std::unique_ptr<ColorLeaf>> leaves(runs.size() - 1);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, leaves.size(), 64),
            [&](const tbb::blocked_range<std::size_t>& range) {
                for (std::size_t r = range.begin(); r != range.end(); ++r) {
                    // Starts with all voxels inactive at the background value; the constructor
                    // rounds the coordinate down to the leaf's origin.
                    auto leaf = std::make_unique<ColorLeaf>(coords[start + runs[r]], result.background(), false);
                    for (std::size_t i = runs[r]; i != runs[r + 1]; ++i) {
                        leaf->setValueOn(coords[start + i], colors[i]);
                    }
                    leaves[r] = std::move(leaf);
                }
            });
        for (std::unique_ptr<ColorLeaf>& leaf : leaves) {
            // A leaf can be split between two chunks. Adding the second part as a leaf would
            // replace the first and lose its voxels, so its active values are copied over instead.
            if (ColorLeaf* held = out.probeLeaf(leaf->origin())) {
                for (auto it = leaf->cbeginValueOn(); it; ++it) {
                    held->setValueOn(it.pos(), *it);
                }
            } else {
                // The tree takes ownership, hence the release.
                out.addLeaf(leaf.release());
            }
        }
    }
}

} // namespace

// The distance grid must not be null. The source may be: the same voxels are then chosen and all
// get the marker colour.
ColorGridPtr buildColorGridFromScene(const FloatGridPtr& distancePtr, const SceneData* source,
    const ColorLayerOptions& options)
{
    const auto start = Clock::now();
    const openvdb::FloatGrid& distance = *distancePtr;
    ColorGridPtr result = ColorGrid::create(openvdb::Vec3f(-1.0f, -1.0f, -1.0f));
    // Both grids share one transform, so an index names the same place in each.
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
        // Three times the longest voxel edge: edges of 0.1, 0.1 and 0.2 give 0.6.
        h = 3.0f * std::max(vx, std::max(vy, vz));
    } else {
        // Never thinner than the shortest voxel edge: with the same edges, a thickness of 0.05 is
        // raised to 0.1.
        h = std::max(std::min(vx, std::min(vy, vz)), options.thickness);
    }

    std::vector<Coord> chosen;
    if (options.autoThickness || !options.expandFromSurface) {
        chosen.reserve(static_cast<std::size_t>(distance.activeVoxelCount()));
        for (auto it = distance.cbeginValueOn(); it; ++it) {
            // Takes voxels on both sides of the surface by their stored distance, whereas the
            // growth below stays inside and measures along voxel steps.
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
                // Lengths follow the voxel's shape: with edges 1, 1 and 2, the step (1, 0, 1) is
                // the square root of 5, about 2.236.
                const double ex = dx * vs[0], ey = dy * vs[1], ez = dz * vs[2];
                steps.push_back(NeighborStep{Coord(dx, dy, dz), static_cast<float>(std::sqrt(ex * ex + ey * ey + ez * ez))});
            }
        }
    }
    const openvdb::CoordBBox box = distance.evalActiveVoxelBoundingBox();
    // The calls must run as seed, grow, reached: growth starts from the seeds, and the scratch
    // grid holds the full layer only after grow returns. Without seeds the list stays empty and
    // paint returns at once.
    LayerGrowth growth(distance, box, steps, h);
    growth.seed();
    const auto seedDone = Clock::now();
    growth.grow();
    const auto expandDone = Clock::now();
    const auto collectStart = Clock::now();
    chosen = growth.reached();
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
