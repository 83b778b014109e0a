/*
 * Builders for ready-made test inputs. The box helpers make a cuboid of the wanted size and shift
 * it by its own bounding box, so the result does not depend on where the mesh has its origin.
 * makeAssembly links models that already exist, and supportOn fills in a SupportBoundary. None of
 * them adds a model to the scene; a case that needs it there calls addModel itself.
 */
#pragma once

// Helpers of the scene tests: boxes placed where a case needs them, assembly
// parts and a model with a highlight wrap (the stock models never have one).

#include <memory>

#include "TestScene.h"
#include "graph/ModelGroup.h"

namespace graph::test {

// A cuboid spanning [min, max].
inline std::shared_ptr<MeshModel> boxModel(const bramesh::Vector3& min, const bramesh::Vector3& max)
{
    const bramesh::Vector3 size = max - min;
    auto model = std::make_shared<MeshModel>(Simple3DObject::makeCuboid(size.x, size.y, size.z));
    const bramesh::AABB& b = model->aabb();
    // The offset is computed before translate moves the model, so b still describes the unshifted
    // box here.
    model->translate(min - b.min);
    return model;
}

class WrappedModel : public MeshModel
{
public:
    WrappedModel(const std::shared_ptr<RenderMesh>& mesh, float wrap) : MeshModel(mesh), m_wrap(wrap) {}
    bool isHighlightWrap() const override { return true; }
    float highlightWrapValue() const override { return m_wrap; }

private:
    float m_wrap;
};

inline std::shared_ptr<WrappedModel> wrappedBox(const bramesh::Vector3& min, const bramesh::Vector3& max, float wrap)
{
    const bramesh::Vector3 size = max - min;
    auto model = std::make_shared<WrappedModel>(Simple3DObject::makeCuboid(size.x, size.y, size.z), wrap);
    const bramesh::AABB& b = model->aabb();
    model->translate(min - b.min);
    return model;
}

inline void makeAssembly(const std::vector<std::shared_ptr<Model>>& parts, const std::string& name = "A")
{
    auto group = std::make_shared<ModelGroup>(name, 0);
    int priority = 1;
    for (const auto& p : parts) {
        // Each part gets the shared group, the assembled attribute and a priority; priorities run
        // 1, 2, 3 in the order of parts.
        p->setModelGroup(group);
        p->setModelAssembled(ModelAssembledAttr::Assembled);
        p->setAssemblyPartPriority(priority++);
    }
}

inline SupportBoundary supportOn(float margin, float tilt, float layer, float scaleZ = 1.0f, std::int64_t extra = 0)
{
    SupportBoundary b;
    // A margin without this flag has no effect on the collision records, as CollisionRecords
    // checks with a default boundary.
    b.enabled = true;
    b.marginXy = margin;
    b.tiltAngle = tilt;
    b.layerHeight = layer;
    b.scaleZ = scaleZ;
    b.raftLayerCnt = extra;
    return b;
}

} // namespace graph::test
