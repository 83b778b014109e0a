// The 3D view of the real main window through a repair with the real repair
// worker: the frame after the result arrives is drawn with the repaired mesh
// from buffers holding all of its corners, and comparing, restoring and
// keeping each bring a frame drawn with the mesh they leave on the model.
#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "WorkerFixture.h"

#include "overlay/RepairModelWgt.h"
#include "task/TaskMgr.h"

#include <graph/MeshModel.h>
#include <graph/RenderMesh.h>
#include <graph/RenderSubMesh.h>

#include <QEvent>
#include <QFile>
#include <QOpenGLWidget>
#include <QPushButton>

#include <cstring>

using wstest::InMainWindow;

namespace {

std::shared_ptr<graph::RenderMesh> meshOf(const graph::ModelPtr& model)
{
    const auto mesh = std::dynamic_pointer_cast<graph::MeshModel>(model);
    return mesh ? mesh->getModelMesh() : nullptr;
}

// Corners of the mesh's faces, and the corners its face buffers hold.
std::size_t corners(const graph::RenderMesh& mesh)
{
    std::size_t n = 0;
    for (const auto& sub : mesh.subMeshes())
        n += sub->facets().size();
    return n;
}

std::size_t drawnCorners(const graph::RenderMesh& mesh)
{
    std::size_t n = 0;
    for (const auto& sub : mesh.subMeshes()) {
        if (sub->currentIds().displayMode != graph::DisplayMode::Faces)
            return 0;
        for (const auto& [name, count] : sub->currentIds().ids)
            n += std::size_t(count);
    }
    return n;
}

// Notes the model's mesh at each paint of the view and, once that frame is
// on screen, keeps it as the last mesh shown.
class FrameWatch : public QObject
{
public:
    FrameWatch(QOpenGLWidget* view, graph::ModelPtr model)
        : m_model(std::move(model))
    {
        view->installEventFilter(this);
        QObject::connect(view, &QOpenGLWidget::frameSwapped, this, [this] { m_shown = m_painted; });
    }
    bool shows(const std::shared_ptr<graph::RenderMesh>& mesh) const { return mesh && m_shown.lock() == mesh; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = meshOf(m_model);
        return false;
    }

private:
    graph::ModelPtr m_model;
    std::weak_ptr<graph::RenderMesh> m_painted, m_shown;
};

} // namespace

class RepairView : public InMainWindow
{
protected:
    // A box with its last face left out: one hole for the worker to close.
    graph::ModelPtr loadOpenBox()
    {
        const QString path = wstest::writeBox(dir.filePath(QStringLiteral("open-box.stl")), 20, 15, 10);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadWrite))
            return nullptr;
        QByteArray bytes = file.readAll();
        quint32 count = 0;
        std::memcpy(&count, bytes.constData() + 80, 4);
        --count;
        bytes.replace(80, 4, reinterpret_cast<const char*>(&count), 4);
        bytes.chop(50);
        file.resize(0);
        file.write(bytes);
        file.close();
        graph::ModelPtrs models;
        if (wstest::facadeLoad(path, models) != 0 || models.size() != 1)
            return nullptr;
        return models.front();
    }
    bool idle()
    {
        return QTest::qWaitFor([&] { return !panel->isOwnTaskRunning() && !TaskMgr::inst().isBusy(); }, 600000);
    }
    // A frame with `mesh` on screen; no time limit a slow machine could
    // reach while the frame is still on its way.
    bool shown(const FrameWatch& frames, const std::shared_ptr<graph::RenderMesh>& mesh)
    {
        return QTest::qWaitFor([&] { return frames.shows(mesh); }, 600000);
    }
    void click(QPushButton* button)
    {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    RepairModelWgt* panel = nullptr;
};

TEST_F(RepairView, EachStepOfTheReviewIsDrawnWithItsMesh)
{
    auto* view = window->findChild<QOpenGLWidget*>();
    panel = window->findChild<RepairModelWgt*>();
    ASSERT_TRUE(view && panel);
    const graph::ModelPtr model = loadOpenBox();
    ASSERT_TRUE(model);
    FrameWatch frames(view, model);
    const auto former = meshOf(model);
    ASSERT_TRUE(UiStateMgr::inst().setUiMode(UiModeRepair, nullptr));
    panel->show();
    ASSERT_TRUE(idle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->repairAllButton()->isEnabled(); }, 600000));
    ASSERT_TRUE(shown(frames, former));

    click(panel->repairAllButton());
    ASSERT_TRUE(idle());
    const auto repaired = meshOf(model);
    ASSERT_TRUE(GraphMgr::inst().hasPendingRepair(model));
    ASSERT_NE(repaired, former);
    ASSERT_TRUE(shown(frames, repaired));
    EXPECT_GT(corners(*repaired), 0u);
    EXPECT_EQ(drawnCorners(*repaired), corners(*repaired));

    click(panel->compareButton()); // the state before repair
    EXPECT_TRUE(shown(frames, former));
    click(panel->compareButton()); // back to the repaired state
    EXPECT_TRUE(shown(frames, repaired));
    click(panel->compareButton());
    click(panel->keepButton()); // now "Restore before repair"
    EXPECT_EQ(meshOf(model), former);
    EXPECT_TRUE(shown(frames, former));
    EXPECT_EQ(drawnCorners(*former), corners(*former));

    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->repairAllButton()->isEnabled(); }, 600000));
    click(panel->repairAllButton());
    ASSERT_TRUE(idle());
    const auto second = meshOf(model);
    ASSERT_NE(second, former);
    ASSERT_TRUE(shown(frames, second));
    click(panel->keepButton());
    EXPECT_FALSE(GraphMgr::inst().hasPendingRepair(model));
    EXPECT_EQ(meshOf(model), second);
    EXPECT_EQ(UiStateMgr::inst().uiMode, UiModeDefault);
    EXPECT_TRUE(shown(frames, second));
    EXPECT_EQ(drawnCorners(*second), corners(*second));
}
