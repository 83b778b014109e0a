#pragma once

// Triangulates the plane cut's caps (closed contours of 3D points, holes
// included) through the GLU tessellator and reports the points it creates
// where contours cross. The running call's state is per thread: separate
// instances may triangulate on several threads at once, one instance
// belongs to one thread at a time.

#include <vector>

class GLUtesselator;

namespace graph {

class CapTessellator {
public:
    // windingRule: a GLU winding rule such as GLU_TESS_WINDING_ODD. Throws
    // std::runtime_error when no tessellator can be created.
    explicit CapTessellator(unsigned windingRule);
    ~CapTessellator();
    CapTessellator(const CapTessellator&) = delete;
    CapTessellator& operator=(const CapTessellator&) = delete;

    // vertices: x, y, z per point; contourEnds: the running point count
    // after each contour. Appends three point numbers per triangle
    // (vertexCount + k names the k-th created point) and the created points'
    // x, y, z. Returns true when the tessellation failed; what was appended
    // until then stays.
    bool getIndex(const double* vertices, int vertexCount, const std::vector<int>& contourEnds,
        std::vector<double>& newVertices, std::vector<int>& triangles);

private:
    GLUtesselator* m_tess = nullptr;
};

} // namespace graph
