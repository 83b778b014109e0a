/*
 * Opens a gap between support and claimed pixels: init_vals turns the configured distance into
 * pixel offsets, and make_support_gap zeroes each support pixel that has a nonzero reference pixel
 * at one of them. A gap of 1 tests the four direct neighbours without a kernel.
 */
#include "MakeSupportGap.h"

#include <QImage>

#include <cmath>

namespace Ambrine {

void MakeSupportGap::init_vals(const slicer_config_t& cfg)
{
    m_gapPixels = cfg.poly2img.supportGapPixel;
    const int g = m_gapPixels;
    if (g < 2)
        return;
    for (int dx = -g; dx <= g; ++dx)
        for (int dy = -g; dy <= g; ++dy) {
            if (dx == 0 && dy == 0)
                continue;
            // Rounding widens the disc slightly: at g = 2 the offset (2, 1), 2.24 away, is kept
            // and (2, 2), 2.83 away, is not.
            if (g >= std::round(std::sqrt(double(dx * dx + dy * dy))))
                m_kernel.emplace_back(dx, dy);
        }
}

void MakeSupportGap::make_support_gap(QImage& canvas, const QImage& reference, int x0, int x1, int y0,
                                      int y1) const
{
    if (m_gapPixels == 0)
        return;
    const int W = canvas.width();
    const int H = canvas.height();
    const qsizetype stride = canvas.bytesPerLine();
    // bits() may detach the canvas, so it runs before the threads start; each row is then written
    // by one thread.
    uchar* out = canvas.bits();
    const uchar* ref = reference.constBits();
    const bool edgeOnly = m_gapPixels == 1;
#pragma omp parallel for schedule(static)
    for (int y = y0; y < y1; ++y) {
        uchar* row = out + y * stride;
        for (int x = x0; x < x1; ++x) {
            if (row[x] < 128)
                continue;
            bool near = false;
            if (edgeOnly) {
                near = (x > 0 && ref[y * stride + x - 1]) || (x < W - 1 && ref[y * stride + x + 1]) ||
                       (y > 0 && ref[(y - 1) * stride + x]) || (y < H - 1 && ref[(y + 1) * stride + x]);
            } else {
                for (const auto& [dx, dy] : m_kernel) {
                    const int nx = x + dx, ny = y + dy;
                    // The bounds are the image's, so claimed pixels outside the scanned rectangle
                    // count too.
                    if (nx >= 0 && nx < W && ny >= 0 && ny < H && ref[ny * stride + nx]) {
                        near = true;
                        break;
                    }
                }
            }
            if (near)
                row[x] = 0;
        }
    }
}

} // namespace Ambrine
