#pragma once
// The fixture of the tests that run the real repair worker, which sits
// beside the test program under its own name: a fresh model manager and a
// private folder for the files a test writes.

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BrokenMesh.h"
#include "ModelManagerImpl.h"
#include "TestScene.h"
#include "graph/PublicFunc.h"
#include "logging/PrivateTempDir.h"

namespace graph::test {

class RealWorkerTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        ASSERT_TRUE(QFile::exists(QCoreApplication::applicationDirPath() + "/Tolvik"));
        std::string error;
        const auto base = tes::log::privateTempDir(error);
        dir = std::make_unique<QTemporaryDir>(QString::fromStdString((base / "realworker-XXXXXX").string()));
        ASSERT_TRUE(dir->isValid());
    }

    std::shared_ptr<MeshModel> load(const QString& path)
    {
        std::vector<ModelPtr> models;
        bool isError = false;
        EXPECT_EQ(mgr->loadModel(models, isError, path, nullptr, nullptr, 0, 100, {}), 0) << path.toStdString();
        return models.empty() ? nullptr : PublicFunc::modelToMeshModel(models.front());
    }

    // The mesh as an STL file, loaded, placed, checked and repaired by the
    // automatic repair on the default road (voxels) or the mesh-only one:
    // the repaired model, or null where a step failed.
    std::shared_ptr<MeshModel> autoRepaired(const brokenmesh::Mesh& mesh, const char* name,
                                            const bramesh::Vector3& placement, bool voxels)
    {
        const QString file = dir->filePath(QString::fromLatin1(name).replace(' ', '-') + ".stl");
        EXPECT_TRUE(brokenmesh::writeStl(file.toStdString(), mesh));
        auto model = load(file);
        EXPECT_TRUE(model);
        if (!model)
            return nullptr;
        model->translate(placement);
        scene()->addModel(model, false);
        EXPECT_TRUE(impl()->checkVdbModel(model, RepairOptions(), true));
        ModelPtr asModel = model;
        int done = 0;
        RepairOptions options;
        options.voxelReconstruction = voxels;
        const int code = mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, nullptr, nullptr, options);
        EXPECT_EQ(code, 0);
        return code == 0 ? model : nullptr;
    }

    std::unique_ptr<ModelManager> mgr{new ModelManagerImpl()};
    ModelManagerImpl* impl() { return dynamic_cast<ModelManagerImpl*>(mgr.get()); }
    std::unique_ptr<QTemporaryDir> dir;
};

} // namespace graph::test
