/*
 * Builds the scenes for the layout tests and measures them afterwards. Models come from box,
 * makeGroup ties some of them together, a layout answers with one offset for each model it
 * arranges, and apply moves the models by those offsets before footprint is read.
 */
#pragma once

// Shared helpers of the layout tests: box models on a 180 x 120 tray and the
// footprints the layouts give them.

#include <memory>
#include <vector>

#include "../edit/EditFixture.h"
#include "graph/ModelLayout.h"

namespace graph::test {

using V3 = bramesh::Vector3;

class LayoutTest : public EditTest
{
protected:
    ModelLayout layout{180.0f, 120.0f, 7, bramesh::Matrix4::identity};

    std::shared_ptr<MeshModel> box(const bramesh::Vector3& minCorner, const bramesh::Vector3& size, bool toScene = true)
    {
        return addBox("Box", minCorner, size, toScene);
    }
    static std::shared_ptr<ModelGroup> makeGroup(const ModelPtrs& members)
    {
        auto g = std::make_shared<ModelGroup>("Group", 0);
        for (const auto& m : members) {
            m->setModelGroup(g);
            g->childModels.push_back(m);
        }
        return g;
    }
    static void apply(const ModelPtrs& models, const std::vector<bramesh::Vector3>& offsets)
    {
        // The two lists are matched by index. A failed size check leaves only this helper, so the
        // calling test carries on with unmoved models.
        ASSERT_EQ(models.size(), offsets.size());
        for (std::size_t k = 0; k < models.size(); ++k)
            models[k]->translate(offsets[k]);
    }
    // The box grown by the model's support offset (x and y).
    static bramesh::AABB footprint(const ModelPtr& m)
    {
        bramesh::AABB b = m->aabb();
        // A negative offset counts as zero, so the box can't shrink. With an offset of 2, a box
        // from 0 to 10 becomes -2 to 12.
        b.min.x -= std::max(0.0f, m->supportOffset().x);
        b.max.x += std::max(0.0f, m->supportOffset().x);
        b.min.y -= std::max(0.0f, m->supportOffset().y);
        b.max.y += std::max(0.0f, m->supportOffset().y);
        return b;
    }
};

// Compares the four edges only: rectangles with equal edges and different keys count as the same.
inline bool sameRect(const Rectangle& a, const Rectangle& b, float tol = 1e-4f)
{
    return std::fabs(a.minX - b.minX) <= tol && std::fabs(a.minY - b.minY) <= tol && std::fabs(a.maxX - b.maxX) <= tol &&
           std::fabs(a.maxY - b.maxY) <= tol;
}

inline std::string str(const Rectangle& r)
{
    return "{" + std::to_string(r.minX) + ", " + std::to_string(r.minY) + ", " + std::to_string(r.maxX) + ", " +
           std::to_string(r.maxY) + " key " + std::to_string(r.key) + "}";
}

} // namespace graph::test
