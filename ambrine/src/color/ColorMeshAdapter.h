#pragma once

// Views of a loaded, placed mesh as the colour sampler reads them. Nothing of
// the mesh is copied; the reference (and its mesh) must outlive the view.

#include "color/ColorPointData.h"

#include <QImage>

#include <vector>

namespace Ambrine {

struct tri_mesh_ref_t;

struct ColorMeshView {
    ColorMesh mesh;
    // Textures that were not RGBA8888, converted once for the sampler.
    std::vector<QImage> converted;
};

ColorMeshView colorMeshOf(const tri_mesh_ref_t& ref);

} // namespace Ambrine
