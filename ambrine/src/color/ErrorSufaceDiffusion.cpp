/*
 * Gives the waiting pixels of a layer's colour parts one ink each and passes the remaining error
 * to neighbours of the same part. A part gets one drawn angle: multiples of 90 are scanned
 * straight on the raster, the others go through a RotatedDiffusion. diffuse handles a single part,
 * while diffuseParts draws the angles first, sorts the parts into waves and hands each wave to the
 * worker pool. The pixels raster is the shared state: a material other than Pending marks a
 * finished pixel, so the order of overlapping boxes affects the result. layerIdx selects the scan
 * direction and must be set beforehand.
 */
#include "color/ErrorSufaceDiffusion.h"
#include "color/HalftoneKernel.h"
#include "color/WorkerPool.h"

#include <algorithm>
#include <cstdlib>
#include <random>

namespace Ambrine {

using detail::kWeights;
using detail::quantize;
using detail::serpentine;
using detail::spread;
using detail::Step;

ErrorSufaceDiffusion::ErrorSufaceDiffusion(const cmBasicData_t& basic, const cmInkControl_t& ink)
    : ErrorDiffusion(basic, ink)
{
}

ErrorSufaceDiffusion::~ErrorSufaceDiffusion() = default;

// Ignores its argument and returns 128 to 255 from std::rand, whose state is process-wide and
// separate from the halftoner's own generator.
int32_t ErrorSufaceDiffusion::getThreshold(int32_t) { return 128 + std::rand() % 128; }

int ErrorSufaceDiffusion::getRandomAngle()
{
    std::uniform_int_distribution<int> dist(0, 10000);
    // The modulus folds 0 to 10000 onto the circle: 10000 gives 280, so 0 to 280 come from 28
    // draws each and 281 to 359 from 27. A call advances the generator, so an added or skipped one
    // changes the angles of the parts after it.
    return dist(random().angle()) % 360;
}

int ErrorSufaceDiffusion::diffuse(std::vector<int32_t>& part, const ColorBox2i& box, const ColorMaterialType& type,
                                  std::vector<int16_t>& errBuf)
{
    const int angle = getRandomAngle();
    // 0, 90, 180 and 270 all take the same unrotated scan; the angle is not passed on. errBuf goes
    // unused on both roads.
    if (angle % 90 == 0)
        tmpFunction(part, box, type, errBuf);
    else
        rotatedDiffuse(box, angle);
    return 0;
}

namespace {

// Orders parts into waves: a part goes one wave after the latest earlier
// part whose box may meet its own (tested on a coarse grid, so a shared
// grid cell is enough). Parts of one wave have disjoint boxes.
std::vector<int32_t> partWaves(const std::vector<ColorBox2i>& boxes, int rasterWidth, int rasterHeight)
{
    constexpr int kCell = 64;
    // Rounded up so that a partial cell at the edge counts: a width of 100 gives 2 cells. Boxes
    // must lie inside the raster, since their cells index latest unchecked.
    const int gw = (rasterWidth + kCell - 1) / kCell, gh = (rasterHeight + kCell - 1) / kCell;
    std::vector<int32_t> latest(size_t(gw) * size_t(gh), -1), waves(boxes.size(), 0);
    for (size_t k = 0; k < boxes.size(); ++k) {
        const ColorBox2i& b = boxes[k];
        int32_t wave = 0;
        // The wave must be known over all of the box's cells before the second pass writes it, or
        // the part would meet its own mark. Columns 0 to 10 and 50 to 70 of the same rows share
        // cell 0, so the later part goes to wave 1 although the boxes do not touch.
        for (int gy = b.ymin / kCell; gy <= b.ymax / kCell; ++gy)
            for (int gx = b.xmin / kCell; gx <= b.xmax / kCell; ++gx)
                wave = std::max(wave, latest[size_t(gy) * size_t(gw) + size_t(gx)] + 1);
        // The new wave is higher than the values it replaces, so a cell always keeps its highest
        // wave.
        for (int gy = b.ymin / kCell; gy <= b.ymax / kCell; ++gy)
            for (int gx = b.xmin / kCell; gx <= b.xmax / kCell; ++gx)
                latest[size_t(gy) * size_t(gw) + size_t(gx)] = wave;
        waves[k] = wave;
    }
    return waves;
}

} // namespace

void ErrorSufaceDiffusion::diffuseParts(std::vector<std::vector<int32_t>>& parts, const std::vector<ColorBox2i>& boxes)
{
    // The angles are drawn one per part in part order, as part-by-part
    // halftoning draws them. A part reads and writes only the pixels of its
    // box, so parts with disjoint boxes give the same inks in any order:
    // each wave of such parts runs in parallel, the waves in order.
    std::vector<int> angles(parts.size());
    for (int& a : angles)
        a = getRandomAngle();
    const std::vector<int32_t> waves = partWaves(boxes, rasterWidth, rasterHeight);
    std::vector<int32_t> order(parts.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int32_t(k);
    // Large boxes first so that no thread is left with one at the end.
    const auto area = [&](int32_t k) {
        const ColorBox2i& b = boxes[size_t(k)];
        return int64_t(b.xmax - b.xmin + 1) * (b.ymax - b.ymin + 1);
    };
    // Equal waves must end up side by side, because the loop below takes each run of them as one
    // batch.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return waves[size_t(a)] != waves[size_t(b)] ? waves[size_t(a)] < waves[size_t(b)] : area(a) > area(b);
    });
    WorkerPool& threads = pool();
    // Grown before the workers start, since they index m_roads without a lock. The objects are
    // kept for later layers.
    while (int(m_roads.size()) < threads.size())
        m_roads.push_back(std::make_unique<RotatedDiffusion>());
    for (size_t first = 0; first < order.size();) {
        size_t last = first;
        while (last < order.size() && waves[size_t(order[last])] == waves[size_t(order[first])])
            ++last;
        // The whole wave has to finish before the next begins, as boxes of the two may overlap.
        // The worker number picks the scratch object, so two threads must not hold the same number
        // at once.
        threads.forEach(long(last - first), [&](long n, int worker) {
            const int32_t k = order[first + size_t(n)];
            diffuseWith(parts[size_t(k)], boxes[size_t(k)], angles[size_t(k)], *m_roads[size_t(worker)]);
        });
        first = last;
    }
}

// Makes the same choice as diffuse, but with the angle already drawn and the scratch passed in, so
// parallel parts touch neither the generator nor m_road.
void ErrorSufaceDiffusion::diffuseWith(std::vector<int32_t>& part, const ColorBox2i& box, int angle,
                                       RotatedDiffusion& road)
{
    if (angle % 90 == 0) {
        // tmpFunction does not read its buffer argument; the empty vector only fills the
        // signature.
        std::vector<int16_t> unused;
        tmpFunction(part, box, colorMaterialType, unused);
    } else {
        road.run(pixels, rasterWidth, box, angle, ((layerIdx % 4) + 4) % 4);
    }
}

void ErrorSufaceDiffusion::tmpFunction(std::vector<int32_t>&, const ColorBox2i& box, const ColorMaterialType&,
                                       std::vector<int16_t>&)
{
    // A remainder takes the sign of the dividend, so layer -1 gives -1 here and the call below
    // turns it into direction 3.
    const int scanDir = layerIdx % 4;
    const int w = box.xmax - box.xmin + 1, h = box.ymax - box.ymin + 1;
    const int64_t width = rasterWidth;
    serpentine(w, h, scanDir < 0 ? scanDir + 4 : scanDir, [&](int bx, int by, Step a, Step b) {
        const int64_t i = int64_t(box.ymin + by) * width + (box.xmin + bx);
        pixel_t& p = pixels[size_t(i)];
        // The part is not checked here: Pending pixels of another part inside this box are
        // halftoned too, and that part later finds them done. This is why overlapping boxes must
        // keep their order.
        if (p.material != material::Pending)
            return;
        float err[5];
        // The ink codes have to follow Cyan in the order of values, as the chosen index is added
        // to it. The pixel stops being Pending here, so later pixels send it no more error.
        p.material = uint8_t(material::Cyan + quantize(p.values, err));
        // With a = (1, 0) and b = (0, 1) the steps are (1, 0), (-1, 1), (0, 1) and (1, 1): the
        // next pixel, then three on the following line. kWeights is read in this order, so the two
        // must change together.
        const Step steps[4] = {a, {b.dx - a.dx, b.dy - a.dy}, b, {b.dx + a.dx, b.dy + a.dy}};
        for (int n = 0; n < 4; ++n) {
            // By coordinates: a step off the box (and so off the raster's side
            // edges) has no neighbour, never the far end of another row.
            const int nx = box.xmin + bx + steps[n].dx, ny = box.ymin + by + steps[n].dy;
            if (nx < box.xmin || nx > box.xmax || ny < box.ymin || ny > box.ymax)
                continue;
            const int64_t j = int64_t(ny) * width + nx;
            pixel_t& q = pixels[size_t(j)];
            // The share of a skipped neighbour is dropped, not divided among the others.
            if (q.material != material::Pending || q.partIdx != p.partIdx)
                continue;
            spread(q.values, kWeights[n], err);
        }
    });
}

void ErrorSufaceDiffusion::rotatedDiffuse(const ColorBox2i& box, int angle)
{
    m_road.run(pixels, rasterWidth, box, angle, ((layerIdx % 4) + 4) % 4);
}

// Works in the three member blocks, so only one call per object may run at a time.
void ErrorSufaceDiffusion::rotatedDiffuseByBlocks(const ColorBox2i& box, int angle)
{
    ImageBlock& o = m_extracted;
    ImageBlock& t = m_rotated;
    extractBlockInto(pixels, rasterWidth, box, o);
    rotateBlockNearestInto(o, angle, 255.0f, t);
    const int scanDir = ((layerIdx % 4) + 4) % 4;
    serpentine(t.width, t.height, scanDir, [&](int x, int y, Step a, Step b) {
        const size_t cell = size_t(y) * size_t(t.width) + size_t(x);
        // Part -1 marks cells of the turned frame that hold no pixel; they take neither ink nor
        // error.
        if (t.materials[cell] != material::Pending || t.partIds[cell] == -1)
            return;
        float* v = t.values.data() + cell * 5;
        float err[5];
        t.materials[cell] = uint8_t(material::Cyan + quantize(v, err));
        const Step steps[4] = {a, {b.dx - a.dx, b.dy - a.dy}, b, {b.dx + a.dx, b.dy + a.dy}};
        for (int n = 0; n < 4; ++n) {
            const int nx = x + steps[n].dx, ny = y + steps[n].dy;
            if (nx < 0 || ny < 0 || nx >= t.width || ny >= t.height)
                continue;
            const size_t q = size_t(ny) * size_t(t.width) + size_t(nx);
            if (t.materials[q] != material::Pending || t.partIds[q] != t.partIds[cell])
                continue;
            spread(t.values.data() + q * 5, kWeights[n], err);
        }
    });
    ImageBlock& r = m_back;
    rotateBackAndCropInto(t, angle, o.width, o.height, t.originX, t.originY, 255.0f, r);
    // Nearest sampling through two turns can miss or double a pixel, so r is not written out
    // directly. The matching gives the pixels of o their inks, and o alone returns to the raster.
    assignNearestInk(o, r);
    writeBlockToPixels(o, pixels, rasterWidth);
}

} // namespace Ambrine
