#pragma once

// Flattens one mesh model into a VelmoraAdapterStorage for the voxel colour
// export.

#include "slice/VelmoraAdapterStorage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bramesh {
class Vector2;
class Vector3;
} // namespace bramesh

namespace graph {

class Material;
class Model;

class TexturedSceneCallerAdapter {
public:
    static void appendVector3(std::vector<float>& out, const bramesh::Vector3& v);
    static void appendVector2(std::vector<float>& out, const bramesh::Vector2& v);
    // Four floats r, g, b, a of a packed colour (red in the low byte), each /255.
    static void appendRGBA(std::vector<float>& out, std::uint32_t packed);
    // Appends the material (and its texture, converted to RGBA) and returns its
    // index; -1 and nothing appended for a null material.
    static int appendMaterialAndTexture(const std::shared_ptr<Material>& material, VelmoraAdapterStorage& storage);
    // Replaces `storage` by the model's render mesh. False when no sub-mesh was
    // taken or a sub-mesh's index arrays disagree; the storage then keeps what
    // was appended before the failing sub-mesh.
    static bool buildVelmoraStorageInput(const std::shared_ptr<Model>& model, VelmoraAdapterStorage& storage);
};

} // namespace graph
