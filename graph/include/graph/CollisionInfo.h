#pragma once

// The collision input and result of one model. Built on the GUI thread with
// copies of everything the check reads (geometry, matrix, group, assembly
// attribute), so the collision thread never reads a live model; the model
// pointer only names the record.

#include <memory>
#include <unordered_map>

#include "bramesh/AABB.h"
#include "bramesh/Matrix4.h"
#include "graph/Types.h"

namespace bramesh {
class Mesh;
struct slc_data_t;
} // namespace bramesh

namespace graph {

class Model;
class ModelGroup;

struct CollisionInfo
{
    std::shared_ptr<Model> model;
    bramesh::AABB box = bramesh::AABB::zero;
    bramesh::AABB checkBox = bramesh::AABB::zero;
    bramesh::Matrix4 transform = bramesh::Matrix4::identity;
    bool useCheckBox = false;
    bool collides = false;

    // Taken on the GUI thread: the mesh as a maths mesh (mesh models) or the
    // contour data (slice-contour models), the group and the attribute.
    std::shared_ptr<bramesh::Mesh> mesh;
    std::shared_ptr<bramesh::slc_data_t> slc;
    std::shared_ptr<ModelGroup> group;
    ModelAssembledAttr assembled = ModelAssembledAttr::None;

    // Fills the record from the model (GUI thread); without `geometry` the
    // mesh and contour copies are left out (a lone record is never tested).
    static CollisionInfo fromModel(const std::shared_ptr<Model>& model, bool geometry = true);

    // Copies already taken in this snapshot, by source mesh: copies of a
    // model share their mesh, and the check only reads the copy.
    using MeshCopies = std::unordered_map<const void*, std::shared_ptr<bramesh::Mesh>>;
    static CollisionInfo fromModel(const std::shared_ptr<Model>& model, bool geometry, MeshCopies& copies);
};

} // namespace graph
