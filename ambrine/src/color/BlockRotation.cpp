// Block machinery of the rotated halftoning road: extract, rotate with
// nearest-neighbour sampling, rotate back and crop, hand the inks back to the
// extracted pixels by nearest matching, write back.

#include "color/ErrorSufaceDiffusion.h"

#include <algorithm>
#include <cmath>

namespace Ambrine {

namespace {

constexpr float kPi = 3.14159274f;
constexpr int kGrid = 5;        // cell size of the matching grid, pixels
constexpr int kMaxDist2 = 25;   // matches farther than 5 pixels are not made
constexpr int kCandidates = 3;  // nearest sources kept per target

int nearestInt(float v) { return int(v >= 0 ? v + 0.5f : v - 0.5f); }

ImageBlock filledBlock(int w, int h, int channels, int ox, int oy, float fill)
{
    ImageBlock b;
    b.width = w;
    b.height = h;
    b.channels = channels;
    b.originX = ox;
    b.originY = oy;
    b.values.assign(size_t(w) * size_t(h) * size_t(channels), fill);
    b.materials.assign(size_t(w) * size_t(h), 0);
    b.partIds.assign(size_t(w) * size_t(h), -1);
    return b;
}

void copyCell(const ImageBlock& from, size_t src, ImageBlock& to, size_t dst)
{
    to.materials[dst] = from.materials[src];
    to.partIds[dst] = from.partIds[src];
    const size_t c = size_t(from.channels);
    std::copy_n(from.values.data() + src * c, c, to.values.data() + dst * c);
}

// Samples `src` for every cell of `dst`: the source position of cell (x, y)
// is (dx cos + dy sin + srcCx, -dx sin + dy cos + srcCy) with dx, dy taken
// from the cell's offset to (dstCx - offX, dstCy - offY).
void resample(const ImageBlock& src, ImageBlock& dst, float radians, float dstCx, float dstCy, int offX, int offY)
{
    const float c = std::cos(radians), s = std::sin(radians);
    const float srcCx = float(src.width - 1) / 2.0f, srcCy = float(src.height - 1) / 2.0f;
    const auto row = [&](int y) {
        const float dy = float(y + offY) - dstCy;
        for (int x = 0; x < dst.width; ++x) {
            const float dx = float(x + offX) - dstCx;
            const int ix = nearestInt(dx * c + dy * s + srcCx);
            const int iy = nearestInt(-dx * s + dy * c + srcCy);
            if (ix >= 0 && ix < src.width && iy >= 0 && iy < src.height)
                copyCell(src, size_t(iy) * size_t(src.width) + size_t(ix), dst,
                         size_t(y) * size_t(dst.width) + size_t(x));
        }
    };
    if (dst.height >= 128) {
#pragma omp parallel for schedule(static)
        for (int y = 0; y < dst.height; ++y)
            row(y);
    } else {
        for (int y = 0; y < dst.height; ++y)
            row(y);
    }
}

} // namespace

void ErrorSufaceDiffusion::enclosingSize(int width, int height, float radians, int& outWidth, int& outHeight)
{
    const float c = std::cos(radians), s = std::sin(radians);
    const float hw = float(width) / 2.0f, hh = float(height) / 2.0f;
    const float xs[4] = {-hw, hw, hw, -hw}, ys[4] = {-hh, -hh, hh, hh};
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

ImageBlock ErrorSufaceDiffusion::extractBlock(const std::vector<pixel_t>& raster, int rasterWidth,
                                              const ColorBox2i& box)
{
    ImageBlock b = filledBlock(box.xmax - box.xmin + 1, box.ymax - box.ymin + 1, 5, box.xmin, box.ymin, 0.0f);
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            const pixel_t& p = raster[size_t(box.xmin + x) + size_t(box.ymin + y) * size_t(rasterWidth)];
            const size_t cell = size_t(y) * size_t(b.width) + size_t(x);
            std::copy_n(p.values, 5, b.values.data() + cell * 5);
            b.materials[cell] = p.material;
            b.partIds[cell] = p.partIdx;
        }
    }
    return b;
}

ImageBlock ErrorSufaceDiffusion::rotateBlockNearest(const ImageBlock& block, int angleDeg, float fill)
{
    const float t = float(angleDeg) * kPi / 180.0f;
    int w = 1, h = 1;
    enclosingSize(block.width, block.height, t, w, h);
    ImageBlock out = filledBlock(w, h, block.channels, block.originX, block.originY, fill);
    if (block.width <= 0 || block.height <= 0)
        return out;
    resample(block, out, t, float(w - 1) / 2.0f, float(h - 1) / 2.0f, 0, 0);
    return out;
}

ImageBlock ErrorSufaceDiffusion::rotateBackAndCrop(const ImageBlock& rotated, int angleDeg, int width, int height,
                                                   int originX, int originY, float fill)
{
    if (width <= 0 || height <= 0 || rotated.width <= 0 || rotated.height <= 0)
        return filledBlock(std::max(width, 1), std::max(height, 1), rotated.channels, originX, originY, fill);
    const float t = -float(angleDeg) * kPi / 180.0f;
    int fullW = 1, fullH = 1;
    enclosingSize(rotated.width, rotated.height, t, fullW, fullH);
    const auto cropOffset = [](int full, int size) {
        int off = std::max(0, nearestInt(float(full - 1) / 2.0f - float(size - 1) / 2.0f));
        if (size + off > full)
            off = full - size;
        return std::max(0, off);
    };
    const int offX = cropOffset(fullW, width), offY = cropOffset(fullH, height);
    ImageBlock out = filledBlock(width, height, rotated.channels, originX, originY, fill);
    resample(rotated, out, t, float(fullW - 1) / 2.0f, float(fullH - 1) / 2.0f, offX, offY);
    return out;
}

void ErrorSufaceDiffusion::assignNearestInk(ImageBlock& o, const ImageBlock& r)
{
    struct Source {
        int x, y;
        uint8_t material;
        bool used;
    };
    std::vector<Source> sources;
    std::vector<float> sourceValues;
    std::vector<std::pair<int, int>> targets;
    sources.reserve(1024);
    targets.reserve(1024);
    const size_t ch = size_t(r.channels);
    const int h = std::min(o.height, r.height), w = std::min(o.width, r.width);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t cell = size_t(y) * size_t(r.width) + size_t(x);
            const uint8_t m = r.materials[cell];
            if (m >= material::Cyan && m <= material::White) {
                sources.push_back({x, y, m, false});
                sourceValues.insert(sourceValues.end(), r.values.begin() + long(cell * ch),
                                    r.values.begin() + long((cell + 1) * ch));
            }
        }
    for (int y = 0; y < o.height; ++y)
        for (int x = 0; x < o.width; ++x)
            if (o.materials[size_t(y) * size_t(o.width) + size_t(x)] == material::Pending)
                targets.push_back({x, y});
    if (targets.empty())
        return;

    const size_t oc = size_t(o.channels);
    std::vector<uint8_t> served(targets.size(), 0);
    if (!sources.empty()) {
        // Sources by 5 x 5 cell, each cell in collection order.
        const int gridW = (r.width + kGrid - 1) / kGrid, gridH = (r.height + kGrid - 1) / kGrid;
        std::vector<int> start(size_t(gridW) * size_t(gridH) + 1, 0);
        for (const Source& s : sources)
            ++start[size_t(s.y / kGrid) * size_t(gridW) + size_t(s.x / kGrid) + 1];
        for (size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        std::vector<int> fill(start.begin(), start.end() - 1), cellList(sources.size());
        for (size_t i = 0; i < sources.size(); ++i)
            cellList[size_t(fill[size_t(sources[i].y / kGrid) * size_t(gridW) + size_t(sources[i].x / kGrid)]++)] =
                int(i);

        struct Slot {
            int source = -1;
            float dist = 26.0f;
        };
        std::vector<Slot> slots(targets.size() * kCandidates);
#pragma omp parallel for schedule(dynamic, 256)
        for (long t = 0; t < long(targets.size()); ++t) {
            Slot* best = slots.data() + size_t(t) * kCandidates;
            const int tx = targets[size_t(t)].first, ty = targets[size_t(t)].second;
            for (int gy = ty / kGrid - 1; gy <= ty / kGrid + 1; ++gy) {
                if (gy < 0 || gy >= gridH)
                    continue;
                for (int gx = tx / kGrid - 1; gx <= tx / kGrid + 1; ++gx) {
                    if (gx < 0 || gx >= gridW)
                        continue;
                    const size_t cell = size_t(gy) * size_t(gridW) + size_t(gx);
                    for (int k = start[cell]; k < start[cell + 1]; ++k) {
                        const Source& s = sources[size_t(cellList[size_t(k)])];
                        const int d2 = (tx - s.x) * (tx - s.x) + (ty - s.y) * (ty - s.y);
                        if (d2 > kMaxDist2 || float(d2) >= best[kCandidates - 1].dist)
                            continue;
                        int pos = kCandidates - 1;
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
        for (size_t t = 0; t < targets.size(); ++t)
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
        for (const Match& m : matches)
            ordered[size_t(bucketStart[size_t(std::min(int(m.distSq), 31))]++)] = m;

        for (const Match& m : ordered) {
            Source& s = sources[size_t(m.source)];
            if (served[size_t(m.target)] || s.used)
                continue;
            const auto [tx, ty] = targets[size_t(m.target)];
            const size_t cell = size_t(ty) * size_t(o.width) + size_t(tx);
            o.materials[cell] = s.material;
            std::copy_n(sourceValues.data() + size_t(m.source) * ch, std::min(oc, ch), o.values.data() + cell * oc);
            served[size_t(m.target)] = 1;
            s.used = true;
        }
    }
    for (size_t t = 0; t < targets.size(); ++t) {
        if (served[t])
            continue;
        const size_t cell = size_t(targets[t].second) * size_t(o.width) + size_t(targets[t].first);
        o.materials[cell] = material::White;
        std::fill_n(o.values.data() + cell * oc, oc, 0.0f);
        if (oc > 4)
            o.values[cell * oc + 4] = 255.0f;
    }
}

void ErrorSufaceDiffusion::writeBlockToPixels(const ImageBlock& block, std::vector<pixel_t>& raster, int rasterWidth)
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
