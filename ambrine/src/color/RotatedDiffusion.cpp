#include "color/RotatedDiffusion.h"

#include "color/ErrorSufaceDiffusion.h"
#include "color/HalftoneKernel.h"

#include <algorithm>
#include <cstring>

namespace Ambrine {

namespace {

constexpr int kGrid = 5;       // cell size of the matching grid, pixels
constexpr int kMaxDist2 = 25;  // matches farther than 5 pixels are not made
constexpr int kCandidates = 3; // nearest sources kept per target

bool isInkMaterial(uint8_t m) { return m >= material::Cyan && m <= material::White; }

} // namespace

uint64_t RotatedDiffusion::bytesFor(int w, int h)
{
    const uint64_t W = uint64_t(std::max(w, 0)), H = uint64_t(std::max(h, 0));
    // The rotated block of a w x h box is at most w h + (w^2 + h^2) / 2 cells
    // (at 45 degrees).
    const uint64_t rotated = W * H + (W * W + H * H) / 2 + 2 * (W + H) + 1;
    const uint64_t cells = W * H + 2 * (W + H) + 64;
    return rotated * sizeof(int32_t) + cells * (sizeof(Slot) + sizeof(Result) + 5 * sizeof(float) + sizeof(int32_t) + 3) +
           H * sizeof(std::pair<int, int>);
}

void RotatedDiffusion::run(PixelRaster& raster, int rasterWidth, const ColorBox2i& box, int angleDeg,
                           int scanDir)
{
    rotate(raster, rasterWidth, box, angleDeg);
    scan(scanDir);
    prepareBack(angleDeg);

    // Targets in row-major order. One with an ink at its own position always
    // takes it: distance-0 matches come first and never compete.
    m_results.clear();
    m_open.clear();
    // Sized once, exactly: grown by doubling they would hold up to twice
    // what the plan counts.
    m_results.reserve(m_pending);
    m_used.assign(size_t(m_w) * size_t(m_h), 0);
    m_inkAt.assign(size_t(m_w) * size_t(m_h), -1);
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) {
            const int32_t cell = y * m_w + x;
            if (m_boxMaterials[size_t(cell)] != material::Pending)
                continue;
            const int32_t src = backSource(x, y);
            const uint8_t m = src >= 0 ? materialOf(src) : 0;
            m_inkAt[size_t(cell)] = isInkMaterial(m) ? 1 : 0;
            if (isInkMaterial(m)) {
                m_used[size_t(cell)] = 1;
                m_results.push_back({cell, src, m});
            } else {
                m_open.push_back(cell);
            }
        }
    if (!m_open.empty())
        matchOpenTargets();
    writeBack(raster, rasterWidth, box);
}

void RotatedDiffusion::rotate(const PixelRaster& raster, int rasterWidth, const ColorBox2i& box,
                              int angleDeg)
{
    m_w = box.xmax - box.xmin + 1;
    m_h = box.ymax - box.ymin + 1;
    m_boxMaterials.resize(size_t(m_w) * size_t(m_h));
    size_t pending = 0;
    for (int y = 0; y < m_h; ++y) {
        const pixel_t* row = raster.data() + size_t(box.ymin + y) * size_t(rasterWidth) + size_t(box.xmin);
        uint8_t* out = m_boxMaterials.data() + size_t(y) * size_t(m_w);
        for (int x = 0; x < m_w; ++x) {
            out[x] = row[x].material;
            pending += out[x] == material::Pending;
        }
    }
    m_pending = pending;
    const float t = float(angleDeg) * detail::kPi / 180.0f;
    ErrorSufaceDiffusion::enclosingSize(m_w, m_h, t, m_rw, m_rh);
    // Every cell is written once below: the fill (-1) outside each row's
    // range and wherever no source lands.
    m_rotated.resize(size_t(m_rw) * size_t(m_rh));
    m_slots.clear();
    // A rotated cell samples one box pixel: about one slot per pending pixel,
    // a few more along the box's edges.
    m_slots.reserve(pending + 2 * size_t(m_w + m_h) + 64);
    const detail::RotationSampler sampler(m_w, m_h, m_rw, t, float(m_rw - 1) / 2.0f, float(m_rh - 1) / 2.0f, 0, 0);
    for (int y = 0; y < m_rh; ++y) {
        int32_t* out = m_rotated.data() + size_t(y) * size_t(m_rw);
        int lo = 0, hi = 0;
        if (!sampler.rowRange(y, lo, hi)) {
            std::fill_n(out, m_rw, -1);
            continue;
        }
        lo = std::clamp(lo, 0, m_rw);
        hi = std::clamp(hi, lo - 1, m_rw - 1);
        std::fill(out, out + lo, -1);
        std::fill(out + hi + 1, out + m_rw, -1);
        for (int x = lo; x <= hi; ++x) {
            int ix = 0, iy = 0;
            if (!sampler.source(x, y, ix, iy)) {
                out[x] = -1;
                continue;
            }
            const int32_t cell = iy * m_w + ix;
            if (m_boxMaterials[size_t(cell)] != material::Pending) {
                out[x] = -2 - cell;
                continue;
            }
            const pixel_t& p = raster[size_t(box.ymin + iy) * size_t(rasterWidth) + size_t(box.xmin + ix)];
            Slot slot;
            std::memcpy(slot.values, p.values, sizeof slot.values);
            slot.part = p.partIdx;
            slot.material = material::Pending;
            out[x] = int32_t(m_slots.size());
            m_slots.push_back(slot);
        }
    }
}

void RotatedDiffusion::scan(int scanDir)
{
    using detail::Step;
    detail::serpentine(m_rw, m_rh, scanDir, [&](int x, int y, Step a, Step b) {
        const int32_t own = m_rotated[size_t(y) * size_t(m_rw) + size_t(x)];
        if (own < 0)
            return;
        Slot& s = m_slots[size_t(own)];
        if (s.material != material::Pending || s.part == -1)
            return;
        float err[5];
        s.material = uint8_t(material::Cyan + detail::quantize(s.values, err));
        const Step steps[4] = {a, {b.dx - a.dx, b.dy - a.dy}, b, {b.dx + a.dx, b.dy + a.dy}};
        for (int n = 0; n < 4; ++n) {
            const int nx = x + steps[n].dx, ny = y + steps[n].dy;
            if (nx < 0 || ny < 0 || nx >= m_rw || ny >= m_rh)
                continue;
            const int32_t q = m_rotated[size_t(ny) * size_t(m_rw) + size_t(nx)];
            if (q < 0)
                continue;
            Slot& t = m_slots[size_t(q)];
            if (t.material != material::Pending || t.part != s.part)
                continue;
            detail::spread(t.values, detail::kWeights[n], err);
        }
    });
}

void RotatedDiffusion::prepareBack(int angleDeg)
{
    const float t = -float(angleDeg) * detail::kPi / 180.0f;
    int fullW = 1, fullH = 1;
    ErrorSufaceDiffusion::enclosingSize(m_rw, m_rh, t, fullW, fullH);
    const int offX = detail::cropOffset(fullW, m_w), offY = detail::cropOffset(fullH, m_h);
    m_back = detail::RotationSampler(m_rw, m_rh, m_w, t, float(fullW - 1) / 2.0f, float(fullH - 1) / 2.0f, offX,
                                     offY);
    m_backRows.resize(size_t(m_h));
    for (int y = 0; y < m_h; ++y) {
        int lo = 0, hi = 0;
        if (!m_back.rowRange(y, lo, hi))
            lo = 1, hi = 0;
        m_backRows[size_t(y)] = {lo, hi};
    }
}

int32_t RotatedDiffusion::backSource(int x, int y) const
{
    const auto [lo, hi] = m_backRows[size_t(y)];
    int ix = 0, iy = 0;
    if (x < lo || x > hi || !m_back.source(x, y, ix, iy))
        return -1;
    return iy * m_rw + ix;
}

uint8_t RotatedDiffusion::materialOf(int32_t rotatedCell) const
{
    const int32_t v = m_rotated[size_t(rotatedCell)];
    if (v >= 0)
        return m_slots[size_t(v)].material;
    return v == -1 ? uint8_t(0) : m_boxMaterials[size_t(-2 - v)];
}

bool RotatedDiffusion::isInk(int x, int y)
{
    int8_t& known = m_inkAt[size_t(y) * size_t(m_w) + size_t(x)];
    if (known < 0) {
        const int32_t src = backSource(x, y);
        known = src >= 0 && isInkMaterial(materialOf(src)) ? 1 : 0;
    }
    return known == 1;
}

void RotatedDiffusion::matchOpenTargets()
{
    // The three nearest inks of each open target within 5 pixels, found in
    // the order of a 5 x 5 cell grid: cells row by row, each cell's inks
    // row-major, a later candidate behind an equal earlier one. Inks already
    // given away at distance 0 still take their slot.
    struct Match {
        int32_t target, source; // index into m_open, box cell
        int32_t distSq;
    };
    std::vector<Match> matches;
    const int gridW = (m_w + kGrid - 1) / kGrid, gridH = (m_h + kGrid - 1) / kGrid;
    for (size_t t = 0; t < m_open.size(); ++t) {
        const int tx = m_open[t] % m_w, ty = m_open[t] / m_w;
        int32_t best[kCandidates] = {-1, -1, -1};
        int bestD[kCandidates] = {26, 26, 26};
        for (int gy = std::max(0, ty / kGrid - 1); gy <= std::min(gridH - 1, ty / kGrid + 1); ++gy)
            for (int gx = std::max(0, tx / kGrid - 1); gx <= std::min(gridW - 1, tx / kGrid + 1); ++gx)
                for (int y = gy * kGrid; y < std::min(m_h, gy * kGrid + kGrid); ++y)
                    for (int x = gx * kGrid; x < std::min(m_w, gx * kGrid + kGrid); ++x) {
                        const int d2 = (tx - x) * (tx - x) + (ty - y) * (ty - y);
                        if (d2 > kMaxDist2 || d2 >= bestD[kCandidates - 1] || !isInk(x, y))
                            continue;
                        int pos = kCandidates - 1;
                        while (pos > 0 && bestD[pos - 1] > d2) {
                            best[pos] = best[pos - 1];
                            bestD[pos] = bestD[pos - 1];
                            --pos;
                        }
                        best[pos] = y * m_w + x;
                        bestD[pos] = d2;
                    }
        for (int k = 0; k < kCandidates; ++k)
            if (best[k] >= 0)
                matches.push_back({int32_t(t), best[k], bestD[k]});
    }
    // Stable by distance, then greedy.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const Match& a, const Match& b) { return a.distSq < b.distSq; });
    std::vector<uint8_t> served(m_open.size(), 0);
    for (const Match& m : matches) {
        if (served[size_t(m.target)] || m_used[size_t(m.source)])
            continue;
        served[size_t(m.target)] = 1;
        m_used[size_t(m.source)] = 1;
        const int32_t src = backSource(m.source % m_w, m.source / m_w);
        m_results.push_back({m_open[size_t(m.target)], src, materialOf(src)});
    }
    for (size_t t = 0; t < m_open.size(); ++t)
        if (!served[t])
            m_results.push_back({m_open[t], -1, material::White});
}

void RotatedDiffusion::writeBack(PixelRaster& raster, int rasterWidth, const ColorBox2i& box)
{
    // The values travel with the ink: the rotated cell's own, or the source
    // pixel's for an ink that was already in place; white gets white. Every
    // entry is written before it is read.
    std::vector<float>& values = m_values;
    if (values.size() < m_results.size() * 5) {
        values.reserve(m_results.size() * 5);
        values.resize(m_results.size() * 5);
    }
    for (size_t r = 0; r < m_results.size(); ++r) {
        float* v = values.data() + r * 5;
        const int32_t src = m_results[r].source;
        const int32_t slot = src >= 0 ? m_rotated[size_t(src)] : -1;
        if (src < 0) {
            const float white[5] = {0, 0, 0, 0, 255.0f};
            std::copy_n(white, 5, v);
        } else if (slot >= 0) {
            std::copy_n(m_slots[size_t(slot)].values, 5, v);
        } else {
            const int32_t cell = -2 - slot;
            const pixel_t& p = raster[size_t(box.ymin + cell / m_w) * size_t(rasterWidth) +
                                      size_t(box.xmin + cell % m_w)];
            std::copy_n(p.values, 5, v);
        }
    }
    for (size_t r = 0; r < m_results.size(); ++r) {
        const int32_t cell = m_results[r].cell;
        pixel_t& p = raster[size_t(box.ymin + cell / m_w) * size_t(rasterWidth) + size_t(box.xmin + cell % m_w)];
        p.material = m_results[r].material;
        std::copy_n(values.data() + r * 5, 5, p.values);
    }
}

} // namespace Ambrine
