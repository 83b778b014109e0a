#pragma once

// Triangulates planar polygons with holes (several closed contours of 3D
// points) through the GLU tessellator and reports the vertices it creates
// where edges cross. The running call's state is per thread, so separate
// instances may triangulate on several threads at once; one instance
// belongs to one thread at a time.

#include <cstdint>
#include <vector>

class GLUtesselator;

namespace bramesh {

// A vertex the tessellator created by blending up to four input vertices
// (missing ones have index 0 and weight 0).
struct p2t_vex_info_t
{
    double vex[3] = {0, 0, 0};
    std::int32_t vexIdx[4] = {0, 0, 0, 0};
    double weight[4] = {0, 0, 0, 0};
};

class GluPoly2Tri
{
public:
    // windingRule: a GLU winding rule such as GLU_TESS_WINDING_ODD (100130)
    // or GLU_TESS_WINDING_NONZERO (100131). Throws std::runtime_error
    // ("gluNewTess") when no tessellator can be created.
    explicit GluPoly2Tri(unsigned windingRule);
    ~GluPoly2Tri();
    GluPoly2Tri(const GluPoly2Tri&) = delete;
    GluPoly2Tri& operator=(const GluPoly2Tri&) = delete;

    // vertices: x, y, z per vertex; contours: the vertex count of each
    // contour in order, adding up to vertexCount. Appends triangles (three
    // indices each; vertexCount + k names the k-th new vertex of this call)
    // and the new vertices. Returns true when the triangulation failed; what
    // was appended until then stays.
    bool getIndex(const double* vertices, int vertexCount, const std::vector<int>& contours,
                  std::vector<double>& newVertices, std::vector<int>& triangles);
    bool getIndex(const double* vertices, int vertexCount, const std::vector<int>& contours,
                  std::vector<p2t_vex_info_t>& newVertices, std::vector<int>& triangles);

    // Appends the triangles of fan and strip runs (a count, then that many
    // indices) to triangles, keeping the strips' orientation.
    static void convertIndex(std::vector<int>& triangles, const std::vector<int>& fans,
                             const std::vector<int>& strips);

private:
    bool run(const double* vertices, int vertexCount, const std::vector<int>& contours, std::vector<int>& triangles);

    GLUtesselator* m_tess = nullptr;
};

} // namespace bramesh
