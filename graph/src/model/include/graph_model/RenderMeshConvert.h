#pragma once
// Between the formats' plain mesh data and the model core's render meshes.

#include <graph_model/MeshData.h>

#include <map>
#include <memory>

namespace graph {
class Material;
class RenderMesh;
} // namespace graph

namespace graph::model {

// Materials converted so far, so sub-meshes (and models of one file) that
// shared a material keep sharing one.
using MaterialCache = std::map<const MaterialData*, std::shared_ptr<graph::Material>>;
using ReverseMaterialCache = std::map<const graph::Material*, std::shared_ptr<MaterialData>>;

// Replaces the render mesh's content (its name stays unless `in` has one):
// arrays, sub-meshes, materials, simulated print colours, normals and box.
void toRenderMesh(const MeshData& in, graph::RenderMesh& out, MaterialCache& materials);
// The same, taking over `in`'s arrays (left empty) in place of copying them.
void toRenderMesh(MeshData&& in, graph::RenderMesh& out, MaterialCache& materials);
std::shared_ptr<MeshData> fromRenderMesh(const graph::RenderMesh& in, ReverseMaterialCache& materials);

} // namespace graph::model
