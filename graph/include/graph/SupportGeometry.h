#pragma once

// The support-margin boxes the scale-to-fit search measures with. The scene
// drawing code installs the version that derives margins from the slicer
// profile; the built-in one grows each model's box by its support offset.

#include <memory>
#include <vector>

#include "bramesh/AABB.h"
#include "bramesh/Matrix4.h"
#include "graph/SupportBoundary.h"

namespace graph {

class Model;

using ModelList = std::vector<std::shared_ptr<Model>>;

class SupportGeometry
{
public:
    virtual ~SupportGeometry() = default;
    // The merged real boxes grown by the support offsets (plus extra in x
    // and y), in scaled units; the empty box for no models.
    virtual bramesh::AABB supportBoundaryAABB(const ModelList& models, float extra) const;
    // The same box if m were applied on top of the models' transforms; the
    // models are not changed.
    virtual bramesh::AABB transformedSupportBoundaryAABB(const ModelList& models, const SupportBoundary& boundary,
                                                         const bramesh::Matrix4& m) const;
    virtual void updateSupportOffsets(const SupportBoundary& boundary);
    virtual bool isRealAABBInFrame(const bramesh::AABB& box) const;

    static SupportGeometry& instance();
    // Null puts the built-in one back.
    static void install(std::unique_ptr<SupportGeometry> geometry);
};

// The scene's own: offsets from the profile's support settings.
std::unique_ptr<SupportGeometry> makeSceneSupportGeometry();

} // namespace graph
