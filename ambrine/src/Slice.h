#pragma once

// Mesh slicing: cuts every distinct mesh with the slicing planes of a range
// of layers, chains the segments into contours by following the face
// adjacency, links open chains and stores one `model` volume per mesh
// reference and layer. Instances that share a mesh are sliced once.

#include "LayerData.h"
#include "ModelData.h"

#include "common/SlicerConfig.h"

#include <map>
#include <vector>

namespace Ambrine {

struct slice_data_t;

// Scales all models about the origin when the configuration asks for it;
// a mesh shared by several references is scaled once.
class Size {
public:
    static void scale_models(model_data_t& models, const slicer_config_t& cfg);
};

class Slice {
public:
    struct segment_t {
        int32_t x0, y0, x1, y1;
    };

    Slice(const std::vector<tri_mesh_ref_t>& meshRefs, const std::vector<opt_model_t>& meshModels,
          const std::vector<int>& thicknesses, const std::vector<int>& planes);

    // Slices layers [first, first + count) (clipped) for all references.
    void doCraft(slice_data_t& data, int first, int count);

private:
    using FaceId = std::pair<int32_t, int32_t>;

    void sliceVolume(const TriMesh& mesh, int first, int end, slice_data_t& data);
    static void translateVolume(slice_data_t& data, int index, int first, int end, int dx, int dy);
    void instrectFace(const TriMesh& mesh, int32_t g, int32_t f, int first, int end);
    static segment_t instrectZ(const Point3i32& lone, const Point3i32& p, const Point3i32& q, int h);
    void generatePolygons(const TriMeshData& mesh, int slot, Paths& out) const;
    void getAdjacentSegments(const TriMeshData& mesh, int slot, int d, int out[3]) const;
    bool makePolygon(int slot, const std::vector<int>& chain, Paths& out, bool simplify) const;
    void linkOpenPaths(int slot, const std::vector<std::vector<int>>& chains, Paths& out) const;

    const std::vector<tri_mesh_ref_t>& m_meshRefs;
    const std::vector<opt_model_t>& m_meshModels;
    const std::vector<int>& m_thicknesses;
    const std::vector<int>& m_planes;
    std::vector<float> m_weights;
    std::map<const TriMesh*, int32_t> m_firstRef;
    std::vector<std::vector<segment_t>> m_segments;
    std::vector<std::vector<FaceId>> m_segmentFaces;
    int32_t m_precision = 0;
    bool m_linkOpenPaths = false;
    int32_t m_maxGap = 0;
    float m_maxGapRatio = 0.0f;
};

// Fills model layers from slice-contour models.
class SliceSlc {
public:
    SliceSlc(const std::vector<slc_ref_t>& slcRefs, const std::vector<opt_model_t>& slcModels,
             const std::vector<int>& thicknesses, const std::vector<int>& planes);
    void doCraft(slice_data_t& data, int layer);
    static Paths get_layer_polys(const slc_ref_t& ref, int index);

private:
    const std::vector<slc_ref_t>& m_slcRefs;
    const std::vector<opt_model_t>& m_slcModels;
    const std::vector<int>& m_thicknesses;
    const std::vector<int>& m_planes;
};

} // namespace Ambrine
