/*
 * Turns models into layer contours by two routes that meet in one slice_data_t. Render meshes pass
 * through TriMeshMgr, which returns references to shared integer meshes; StlSlicer cuts their
 * facets into segments and joins these into closed paths with the help of the facet neighbours.
 * Contour models go to SlcSlicer instead, without a mesh. Slicer takes both lists with one layer
 * height, and PrxConsume starts from the plain model list.
 */
#pragma once

// The in-app slicer: integer meshes with facet neighbours, the triangle
// mesh and contour-model slicers, and the driver that runs both into one
// slice record. Units of 0.0001 mm throughout.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bramesh/Matrix4.h"
#include "graph/SliceData.h"
#include "graph/Types.h"

namespace bramesh {
struct slc_data_t;
}

namespace graph {

class Model;
class RenderMesh;
class SlcModel;
struct PrxParam;

// At 0.0001 mm per unit an int32 reaches 214748.3647 mm either way. Differences of far-apart
// points can exceed that, so widen before subtracting.
struct Point3i32
{
    std::int32_t x = 0, y = 0, z = 0;
};

// The largest int32, not a negative number: compare for equality, as a test for below zero would
// miss it.
inline constexpr std::int32_t kNoNeighbour = 2147483647;

struct TriFacet
{
    // Indices, not coordinates, which lets one facet list serve several transformed meshes.
    std::int32_t vertices[3] = {0, 0, 0};
    std::int32_t adjacents[3] = {kNoNeighbour, kNoNeighbour, kNoNeighbour};
};

using MeshOperand = std::pair<std::shared_ptr<RenderMesh>, bramesh::Matrix4>;

// Facets with their neighbours across shared edges; independent of any
// transform.
struct TriMeshIdx
{
    TriMeshIdx() = default;
    explicit TriMeshIdx(const MeshOperand& operand);
    void initFacets(const std::shared_ptr<RenderMesh>& mesh);
    // Works on the facets already stored, so initFacets has to come first.
    void generateAdjacents();

    std::vector<TriFacet> facets;
};

// The box starts inside out so that the first vertex sets both ends: x = 5 gives min 5 and max 5.
// Without vertices, min stays above max.
struct TriMesh
{
    TriMesh(const MeshOperand& operand, const std::shared_ptr<TriMeshIdx>& index);
    // Must keep the vertex numbering that meshIdx uses; merging or dropping a vertex here would
    // point facets at wrong corners.
    void convertVertices(const std::shared_ptr<RenderMesh>& mesh, const bramesh::Matrix4& matrix);

    // min x, min y, min z, max x, max y, max z
    std::int32_t aabb[6] = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MIN};
    std::vector<Point3i32> vertices;
    std::shared_ptr<TriMeshIdx> meshIdx;
};

// The x and y shift stays outside the mesh so that moved copies can share it. A z shift has no
// field here, since it changes which facets a layer cuts.
struct TriMeshRef
{
    std::shared_ptr<TriMesh> mesh;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    SliceModelType type = 0;
};

// Directed: 3 to 7 is not equal to 7 to 3. Facets of consistent winding run along a shared edge in
// opposite directions, so a neighbour is found with the ends swapped.
struct TriEdge
{
    std::int32_t from = 0;
    std::int32_t to = 0;
    bool operator==(const TriEdge& o) const { return from == o.from && to == o.to; }
};

struct TriEdgeHash
{
    // The unsigned arithmetic wraps where signed would be undefined. Edge 2 to 5 hashes to 11; 1
    // to 5 and 2 to 2 both give 8, and operator== separates them.
    std::size_t operator()(const TriEdge& e) const
    {
        return std::size_t(std::int64_t(std::int32_t(std::uint32_t(e.from) * 3u + std::uint32_t(e.to))));
    }
};

struct TriMeshId
{
    SliceModelType type = 0;
    std::shared_ptr<RenderMesh> mesh;
    float matrix[12] = {};
};

// The order for the m_meshes keys. A field left out of it would make two different ids share one
// mesh.
bool operator<(const TriMeshId& a, const TriMeshId& b);

// Shares integer meshes between models that use one render mesh and
// differ only by a move in x and y. One per slicing call.
class TriMeshMgr
{
public:
    TriMeshRef getTriMeshRef(const std::shared_ptr<Model>& model, SliceModelType type);
    TriMeshRef getTriMeshRef(const MeshOperand& operand, SliceModelType type);

    std::size_t meshCount() const { return m_meshes.size(); }
    std::size_t indexCount() const { return m_indices.size(); }

private:
    std::map<TriMeshId, std::shared_ptr<TriMesh>> m_meshes;
    // The raw key does not keep its mesh alive; the shared pointer in TriMeshId does so for
    // m_meshes.
    std::map<const RenderMesh*, std::shared_ptr<TriMeshIdx>> m_indices;
};

class StlSlicer
{
public:
    struct segment_t
    {
        std::int32_t facet = 0;
        std::int32_t startX = 0, startY = 0, endX = 0, endY = 0;
    };
    using FacetMap = std::unordered_map<std::int32_t, std::size_t>;
    using Chain = std::vector<std::size_t>;

    StlSlicer(const std::vector<int>& thicknesses, const std::vector<int>& heights, ProgressCallback callback,
              void* user, float progressStart, float progressEnd);

    void doSlice(const std::vector<TriMeshRef>& meshes, slice_data_t& data);
    void sliceVolume(TriMeshRef ref, std::size_t first, std::size_t end, slice_data_t& data);
    void copyVolume(int source, int target, std::size_t first, std::size_t end, const std::vector<TriMeshRef>& meshes,
                    slice_data_t& data);
    // Handles one facet over a range of layers. With cuts at 1000, 3000 and 5000, a facet from z
    // 500 to 3500 crosses the first two.
    void instrectFace(const std::vector<Point3i32>& vertices, const std::vector<TriFacet>& facets, std::size_t facet,
                      std::size_t first, std::size_t end);
    // An edge from x 0, z 0 to x 50, z 100 meets height 40 at x 20. Multiply in 64 bits: the
    // square of a difference above 46340 units, 4.634 mm, overflows an int32.
    static void instrectZ(const Point3i32& a, const Point3i32& b, const Point3i32& c, int height, segment_t& segment);

    // Joining the segments of one layer of one mesh into closed contours.
    static void generatePolygons(const std::vector<TriFacet>& facets, const std::vector<segment_t>& segments,
                                 const FacetMap& facetMap, IntPaths& out);
    // A chain lists positions in segments, in contour order, so segments must not be reordered
    // while chains exist.
    static bool makePolygon(const std::vector<segment_t>& segments, const Chain& chain, IntPaths& out);
    static void linkUnclosedPaths(const std::vector<segment_t>& segments, std::vector<Chain>& chains, IntPaths& out);
    static bool makePolygon(const std::vector<segment_t>& segments, std::vector<Chain>& chains,
                            const std::deque<int>& links, IntPaths& out);
    static void closePaths(const std::vector<segment_t>& segments, std::vector<Chain>& chains, IntPaths& out);

private:
    ProgressCallback m_callback;
    void* m_user;
    float m_progressStart;
    float m_progressEnd;
    // A reference, as is m_heights: both lists must outlive the slicer, so never pass temporaries.
    const std::vector<int>& m_thicknesses;
    const std::vector<int>& m_heights;
    std::map<const TriMesh*, int> m_firstRefs;
    std::size_t m_blockFirst = 0;
    // Entry i goes with entry i of m_facetMaps, which finds a facet's segment in that layer;
    // resize both together.
    std::vector<std::vector<segment_t>> m_segments;
    std::vector<FacetMap> m_facetMaps;
};

class SlcSlicer
{
public:
    SlcSlicer(const std::vector<int>& thicknesses, const std::vector<int>& heights, ProgressCallback callback,
              void* user, float progressStart, float progressEnd);
    // The models are borrowed pointers and must live until the call returns.
    void doSlice(const std::vector<const SlcModel*>& models, slice_data_t& data, bool keepContours);
    void sliceVolumeLayer(const bramesh::slc_data_t* contours, const bramesh::Matrix4& matrix, int layer,
                          slice_data_t& data, bool keepContours);

private:
    ProgressCallback m_callback;
    void* m_user;
    float m_progressStart;
    float m_progressEnd;
    const std::vector<int>& m_thicknesses;
    const std::vector<int>& m_heights;
};

class Slicer
{
public:
    Slicer(ProgressCallback callback, void* user, float progressStart, float progressEnd);
    // layerHeight is in mm, startHeight in integer units: 0.2 mm from 0 means layers 2000 thick
    // with mid-heights 1000, 3000 and so on.
    void doSlice(const std::vector<TriMeshRef>& meshes, const std::vector<const SlcModel*>& slcModels,
                 float layerHeight, slice_data_t& data, int startHeight, bool keepContours);

private:
    ProgressCallback m_callback;
    void* m_user;
    float m_progressStart;
    float m_progressEnd;
};

// The print-job export's front end of the slicer.
class PrxConsume
{
public:
    PrxConsume(ProgressCallback callback, void* user) : m_callback(callback), m_user(user) {}
    // The progress range comes with each call here, while Slicer fixes it at construction.
    void getSliceData(const std::vector<std::shared_ptr<Model>>& models, const PrxParam& param, slice_data_t& data,
                      float progressStart, float progressEnd, float layerHeight, int startHeight, bool keepContours);

private:
    ProgressCallback m_callback;
    void* m_user;
};

} // namespace graph
