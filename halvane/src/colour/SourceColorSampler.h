#pragma once

#include "SceneData.h"

#include <cstdint>
#include <memory>

namespace hlv {

// Colour of the nearest point of a scene's surface: texture, then vertex
// colours, then the material's base colour, then white. Queries may run on
// many threads at once after buildView; the scene must outlive them.
class SourceColorSampler {
public:
    SourceColorSampler();
    ~SourceColorSampler();
    SourceColorSampler(const SourceColorSampler&) = delete;
    SourceColorSampler& operator=(const SourceColorSampler&) = delete;

    bool buildView(const SceneData& scene);
    bool hasColorSources() const;
    bool sampleNearestWithDistance(const Vec3f& point, Vec4f& color, float& distance) const;
    bool sampleNearest(const Vec3f& point, Vec4f& color) const;
    // The same answer as sampleNearest, found sooner when `near` names the
    // nearest triangle of a close point (as the previous call left it, or
    // -1); leaves this point's nearest triangle there.
    bool sampleNearestAfter(const Vec3f& point, std::int32_t& near, Vec4f& color) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace hlv
