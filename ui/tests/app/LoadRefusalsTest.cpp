// Files picked together in the main window's Open dialog or dropped
// together on its view: every refused file is told with its reason in one
// dialog, and never while the after-load options stand.

#include "AppTestSupport.h"

#include "MainWindow.h"
#include "back/ConfigMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/FileMenu.h"
#include "task/TaskMgr.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {

class PickedFiles : public apptest::SceneTest
{
protected:
    void SetUp() override
    {
        apptest::SceneTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);
        CfgGeneral& general = ConfigMgr::general();
        general.modelConfirm = true;
        general.autoLayoutToPlatform = true;
        general.autoCheckModel = false;
        ConfigMgr::inst().history.loadFileDir = dir.path();
        window = std::make_unique<MainWindow>();
        window->show();
        ASSERT_TRUE(uitest::waitExposed(window.get()));
        // Every modal window standing at one time is counted while the test runs.
        QObject::connect(&watch, &QTimer::timeout, [this] {
            QStringList standing;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->isModal())
                    standing << uitest::dialogTitle(w);
            }
            if (standing.size() > 1)
                together << standing.join(QStringLiteral(" + "));
        });
        watch.start(5);
    }
    void TearDown() override
    {
        watch.stop();
        ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, 60000));
        QCoreApplication::processEvents();
        window.reset();
    }

    QString write(const char* name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QString copy(const char* source, const char* name)
    {
        const QString target = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QFile::copy(dataFile(source), target)) << source;
        return target;
    }
    static QByteArray bytesOf(const char* source)
    {
        QFile file(dataFile(source));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << source;
        return file.readAll();
    }

    // Opens File > Load File... and picks `names` of the test's folder together.
    void pick(const QStringList& names)
    {
        auto files = uitest::onNextModalWhere([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                                              [this, names](QWidget* w) {
                                                  auto* dialog = qobject_cast<QFileDialog*>(w);
                                                  dialog->setDirectory(dir.path());
                                                  if (QWidget* focus = dialog->focusWidget())
                                                      focus->clearFocus();
                                                  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                                  ASSERT_NE(edit, nullptr);
                                                  edit->setText(QLatin1Char('"') + names.join(QStringLiteral("\" \"")) + QLatin1Char('"'));
                                                  QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                                              });
        window->fileMenu()->loadFileAction()->trigger();
        EXPECT_TRUE(files->seen);
    }
    // Drops `names` of the test's folder together on the 3D view, the way
    // model-project files come in (the Open dialog does not offer them).
    void drop(const QStringList& names)
    {
        auto* view = window->findChild<QGraphicsView*>();
        ASSERT_NE(view, nullptr);
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& name : names)
            urls << QUrl::fromLocalFile(dir.filePath(name));
        mime.setUrls(urls);
        const QPoint at = view->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    // Waits until the load has ended and every step queued after it has run.
    bool settled()
    {
        if (!QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, 60000))
            return false;
        for (int round = 0; round < 3; ++round) {
            bool marker = false;
            QMetaObject::invokeMethod(qApp, [&marker] { marker = true; }, Qt::QueuedConnection);
            if (!QTest::qWaitFor([&] { return marker; }, 60000))
                return false;
        }
        return true;
    }

    // Keeps the dialog open until the load has said all it has to say, so a
    // dialog opened over it is seen; whatever comes next, over it or after
    // it, is recorded in `order` and closed.
    void holdThenClose(QWidget* dialog, QStringList& order)
    {
        auto next = uitest::onNextModal([&order](QWidget* w) {
            order << uitest::dialogTitle(w);
            uitest::pressEscape(w);
        });
        Q_UNUSED(next);
        EXPECT_TRUE(settled());
        uitest::pressEscape(dialog);
    }

    // The first dialog after the file dialog: its title goes first into
    // `order` and its text into `listed`; it is held, then closed.
    std::shared_ptr<uitest::SeenDialog> recordFirstDialog()
    {
        return uitest::onNextModalWhere(
            [](QWidget* w) { return qobject_cast<QFileDialog*>(w) == nullptr; },
            [this](QWidget* dialog) {
                order << uitest::dialogTitle(dialog);
                listed = uitest::dialogText(dialog);
                holdThenClose(dialog, order);
            });
    }

    QTemporaryDir dir;
    QStringList order;
    QString listed;
    std::unique_ptr<MainWindow> window;
    QTimer watch;
    QStringList together;
};

QString refusal(const QString& path, const QString& reason)
{
    return QStringLiteral("Load file failed ") + path + QLatin1Char('\n') + reason;
}

} // namespace

// An empty STL, a good STL, a cut 3MF and a binary STL cut short of the
// triangles it counts: the three refusals in one dialog, the options after
// it, one modal at a time, and the good model in the scene.
TEST_F(PickedFiles, GoodAndBadFilesTellEveryRefusalBeforeTheOptions)
{
    const QString empty = write("empty.stl", {});
    copy("stl/prusa-shapes/bunny.stl", "good.stl");
    const QByteArray box = bytesOf("3mf/box.3mf");
    const QString cut = write("cut.3mf", box.left(box.size() / 2));
    const QByteArray tetra = bytesOf("fuzz/halvane_stl/seed-tetra_binary.stl");
    const QString cutStl = write("cut.stl", tetra.left(tetra.size() - 30));

    auto first = recordFirstDialog();
    pick({QStringLiteral("empty.stl"), QStringLiteral("good.stl"), QStringLiteral("cut.3mf"),
          QStringLiteral("cut.stl")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 2; }, 120000)) << order.join(", ").toStdString();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(first->seen);
    EXPECT_TRUE(listed.contains(refusal(empty, QStringLiteral("The file is empty.")))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(refusal(
        cut, QStringLiteral("The archive is damaged: its table of contents is missing, the file may be cut short."))))
        << listed.toStdString();
    EXPECT_TRUE(listed.contains(refusal(
        cutStl, QStringLiteral("The file cannot be read: the file ends before the 4 triangles its header counts."))))
        << listed.toStdString();
    EXPECT_FALSE(listed.contains(QStringLiteral("good.stl"))) << listed.toStdString();
    EXPECT_EQ(order.value(1), QStringLiteral("Model Loading Confirmation"));
    EXPECT_TRUE(together.isEmpty()) << together.join(", ").toStdString();
    EXPECT_EQ(GraphMgr::inst().getModelCnt(), 1);
}

// A cut and an empty model-project file dropped first, a good STL after
// them: each refusal says why, in one dialog, and the STL is loaded.
TEST_F(PickedFiles, RefusedModelProjectFilesSayWhy)
{
    const QByteArray whole = bytesOf("fuzz/project_zqm/seed-box-and-contours.zqm");
    ASSERT_GT(whole.size(), 200);
    const QString cut = write("cut.zqm", whole.left(whole.size() / 2));
    const QString empty = write("empty.zqm", {});
    copy("stl/prusa-shapes/box.stl", "good.stl");

    auto first = recordFirstDialog();
    drop({QStringLiteral("cut.zqm"), QStringLiteral("empty.zqm"), QStringLiteral("good.stl")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->seen; }, 120000));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(listed.contains(refusal(cut, QStringLiteral("The file cannot be read: damaged model-project file"))))
        << listed.toStdString();
    EXPECT_TRUE(listed.contains(refusal(empty, QStringLiteral("The file is empty.")))) << listed.toStdString();
    EXPECT_FALSE(listed.contains(QStringLiteral("good.stl"))) << listed.toStdString();
    EXPECT_TRUE(together.isEmpty()) << together.join(", ").toStdString();
    EXPECT_EQ(GraphMgr::inst().getModelCnt(), 1);
}

// A project that cannot be opened, picked in the Open dialog: the box says
// why, as the log does, and nothing is asked after it.
TEST_F(PickedFiles, RefusedProjectsSayWhy)
{
    const QByteArray whole = bytesOf("fuzz/project_zqp/seed-small.zqp");
    ASSERT_GT(whole.size(), 200);
    const QString cut = write("cut.zqp", whole.left(whole.size() / 2));

    auto first = recordFirstDialog();
    pick({QStringLiteral("cut.zqp")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->seen; }, 120000));
    ASSERT_TRUE(settled());
    EXPECT_EQ(listed, refusal(cut, QStringLiteral("The file cannot be read: unexpected end of project file.")));
    EXPECT_EQ(order.size(), 1) << order.join(", ").toStdString();
    EXPECT_TRUE(together.isEmpty()) << together.join(", ").toStdString();
    EXPECT_EQ(GraphMgr::inst().getModelCnt(), 0);
}

// Four files that all fail: one dialog names each with its own reason, and
// nothing else is asked.
TEST_F(PickedFiles, FourRefusedFilesAreListedInOneDialog)
{
    const QString empty = write("empty.stl", {});
    const QString letter = write("letter.obj", "Dear reader,\nthis is a letter, not a model.\n");
    const QString mixed = copy("3mf/refused/mixed_pid.3mf", "mixed.3mf");
    const QString gltf = copy("gltf2/MissingBin/BoxTextured.gltf", "nobin.gltf");

    auto first = recordFirstDialog();
    pick({QStringLiteral("empty.stl"), QStringLiteral("letter.obj"), QStringLiteral("mixed.3mf"),
          QStringLiteral("nobin.gltf")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->seen; }, 120000));
    ASSERT_TRUE(settled());
    EXPECT_EQ(order.size(), 1) << order.join(", ").toStdString();
    const struct
    {
        QString path;
        QString reason;
    } expected[] = {
        {empty, QStringLiteral("The file is empty.")},
        {letter, QStringLiteral("The file holds no OBJ data.")},
        {mixed, QStringLiteral("The file cannot be read: object 1 has triangles with and without properties and no "
                               "default property.")},
        {gltf, QStringLiteral("The file cannot be read: GLTF: could not open referenced file \"BoxTextured0.bin\".")},
    };
    for (const auto& e : expected)
        EXPECT_TRUE(listed.contains(refusal(e.path, e.reason))) << e.path.toStdString() << "\n" << listed.toStdString();
    EXPECT_TRUE(together.isEmpty()) << together.join(", ").toStdString();
    EXPECT_EQ(GraphMgr::inst().getModelCnt(), 0);
}

// A STEP file of text garbage picked in the Open dialog: the box gives the
// reader's parse error with its line, as the other refusals give theirs.
TEST_F(PickedFiles, RefusedStepFilesSayWhy)
{
    const QString garbage = write("garbage.step", "this is not a step file\nsome garbage text here ;;; ((\nmore\n");
    auto first = recordFirstDialog();
    pick({QStringLiteral("garbage.step")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->seen; }, 120000));
    ASSERT_TRUE(settled());
    EXPECT_EQ(listed, refusal(garbage, QStringLiteral("The file cannot be read: Undefined Parsing: Line 2: Incorrect "
                                                      "syntax: unexpected TYPE, expecting STEP.")));
    EXPECT_EQ(order.size(), 1) << order.join(", ").toStdString();
    EXPECT_TRUE(together.isEmpty()) << together.join(", ").toStdString();
    EXPECT_EQ(GraphMgr::inst().getModelCnt(), 0);
}

// A file named on the command line that is not there: the box says so.
TEST_F(PickedFiles, AMissingFileOnTheCommandLineSaysSo)
{
    const QString missing = dir.filePath(QStringLiteral("moved-away.stl"));
    auto first = recordFirstDialog();
    window->loadArgFiles({missing});
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->seen; }, 120000));
    ASSERT_TRUE(settled());
    EXPECT_EQ(listed, refusal(missing, QStringLiteral("The file is not exists!")));
    EXPECT_EQ(order.size(), 1) << order.join(", ").toStdString();
    EXPECT_TRUE(together.isEmpty()) << together.join(", ").toStdString();
    EXPECT_EQ(GraphMgr::inst().getModelCnt(), 0);
}
