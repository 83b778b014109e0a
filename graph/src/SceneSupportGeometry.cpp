// The support geometry of the scene: offsets from the slicer profile's
// support settings (margin, slope per layer, raft), assembly parts measured
// as their whole assembly.

#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/SupportGeometry.h"

namespace graph {

namespace {

class SceneSupportGeometry : public SupportGeometry
{
public:
    bramesh::AABB supportBoundaryAABB(const ModelList& models, float extra) const override
    {
        return scene().supportBoundaryAABB(models, extra);
    }
    bramesh::AABB transformedSupportBoundaryAABB(const ModelList& models, const SupportBoundary& boundary,
                                                 const bramesh::Matrix4& m) const override
    {
        return scene().transformedSupportBoundaryAABB(models, boundary, m);
    }
    void updateSupportOffsets(const SupportBoundary& boundary) override { scene().updateSupportOffsets(boundary); }
    bool isRealAABBInFrame(const bramesh::AABB& box) const override { return scene().isRealAABBInFrame(box); }

private:
    static Scene& scene() { return *Singleton<Scene>::getInstance(); }
};

} // namespace

std::unique_ptr<SupportGeometry> makeSceneSupportGeometry()
{
    return std::make_unique<SceneSupportGeometry>();
}

} // namespace graph
