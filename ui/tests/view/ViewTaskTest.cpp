// The view as the start of the task workers, the target of dropped files and
// the opener of the model menu: real workers, the real load controller, the
// real menu, under Xvfb.

#include "ViewTestSupport.h"

#include "back/ConfigMgr.h"
#include "overlay/ModelSubMenu.h"
#include "task/TaskMgr.h"
#include "workspace/LoadDlgMgr.h"
#include "EventWait.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <atomic>

using namespace viewtest;

namespace {

// Holds the general worker busy until released.
class HoldTask : public TaskBase
{
public:
    // Written by the test thread while the worker polls it in run(), hence atomic; running goes
    // the other way.
    std::atomic<bool> release{false};
    std::atomic<bool> running{false};
    QString description() override { return QStringLiteral("hold"); }
    // Loops without a time limit, so the worker stays occupied until someone sets release; it then
    // notices within about one 5 ms sleep.
    void run() override
    {
        running = true;
        while (!release)
            QThread::msleep(5);
        running = false;
    }
};

// Keeps the general worker busy for the lifetime of the object, so a block scope marks the busy
// stretch. The task is a member and the worker uses it by pointer, which is why the destructor
// must not finish before the worker is done with it.
struct BusyWorker
{
    HoldTask task;
    BusyWorker()
    {
        EXPECT_TRUE(TaskMgr::inst().doTask(&task));
        // An accepted task may not have begun yet. Waiting for running means that code after the
        // constructor meets a worker that is really inside run().
        EXPECT_TRUE(QTest::qWaitFor([&] { return task.running.load(); }, uitest::kEventWaitMs));
    }
    ~BusyWorker()
    {
        // Must come before the waits, or they would wait for a task that is still looping.
        task.release = true;
        TaskMgr::inst().waitTask(30000);
        // Asks the manager rather than the task's running flag, because that flag falls shortly
        // before run() returns. The wait also processes events of this thread meanwhile.
        EXPECT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, uitest::kEventWaitMs));
    }
};

// The object has no parent and belongs to the caller; the tests put it into a unique_ptr.
QMimeData* mimeFor(const QList<QUrl>& urls)
{
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    return mime;
}

QUrl local(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// Enters the view's viewport with the URLs; true when the drag was accepted.
bool dragEnter(const QMimeData& mime)
{
    QWidget* viewport = shownView().viewport();
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and its accepted flag can be read right after.
    QApplication::sendEvent(viewport, &enter);
    return enter.isAccepted();
}

bool dragMove(const QMimeData& mime)
{
    QWidget* viewport = shownView().viewport();
    QDragMoveEvent move(QPoint(410, 300), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Clears the flag before delivery, so that true can only come from whoever handled the move.
    move.ignore();
    QApplication::sendEvent(viewport, &move);
    return move.isAccepted();
}

void drop(const QMimeData& mime)
{
    QWidget* viewport = shownView().viewport();
    QDropEvent event(QPointF(410, 300), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

void dragLeave()
{
    QDragLeaveEvent leave;
    QApplication::sendEvent(shownView().viewport(), &leave);
}

int modelCount()
{
    graph::ModelPtrs models;
    GraphMgr::inst().getModelList(models);
    return int(models.size());
}

// Returns at once when the worker is already idle, and false if it is still busy after 60 seconds.
bool idle()
{
    return QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, 60000);
}

// Loads the file by dropping it, as the user does, and waits for the models.
bool dropLoad(const QString& path, int expectedModels)
{
    // The drag events keep only a pointer to the data, so it has to outlive both the enter and the
    // drop.
    std::unique_ptr<QMimeData> mime(mimeFor({local(path)}));
    // A refused drag is never dropped, as with a real pointer, and the caller learns of it without
    // a minute's wait.
    if (!dragEnter(*mime))
        return false;
    drop(*mime);
    // The count is the project's total, not the number added, so expectedModels must include
    // models already there. Waiting for idle afterwards covers a worker that is still finishing
    // when the models appear.
    return QTest::qWaitFor([&] { return modelCount() == expectedModels; }, 60000) && idle();
}

// The defaults describe the case without a menu: if none pops up, all three stay false.
struct MenuSeen
{
    bool shown = false;
    bool modelEntries = false;
    bool standardEntries = false;
};

// Right-clicks at the point and reports the menu that popped up, closing it.
MenuSeen rightClick(QPoint at)
{
    MenuSeen seen;
    // A menu that runs its own event loop would hold up the mouse calls below until it closes. A
    // timer still fires inside such a loop, so the menu can be inspected and closed from there.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<ModelSubMenu*>(QApplication::activePopupWidget());
        // No popup, or one of another type, gives null and the next tick tries again. Once a menu
        // was recorded, later ticks leave the result alone.
        if (!menu || seen.shown)
            return;
        seen.shown = true;
        // The two kinds of entries are read differently: the model entries by the visibility of
        // one of their actions, the standard ones by whether their submenu is in the menu at all.
        seen.modelEntries = menu->modelInfoAction()->isVisible();
        seen.standardEntries = menu->actions().contains(menu->standardMenu()->menuAction());
        menu->close();
    });
    poll.start();
    mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    mouse(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::processEvents();
    return seen;
}

class ViewTasks : public testing::Test
{
protected:
    void SetUp() override
    {
        shownView();
        ConfigMgr::general().modelConfirm = false;
        // Waiting comes before the new project, so that a load left over from an earlier test
        // cannot add its models to it. A failed ASSERT here keeps the test body from running.
        ASSERT_TRUE(idle());
        GraphMgr::inst().newProj();
        GraphMgr::inst().projNewTrays("Tray");
    }
};

TEST_F(ViewTasks, BuildingTheViewStartedFourWorkersSharingWithTheView)
{
    QOpenGLContext* share = QOpenGLContext::globalShareContext();
    ASSERT_NE(share, nullptr);
    // The cast is unchecked and relies on the viewport being a QOpenGLWidget. Its context is null
    // until the widget has been initialised, so the view has to be shown first.
    auto* viewContext = static_cast<QOpenGLWidget*>(shownView().viewport())->context();
    ASSERT_NE(viewContext, nullptr);
    struct Worker
    {
        const char* name;
        QThread* thread;
        QOpenGLContext* context;
    };
    // The managers are themselves the threads, so their addresses serve as QThread pointers. The
    // report worker is a second object of the slice manager's type.
    const Worker workers[] = {
        {"general", &TaskMgr::inst(), TaskMgr::inst().glContext()},
        {"slice", &TaskSliceMgr::inst(), TaskSliceMgr::inst().glContext()},
        {"report", TaskSliceMgr::reportInst(), TaskSliceMgr::reportInst()->glContext()},
        {"send", &TaskSendLayerMgr::inst(), TaskSendLayerMgr::inst().glContext()},
    };
    for (const Worker& w : workers) {
        SCOPED_TRACE(w.name);
        EXPECT_TRUE(w.thread->isRunning());
        ASSERT_NE(w.context, nullptr);
        EXPECT_TRUE(QOpenGLContext::areSharing(w.context, share));
        // What a worker builds can be drawn in the view.
        EXPECT_TRUE(QOpenGLContext::areSharing(w.context, viewContext));
        EXPECT_EQ(w.context->format().profile(), QSurfaceFormat::CoreProfile);
    }
    // Were both the same object, the report row would merely repeat the slice row and pass without
    // a fourth worker.
    EXPECT_NE(TaskSliceMgr::reportInst(), &TaskSliceMgr::inst());
}

TEST_F(ViewTasks, DragsAreAcceptedOnlyForFilesTheLoaderTakes)
{
    const QString stl = dataFile("stl/prusa-shapes/box.stl");
    const QString upper = dataFile("stl/3DSMaxExport.STL");
    // Only a name is built here and the test writes no such file, so the rows using it do not rest
    // on its contents.
    const QString project = QDir::temp().filePath("drag-only.zqp");
    const QString text = dataFile("stl/prusa-shapes/LICENSE");
    struct Case
    {
        const char* name;
        QList<QUrl> urls;
        bool accepted;
    };
    // One model among the URLs is enough, even beside a text file, but a project counts only when
    // it is alone. An empty list and a URL that is not a local file are refused.
    const Case cases[] = {
        {"one model", {local(stl)}, true},
        {"upper-case suffix", {local(upper)}, true},
        {"a project alone", {local(project)}, true},
        {"a project with a model", {local(project), local(stl)}, false},
        {"a model and a text file", {local(stl), local(text)}, true},
        {"only a text file", {local(text)}, false},
        {"not a local file", {QUrl(QStringLiteral("http://127.0.0.1/box.stl"))}, false},
        {"no URLs", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QMimeData> mime(mimeFor(c.urls));
        EXPECT_EQ(dragEnter(*mime), c.accepted);
        EXPECT_EQ(dragMove(*mime), c.accepted);
        // Ends the drag before the next case, as all of them use the same view.
        dragLeave();
        // After leaving, a move alone accepts nothing.
        EXPECT_FALSE(dragMove(*mime));
    }
}

TEST_F(ViewTasks, DroppedModelIsLoadedByTheGeneralWorkerAndDrawn)
{
    ASSERT_TRUE(dropLoad(dataFile("stl/prusa-shapes/box.stl"), 1));
    graph::ModelPtrs models;
    GraphMgr::inst().getModelList(models);
    ASSERT_EQ(models.size(), 1u);
    GraphMgr::inst().clearPickedModel();
    GraphMgr::inst().scaleToFit(models);
    // repaint() draws immediately instead of queueing an update, so the picture taken next shows
    // the fitted camera.
    shownView().viewport()->repaint();
    const QImage with = shot();
    keep(with, QStringLiteral("view-dropped-box"));
    // Worked out while the model still exists; the same pixel is read again after its deletion.
    const QPoint c = centre(models.front());
    ASSERT_TRUE(QRect(QPoint(0, 0), with.size()).contains(c));

    // The same camera without the model: the pixel at its centre changes.
    GraphMgr::inst().deleteModelList(models);
    shownView().viewport()->repaint();
    const QImage without = shot();
    EXPECT_NE(with.pixelColor(c), without.pixelColor(c)) << "the dropped model is not drawn at its centre";
}

TEST_F(ViewTasks, DragIsRefusedAndDropIgnoredWhileTheGeneralWorkerIsBusy)
{
    const QString stl = dataFile("stl/prusa-shapes/box.stl");
    {
        // The worker is busy for both the enter and the drop, and is released at the closing
        // brace.
        BusyWorker busy;
        std::unique_ptr<QMimeData> mime(mimeFor({local(stl)}));
        EXPECT_FALSE(dragEnter(*mime));
        drop(*mime);
    }
    // Gives a load that was started in spite of the refusal time to show up; a count taken at once
    // would prove little.
    QTest::qWait(200);
    EXPECT_EQ(modelCount(), 0);

    // Accepted at enter, but a task started before the drop keeps it out.
    std::unique_ptr<QMimeData> mime(mimeFor({local(stl)}));
    ASSERT_TRUE(dragEnter(*mime));
    {
        BusyWorker busy;
        drop(*mime);
    }
    QTest::qWait(200);
    // Waits out any running load before counting, so that a late model would still be seen.
    EXPECT_TRUE(idle());
    EXPECT_EQ(modelCount(), 0);
    dragLeave();
}

TEST_F(ViewTasks, RightClickOpensTheModelMenuButNotWhileAGeneralTaskRuns)
{
    ASSERT_TRUE(dropLoad(dataFile("stl/prusa-shapes/box.stl"), 1));
    graph::ModelPtrs models;
    GraphMgr::inst().getModelList(models);
    ASSERT_EQ(models.size(), 1u);
    GraphMgr::inst().scaleToFit(models);
    // Zooms out about the middle of the 800 x 600 view by 1 / 1.6 = 0.625, so the fitted model
    // leaves room around it and the corner clicked later is empty.
    GraphMgr::inst().mouseScale(400, 300, 1.0f / 1.6f);
    shownView().viewport()->repaint();
    // Taken after the zoom, because the position in the view depends on the camera.
    const QPoint onModel = centre(models.front());

    const MenuSeen model = rightClick(onModel);
    EXPECT_TRUE(model.shown);
    EXPECT_TRUE(model.modelEntries);
    EXPECT_FALSE(model.standardEntries);
    // The click picked the model it hit.
    EXPECT_EQ(picked().size(), 1u);

    // Near the corner no model is hit, and the two kinds of entries swap: the standard submenu is
    // there and the model entries are hidden.
    const MenuSeen empty = rightClick(QPoint(5, 5));
    EXPECT_TRUE(empty.shown);
    EXPECT_FALSE(empty.modelEntries);
    EXPECT_TRUE(empty.standardEntries);

    {
        BusyWorker busy;
        // The same point opened the menu before and the camera has not been moved since, so the
        // running task is what makes the difference.
        const MenuSeen none = rightClick(onModel);
        EXPECT_FALSE(none.shown);
    }
}

} // namespace
