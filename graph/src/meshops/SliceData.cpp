/*
 * Helpers that prepare and fill slice data in units of 1/10000 mm. getMaxZ finds the top of the
 * scene, and getSliceHeights turns a top into layer thicknesses and mid-layer cutting heights.
 * insertVolume stores the contours of one layer as a volume split into parts.
 */
#include "graph/SliceData.h"

#include <algorithm>
#include <stdexcept>

#include "bramesh/SlcParser.h"
#include "graph/RenderSlcData.h"
#include "graph/SlcModel.h"
#include "graph/Slicer.h"

namespace graph {

void SliceUtils::getSliceHeights(float layerHeight, int top, std::vector<int>& thicknesses, std::vector<int>& heights,
                                 int start)
{
    const int t = int(layerHeight * 10000.0f);
    // A zero thickness would divide by zero below.
    if (t <= 0)
        throw std::invalid_argument("layer height below 0.0001 mm");
    // Rounds to the nearest layer count: with t 1000 and start 0, a top of 2500 gives 3 layers cut
    // at 500, 1500 and 2500, while a top of 2400 gives 2.
    const int n = ((top - start) + t / 2) / t;
    if (n <= 0) {
        thicknesses.clear();
        heights.clear();
        return;
    }
    thicknesses.assign(std::size_t(n), t);
    heights.resize(std::size_t(n));
    int below = 0;
    for (int i = 0; i < n; ++i) {
        heights[std::size_t(i)] = start + below + thicknesses[std::size_t(i)] / 2;
        below += thicknesses[std::size_t(i)];
    }
}

volume_type_t SliceUtils::modelTypeToVolumeType(SliceModelType type)
{
    return type == 1 ? 1 : (type == 2 ? 2 : 0);
}

void SliceUtils::insertVolume(layer_data_t& layer, const IntPaths& paths, volume_type_t type, part_poly_type_t kind)
{
    // A volume is added even for empty paths, since StlSlicer::copyVolume finds volumes by mesh
    // position.
    layer.volumes.emplace_back();
    IntParts parts = Polygon::split(paths);
    volume_data_t& volume = layer.volumes.back();
    volume.type = type;
    volume.parts.resize(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto& polys = volume.parts[i].polys;
        polys.insert({kind, poly_data_t{}});
        poly_data_t& entry = polys.at(kind);
        // The box must be taken before the paths are moved out.
        entry.aabb = Polygon::aabb(parts[i]);
        entry.paths = std::move(parts[i]);
    }
}

int SliceUtils::getMaxZ(const std::vector<TriMeshRef>& meshes, const std::vector<const SlcModel*>& slcModels)
{
    int top = 0;
    for (const auto& ref : meshes)
        if (ref.type == 0 && ref.mesh)
            top = std::max(top, int(ref.mesh->aabb[5]));
    for (const SlcModel* model : slcModels) {
        if (!model || !model->data() || !model->data()->data())
            continue;
        const bramesh::slc_data_t& d = *model->data()->data();
        const bramesh::Matrix4 m = model->realTransformedMatrix();
        const float bottom = m[2][2] * d.minZ + m[2][3];
        const float upper = (float(d.layers.size()) * d.thickness + d.minZ) * m[2][2] + m[2][3];
        // A negative Z scale puts upper below bottom, hence the larger of the two.
        top = std::max(top, int(std::max(upper, bottom) * 10000.0f));
    }
    return top;
}

} // namespace graph
