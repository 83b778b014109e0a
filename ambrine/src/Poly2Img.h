#pragma once

// The raster geometry of the layer images and the filling of nested
// contour levels into an 8-bit canvas. Image columns grow with engine x,
// rows with decreasing engine y; the engine origin is the image centre.

#include "LayerData.h"

#include "common/SlicerConfig.h"

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QVector>

#include <array>
#include <vector>

namespace Ambrine {

class Poly2Img {
public:
    Poly2Img();

    void init_vals(const slicer_config_t& cfg);
    // Allocates a null image at the raster size, then clears every byte
    // unless told not to.
    void init_img(QImage& image, QImage::Format format, bool clear = true) const;
    // As init_img, but clears only the rows `rows` marks on the image it was
    // kept for, then marks none.
    void clear_img(QImage& image, QImage::Format format, dirty_rows_t& rows) const;
    // Level 0 white, level 1 black, ... with odd-even filling, clipped to the
    // image without its blank columns. Widens `drawn` by the rows it may
    // have written.
    void draw_levels(const std::vector<Paths>& levels, QImage& canvas, dirty_rows_t& drawn);
    void draw_levels(const std::vector<Paths>& levels, QImage& canvas)
    {
        dirty_rows_t unused;
        draw_levels(levels, canvas, unused);
    }
    void get_aabb_range(const AABB2i& box, int& x0, int& x1, int& y0, int& y1) const;
    // Engine coordinates of a pixel centre at the middle of a model layer.
    std::array<int, 3> get_pixel_pos(int layer, int column, int row) const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }

private:
    int m_blank = 0;
    int m_width = 0;
    int m_height = 0;
    int m_layerHeight = 0;
    float m_scaleX = 0.0f;
    float m_scaleY = 0.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    QRect m_clipRect;
    Qt::ClipOperation m_clipOp = Qt::IntersectClip;
    QPainter m_painter;
    QVector<QPointF> m_points;
};

} // namespace Ambrine
