#pragma once

// Colour of an input part's surface at the point nearest to a query.

#include "Bvh.h"
#include "RepairApi.h"

#include <array>

namespace hlv::repair_api {

using Rgba = std::array<float, 4>;

class SourceSampler {
public:
    // Builds the hierarchy over the part's triangles (fewer than 2^30).
    SourceSampler(const RepairMeshView& input, const CallContext& context);

    Rgba nearest(const Vec3f& point) const;

    // The pieces, for tests: nearest triangle with the weights of the
    // closest point, and the colour there.
    bool nearestTriangle(const Vec3f& point, std::uint32_t& triangle, double weights[3]) const;
    Rgba colourAt(std::uint32_t triangle, const double weights[3]) const;

private:
    const RepairMeshView& m_input;
    detail::BVH m_bvh;
};

// Bilinear RGBA of a texture at (u, v), v = 1 on the first row.
Rgba sampleTexture(const RepairTextureView& texture, double u, double v);

float srgbToLinear(float c);
float linearToSrgb(float c);

} // namespace hlv::repair_api
