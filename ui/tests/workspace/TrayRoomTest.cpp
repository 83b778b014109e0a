// Models the tray has room for stay on it, in the real main window: a load
// of many files at once, and Auto Layout (Ctrl+L) of more models than the
// tray holds, or of a tray it cannot better, which it says.
#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "WorkerFixture.h"

#include "ClearSpot.h"
#include "EventWait.h"
#include "back/ConfigMgr.h"
#include "core/CollisionCheck.h"
#include "overlay/SystemPromptWgt.h"
#include "task/TaskMgr.h"
#include "util/DefText.h"
#include "util/PellPushButton.h"
#include "workspace/AutoLayoutDlg.h"
#include "workspace/LoadDlgMgr.h"
#include "workspace/ModelConfirmDlg.h"

#include <ModalDriver.h>

#include <graph/BaseFrame.h>
#include <graph/Scene.h>
#include <graph/Singleton.h>

#include <QDoubleSpinBox>
#include <QSignalSpy>

#include <algorithm>
#include <random>

using wstest::InMainWindow;

namespace {

bramesh::AABB supportBox(const graph::ModelPtr& m)
{
    bramesh::AABB b = m->aabb();
    const bramesh::Vector3& o = m->supportOffset();
    b.min.x -= std::max(0.0f, o.x);
    b.max.x += std::max(0.0f, o.x);
    b.min.y -= std::max(0.0f, o.y);
    b.max.y += std::max(0.0f, o.y);
    return b;
}

bramesh::Vector3 frameSize()
{
    return graph::Singleton<graph::Scene>::getInstance()->frame()->frameSize();
}

// Whether the model's support box fits somewhere inside the frame the
// spacing away from every other model's support box.
bool hasRoom(const graph::ModelPtr& m, const graph::ModelPtrs& all, float spacing)
{
    const bramesh::Vector3 f = frameSize();
    std::vector<bramesh::AABB> others;
    for (const auto& o : all)
        if (o != m)
            others.push_back(supportBox(o));
    return layouttest::clearSpotFor(supportBox(m).getSize(), others, f.x, f.y, spacing);
}

class TrayRoom : public InMainWindow
{
protected:
    void SetUp() override
    {
        InMainWindow::SetUp();
        CfgGeneral& general = ConfigMgr::general();
        general.autoLayoutToPlatform = true;
        general.modelConfirm = true;
        general.autoCheckModel = false;
        LoadDlgMgr::setPlacementProgressDelay(0);
    }
    void TearDown() override
    {
        LoadDlgMgr::setPlacementProgressDelay(500);
        ConfigMgr::general().modelConfirm = false;
        ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, 60000));
        GraphMgr::inst().setDirty(false);
        InMainWindow::TearDown();
    }
    // Spheres of 10 to 30 mm from a fixed seed, at the lowest resolution
    // whose boxes are those of 14,160 triangles (they reach the axes).
    // Seed 14 gave a load of the first 25 at once seven models off the tray,
    // two of them with room, where one at a time left five and none; and
    // 19 of 100 on the tray that Auto Layout did not better.
    QStringList seededSpheres(int count)
    {
        std::mt19937 rng(14);
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths << wstest::writeSphere(dir.filePath(QStringLiteral("s%1.stl").arg(i + 1, 3, 10, QLatin1Char('0'))),
                                         std::uniform_real_distribution<float>(10.0f, 30.0f)(rng), 24, 12);
        return paths;
    }
    // A load through the window, the after-load options answered with OK.
    void loadInWindow(const QStringList& paths)
    {
        auto options = uitest::onNextModal([&](QWidget* dialog) {
            auto* confirm = dynamic_cast<ModelConfirmDlg*>(dialog);
            if (!confirm) {
                uitest::pressEscape(dialog);
                return;
            }
            QTest::mouseClick(confirm->okButton(), Qt::LeftButton);
        });
        ASSERT_TRUE(LoadDlgMgr::inst().loadFile(paths, false));
        ASSERT_TRUE(QTest::qWaitFor([&] { return options->seen; }, 60000));
        ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, 60000));
        QCoreApplication::processEvents();
    }
    static graph::ModelPtrs models()
    {
        graph::ModelPtrs all;
        GraphMgr::inst().getAllModelList(all);
        return all;
    }
    static int outOfFrame()
    {
        const graph::ModelPtrs all = models();
        return int(std::count_if(all.begin(), all.end(), [](const graph::ModelPtr& m) { return m->isOutofFrame(); }));
    }
    // The models off the tray that have room on it, by name.
    static QStringList outWithRoom(float spacing)
    {
        const graph::ModelPtrs all = models();
        QStringList names;
        for (const auto& m : all) {
            if (m->isOutofFrame() && hasRoom(m, all, spacing))
                names << QString::fromStdString(m->name());
        }
        return names;
    }
    // Models inside the frame whose support boxes meet no other's.
    static int clearOnTray()
    {
        const graph::ModelPtrs all = models();
        int n = 0;
        for (const auto& m : all) {
            bool clear = !m->isOutofFrame();
            for (const auto& o : all)
                clear = clear && (o == m || !supportBox(m).intersectAndContain_2D(supportBox(o)));
            n += clear ? 1 : 0;
        }
        return n;
    }
    static int meetingPairs()
    {
        const graph::ModelPtrs all = models();
        int n = 0;
        for (std::size_t a = 0; a < all.size(); ++a)
            for (std::size_t b = a + 1; b < all.size(); ++b)
                n += supportBox(all[a]).intersectAndContain_2D(supportBox(all[b])) ? 1 : 0;
        return n;
    }
    // The support margins as the placement and the checks read them.
    static void refreshSupports() { GraphMgr::inst().isModelListInPlatformOrCenter(models()); }
    static std::vector<std::pair<bramesh::Matrix4, bramesh::Matrix4>> matrices()
    {
        std::vector<std::pair<bramesh::Matrix4, bramesh::Matrix4>> out;
        for (const auto& m : models())
            out.emplace_back(m->transformedMatrix(), m->initMatrix());
        return out;
    }
    // Ctrl+L, the spacing, OK; the box a kept placement raises is recorded
    // and answered.
    void autoLayout(double spacing)
    {
        window->activateWindow();
        ASSERT_TRUE(uitest::waitActive(window.get()));
        QTest::keyClick(window->view(), Qt::Key_L, Qt::ControlModifier);
        AutoLayoutDlg* dlg = menu->autoLayoutDlg();
        // The button's shortcut clicks it after its animation.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->isVisible(); }, uitest::kEventWaitMs)) << "Ctrl+L opens Auto Layout";
        dlg->spaceBox()->setValue(spacing);
        QSignalSpy stopped(&TaskMgr::inst(), &TaskMgr::taskStoped);
        box = uitest::onNextModal([](QWidget* d) { uitest::pressEscape(d); }, 120000);
        QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.count() > 0 && !TaskMgr::inst().isBusy(); }, 120000));
        // The result reaches the scene, and the box the window, queued.
        QTest::qWait(50);
        QCoreApplication::processEvents();
        box->disarmed = true;
    }

    std::shared_ptr<uitest::SeenDialog> box;
};

} // namespace

TEST_F(TrayRoom, ALoadAtOnceSendsNoModelOffATrayWithRoomForIt)
{
    // The first 25 spheres opened in one go and one at a time: at once
    // leaves none off the tray that has a clear spot on it, 2 mm (the
    // placement's spacing) from every support box, and no more off it than
    // one at a time.
    const QStringList paths = seededSpheres(25);
    int oneAtATime = 0;
    for (const QString& path : paths)
        ASSERT_NO_FATAL_FAILURE(loadInWindow({path}));
    oneAtATime = outOfFrame();
    EXPECT_EQ(outWithRoom(2.0f), QStringList());
    wstest::resetScene();
    ASSERT_NO_FATAL_FAILURE(loadInWindow(paths));
    EXPECT_EQ(outWithRoom(2.0f), QStringList());
    EXPECT_LE(outOfFrame(), oneAtATime);
    EXPECT_EQ(meetingPairs(), 0);
    // The window's own checks agree: the models off the tray are those it
    // tells, and it tells no overlap.
    ASSERT_TRUE(QTest::qWaitFor([] { return CollisionCheck::inst().isAnswered(); }, 120000));
    QCoreApplication::processEvents();
    EXPECT_EQ(menu->promptCentre()->outFrameInfo().names.size(), outOfFrame());
    const PromptInfo& overlap = menu->promptCentre()->collisionInfo();
    EXPECT_FALSE(overlap.warn && !overlap.names.isEmpty()) << overlap.names.join(',').toStdString();
}

TEST_F(TrayRoom, CtrlLKeepsAsManyOfAHundredSpheresAsOfFifty)
{
    // 100 spheres loaded at once, then Ctrl+L at 3 mm and at 0.3 mm: at
    // least as many on the tray and clear as the first 50 laid out alone
    // keep (24), no two support boxes meeting, and one undo gives back
    // every matrix.
    ASSERT_NO_FATAL_FAILURE(loadInWindow(seededSpheres(50)));
    ASSERT_NO_FATAL_FAILURE(autoLayout(3.0));
    const int fifty = clearOnTray();
    EXPECT_GE(fifty, 24);
    for (const double spacing : {3.0, 0.3}) {
        SCOPED_TRACE(spacing);
        wstest::resetScene();
        ASSERT_NO_FATAL_FAILURE(loadInWindow(seededSpheres(100)));
        const auto before = matrices();
        ASSERT_NO_FATAL_FAILURE(autoLayout(spacing));
        EXPECT_FALSE(box->seen) << box->text.toStdString();
        EXPECT_GE(clearOnTray(), std::max(24, fifty));
        EXPECT_EQ(meetingPairs(), 0);
        GraphMgr::inst().undoEdit();
        QCoreApplication::processEvents();
        EXPECT_TRUE(matrices() == before) << "undo restores every matrix";
    }
}

TEST_F(TrayRoom, CtrlLThatMovesNothingSaysWhy)
{
    // Boxes set by hand 0.05 mm apart fill the tray closer than any layout
    // that keeps them apart lays them: Auto Layout keeps them where they are
    // and says so.
    ConfigMgr::general().autoLayoutToPlatform = false;
    graph::ModelPtrs probe;
    ASSERT_EQ(wstest::facadeLoad(wstest::writeBox(dir.filePath(QStringLiteral("probe.stl")), 10, 10, 5), probe), 0);
    refreshSupports();
    const float margin = probe.front()->supportOffset().x;
    GraphMgr::inst().deleteModelList(probe);
    const bramesh::Vector3 frame = frameSize();
    // Support boxes of 19.93 mm: nine by six 0.05 mm apart, eight by five
    // at the layouts' least gap of 0.1 mm.
    const float side = 19.93f - 2 * margin;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 9; ++col) {
            const float x = -frame.x / 2 + margin + col * 19.98f, y = -frame.y / 2 + margin + row * 19.98f;
            graph::ModelPtrs placed;
            ASSERT_EQ(wstest::facadeLoad(wstest::writeBox(dir.filePath(QStringLiteral("b%1-%2.stl").arg(row).arg(col)),
                                                          side, side, 5, x, y),
                                         placed),
                      0);
        }
    refreshSupports();
    ASSERT_EQ(clearOnTray(), 54);
    const auto before = matrices();
    ASSERT_NO_FATAL_FAILURE(autoLayout(3.0));
    EXPECT_TRUE(matrices() == before) << "nothing moved";
    ASSERT_TRUE(box->seen) << "the window says nothing";
    EXPECT_TRUE(box->text.contains(tes::defText("Nothing was moved: this layout would leave fewer models on the tray "
                                                "than stand on it now.")))
        << box->text.toStdString();
}
