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

    std::unique_ptr<ModelManager> mgr{new ModelManagerImpl()};
    ModelManagerImpl* impl() { return dynamic_cast<ModelManagerImpl*>(mgr.get()); }
    std::unique_ptr<QTemporaryDir> dir;
};

} // namespace graph::test
