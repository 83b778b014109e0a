/*
 * Puts the shared singletons into a known state around each test and supplies small helpers for
 * building and comparing things. SetUp empties the scene, resets its display settings, creates the
 * tray and the frame, and then clears the selection and the name cache. TearDown drops the
 * selection and the models again, while the tray and frame stay until the next SetUp replaces
 * them. A fake hole with a preset pick result stands in where a test needs a hole without real
 * geometry.
 */
#pragma once

// Shared fixtures: the scene, selection and name cache are process-wide, so
// every test starts from a known scene with one current tray and a frame.

#include <gtest/gtest.h>

#include <memory>

#include "bramesh/Matrix4.h"
#include "bramesh/Ray.h"
#include "graph/BaseFrame.h"
#include "graph/DataCache.h"
#include "graph/HoleStructure.h"
#include "graph/MeshModel.h"
#include "graph/PickContainer.h"
#include "graph/PickInfo.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/Scene.h"
#include "graph/Simple3DObject.h"
#include "graph/Singleton.h"
#include "graph/Tray.h"

namespace graph::test {

inline Scene* scene() { return Singleton<Scene>::getInstance(); }
inline PickContainer* picks() { return Singleton<PickContainer>::getInstance(); }
inline DataCache* cache() { return Singleton<DataCache>::getInstance(); }

class SceneTest : public ::testing::Test
{
protected:
    // A derived fixture that overrides this must call it first, or its test starts with whatever
    // the previous one left in the singletons.
    void SetUp() override
    {
        Scene* s = scene();
        s->clearModel();
        s->clearPreviewModel();
        s->setRenderMode(RenderMode::Normal, true);
        s->setModelRenderMode(ModelRenderMode::Normal);
        s->setScaleRatio(bramesh::Vector3(1, 1, 1));
        s->setProjNewTray("Tray");
        s->setFrame(new BaseFrame(MachineType::Standard, frameSize, NozzleArea{}, 17.574f, 17.574f, 7, s));
        s->packingBoxes().clear();
        s->showSteep(false);
        // Comes after the scene calls above, so that whatever they did to the flag is undone.
        s->setDirty(false);
        picks()->reset();
        picks()->holes().clear();
        picks()->setPickMode(PickMode::Single);
        // Names reserved by an earlier test could otherwise push a model added here to a higher
        // number.
        cache()->clearModelNameReservations();
        cache()->clearGroupName();
        cache()->clearCachedHole();
    }
    void TearDown() override
    {
        // The selection goes first, so it does not refer to models that have left the scene.
        picks()->reset();
        scene()->clearModel();
    }

    // Pass toScene as false to get a cube that the scene does not know about.
    std::shared_ptr<MeshModel> addCube(float size = 1.0f, bool toScene = true)
    {
        auto model = std::make_shared<MeshModel>(Simple3DObject::makeCubic(size));
        if (toScene)
            scene()->addModel(model, false);
        return model;
    }

    // Read when SetUp runs, so a derived fixture can set another size in its constructor.
    bramesh::Vector3 frameSize{180.0f, 120.0f, 100.0f};
};

// A hole that records what the model asks of it.
class FakeHole : public HoleStructure
{
public:
    // A negative hitDistance makes both picks miss; zero or more makes them hit.
    explicit FakeHole(std::shared_ptr<Model> parent = nullptr, float hitDistance = -1.0f)
        : m_parent(std::move(parent)), m_hitDistance(hitDistance)
    {
    }
    // Gives null once the parent is gone, or when none was passed.
    std::shared_ptr<Model> parentModel() const override { return m_parent.lock(); }
    const bramesh::Matrix4& transformedMatrix() const override { return m_matrix; }
    void setTransformedMatrix(const bramesh::Matrix4& m) override { m_matrix = m; }
    // The new matrix multiplies from the left, so A followed by B leaves B * A * m_matrix.
    void transform(const bramesh::Matrix4& m) override { m_matrix = m * m_matrix; }
    std::shared_ptr<HoleStructure> duplicate(std::shared_ptr<Model> parent) const override
    {
        auto copy = std::make_shared<FakeHole>(parent, m_hitDistance);
        // The constructor does not take the matrix, so it is copied here; the parent is the new
        // one, not that of the source.
        copy->m_matrix = m_matrix;
        return copy;
    }
    // Ignores the matrix and leaves info untouched on a miss. With hit distance 4, a ray from (0,
    // 0, 10) along (0, 0, -1) hits at (0, 0, 6). The distance is a true length only for a unit
    // direction.
    bool pointPick(PickInfo& info, const bramesh::Ray& ray) override
    {
        if (m_hitDistance < 0)
            return false;
        info.hitPoint = ray.origin + ray.direction * m_hitDistance;
        info.distance = m_hitDistance;
        return true;
    }
    bool rectanglePick(const bramesh::Vector2&, const bramesh::Vector2&, const bramesh::Matrix4&, const double*,
                       const int*) override
    {
        return m_hitDistance >= 0;
    }

    // Weak, as the real holes: the model owns its holes.
    std::weak_ptr<Model> m_parent;
    float m_hitDistance;
    bramesh::Matrix4 m_matrix = bramesh::Matrix4::identity;
};

// Uses an absolute tolerance and carries on after a mismatch, so one run lists the elements that
// differ.
inline void expectMatrixNear(const bramesh::Matrix4& a, const bramesh::Matrix4& b, float tol = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a[r][c], b[r][c], tol) << "element " << r << "," << c;
}

inline void expectVecNear(const bramesh::Vector3& a, const bramesh::Vector3& b, float tol = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace graph::test
