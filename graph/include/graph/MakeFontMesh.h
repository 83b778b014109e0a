#pragma once

// Solid 3D letters: one closed triangle mesh per character from the
// application font's bold outline, in the x-y plane with the baseline on
// the x axis, extruded from z = 0 up to the given height.

#include <QList>
#include <QPolygonF>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "bramesh/Vector3.h"

namespace bramesh {
class Mesh;
}

namespace graph {

class MakeFontMesh
{
public:
    // One mesh and one width per 16-bit character, appended.
    void makeFontMesh(const QString& text, float size, float height, std::vector<std::shared_ptr<bramesh::Mesh>>& meshes,
                      std::vector<float>& widths);
    // The character's outline in model units (font orientation, y down).
    QList<QPolygonF> makePolys(const QString& text, int index, float size, float& width);
    std::shared_ptr<bramesh::Mesh> makeMesh(const QList<QPolygonF>& polys, float height);
    void triangulateTop(const QList<QPolygonF>& polys, float height, bool reversed,
                        std::vector<bramesh::Vector3>& vertices, std::vector<std::uint32_t>& indices,
                        std::vector<std::int32_t>& contourEnds);
    bool isReversed(const QList<QPolygonF>& polys);
    void makeBottom(const std::shared_ptr<bramesh::Mesh>& mesh);
    void makeSide(const std::shared_ptr<bramesh::Mesh>& mesh, const std::vector<std::int32_t>& contourEnds);
};

} // namespace graph
