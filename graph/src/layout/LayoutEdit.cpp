// The layout object behind the editing code's layout seam.

#include <memory>

#include "graph/Model.h"
#include "graph/ModelLayout.h"

namespace graph {

namespace {

// Adapts one ModelLayout, built for a given tray width, depth, channel count and scale, to the
// EditLayout interface. Its calls are forwarded to that member, except the high-fix placement,
// which runs on a default-built layout of its own. installModelLayout registers the factory that
// makes these adapters, so it has to run before an adapter can come from there.
class ModelLayoutEdit : public EditLayout
{
public:
    ModelLayoutEdit(float width, float depth, int channels, const bramesh::Matrix4& scale)
        : m_layout(width, depth, channels, scale)
    {
    }

    void getOptimalPos(bramesh::Vector3& offset, const ModelList& placed, const ModelList& toPlace,
                       float spacing) override
    {
        m_layout.getOptimalPos(offset, placed, toPlace, spacing);
    }
    void makeMinAreaLayout(std::vector<bramesh::Vector3>& offsets, const ModelList& trayModels,
                           const ModelList& toPlace, float spacing) override
    {
        m_layout.makeMinAreaLayout(offsets, trayModels, toPlace, spacing);
    }
    void makeHighFixLayout(std::vector<bramesh::Vector3>& positions, const ModelList& toPlace, const ModelList& fixed,
                           float spacing) override
    {
        // The hole-split placement works around the fixed parts alone,
        // whatever the tray.
        ModelLayout plain;
        plain.makeHighFixLayout(positions, toPlace, fixed, spacing);
    }
    std::map<std::shared_ptr<Model>, bramesh::Matrix4> auto3DLayout(const ModelList& models, float spacing,
                                                                    bool pickedOnly, LayoutMethod method,
                                                                    const bramesh::AABB& region,
                                                                    ProgressCallback progress, void* user) override
    {
        return m_layout.compute3DLayout(models, spacing, pickedOnly, method, region, progress, user);
    }
    // This and keptPlacement ask the same m_layout that auto3DLayout ran on, so call them on that
    // very instance; another adapter from the factory holds a ModelLayout of its own.
    ModelList modelsToUnpick() const override { return m_layout.unpickedModels(); }
    bool keptPlacement() const override { return m_layout.keptPlacement(); }

private:
    ModelLayout m_layout;
};

} // namespace

void installModelLayout()
{
    // The lambda captures nothing, so it can outlive this call, and each use hands the caller sole
    // ownership of a new adapter.
    EditLayout::setFactory([](float width, float depth, int channels, const bramesh::Matrix4& scale) {
        return std::make_unique<ModelLayoutEdit>(width, depth, channels, scale);
    });
}

} // namespace graph
