#pragma once

// Closed, outward-wound triangle meshes of simple solids, z being the axis.
// Counts below 4 are raised to 4 except for the prism.

#include <memory>

namespace graph {

class RenderMesh;

class Simple3DObject
{
public:
    Simple3DObject() = delete;

    // Throws std::invalid_argument unless length > 0.
    static std::shared_ptr<RenderMesh> makeCubic(float length);
    // Throws std::invalid_argument unless all sizes > 0.
    static std::shared_ptr<RenderMesh> makeCuboid(float x, float y, float z);
    static std::shared_ptr<RenderMesh> makeCylinder(float radius, float height, int segments);
    static std::shared_ptr<RenderMesh> makeTorus(float ringRadius, float tubeRadius, int tubeSegments,
                                                 int ringSegments);
    static std::shared_ptr<RenderMesh> makeFrustum(float topRadius, float bottomRadius, float height, int segments,
                                                   bool roundTop, bool roundBottom);
    static std::shared_ptr<RenderMesh> makeSphere(float radius, int ringVertices, int stacks);
    // Throws std::invalid_argument for fewer than 3 sides.
    static std::shared_ptr<RenderMesh> makePrism(float radius, float height, int sides);
};

} // namespace graph
