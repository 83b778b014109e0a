// The placement of one load's files in the real main window: what it draws,
// pictures and checks, the overlap notice it leaves, its progress dialog and
// quitting from it.
#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "WorkerFixture.h"

#include "Application.h"
#include "back/ConfigMgr.h"
#include "core/CollisionCheck.h"
#include "overlay/SystemPromptWgt.h"
#include "task/TaskLoadFile.h"
#include "task/TaskMgr.h"
#include "workspace/LoadDlgMgr.h"
#include "workspace/ModelConfirmDlg.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <graph/CollisionInfo.h>
#include <graph/PublicFunc.h>

#include <QOpenGLWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTimer>

#include <random>


using wstest::InMainWindow;

namespace {

class Placement : public InMainWindow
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
    // Spheres of the given diameters, all standing at the tray centre.
    QStringList spheres(const std::vector<float>& diameters)
    {
        QStringList paths;
        for (std::size_t i = 0; i < diameters.size(); ++i)
            paths << wstest::writeSphere(dir.filePath(QStringLiteral("s%1.stl").arg(i, 3, 10, QLatin1Char('0'))),
                                         diameters[i], 24, 12);
        return paths;
    }
    // Each file loaded on its own where it stands (no placement), one list
    // per file and then the whole run, as the after-load step hands them over.
    void loadUnplaced(const QStringList& paths, std::vector<graph::ModelPtrs>& lists, graph::ModelPtrs& all)
    {
        for (const QString& path : paths) {
            graph::ModelPtrs models;
            ASSERT_EQ(wstest::facadeLoad(path, models), 0);
            lists.push_back(models);
            all.insert(all.end(), models.begin(), models.end());
        }
        lists.push_back(all);
    }
    struct Counts
    {
        int repaints = 0;
        int trayPictures = 0;
        quint64 requests = 0;
        quint64 checks = 0;
    };
    Counts counts() const
    {
        return {frames, trayPictures, CollisionCheck::inst().requestCount(), CollisionCheck::inst().checksStarted()};
    }
    void countFromNowOn()
    {
        auto* view = window->findChild<QOpenGLWidget*>();
        ASSERT_NE(view, nullptr);
        QObject::connect(view, &QOpenGLWidget::frameSwapped, view, [this] { ++frames; });
        QObject::connect(&GraphMgr::inst(), &GraphMgr::trayImagesFinished, view, [this] { ++trayPictures; });
    }
    QStringList notice()
    {
        const PromptInfo& info = menu->promptCentre()->collisionInfo();
        return info.warn ? info.names : QStringList();
    }
    // The models the collision rule names, computed here on the scene as it stands.
    QStringList overlappingByTheRule()
    {
        std::vector<graph::CollisionInfo> records;
        GraphMgr::inst().collisionModelInfos(records);
        GraphMgr::inst().collisionCheck(records, {});
        QStringList names;
        for (const graph::CollisionInfo& r : records) {
            if (r.collides)
                names << GraphMgr::inst().getModelName(r.model);
        }
        names.sort();
        return names;
    }

    int frames = 0;
    int trayPictures = 0;
};

} // namespace

TEST_F(Placement, ManyFilesAreDrawnPicturedAndCheckedOnce)
{
    // Twelve files placed one after the other, the progress answering at
    // every file: before, each file repainted the tray, drew the tray
    // pictures again and started a collision check over.
    countFromNowOn();
    // Under the program's style sheet, whose bars are thin lines.
    qApp->setStyleSheet(Application::styleSheetFor(UiStateMgr::inst().fontSize));
    const QStringList paths = spheres({10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 11});
    std::vector<graph::ModelPtrs> lists;
    graph::ModelPtrs all;
    ASSERT_NO_FATAL_FAILURE(loadUnplaced(paths, lists, all));
    // What the loads drew, pictured and checked is not the placement's.
    ASSERT_TRUE(QTest::qWaitFor([] { return CollisionCheck::inst().isAnswered(); }, 120000));
    const int drawn = frames;
    window->findChild<QOpenGLWidget*>()->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames > drawn; }, 60000));
    QCoreApplication::processEvents();

    bool progressShown = false;
    int barHeight = 0, textHeight = 0;
    QString barText;
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QProgressDialog*>(w) && w->isVisible() && !progressShown) {
                progressShown = true;
                if (auto* bar = w->findChild<QProgressBar*>()) {
                    barHeight = bar->height();
                    textHeight = bar->fontMetrics().height();
                    barText = bar->isTextVisible() ? bar->text() : QString();
                }
                uitest::saveArtefact(w, QStringLiteral("placement-progress"));
            }
        }
    });
    user.start();
    const Counts before = counts();
    LoadDlgMgr::placeLoadedLists(lists);
    user.stop();
    const int drawnWhilePlacing = frames - before.repaints;
    const int picturesWhilePlacing = trayPictures - before.trayPictures;
    ASSERT_TRUE(QTest::qWaitFor([] { return CollisionCheck::inst().isAnswered(); }, 120000));
    const int placed = frames;
    QTest::qWaitFor([&] { return frames > placed; }, 2000); // the answer's own repaint
    QCoreApplication::processEvents();
    qApp->setStyleSheet(QString());
    EXPECT_TRUE(progressShown);
    // The percentage stands inside a bar as tall as its text.
    EXPECT_TRUE(barText.endsWith(QLatin1Char('%'))) << barText.toStdString();
    EXPECT_GE(barHeight, textHeight) << "the percentage is cut by the bar";
    const Counts now = counts();
    // While the files are placed nothing is drawn but what the progress
    // uncovers. Then a handful, whatever the file count: the placed scene,
    // the collision answer on it, and the panels over the view showing the
    // new tray picture and notice.
    EXPECT_LE(drawnWhilePlacing, 1) << "repaints while placing";
    EXPECT_EQ(picturesWhilePlacing, 0) << "tray pictures while placing";
    EXPECT_LE(now.repaints - before.repaints - drawnWhilePlacing, 5) << "repaints after placing";
    EXPECT_EQ(now.trayPictures - before.trayPictures, 1) << "tray pictures of one placement";
    EXPECT_EQ(now.requests - before.requests, 1u) << "collision checks asked for";
    EXPECT_EQ(now.checks - before.checks, 1u) << "collision checks run";

    // Each sphere stands apart from the others, and no overlap is told.
    ASSERT_EQ(all.size(), std::size_t(paths.size()));
    for (std::size_t a = 0; a < all.size(); ++a) {
        const bramesh::AABB& p = all[a]->aabb();
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            const bramesh::AABB& q = all[b]->aabb();
            EXPECT_TRUE(p.max.x <= q.min.x || q.max.x <= p.min.x || p.max.y <= q.min.y || q.max.y <= p.min.y)
                << "models " << a << " and " << b;
        }
    }
    EXPECT_TRUE(notice().isEmpty()) << notice().join(QLatin1Char(',')).toStdString();
}

TEST_F(Placement, TheBatchPlacesEveryFileWhereOneAtATimeDoes)
{
    // The same files opened one after another, each placed before the next
    // is read (then the whole run, as the load hands it over), and placed as
    // one load end at the same spots, bit for bit.
    const QStringList paths = spheres({10, 30, 14, 22, 18, 26, 12});
    std::vector<std::vector<float>> spots[2];
    for (int way = 0; way < 2; ++way) {
        wstest::resetScene();
        graph::ModelPtrs all;
        if (way == 0) {
            for (const QString& path : paths) {
                graph::ModelPtrs models;
                ASSERT_EQ(wstest::facadeLoad(path, models), 0);
                LoadDlgMgr::onModelLoaded(models);
                all.insert(all.end(), models.begin(), models.end());
            }
            LoadDlgMgr::onModelLoaded(all);
        } else {
            std::vector<graph::ModelPtrs> lists;
            ASSERT_NO_FATAL_FAILURE(loadUnplaced(paths, lists, all));
            LoadDlgMgr::placeLoadedLists(lists);
        }
        for (const graph::ModelPtr& m : all) {
            const bramesh::AABB& b = m->aabb();
            spots[way].push_back({b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z});
        }
    }
    EXPECT_EQ(spots[0], spots[1]);
}

TEST_F(Placement, TheOverlapNoticeFollowsTheFinalPlacement)
{
    // Twelve spheres loaded together stand at the tray centre: the notice
    // names all twelve. Once laid out apart it names what the collision rule
    // names on the placed tray, here nothing, and goes away.
    countFromNowOn();
    const QStringList paths = spheres({10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 11});
    QStringList atTheCentre;
    QSignalSpy finished(LoadDlgMgr::inst().loadFileTask(), &TaskLoadFile::loadFinished);
    auto options = uitest::onNextModal([&](QWidget* dialog) {
        auto* confirm = dynamic_cast<ModelConfirmDlg*>(dialog);
        if (!confirm) {
            uitest::pressEscape(dialog);
            return;
        }
        QTest::qWaitFor([] { return CollisionCheck::inst().isAnswered(); }, 120000);
        atTheCentre = notice();
        QTest::mouseClick(confirm->okButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(LoadDlgMgr::inst().loadFile(paths, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return options->seen; }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([] { return CollisionCheck::inst().isAnswered(); }, 120000));
    QCoreApplication::processEvents();
    EXPECT_EQ(atTheCentre.size(), paths.size()) << atTheCentre.join(QLatin1Char(',')).toStdString();
    const QStringList byTheRule = overlappingByTheRule();
    QStringList told = notice();
    told.sort();
    EXPECT_EQ(told, byTheRule);
    EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(menu->promptCentre()->overlapWidget()->isVisible());
}

TEST_F(Placement, TheOverlapRuleCountsSupportMargins)
{
    // With supports on, two models overlap when their support boxes (each
    // model's box widened by its support margin) meet in x and y: two 20 mm
    // spheres 21 mm apart along both axes, whose boxes are a millimetre
    // apart and whose surfaces are 9.7 mm apart, are told as overlapping.
    countFromNowOn();
    graph::ModelPtrs a, b;
    ASSERT_EQ(wstest::facadeLoad(wstest::writeSphere(dir.filePath(QStringLiteral("a.stl")), 20, 24, 12, 0, 0), a), 0);
    ASSERT_EQ(wstest::facadeLoad(wstest::writeSphere(dir.filePath(QStringLiteral("b.stl")), 20, 24, 12, 21, 21), b),
              0);
    ASSERT_TRUE(QTest::qWaitFor([] { return CollisionCheck::inst().isAnswered(); }, 120000));
    QCoreApplication::processEvents();
    const bramesh::AABB& p = a.front()->aabb();
    const bramesh::AABB& q = b.front()->aabb();
    ASSERT_LT(p.max.x, q.min.x);
    ASSERT_LT(p.max.y, q.min.y);
    std::vector<graph::CollisionInfo> records;
    GraphMgr::inst().collisionModelInfos(records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].useCheckBox && records[1].useCheckBox) << "supports are off in the test profile";
    EXPECT_TRUE(records[0].checkBox.intersectAndContain_2D(records[1].checkBox));
    EXPECT_EQ(overlappingByTheRule(), (QStringList{GraphMgr::inst().getModelName(a.front()),
                                                   GraphMgr::inst().getModelName(b.front())}));
    QStringList told = notice();
    told.sort();
    EXPECT_EQ(told, overlappingByTheRule());
}

struct SeededLoad
{
    const char* name;
    unsigned seed;
    int count;
    // Whether the tray holds them all: then no out-of-frame notice either.
    bool allInside;
};

class SeededPlacement : public Placement, public ::testing::WithParamInterface<SeededLoad>
{
protected:
    // Each file's box centre, taken from the first file's: a whole run is
    // centred again at its end as one block, which shifts every file alike.
    static std::vector<QPointF> arrangement(const std::vector<graph::ModelPtrs>& files)
    {
        std::vector<QPointF> out;
        for (const graph::ModelPtrs& models : files) {
            const bramesh::Vector3 c = graph::PublicFunc::getModelAABB(models).getCenter();
            out.emplace_back(c.x, c.y);
        }
        for (std::size_t k = out.size(); k-- > 0;)
            out[k] -= out.front();
        return out;
    }
};

TEST_P(SeededPlacement, LoadsAndDuplicatesRaiseNeitherAnOverlapNorAnOutOfFrameNotice)
{
    // Seeded spheres of 10 to 30 mm (14,160 triangles each) loaded together
    // (after the load options, and opened in one go without them) and one by
    // one, and fifteen copies of a 20 mm sphere with the Duplicate command:
    // the placement takes only spots clear of the other models' support
    // boxes and inside the frame while the tray has room. A load placed
    // together ends as the same files opened one after another: the files
    // not placed yet are in nobody's way.
    const SeededLoad c = GetParam();
    std::mt19937 rng(c.seed);
    QStringList paths;
    for (int i = 0; i < c.count; ++i)
        paths << wstest::writeSphere(dir.filePath(QStringLiteral("s%1.stl").arg(i + 1, 3, 10, QLatin1Char('0'))),
                                     std::uniform_real_distribution<float>(10.0f, 30.0f)(rng), 120, 60);
    const QString single = wstest::writeSphere(dir.filePath(QStringLiteral("d.stl")), 20, 120, 60);
    const char* ways[] = {"loaded one by one", "loaded together", "opened together", "duplicated"};
    std::vector<QPointF> oneByOne;
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        wstest::resetScene();
        std::vector<graph::ModelPtrs> files;
        if (way == ways[0]) {
            for (const QString& path : paths) {
                graph::ModelPtrs models;
                ASSERT_EQ(wstest::facadeLoad(path, models), 0);
                LoadDlgMgr::onModelLoaded(models);
                files.push_back(models);
            }
        } else if (way == ways[1]) {
            std::vector<graph::ModelPtrs> lists;
            graph::ModelPtrs all;
            ASSERT_NO_FATAL_FAILURE(loadUnplaced(paths, lists, all));
            LoadDlgMgr::placeLoadedLists(lists);
            files.assign(lists.begin(), lists.end() - 1);
        } else if (way == ways[2]) {
            // As the load task hands over a run of files without the options.
            ConfigMgr::general().modelConfirm = false;
            graph::ModelPtrs all;
            for (const QString& path : paths) {
                graph::ModelPtrs models;
                ASSERT_EQ(GraphMgr::inst().loadModel(path, models, true, true, nullptr, nullptr), 0);
                files.push_back(models);
                all.insert(all.end(), models.begin(), models.end());
            }
            GraphMgr::inst().loadModelsDone(paths, files, true);
            GraphMgr::inst().autoPlatformLoadedModel(all);
            QCoreApplication::processEvents();
            ConfigMgr::general().modelConfirm = true;
        } else {
            if (c.count != 12)
                continue;
            graph::ModelPtrs models;
            ASSERT_EQ(wstest::facadeLoad(single, models), 0);
            LoadDlgMgr::onModelLoaded(models);
            GraphMgr::inst().pickAll();
            // With the source at the tray centre 16 copies fit beside it.
            for (int k = 0; k < 15; ++k) {
                ASSERT_EQ(GraphMgr::inst().duplicatePickedModel(false), 0);
                QCoreApplication::processEvents();
            }
        }
        if (!files.empty()) {
            const std::vector<QPointF> placed = arrangement(files);
            if (way == ways[0])
                oneByOne = placed;
            ASSERT_EQ(placed.size(), oneByOne.size());
            for (std::size_t k = 0; k < placed.size(); ++k) {
                EXPECT_NEAR(placed[k].x(), oneByOne[k].x(), 1e-3) << "file " << k;
                EXPECT_NEAR(placed[k].y(), oneByOne[k].y(), 1e-3) << "file " << k;
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return CollisionCheck::inst().isAnswered(); }, 120000));
        QCoreApplication::processEvents();
        EXPECT_EQ(overlappingByTheRule(), QStringList());
        EXPECT_TRUE(notice().isEmpty()) << notice().join(QLatin1Char(',')).toStdString();
        const QStringList outside = menu->promptCentre()->outFrameInfo().names;
        if (c.allInside) {
            EXPECT_TRUE(outside.isEmpty()) << outside.join(QLatin1Char(',')).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, SeededPlacement,
                         ::testing::Values(SeededLoad{"spheres12", 13, 12, true},
                                           SeededLoad{"spheres25", 13, 25, false}),
                         [](const ::testing::TestParamInfo<SeededLoad>& info) { return std::string(info.param.name); });
