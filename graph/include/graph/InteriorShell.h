#pragma once

// Shell extraction: the closed surface of a solid model's hollow interior,
// the region at least the wall thickness inside it. The model is sliced,
// each layer's contours are offset inwards and intersected with the
// neighbouring layers, and the interior polygons are joined into a mesh of
// horizontal faces and vertical walls. Polygon work in 0.0001 mm units.

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "bramesh/GluPoly2Tri.h"
#include "bramesh/Vector3.h"
#include "graph/Polygon.h"
#include "graph/SliceData.h"
#include "graph/Types.h"

namespace graph {

class Model;
class RenderMesh;

// The caller's parameters, millimetres.
struct SimpleHollowParam
{
    float layerHeight = 0.2f;
    float thickness = 2.0f;
};

struct HollowParam
{
    float layerHeight = 0.2f;
    float thickness = 2.0f;
    float resolution = 0.2f;
    float arcTolerance = 0.05f;
    float stepHeight = 0.2f;
};

// A point on edge `edge` of a path (edge k runs from point k - 1 to point
// k; edge 0 closes the path), at parameter t from the edge's first point.
struct HollowPointInfo
{
    double x = 0;
    double y = 0;
    std::int32_t edge = 0;
    double t = 0;
    double distance = 0;
};

struct HollowPoly
{
    IntBox box;
    IntPaths paths; // outer contour, then its holes
};

using HollowPointLists = std::vector<std::vector<std::vector<HollowPointInfo>>>; // polygon, path, points

struct HollowPart
{
    IntBox box;
    IntPaths contour;
    IntBox rawBox;
    IntPaths rawInterior;
    std::vector<HollowPoly> interiors;
    HollowPointLists topPoints;
    HollowPointLists bottomPoints;
};

using HollowLayer = std::vector<HollowPart>;
using HollowData = std::vector<HollowLayer>; // lowest layer first

struct PointLess
{
    bool operator()(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) const
    {
        return a.X < b.X || (a.X == b.X && a.Y < b.Y);
    }
};

struct PointHash
{
    std::size_t operator()(const ClipperLib::IntPoint& p) const
    {
        return std::size_t(std::uint64_t(p.X) * 31u + std::uint64_t(p.Y));
    }
};

// The interior polygons of every part of every layer.
class MakeInterior
{
public:
    void initVals(const HollowParam& param);
    void setCallback(ProgressCallback callback, void* user, float start, float end);
    void makeInterior(HollowData& data);
    void genRawInterior(HollowData& data);
    void genInterior(HollowData& data);
    void intersectLayer(HollowPoly& candidate, const HollowLayer& layer) const;
    void splitInteriorParts(HollowPoly& candidate, std::vector<IntPaths>& parts) const;

    std::int64_t layerHeight() const { return m_layerHeight; }
    std::int64_t thickness() const { return m_thickness; }
    std::int32_t layerRange() const { return m_layerRange; }
    std::int32_t layerStep() const { return m_layerStep; }
    std::int64_t resolution() const { return m_resolution; }
    std::int64_t arcTolerance() const { return m_arcTolerance; }
    std::int64_t tinyArea() const { return m_tinyArea; }

private:
    void report(float percent) const;

    std::int64_t m_layerHeight = 0;
    std::int64_t m_thickness = 0;
    std::int32_t m_layerRange = 0;
    std::int32_t m_layerStep = 1;
    std::int64_t m_resolution = 0;
    std::int64_t m_arcTolerance = 0;
    std::int64_t m_tinyArea = 0;
    ProgressCallback m_callback = nullptr;
    void* m_userData = nullptr;
    float m_progressStart = 0;
    float m_progressRange = 0;
};

// Triangulates the region where two consecutive layers' interiors differ.
class MakePlaneTri
{
public:
    struct VexPointInfo
    {
        const IntPath* path = nullptr;
        std::vector<HollowPointInfo>* points = nullptr;
        std::int32_t index = 0;
    };

    // False, with nothing recorded, when the largest connected region is
    // smaller than the threshold.
    bool makePlaneTri(HollowLayer& lower, HollowLayer& upper, std::vector<double>& points, std::vector<int>& triangles,
                      double threshold);
    void initNewPointData(HollowLayer& layer);
    void makeTri(HollowLayer& lower, HollowLayer& upper, std::vector<double>& points, std::vector<int>& triangles);
    void processNewVexs(const std::vector<double>& points);
    bool preProcessVexInfo(const std::vector<double>& points, const double* vex, int& i0, int& i1, double& d0,
                           double& d1);
    void getEndVexIdxs(int index, std::set<int>& ends, std::set<int>& visited) const;

private:
    std::vector<bramesh::p2t_vex_info_t> newVexs;
    std::vector<VexPointInfo> vexInfos;
};

// Face adjacency of the horizontal faces and walls.
class PlaneTriProc
{
public:
    static constexpr std::int32_t kFree = 2147483647;
    static std::vector<std::int32_t> getNeighbors(const std::vector<int>& faces, const std::vector<int>& faces2);
    static void fixPlaneTriWinding(std::vector<int>& planeFaces, const std::vector<int>& sideFaces);
    static void fixNeighborFaces(const std::vector<std::int32_t>& neighbors, std::vector<int>& faces,
                                 std::vector<bool>& visited, int seed, bool flip);
    static double getMaxSurfaceArea(const std::vector<int>& triangles, const std::vector<double>& points);
    static double getSurfaceArea(const std::vector<std::int32_t>& neighbors, const std::vector<int>& triangles,
                                 const std::vector<double>& points, std::vector<bool>& visited, int seed);
};

// Puts the other layer's interior vertices on this layer's contour edges,
// so that walls and horizontal faces share their vertices.
class InsertPolyPoints
{
public:
    static void insertNewPoints(HollowLayer& layer, bool upper, const HollowLayer& other);
    static std::vector<ClipperLib::IntPoint> getNewPoints(const HollowLayer& layer, const HollowLayer& other);
    static void insertEdgePoints(const std::vector<ClipperLib::IntPoint>& sorted, const ClipperLib::IntPoint& first,
                                 const ClipperLib::IntPoint& last, std::vector<HollowPointInfo>& points,
                                 std::int32_t edge);
};

// The shell's triangle mesh built from the hollow data.
class HollowMesh
{
public:
    struct VertexHash
    {
        std::size_t operator()(const bramesh::Vector3& v) const;
    };

    void setCallback(ProgressCallback callback, void* user, float start, float end);
    void makeInteriorShell(HollowData& data, RenderMesh& mesh, const HollowParam& param);
    void makeShellMesh(HollowData& data, RenderMesh& mesh);
    bool makePlaneMesh(HollowLayer& lower, HollowLayer& upper, float height);
    void makeSideMesh(const HollowLayer& layer, float top, float bottom);
    static std::vector<HollowPointInfo> getSidePoints(const std::vector<HollowPointInfo>& points, const IntPath& path,
                                                      int first, int edge);
    void makeSideUnitMesh(const std::vector<HollowPointInfo>& top, const std::vector<HollowPointInfo>& bottom,
                          float topHeight, float bottomHeight);
    void dumpMesh(RenderMesh& mesh);
    void processIndexs(RenderMesh& mesh);

    float boundaryHeight(std::int64_t boundary) const;
    std::int64_t mergeArea() const { return m_mergeArea; }

private:
    std::int64_t m_layerHeight = 0;
    std::int64_t m_mergeArea = 0;
    std::vector<bramesh::Vector3> vertices;
    std::vector<int> planeIndices;
    std::vector<int> sideIndices;
    std::vector<int> planeFaces;
    std::vector<int> sideFaces;
    std::unordered_map<bramesh::Vector3, int, VertexHash> vertexIndex;
    ProgressCallback m_callback = nullptr;
    void* m_userData = nullptr;
    float m_progressStart = 0;
    float m_progressRange = 0;
    MakeInterior interior;
};

class InteriorShellGenerator
{
public:
    // Slices the models and returns the interior shell of the first one
    // (mesh and contour models of exactly those kinds; others are skipped).
    // Throws std::invalid_argument for a layer height outside
    // [0.0001, 4.6341) mm or a negative or non-finite thickness.
    void makeInteriorShell(const std::vector<std::shared_ptr<Model>>& models, std::shared_ptr<RenderMesh>& result,
                           const SimpleHollowParam& param, ProgressCallback callback, void* user, int first,
                           int last);

private:
    slice_data_t m_sliceData;
};

} // namespace graph
