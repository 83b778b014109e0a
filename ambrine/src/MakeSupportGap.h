#pragma once

// Clears support pixels of the drawing canvas that lie within a configured
// number of pixels of pixels already claimed in the layer's type image.

#include "common/SlicerConfig.h"

#include <utility>
#include <vector>

class QImage;

namespace Ambrine {

class MakeSupportGap {
public:
    // Call once per object: the disc kernel is appended.
    void init_vals(const slicer_config_t& cfg);
    // Both images 8-bit, same size and stride; scans columns [x0, x1) and
    // rows [y0, y1). Canvas bytes of 128 or more are support.
    void make_support_gap(QImage& canvas, const QImage& reference, int x0, int x1, int y0, int y1) const;

    int gapPixels() const { return m_gapPixels; }
    const std::vector<std::pair<int, int>>& kernel() const { return m_kernel; }

private:
    int m_gapPixels = 0;
    std::vector<std::pair<int, int>> m_kernel;
};

} // namespace Ambrine
