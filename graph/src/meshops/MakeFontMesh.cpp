/*
 * Turns each character of a string into an extruded letter mesh and reports its width. Qt supplies
 * the outline as polygons at a fixed pixel size, which are then scaled to the requested size. The
 * mesh is built in three steps whose order matters: the top face fixes the vertex layout, the
 * bottom face repeats that layout at z 0, and the side walls join both layers through the constant
 * offset between them. The contour direction is settled before the top is built, so that the walls
 * face outward.
 */
#include "graph/MakeFontMesh.h"

#include <QFont>
#include <QFontMetricsF>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainterPath>
#include <QTransform>

#include "bramesh/GluPoly2Tri.h"
#include "bramesh/Mesh.h"

namespace graph {

namespace {

constexpr int kPixelSize = 256;
constexpr unsigned kWindingOdd = 100130;

QFont labelFont()
{
    QFont font = QGuiApplication::font();
    // Sized in pixels, not points: makePolys divides by pixelSize(), which Qt reports as -1 for a
    // font sized in points.
    font.setPixelSize(kPixelSize);
    font.setWeight(75);
    return font;
}

} // namespace

void MakeFontMesh::makeFontMesh(const QString& text, float size, float height,
                                std::vector<std::shared_ptr<bramesh::Mesh>>& meshes, std::vector<float>& widths)
{
    for (int i = 0; i < text.size(); ++i) {
        float width = 0.0f;
        const QList<QPolygonF> polys = makePolys(text, i, size, width);
        // A character without an outline still adds an empty mesh and a width, so both lists grow
        // in step with the text.
        meshes.push_back(makeMesh(polys, height));
        widths.push_back(width);
    }
}

QList<QPolygonF> MakeFontMesh::makePolys(const QString& text, int index, float size, float& width)
{
    const QFont font = labelFont();
    const double scale = double(size) / double(font.pixelSize());
    const QString character(text.at(index));
    const QRect rect = QFontMetrics(font).boundingRect(character);
    // QRect's right() is left + width - 1, hence the + 1. At size 10, a box from 12 to 139 is 128
    // pixels wide and gives 128 * 10 / 256 = 5.
    width = float(scale * double(rect.right() - rect.left() + 1));
    QPainterPath path;
    path.addText(QPointF(0, 0), font, character);
    QList<QPolygonF> polys = path.toSubpathPolygons(QTransform());
    for (QPolygonF& poly : polys)
        for (QPointF& p : poly)
            p = QPointF(p.x() * scale, p.y() * scale);
    return polys;
}

std::shared_ptr<bramesh::Mesh> MakeFontMesh::makeMesh(const QList<QPolygonF>& polys, float height)
{
    auto mesh = std::make_shared<bramesh::Mesh>();
    if (polys.isEmpty())
        return mesh;
    std::vector<std::int32_t> ends;
    triangulateTop(polys, height, isReversed(polys), mesh->m_vertices, mesh->m_indices, ends);
    makeBottom(mesh);
    makeSide(mesh, ends);
    return mesh;
}

void MakeFontMesh::triangulateTop(const QList<QPolygonF>& polys, float height, bool reversed,
                                  std::vector<bramesh::Vector3>& vertices, std::vector<std::uint32_t>& indices,
                                  std::vector<std::int32_t>& contourEnds)
{
    std::vector<double> points;
    std::vector<int> contours;
    std::int32_t total = 0;
    for (const QPolygonF& poly : polys) {
        const int n = poly.size();
        int taken = 0;
        if (n >= 2) {
            for (int k = 1; k < n; ++k) {
                // Point 0 is left out because a closed contour repeats it at the end. With n = 5
                // this reads 1, 2, 3, 4, or 4, 3, 2, 1 when reversed.
                const QPointF& p = poly[reversed ? n - k : k];
                points.insert(points.end(), {p.x(), -p.y(), 0.0});
                ++taken;
            }
            contours.push_back(taken);
        }
        total += taken;
        // Recorded for a skipped contour too; its end then equals the previous one and makeSide
        // builds no wall for it.
        contourEnds.push_back(total);
    }
    std::vector<double> created;
    std::vector<int> triangles;
    if (total > 0) {
        bramesh::GluPoly2Tri tess(kWindingOdd);
        tess.getIndex(points.data(), int(total), contours, created, triangles);
    }
    const std::uint32_t base = std::uint32_t(vertices.size());
    for (std::size_t i = 0; i + 2 < points.size(); i += 3)
        vertices.emplace_back(float(points[i]), float(points[i + 1]), height);
    // Points added by the tessellator follow all contour points, so contourEnds still index the
    // vertices directly.
    for (std::size_t i = 0; i + 2 < created.size(); i += 3)
        vertices.emplace_back(float(created[i]), float(created[i + 1]), height);
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        indices.push_back(base + std::uint32_t(triangles[t]));
        indices.push_back(base + std::uint32_t(triangles[t + 2]));
        indices.push_back(base + std::uint32_t(triangles[t + 1]));
    }
}

bool MakeFontMesh::isReversed(const QList<QPolygonF>& polys)
{
    // Counts how many other contours hold each contour's first point. The first one held by none
    // is taken as the outer contour, and its direction decides for the whole character.
    std::vector<int> contained(std::size_t(polys.size()), 0);
    for (int i = 0; i < polys.size(); ++i)
        for (int j = i + 1; j < polys.size(); ++j) {
            if (polys[i].isEmpty() || polys[j].isEmpty())
                continue;
            if (polys[i].containsPoint(polys[j].first(), Qt::OddEvenFill))
                ++contained[std::size_t(j)];
            else if (polys[j].containsPoint(polys[i].first(), Qt::OddEvenFill))
                ++contained[std::size_t(i)];
        }
    int outer = 0;
    for (int i = 0; i < polys.size(); ++i)
        if (contained[std::size_t(i)] == 0) {
            outer = i;
            break;
        }
    const QPolygonF& poly = polys[outer];
    int m = poly.size();
    if (m > 0 && poly.isClosed())
        --m;
    if (m <= 2)
        return false;
    // Twice the signed area with y pointing down. The square (0,0), (1,0), (1,1), (0,1) sums to -2
    // and is not reversed; walked the other way it gives 2.
    float sum = 0.0f;
    for (int i = 0; i < m; ++i) {
        const QPointF& b = poly[i == 0 ? m - 1 : i - 1];
        const QPointF& p = poly[i];
        sum += float((b.y() - p.y()) * (b.x() + p.x()));
    }
    return sum > 0.0f;
}

void MakeFontMesh::makeBottom(const std::shared_ptr<bramesh::Mesh>& mesh)
{
    auto& v = mesh->m_vertices;
    auto& idx = mesh->m_indices;
    const std::uint32_t n = std::uint32_t(v.size());
    v.reserve(std::size_t(n) * 2);
    for (std::uint32_t i = 0; i < n; ++i)
        v.emplace_back(v[i].x, v[i].y, 0.0f);
    const std::size_t triangles = idx.size();
    // The bottom must face away from the top, so the last two corners are swapped. The count was
    // taken beforehand because idx grows in this loop.
    for (std::size_t t = 0; t + 2 < triangles; t += 3) {
        const std::uint32_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
        idx.insert(idx.end(), {n + a, n + c, n + b});
    }
}

void MakeFontMesh::makeSide(const std::shared_ptr<bramesh::Mesh>& mesh, const std::vector<std::int32_t>& contourEnds)
{
    auto& idx = mesh->m_indices;
    const std::uint32_t c = std::uint32_t(mesh->m_vertices.size() / 2);
    std::int32_t start = 0;
    for (const std::int32_t end : contourEnds) {
        if (end > start) {
            const std::uint32_t s = std::uint32_t(start), j = std::uint32_t(end - 1);
            // Two triangles per contour segment. With c = 4, segment 0-1 gives 0, 1, 4 and 1, 5,
            // 4; the insert after the loop closes the ring from the last point to the first.
            for (std::uint32_t i = s; i < j; ++i)
                idx.insert(idx.end(), {i, i + 1, i + c, i + 1, i + 1 + c, i + c});
            idx.insert(idx.end(), {j, s, j + c, s, s + c, j + c});
        }
        start = end;
    }
}

} // namespace graph
