/*
 * Flattens a mesh model into plain arrays: shared vertex attributes once, then index lists,
 * materials and textures for the submeshes. buildVelmoraStorageInput() is the entry point; it
 * resets the storage, and the append helpers add to the ends of its arrays. The parts refer to
 * each other by position, submesh to material and material to texture, with -1 for a missing one,
 * so entries must not be reordered afterwards. After a false result the storage may be partly
 * filled.
 */
#include "slice/TexturedSceneCallerAdapter.h"

#include "graph/Material.h"
#include "graph/MeshModel.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"

#include <QImage>

#include <cstring>
#include <unordered_map>

namespace graph {

// The push order fixes the layout: vertex i occupies floats 3i to 3i + 2.
void TexturedSceneCallerAdapter::appendVector3(std::vector<float>& out, const bramesh::Vector3& v)
{
    out.push_back(v.x);
    out.push_back(v.y);
    out.push_back(v.z);
}

void TexturedSceneCallerAdapter::appendVector2(std::vector<float>& out, const bramesh::Vector2& v)
{
    out.push_back(v.x);
    out.push_back(v.y);
}

// Bytes are scaled to the range 0 to 1, so 255 becomes 1.0 and 51 becomes 0.2. Four floats are
// added per colour, in the order red, green, blue, alpha.
void TexturedSceneCallerAdapter::appendRGBA(std::vector<float>& out, std::uint32_t packed)
{
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    Color::getFromRGBA(packed, r, g, b, a);
    for (std::uint8_t c : {r, g, b, a})
        out.push_back(float(c) / 255.0f);
}

// Returns the position of the new material, or -1 for a null one. A material without a usable
// image is still added, with textureIndex left at its default. Images are not compared, so two
// materials that share one image get a texture entry each.
int TexturedSceneCallerAdapter::appendMaterialAndTexture(const std::shared_ptr<Material>& material,
                                                         VelmoraAdapterStorage& storage)
{
    if (!material)
        return -1;
    ColorMaterialInput input;
    input.color = material->color();
    const std::shared_ptr<QImage>& texture = material->texture();
    if (texture && !texture->isNull() && texture->width() > 0 && texture->height() > 0) {
        // Rows stay in the material's order: its texture coordinates count rows
        // from the first stored row, and so does the library's sampler.
        const QImage rgba = texture->convertToFormat(QImage::Format_RGBA8888);
        // Copying row by row packs the pixels tightly whatever stride the image has: 3 by 2 pixels
        // give 12 bytes per row and 24 in all.
        const std::size_t rowBytes = std::size_t(rgba.width()) * 4;
        std::vector<std::uint8_t> bytes(rowBytes * std::size_t(rgba.height()));
        for (int y = 0; y < rgba.height(); ++y)
            std::memcpy(bytes.data() + rowBytes * std::size_t(y), rgba.constScanLine(y), rowBytes);
        ColorTextureInput tex;
        tex.pixels = bytes;
        tex.width = std::uint32_t(rgba.width());
        tex.height = std::uint32_t(rgba.height());
        tex.channels = 4;
        tex.textureFlag = 1;
        // This has to follow the assignment to tex.pixels, because the move leaves bytes empty.
        storage.texturePixels.push_back(std::move(bytes));
        storage.textures.push_back(std::move(tex));
        input.textureIndex = int(storage.textures.size()) - 1;
    }
    storage.materials.push_back(input);
    return int(storage.materials.size()) - 1;
}

// Returns false for a null or non-mesh model, a mesh without vertices or submeshes, a malformed
// submesh, or when no submesh was converted. The reset comes first, so even a failed call discards
// what the storage held before.
bool TexturedSceneCallerAdapter::buildVelmoraStorageInput(const std::shared_ptr<Model>& model,
                                                          VelmoraAdapterStorage& storage)
{
    storage = VelmoraAdapterStorage();
    if (!model || !PublicFunc::isMeshModel(model))
        return false;
    const std::shared_ptr<RenderMesh> mesh = PublicFunc::modelToMeshModel(model)->getModelMesh();
    if (!mesh || mesh->vertices().empty() || mesh->subMeshes().empty())
        return false;
    // A uniformly coloured model takes its colour from the model alone, so vertex colours, texture
    // coordinates and their index lists stay empty and the submesh materials are not read.
    const bool modelColour = model->colorMode() == ColorMode::Uniform;

    storage.positions.reserve(mesh->vertices().size() * 3);
    for (const auto& v : mesh->vertices())
        appendVector3(storage.positions, v);
    storage.normals.reserve(mesh->normals().size() * 3);
    for (const auto& n : mesh->normals())
        appendVector3(storage.normals, n);
    if (!modelColour) {
        storage.colors.reserve(mesh->colors().size() * 4);
        for (std::uint32_t c : mesh->colors())
            appendRGBA(storage.colors, c);
        storage.uvs.reserve(mesh->coords().size() * 2);
        for (const auto& uv : mesh->coords())
            appendVector2(storage.uvs, uv);
    }

    // Keyed by address, so submeshes that use the same Material object share one material entry
    // and its texture is converted once.
    std::unordered_map<const Material*, int> materialIndex;
    for (const auto& sub : mesh->subMeshes()) {
        if (!sub)
            continue;
        const auto& facets = sub->facets();
        // A bad index count rejects the whole model, not just this submesh: 6 indices are two
        // triangles, 7 end the conversion. Null submeshes, by contrast, are skipped.
        if (facets.empty() || facets.size() % 3 != 0)
            return false;
        ColorSubMeshInput input;
        input.indices = facets;
        input.triangleCount = facets.size() / 3;
        input.normalIndices = sub->normalIndices();
        if (!modelColour) {
            input.uvIndices = sub->coordsIndices();
            input.colorIndices = sub->colorIndices();
        }
        // The lists run parallel to the position indices, corner by corner. Each may be absent,
        // but one that is present must have the same length: for two triangles, 0 or 6 entries.
        for (const auto* list : {&input.uvIndices, &input.colorIndices, &input.normalIndices})
            if (!list->empty() && list->size() != input.indices.size())
                return false;
        // Each submesh gets its own copy of the model colour, with -1 for no texture. In the other
        // branch, a submesh without a material keeps the default materialIndex.
        if (modelColour) {
            storage.materials.push_back({model->color(), -1});
            input.materialIndex = int(storage.materials.size()) - 1;
        } else if (const std::shared_ptr<Material> material = sub->material()) {
            const auto found = materialIndex.find(material.get());
            if (found != materialIndex.end()) {
                input.materialIndex = found->second;
            } else {
                input.materialIndex = appendMaterialAndTexture(material, storage);
                materialIndex.emplace(material.get(), input.materialIndex);
            }
        }
        storage.subMeshes.push_back(std::move(input));
    }
    return !storage.subMeshes.empty();
}

} // namespace graph
