/*
 * Rasterises polygons in engine units onto layer images and converts between the two spaces.
 * init_vals must run first, as it sets the image size, scale and offset that the other methods
 * share. For each layer, clear_img wipes what the last drawing touched and draw_levels paints the
 * outlines and reports the rectangle it may have touched, so that the next clear can stay small.
 * get_aabb_range and get_pixel_pos map boxes to pixels and pixels back to points with the same
 * scale and offset.
 */
#include "Poly2Img.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace Ambrine {

Poly2Img::Poly2Img() : m_clipRect(0, 0, 0, 0) {}

void Poly2Img::init_vals(const slicer_config_t& cfg)
{
    const auto& p = cfg.poly2img;
    m_blank = p.extraBlankPixel;
    m_width = p.pixelX + 2 * m_blank;
    m_height = p.pixelY;
    m_layerHeight = static_cast<int>(cfg.precision.layerHeight * 10000.0f);
    // Pixels per unit of 0.0001 mm: 1000 pixels over 50 mm give 0.002, so one pixel spans 500
    // units. With 10 blank columns a side the width is 1020, the offset 510, and X = 100000 lands
    // at column 710.
    m_scaleX = static_cast<float>(p.pixelX) / (p.sizeX * 10000.0f);
    m_scaleY = static_cast<float>(p.pixelY) / (p.sizeY * 10000.0f);
    m_offsetX = static_cast<float>(m_width) * 0.5f;
    m_offsetY = static_cast<float>(m_height) * 0.5f;
    // This QRect constructor takes inclusive corners, hence the - 1; the blank columns at both
    // sides stay outside the clip.
    m_clipRect = QRect(QPoint(m_blank, 0), QPoint(m_blank + p.pixelX - 1, p.pixelY - 1));
}

namespace {

// A layer image the system has no memory for is null: drawing through it
// would write through a null pointer, so the run ends as out of memory.
void requireImage(const QImage& image, int width, int height)
{
    if (image.isNull() && width > 0 && height > 0)
        throw std::bad_alloc();
}

} // namespace

// An image that already exists keeps its size and format. Without `clear`, a new one has undefined
// content.
void Poly2Img::init_img(QImage& image, QImage::Format format, bool clear) const
{
    if (image.isNull()) {
        image = QImage(m_width, m_height, format);
        requireImage(image, m_width, m_height);
    }
    if (clear)
        std::memset(image.bits(), 0, static_cast<size_t>(image.sizeInBytes()));
}

namespace {

// An image of zero bytes whose pages the system hands out on first use: only
// what the layers draw is ever touched. The rows are laid out as QImage lays
// out its own.
QImage zeroImage(int width, int height, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows are padded to whole 32-bit words: 1021 pixels of 8 bits take 1024 bytes.
    const qsizetype stride = ((qsizetype(width) * depth + 31) >> 5) << 2;
    void* data = width > 0 && height > 0 ? std::calloc(size_t(stride) * size_t(height), 1) : nullptr;
    if (!data)
        return QImage();
    // QImage does not own a buffer passed in, so the cleanup function frees it when the last copy
    // of the image goes.
    return QImage(static_cast<uchar*>(data), width, height, stride, format, [](void* p) { std::free(p); }, data);
}

} // namespace

void Poly2Img::clear_img(QImage& image, QImage::Format format, dirty_rows_t& rows) const
{
    bool fresh = false;
    if (image.isNull()) {
        image = zeroImage(m_width, m_height, format);
        fresh = !image.isNull();
        if (!fresh) {
            image = QImage(m_width, m_height, format);
            requireImage(image, m_width, m_height);
        }
    }
    if (fresh) {
        rows = dirty_rows_t{image.constBits(), 0, 0, 0, 0};
        return;
    }
    // The recorded rectangle counts only for the buffer it was drawn in. The comparison comes
    // before bits(), which can detach a shared image to a new address with the same content.
    const bool known = rows.bits == image.constBits();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    if (!known) {
        std::memset(bits, 0, static_cast<size_t>(image.sizeInBytes()));
    } else {
        const int b = std::clamp(rows.begin, 0, image.height());
        const int e = std::clamp(rows.end, b, image.height());
        // Columns serve as byte offsets here, which equal pixels in an 8-bit image.
        const qsizetype cb = std::clamp<qsizetype>(rows.colBegin, 0, stride);
        const qsizetype ce = std::clamp<qsizetype>(rows.colEnd, cb, stride);
        if (2 * (ce - cb) >= stride) {
            std::memset(bits + b * stride, 0, static_cast<size_t>(e - b) * static_cast<size_t>(stride));
        } else {
            // A part mostly covers a small share of the tray's width.
            for (int y = b; y < e; ++y)
                std::memset(bits + y * stride + cb, 0, static_cast<size_t>(ce - cb));
        }
    }
    rows = dirty_rows_t{image.constBits(), 0, 0, 0, 0};
}

// Levels are painted in order and later ones cover earlier ones: white outlines, black holes in
// them, white islands in those. The canvas is not cleared here.
void Poly2Img::draw_levels(const std::vector<Paths>& levels, QImage& canvas, dirty_rows_t& drawn)
{
    float top = std::numeric_limits<float>::max();
    float bottom = std::numeric_limits<float>::lowest();
    float left = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest();
    m_painter.begin(&canvas);
    m_painter.setPen(Qt::NoPen);
    m_painter.setClipRect(m_clipRect, m_clipOp);
    for (size_t i = 0; i < levels.size(); ++i) {
        m_painter.setBrush(QBrush(i % 2 == 0 ? Qt::white : Qt::black));
        for (const Path& path : levels[i]) {
            m_points.resize(static_cast<int>(path.size()));
            for (size_t k = 0; k < path.size(); ++k) {
                const float col = static_cast<float>(path[k].X) * m_scaleX + m_offsetX;
                const float row = static_cast<float>(-path[k].Y) * m_scaleY + m_offsetY;
                m_points[static_cast<int>(k)] = QPointF(col, row);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
                left = std::min(left, col);
                right = std::max(right, col);
            }
            // Each path is filled on its own, so overlapping paths of one level merge instead of
            // cancelling out.
            m_painter.drawPolygon(m_points.constData(), m_points.size(), Qt::OddEvenFill);
        }
    }
    m_painter.end();
    // With no points at all, top stays above bottom and nothing is recorded.
    if (top <= bottom) {
        // A row or more of margin beyond the outline's extent; clamped before
        // the conversion so far coordinates cannot overflow int.
        auto toInt = [](float v) { return static_cast<int>(std::clamp(v, -1.0e9f, 1.0e9f)); };
        // Ends are exclusive: rows 10.4 to 20.2 are recorded as 9 to 23.
        drawn.add(std::max(toInt(std::floor(top)) - 1, 0), std::min(toInt(std::ceil(bottom)) + 2, m_height),
                  std::max(toInt(std::floor(left)) - 1, 0), std::min(toInt(std::ceil(right)) + 2, m_width));
    }
}

void Poly2Img::get_aabb_range(const AABB2i& box, int& x0, int& x1, int& y0, int& y1) const
{
    if (box.isEmpty()) {
        x0 = y0 = 0;
        // An end below the start makes loops over the range run zero times.
        x1 = y1 = -1;
        return;
    }
    // Clamped before the conversion so far coordinates cannot overflow int.
    auto toInt = [](float v) { return static_cast<int>(std::clamp(v, -1.0e9f, 1.0e9f)); };
    x0 = toInt(std::floor(static_cast<float>(box.minX) * m_scaleX + m_offsetX));
    x1 = toInt(std::ceil(static_cast<float>(box.maxX) * m_scaleX + m_offsetX));
    // Rows grow downwards while Y grows upwards, so the box's maxY gives the first row. Widening
    // to 64 bits keeps the negation of the lowest 32-bit value from overflowing.
    y0 = toInt(std::floor(static_cast<float>(-int64_t(box.maxY)) * m_scaleY + m_offsetY));
    y1 = toInt(std::ceil(static_cast<float>(-int64_t(box.minY)) * m_scaleY + m_offsetY));
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    // A box wholly beyond the right edge ends with x0 at or above x1, which is again an empty
    // range.
    x1 = std::min(x1, m_width);
    y1 = std::min(y1, m_height);
}

// Returns the centre of the pixel and of the layer, hence the halves: with a layer height of 2000
// units, layer 3 gives z = 7000. The casts truncate towards zero.
std::array<int, 3> Poly2Img::get_pixel_pos(int layer, int column, int row) const
{
    const int x = static_cast<int>((static_cast<float>(column) - m_offsetX + 0.5f) / m_scaleX);
    const int y = static_cast<int>(-((static_cast<float>(row) - m_offsetY) + 0.5f) / m_scaleY);
    const int z = static_cast<int>(static_cast<float>(m_layerHeight) * (static_cast<float>(layer) + 0.5f));
    return {x, y, z};
}

} // namespace Ambrine
