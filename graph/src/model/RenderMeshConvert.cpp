/*
 * Carries meshes between the model's MeshData and the renderer's RenderMesh, in both directions.
 * Both toRenderMesh overloads run one template, which copies or moves the arrays depending on
 * whether its input is const, then derives colours, normals, bounding box and edge lines from the
 * filled render mesh. The way back copies the stored arrays and materials and leaves the derived
 * data behind. The caller's caches, keyed by material address, let sub-meshes that share a
 * material go on sharing it, also across calls that use the same cache.
 */
#include <graph_model/RenderMeshConvert.h>

#include "CornerWelder.h"

#include <graph/Color.h>
#include <graph/Material.h>
#include <graph/MeshEdge.h>
#include <graph/RenderMesh.h>
#include <graph/RenderSubMesh.h>
#include <graph/RgbaConvert.h>
#include <graph/Singleton.h>

#include <QImage>

#include <cstdio>
#include <type_traits>
#include <utility>

namespace graph::model {
namespace {

// The key is the source's address, not its content: two equal materials at different addresses
// become two. The source must outlive the cache's use, or a new material at the same address would
// be given the old result.
std::shared_ptr<graph::Material> toMaterial(const MaterialData& in, MaterialCache& cache)
{
    if (const auto it = cache.find(&in); it != cache.end()) {
        return it->second;
    }
    auto mat = std::make_shared<graph::Material>();
    mat->setName(in.name);
    mat->setColor(graph::Color(in.color[0], in.color[1], in.color[2], in.color[3]));
    mat->setWrapType(static_cast<graph::Material::WrapType>(in.wrapU),
                     static_cast<graph::Material::WrapType>(in.wrapV));
    if (!in.texture.isNull()) {
        // QImage shares its pixels until one side writes, so this copy is cheap.
        mat->setTexture(std::make_shared<QImage>(in.texture));
    }
    cache.emplace(&in, mat);
    return mat;
}

std::shared_ptr<MaterialData> fromMaterial(const graph::Material& in, ReverseMaterialCache& cache)
{
    if (const auto it = cache.find(&in); it != cache.end()) {
        return it->second;
    }
    auto mat = std::make_shared<MaterialData>();
    mat->name = in.name();
    mat->color = {in.color().r, in.color().g, in.color().b, in.color().a};
    // Without a texture the MaterialData keeps its default null image, which toMaterial reads as
    // no texture.
    if (in.texture()) {
        mat->texture = *in.texture();
    }
    mat->wrapU = in.wrapTypeU();
    mat->wrapV = in.wrapTypeV();
    cache.emplace(&in, mat);
    return mat;
}

// A mesh read for the render mesh alone hands its arrays over; one the caller
// keeps is copied.
template <typename In>
void convert(In& in, graph::RenderMesh& out, MaterialCache& materials)
{
    // Settled at compile time from the deduced type: const MeshData copies, plain MeshData moves.
    constexpr bool handOver = !std::is_const_v<In>;
    const auto give = [](auto& from, auto& to) {
        if constexpr (handOver) {
            to = std::move(from);
        } else {
            to = from;
        }
    };
    out.clear();
    if (!in.name.empty()) {
        out.setName(in.name);
    }
    // After these lines the input's arrays may be empty, so every later step reads them from
    // `out`.
    give(in.vertices, out.vertices());
    give(in.coords, out.coords());
    give(in.colors, out.colors());
    for (auto& s : in.subMeshes) {
        const std::shared_ptr<graph::RenderSubMesh> sub = out.createSubMesh();
        give(s.facets, sub->facets());
        give(s.coordsIndices, sub->coordsIndices());
        give(s.colorIndices, sub->colorIndices());
        sub->setColorMode(static_cast<graph::ColorMode>(s.colorMode));
        if (s.material) {
            sub->setMaterial(toMaterial(*s.material, materials));
        }
    }
    // A failed colour conversion is only printed; edges and normals are still made.
    if (!out.colors().empty()
        && !graph::Singleton<graph::RgbaConvert>::getInstance()->convertFromColorArray(out.colors(),
                                                                                      out.simulationColors())) {
        std::printf("convertFromColorArray fail\n");
    }
    // The edge display's lines (the mesh is borrowed, not owned); their sides
    // are gathered while the normals they are judged by are made.
    MeshEdge().extractEdge(
        std::shared_ptr<RenderMesh>(std::shared_ptr<RenderMesh>(), &out), nullptr, nullptr,
        [&out] {
            // Works on the same object the borrowed pointer names, so vertices and facets must be
            // in place before extractEdge is called.
            out.generateNormal();
            out.updateBoundingBox();
        },
        sideBySide);
}

} // namespace

void toRenderMesh(const MeshData& in, graph::RenderMesh& out, MaterialCache& materials)
{
    convert(in, out, materials);
}

void toRenderMesh(MeshData&& in, graph::RenderMesh& out, MaterialCache& materials)
{
    // A named rvalue reference is an lvalue without const, which is what selects the moving
    // branch. The caller should not read the mesh's arrays afterwards.
    convert(in, out, materials);
}

std::shared_ptr<MeshData> fromRenderMesh(const graph::RenderMesh& in, ReverseMaterialCache& materials)
{
    auto out = std::make_shared<MeshData>();
    out->name = in.name();
    out->vertices = in.vertices();
    out->coords = in.coords();
    out->colors = in.colors();
    for (const auto& s : in.subMeshes()) {
        // The reference holds only until the next emplace_back, so it is used within this pass
        // alone.
        SubMeshData& sub = out->subMeshes.emplace_back();
        sub.facets = s->facets();
        sub.coordsIndices = s->coordsIndices();
        sub.colorIndices = s->colorIndices();
        sub.colorMode = static_cast<int>(s->colorMode());
        if (s->material()) {
            sub.material = fromMaterial(*s->material(), materials);
        }
    }
    return out;
}

} // namespace graph::model
