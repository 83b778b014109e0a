/*
 * Builds the sampler's view of a placed mesh: surface settings and offsets, shared vertex, colour
 * and coordinate arrays, and one face group with its materials per group of the mesh. Textures are
 * viewed in place when they are already RGBA8888; others are converted into images that the view
 * itself owns.
 */
#include "color/ColorMeshAdapter.h"

#include "ModelData.h"
#include "TriMesh.h"

#include <new>

namespace Ambrine {

namespace {

TextureView textureOf(const texture_2d_t& t, std::vector<QImage>& converted)
{
    if (!t.image || t.image->isNull())
        return {};
    const QImage* image = t.image.get();
    if (image->format() != QImage::Format_RGBA8888) {
        converted.push_back(image->convertToFormat(QImage::Format_RGBA8888));
        image = &converted.back();
        // A texture the system has no memory to convert is null: its bytes
        // would be read through a null pointer.
        if (image->isNull())
            throw std::bad_alloc();
    }
    // Rows may be padded, so the stride is passed along with the width. constBits() does not
    // detach, so this points at the image's existing pixels.
    return {image->width(), image->height(), int32_t(image->bytesPerLine()), image->constBits(),
            uint32_t(t.wrapU), uint32_t(t.wrapV)};
}

} // namespace

ColorMeshView colorMeshOf(const tri_mesh_ref_t& ref)
{
    ColorMeshView view;
    ColorMesh& m = view.mesh;
    m.surface_color_mode = ref.surfaceColorMode;
    m.surface_color = uint32_t(ref.surfaceColor);
    m.offset_x = ref.offsetX;
    m.offset_y = ref.offsetY;
    // A reference without a mesh, or a mesh without data, still yields a usable view, only with no
    // face groups to sample.
    if (!ref.mesh)
        return view;
    m.vertices = ref.mesh->vertices;
    if (!ref.mesh->data)
        return view;
    const TriMeshData& data = *ref.mesh->data;
    m.colors = data.colors;
    m.tex_coords = data.uvs;
    // Counts textured materials whether or not they need converting, which is an upper bound for
    // the reserve below.
    size_t textures = 0;
    for (const tri_face_group_t& g : data.groups)
        for (const material_t& mat : g.materials)
            textures += mat.type == 2;
    view.converted.reserve(textures); // views into it must not move
    for (const tri_face_group_t& g : data.groups) {
        ColorFaceGroup group;
        group.vertex_indices = g.faces;
        group.color_indices = g.colorIdx;
        group.tex_coord_indices = g.texIdx;
        for (const material_t& mat : g.materials) {
            ColorMaterial cm;
            cm.type = mat.type;
            cm.blend_method = uint32_t(mat.blendMethod);
            cm.alpha = mat.alpha;
            cm.color = mat.color;
            if (mat.type == 2)
                cm.texture = textureOf(mat.texture, view.converted);
            group.materials.push_back(cm);
        }
        m.face_groups.push_back(std::move(group));
    }
    return view;
}

} // namespace Ambrine
