// Block machinery of the rotated halftoning road: extract, rotate with
// nearest-neighbour sampling, rotate back and crop, hand the inks back to the
// extracted pixels by nearest matching, write back.

#include "color/ErrorSufaceDiffusion.h"
#include "color/RotationSampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ambrine {

namespace {

using detail::cropOffset;
using detail::kPi;
// The cell size equals the matching reach, so the 3 x 3 cells around a target hold every source
// within reach. A target at x = 7 sits in cell 1 and reaches x = 2 to 12, which is cells 0 to 2. A
// smaller cell would miss matches.
constexpr int kGrid = 5;        // cell size of the matching grid, pixels
constexpr int kMaxDist2 = 25;   // matches farther than 5 pixels are not made
constexpr int kCandidates = 3;  // nearest sources kept per target
constexpr int64_t kParallelCells = 1 << 18;

using detail::nearestInt;

// Resizes and fills a block, reusing its buffers: the halftoner runs these
// steps for every part of every layer, and fresh buffers of that size would
// each cost page faults.
void fillBlock(ImageBlock& b, int w, int h, int channels, int ox, int oy, float fill)
{
    b.width = w;
    b.height = h;
    b.channels = channels;
    b.originX = ox;
    b.originY = oy;
    // assign overwrites every element, so nothing of the previous part survives in a reused
    // buffer.
    b.values.assign(size_t(w) * size_t(h) * size_t(channels), fill);
    // Cells that the sampling does not reach keep material 0 and part -1 next to the fill value.
    b.materials.assign(size_t(w) * size_t(h), 0);
    b.partIds.assign(size_t(w) * size_t(h), -1);
}

// Both blocks must have the same channel count, as the source's count also gives the offset in the
// target. The resampling callers fill the target with the source's count.
void copyCell(const ImageBlock& from, size_t src, ImageBlock& to, size_t dst)
{
    to.materials[dst] = from.materials[src];
    to.partIds[dst] = from.partIds[src];
    const size_t c = size_t(from.channels);
    if (c == 5)
        std::memcpy(to.values.data() + dst * 5, from.values.data() + src * 5, 5 * sizeof(float));
    else
        std::copy_n(from.values.data() + src * c, c, to.values.data() + dst * c);
}

// Samples `src` for every cell of `dst` (see RotationSampler).
void resample(const ImageBlock& src, ImageBlock& dst, float radians, float dstCx, float dstCy, int offX, int offY)
{
    const detail::RotationSampler sampler(src.width, src.height, dst.width, radians, dstCx, dstCy, offX, offY);
    const auto row = [&](int y) {
        int lo = 0, hi = 0;
        // A row without any source cell keeps its fill. The bounds lo and hi are both inclusive.
        if (!sampler.rowRange(y, lo, hi))
            return;
        for (int x = lo; x <= hi; ++x) {
            int ix = 0, iy = 0;
            if (sampler.source(x, y, ix, iy))
                copyCell(src, size_t(iy) * size_t(src.width) + size_t(ix), dst,
                         size_t(y) * size_t(dst.width) + size_t(x));
        }
    };
    // Threads pay off on large blocks only; small ones would spend more on
    // waking the team than on the copy.
    const bool isLarge = dst.height >= 128 && int64_t(dst.width) * dst.height >= kParallelCells;
#pragma omp parallel for schedule(static) if (isLarge)
    // Each row writes its own cells of dst and only reads src, so the rows can run in any order.
    for (int y = 0; y < dst.height; ++y)
        row(y);
}

} // namespace

// Turns the four corners about the block's centre and rounds the extents up. A 100 x 50 block at
// 45 degrees spans 150 * 0.7071 = 106.07 both ways and gives 107 x 107. The result is at least 1 x
// 1, also for an empty block.
void ErrorSufaceDiffusion::enclosingSize(int width, int height, float radians, int& outWidth, int& outHeight)
{
    const float c = std::cos(radians), s = std::sin(radians);
    const float hw = float(width) / 2.0f, hh = float(height) / 2.0f;
    const float xs[4] = {-hw, hw, hw, -hw}, ys[4] = {-hh, -hh, hh, hh};
    // Zero is a valid start: the corners lie symmetrically around the origin, so no minimum is
    // above it and no maximum below it.
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const float x = xs[i] * c - ys[i] * s, y = xs[i] * s + ys[i] * c;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    outWidth = std::max(1, int(std::ceil(maxX - minX)));
    outHeight = std::max(1, int(std::ceil(maxY - minY)));
}

ImageBlock ErrorSufaceDiffusion::extractBlock(const PixelRaster& raster, int rasterWidth,
                                              const ColorBox2i& box)
{
    ImageBlock b;
    extractBlockInto(raster, rasterWidth, box, b);
    return b;
}

void ErrorSufaceDiffusion::extractBlockInto(const PixelRaster& raster, int rasterWidth, const ColorBox2i& box,
                                            ImageBlock& b)
{
    // The box edges are inclusive, hence the + 1: xmin 10 and xmax 19 make 10 columns. The stored
    // origin is what later leads writeBlockToPixels back to the same pixels.
    fillBlock(b, box.xmax - box.xmin + 1, box.ymax - box.ymin + 1, 5, box.xmin, box.ymin, 0.0f);
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            // The index is not checked, so the box has to lie inside the raster and rasterWidth
            // has to be the raster's real row length.
            const pixel_t& p = raster[size_t(box.xmin + x) + size_t(box.ymin + y) * size_t(rasterWidth)];
            const size_t cell = size_t(y) * size_t(b.width) + size_t(x);
            std::copy_n(p.values, 5, b.values.data() + cell * 5);
            b.materials[cell] = p.material;
            b.partIds[cell] = p.partIdx;
        }
    }
}

ImageBlock ErrorSufaceDiffusion::rotateBlockNearest(const ImageBlock& block, int angleDeg, float fill)
{
    ImageBlock out;
    rotateBlockNearestInto(block, angleDeg, fill, out);
    return out;
}

void ErrorSufaceDiffusion::rotateBlockNearestInto(const ImageBlock& block, int angleDeg, float fill, ImageBlock& out)
{
    const float t = float(angleDeg) * kPi / 180.0f;
    int w = 1, h = 1;
    enclosingSize(block.width, block.height, t, w, h);
    // The origin is still that of the unrotated block. Cells of the rotated block do not line up
    // with raster pixels until rotateBackAndCrop has turned them back.
    fillBlock(out, w, h, block.channels, block.originX, block.originY, fill);
    if (block.width <= 0 || block.height <= 0)
        return;
    // The centre is given in cell indices: a width of 107 has cells 0 to 106 and its centre at 53.
    resample(block, out, t, float(w - 1) / 2.0f, float(h - 1) / 2.0f, 0, 0);
}

ImageBlock ErrorSufaceDiffusion::rotateBackAndCrop(const ImageBlock& rotated, int angleDeg, int width, int height,
                                                   int originX, int originY, float fill)
{
    ImageBlock out;
    rotateBackAndCropInto(rotated, angleDeg, width, height, originX, originY, fill, out);
    return out;
}

void ErrorSufaceDiffusion::rotateBackAndCropInto(const ImageBlock& rotated, int angleDeg, int width, int height,
                                                 int originX, int originY, float fill, ImageBlock& out)
{
    // With nothing to sample or nothing wanted, the result is plain fill, at least one cell in
    // size.
    if (width <= 0 || height <= 0 || rotated.width <= 0 || rotated.height <= 0) {
        fillBlock(out, std::max(width, 1), std::max(height, 1), rotated.channels, originX, originY, fill);
        return;
    }
    const float t = -float(angleDeg) * kPi / 180.0f;
    // Turning back encloses the already enlarged block once more: 100 x 50 at 45 degrees became
    // 107 x 107 and would now need 152 x 152. That full frame is never stored. Its centre and the
    // crop offsets are enough to sample just the wanted width x height window.
    int fullW = 1, fullH = 1;
    enclosingSize(rotated.width, rotated.height, t, fullW, fullH);
    const int offX = cropOffset(fullW, width), offY = cropOffset(fullH, height);
    fillBlock(out, width, height, rotated.channels, originX, originY, fill);
    resample(rotated, out, t, float(fullW - 1) / 2.0f, float(fullH - 1) / 2.0f, offX, offY);
}

namespace {

// A cell of the rotated-back block that holds an ink. isUsed makes sure that it is given away once
// at most.
struct InkSource {
    int32_t x, y;
    int32_t cell; // index into the rotated-back block
    uint8_t material;
    bool isUsed;
};

// Hands material and channel values to the target cell and marks the source as spent. The target
// keeps its own part id. With different channel counts only the shared leading channels are
// copied.
void serve(ImageBlock& o, size_t cell, const ImageBlock& r, InkSource& s)
{
    const size_t oc = size_t(o.channels), rc = size_t(r.channels);
    o.materials[cell] = s.material;
    std::copy_n(r.values.data() + size_t(s.cell) * rc, std::min(oc, rc), o.values.data() + cell * oc);
    s.isUsed = true;
}

// White is all channels 0 except channel 4 at 255, so five channels become 0, 0, 0, 0, 255. A
// block with fewer channels gets zeros only.
void makeWhite(ImageBlock& o, size_t cell)
{
    const size_t oc = size_t(o.channels);
    o.materials[cell] = material::White;
    std::fill_n(o.values.data() + cell * oc, oc, 0.0f);
    if (oc > 4)
        o.values[cell * oc + 4] = 255.0f;
}

} // namespace

// Gives every Pending cell of o a material from r: first the ink at the same position, then one
// from a short list of near inks, shortest distance first, and otherwise white. Cells of o that
// are not Pending stay as they are.
void ErrorSufaceDiffusion::assignNearestInk(ImageBlock& o, const ImageBlock& r)
{
    // Positions are compared directly, so both blocks must start at the same top left corner.
    // Sources come from the area they share.
    const int h = std::min(o.height, r.height), w = std::min(o.width, r.width);
    std::vector<InkSource> sources;
    sources.reserve(1024);
    std::vector<int32_t> sourceAt(size_t(std::max(w, 0)) * size_t(std::max(h, 0)), -1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int32_t cell = y * r.width + x;
            const uint8_t m = r.materials[size_t(cell)];
            // Relies on the inks being numbered without a gap from Cyan to White. White counts as
            // an ink here and is handed out like the others.
            if (m >= material::Cyan && m <= material::White) {
                sourceAt[size_t(y) * size_t(w) + size_t(x)] = int32_t(sources.size());
                sources.push_back({x, y, cell, m, false});
            }
        }

    // A target with an ink at its own position always takes it: the
    // distance-0 matches come first and never compete (one source and one
    // target per cell). Serving them here leaves the search to the few
    // pixels that the rotation's round trip left without an ink; their order
    // (row-major) is the target order of the matching below.
    std::vector<std::pair<int32_t, int32_t>> open; // x, y
    open.reserve(1024);
    for (int y = 0; y < o.height; ++y)
        for (int x = 0; x < o.width; ++x) {
            const size_t cell = size_t(y) * size_t(o.width) + size_t(x);
            if (o.materials[cell] != material::Pending)
                continue;
            // Targets outside the shared area have no counterpart and go straight to the search.
            const int32_t s = x < w && y < h ? sourceAt[size_t(y) * size_t(w) + size_t(x)] : -1;
            if (s >= 0)
                serve(o, cell, r, sources[size_t(s)]);
            else
                open.push_back({x, y});
        }
    if (open.empty())
        return;
    std::vector<uint8_t> served(open.size(), 0);
    if (!sources.empty()) {
        // Sources by 5 x 5 cell, each cell in collection order.
        const int gridW = (r.width + kGrid - 1) / kGrid, gridH = (r.height + kGrid - 1) / kGrid;
        // Counts are stored one place further on, so that the running sum turns them into start
        // offsets: cells with 2, 0 and 3 sources give 0, 2, 2, 5. Cell c then owns the entries
        // from start[c] up to start[c + 1].
        std::vector<int> start(size_t(gridW) * size_t(gridH) + 1, 0);
        for (const InkSource& src : sources)
            ++start[size_t(src.y / kGrid) * size_t(gridW) + size_t(src.x / kGrid) + 1];
        for (size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        // next is a copy that moves on as cells are filled, because start is still needed for the
        // search.
        std::vector<int> next(start.begin(), start.end() - 1), cellList(sources.size());
        for (size_t i = 0; i < sources.size(); ++i)
            cellList[size_t(next[size_t(sources[i].y / kGrid) * size_t(gridW) + size_t(sources[i].x / kGrid)]++)] =
                int(i);

        // An empty slot has source -1 and distance 26, just above the largest allowed 25, so any
        // valid candidate displaces it.
        struct Slot {
            int source = -1;
            float dist = 26.0f;
        };
        std::vector<Slot> slots(open.size() * kCandidates);
#pragma omp parallel for schedule(dynamic, 256) if (open.size() >= 4096)
        // Each target writes its own three slots and nothing else, so no lock is needed and the
        // result does not depend on the number of threads.
        for (long t = 0; t < long(open.size()); ++t) {
            Slot* best = slots.data() + size_t(t) * kCandidates;
            const int tx = open[size_t(t)].first, ty = open[size_t(t)].second;
            for (int gy = ty / kGrid - 1; gy <= ty / kGrid + 1; ++gy) {
                if (gy < 0 || gy >= gridH)
                    continue;
                for (int gx = tx / kGrid - 1; gx <= tx / kGrid + 1; ++gx) {
                    if (gx < 0 || gx >= gridW)
                        continue;
                    const size_t cell = size_t(gy) * size_t(gridW) + size_t(gx);
                    for (int k = start[cell]; k < start[cell + 1]; ++k) {
                        const InkSource& src = sources[size_t(cellList[size_t(k)])];
                        const int d2 = (tx - src.x) * (tx - src.x) + (ty - src.y) * (ty - src.y);
                        // A tie with the last slot does not displace it, so among equal distances
                        // the source found first stays.
                        if (d2 > kMaxDist2 || float(d2) >= best[kCandidates - 1].dist)
                            continue;
                        int pos = kCandidates - 1;
                        // Keeps the slots sorted by distance: with 4, 9, 26 and a new 5, the 9
                        // moves to the end and the 5 goes between, giving 4, 5, 9.
                        while (pos > 0 && best[pos - 1].dist > float(d2)) {
                            best[pos] = best[pos - 1];
                            --pos;
                        }
                        best[pos] = {cellList[size_t(k)], float(d2)};
                    }
                }
            }
        }

        struct Match {
            int32_t target, source;
            float distSq;
        };
        std::vector<Match> matches;
        for (size_t t = 0; t < open.size(); ++t)
            for (int k = 0; k < kCandidates; ++k)
                if (slots[t * kCandidates + size_t(k)].source >= 0)
                    matches.push_back({int32_t(t), slots[t * kCandidates + size_t(k)].source,
                                       slots[t * kCandidates + size_t(k)].dist});
        // Stable counting sort by whole distance.
        std::vector<int> bucketStart(33, 0);
        for (const Match& m : matches)
            ++bucketStart[size_t(std::min(int(m.distSq), 31)) + 1];
        for (size_t i = 1; i < bucketStart.size(); ++i)
            bucketStart[i] += bucketStart[i - 1];
        std::vector<Match> ordered(matches.size());
        // Equal distances keep the row-major order of their targets, which makes the outcome
        // repeatable.
        for (const Match& m : matches)
            ordered[size_t(bucketStart[size_t(std::min(int(m.distSq), 31))]++)] = m;

        // Greedy from the shortest distance: if two targets want one source at 1 and 4, the first
        // takes it and the other has to wait for its next candidate in the list.
        for (const Match& m : ordered) {
            InkSource& src = sources[size_t(m.source)];
            if (served[size_t(m.target)] || src.isUsed)
                continue;
            const auto [tx, ty] = open[size_t(m.target)];
            serve(o, size_t(ty) * size_t(o.width) + size_t(tx), r, src);
            served[size_t(m.target)] = 1;
        }
    }
    // No target may stay Pending. This also covers a block without any source.
    for (size_t t = 0; t < open.size(); ++t)
        if (!served[t])
            makeWhite(o, size_t(open[t].second) * size_t(o.width) + size_t(open[t].first));
}

// Writes material and values to the pixels at the block's origin; their part index is left alone.
// The block must lie inside the raster, and channels beyond the fifth are dropped.
void ErrorSufaceDiffusion::writeBlockToPixels(const ImageBlock& block, PixelRaster& raster, int rasterWidth)
{
    const size_t ch = size_t(std::min(block.channels, 5));
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x) {
            const size_t cell = size_t(y) * size_t(block.width) + size_t(x);
            pixel_t& p = raster[size_t(block.originY + y) * size_t(rasterWidth) + size_t(block.originX + x)];
            p.material = block.materials[cell];
            std::copy_n(block.values.data() + cell * size_t(block.channels), ch, p.values);
        }
}

} // namespace Ambrine
