// Ctrl+S in the main window onto a disk that really runs full: a changed
// project of a few KB (it sits whole in a writer's buffer until the commit)
// is not saved, the message says why, the title keeps its '*', and the
// earlier file stays byte for byte with nothing left beside it.

#include "AppTestSupport.h"

#include "MainWindow.h"
#include "back/ConfigMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/TitleMenu.h"
#include "task/TaskMgr.h"

#include <FullDisk.h>
#include <ModalDriver.h>

#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QTest>

namespace {

// A file that can't be opened gives the text "<missing>" rather than empty bytes, so a file that
// vanished doesn't compare equal to one that was truncated to nothing.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class FullDiskWindow : public apptest::SceneTest
{
protected:
    void SetUp() override
    {
        apptest::SceneTest::SetUp();
        UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);
        ConfigMgr::general().autoCheckModel = false;
        window = std::make_unique<MainWindow>();
        window->show();
        ASSERT_TRUE(uitest::waitExposed(window.get()));
    }
    void TearDown() override
    {
        // The window goes last: a task still running may report back to it, so the task manager
        // must be idle and the posted events delivered first.
        ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, 60000));
        QCoreApplication::processEvents();
        window.reset();
    }
    QString title() const { return window->titleMenu()->titleLabel()->text(); }

    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(FullDiskWindow, CtrlSSaysTheDiskIsFullAndKeepsTheProjectChanged)
{
    tes::test::FullDisk disk;
    ASSERT_TRUE(disk.isValid());
    RecordProperty("disk", disk.describe().toStdString());
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs models;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), models), 0);
    const QString file = disk.path("small.zqp");
    // This save is made while there is room; its bytes are what the failed save must leave in
    // place.
    ASSERT_TRUE(g.saveProj(file, QImage(), nullptr, nullptr));
    const QByteArray earlier = readAll(file);
    EXPECT_LT(earlier.size(), 8192);
    const QStringList before = disk.entries();
    // The flag is set directly, so the signal is emitted by hand to make the title show its '*'
    // before the save is tried.
    g.setDirty(true);
    emit g.projStateUpdated();
    ASSERT_TRUE(title().endsWith('*')) << title().toStdString();

    std::shared_ptr<uitest::SeenDialog> message;
    {
        // `full` lives until the end of this block, which is reached only when the task manager is
        // idle, so the whole save runs against the filled disk.
        const auto full = disk.fill();
        message = uitest::answerNextModal(QStringLiteral("OK"));
        window->activateWindow();
        // Qt matches a shortcut only in the active window; without this wait Ctrl+S could go
        // nowhere.
        ASSERT_TRUE(uitest::waitActive(window.get()));
        QTest::keyClick(window->view(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return message->seen; }, 60000)) << "no message";
        ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, 60000));
    }
    const QString why = disk.isReallyFull() ? QStringLiteral("The disk is full.")
                                            : QStringLiteral("The file could not be written: ") + disk.refusal();
    EXPECT_TRUE(message->text.contains(why)) << message->text.toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(g.isDirty());
    EXPECT_TRUE(title().endsWith('*')) << title().toStdString();
    EXPECT_EQ(readAll(file), earlier);
    // The list was taken after the first save, so it already holds small.zqp; one entry more or
    // less fails.
    EXPECT_EQ(disk.entries(), before) << "a temporary is left";
}
