// The load and save controller over the real facade and the general worker.
#include "TestSupport.h"
#include "WorkerFixture.h"
#include "WorkspaceFixture.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "task/TaskLoadFile.h"
#include "task/TaskMgr.h"
#include "workspace/LoadDlgMgr.h"
#include "workspace/ModelConfirmDlg.h"
#include "overlay/MainWndPtr.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <logging/EventTracker.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Drives LoadDlgMgr through loads and saves and checks the dialogs, signals and scene that result.
// A test writes its files into a temporary folder, arms a handler for the dialog it expects,
// starts the load or save, and then waits while the event loop delivers the worker's signals and
// the controller's after-load step. Handlers and signal spies have to exist before the call that
// triggers them, because a modal dialog holds up the code that opened it and a spy misses earlier
// emissions. Scene, worker and configuration are singletons that outlive a test, so the fixture
// resets the scene and a few settings first and lets the worker go idle afterwards.
class LoadSave : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp makes gtest skip the test body, so no test runs against a
        // view that is not valid. TearDown still runs.
        ASSERT_TRUE(wstest::view().valid) << "no OpenGL 3.3 core context";
        wstest::resetScene();
        LoadDlgMgr::inst();
        CfgGeneral& general = ConfigMgr::general();
        // The tests change these settings and do not put them back, so each starts from this
        // baseline: automatic layout on, the options dialog off, model checking off.
        general.autoLayoutToPlatform = true;
        general.modelConfirm = false;
        general.autoCheckModel = false;
        ConfigMgr::inst().history.loadFileDir = dir.path();
    }
    void TearDown() override
    {
        // While a task runs the controller refuses to load or save, so a worker left busy here
        // would make the next test fail. The events processed afterwards deliver calls still
        // queued while the temporary folder exists.
        ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, 60000));
        QCoreApplication::processEvents();
    }
    // Waits for the after-load step of the load that was just started.
    // The spy sees the worker's emission at once; the controller's queued
    // after-load step has run when a call queued after it runs.
    bool waitLoaded(QSignalSpy& finished)
    {
        // The spy has to be made before the load is started and be used for one load only: an
        // emission left over from an earlier load would end this wait at once.
        if (!QTest::qWaitFor([&] { return finished.count() > 0; }, 60000))
            return false;
        bool marker = false;
        QMetaObject::invokeMethod(qApp, [&marker] { marker = true; }, Qt::QueuedConnection);
        return QTest::qWaitFor([&] { return marker; }, 60000);
    }

    // Every box has the same size, 20 by 15.5 by 8.25, and the one offset goes to all three axes.
    // Boxes written without an offset therefore lie at exactly the same spot, which the layout
    // tests build on.
    QString box(const char* name, float off = 0)
    {
        return wstest::writeBox(dir.filePath(QString::fromLatin1(name)), 20.0f, 15.5f, 8.25f, off, off, off);
    }
    // Made anew with each test's fixture and deleted with its contents when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

// Fills the save dialog's name field and accepts it.
std::shared_ptr<uitest::SeenDialog> answerSaveDialog(const QString& path)
{
    return uitest::onNextModal([path](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Without the name field the dialog is closed with Escape, so the save comes back as
        // cancelled instead of leaving the test stuck in a modal loop.
        if (!edit) {
            uitest::pressEscape(dialog);
            return;
        }
        edit->setText(path);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

} // namespace

TEST_F(LoadSave, AcceptedFilesByExtension)
{
    struct Case
    {
        QStringList in;
        QStringList out;
    };
    // The extension counts whatever its case, and the last one decides, so a.stl.bak is dropped.
    // Unknown files are left out singly: of a.stl, notes.txt and b.zqm the first and last remain.
    // A zqp project is accepted alone; together with a model, in either order, it empties the
    // whole list.
    const Case cases[] = {
        {{"/m/a.STL"}, {"/m/a.STL"}},
        {{"/m/p.ZQP"}, {"/m/p.ZQP"}},
        {{"/m/a.stl", "/m/notes.txt", "/m/b.zqm"}, {"/m/a.stl", "/m/b.zqm"}},
        {{"/m/p.zqp", "/m/a.stl"}, {}},
        {{"/m/a.stl", "/m/p.zqp"}, {}},
        {{"/m/job.zqx"}, {}},
        {{"/m/c.slc", "/m/d.3mf", "/m/e.STEP", "/m/f.wrl", "/m/g.glb"},
         {"/m/c.slc", "/m/d.3mf", "/m/e.STEP", "/m/f.wrl", "/m/g.glb"}},
        {{"/m/noext", "/m/a.stl.bak"}, {}},
        {{}, {}},
    };
    LoadDlgMgr& mgr = LoadDlgMgr::inst();
    for (const Case& c : cases)
        EXPECT_EQ(mgr.getAcceptedFileList(c.in), c.out) << c.in.join(QLatin1Char(',')).toStdString();
    // Nothing is accepted while the worker runs a task.
    wstest::BlockingTask task;
    // The task lives on the stack and has to be finished before the test returns. The checks in
    // between are EXPECTs, so a failing one still lets control reach finishBlocking.
    ASSERT_TRUE(wstest::startBlocking(task));
    EXPECT_TRUE(mgr.getAcceptedFileList({QStringLiteral("/m/a.stl")}).isEmpty());
    EXPECT_FALSE(mgr.loadFile(QStringList{box("busy.stl")}, false));
    EXPECT_FALSE(mgr.startSave(false, nullptr));
    EXPECT_FALSE(mgr.newProject());
    ASSERT_TRUE(wstest::finishBlocking(task));
}

TEST_F(LoadSave, ListRoads)
{
    LoadDlgMgr& mgr = LoadDlgMgr::inst();
    GraphMgr& g = GraphMgr::inst();
    QSignalSpy loaded(&mgr, &LoadDlgMgr::fileLoaded);
    QSignalSpy started(&TaskMgr::inst(), &TaskMgr::taskStarted);
    QSignalSpy finished(mgr.loadFileTask(), &TaskLoadFile::loadFinished);

    // An empty list is refused by the return value alone, without a task.
    EXPECT_FALSE(mgr.loadFile(QStringList{}, false));
    // A lone slice package is only recorded.
    EXPECT_TRUE(mgr.loadFile(QStringList{dir.filePath("job.ZQX")}, false));
    // The file was never written to the folder, yet it is reported as loaded and no task starts.
    // loadFile takes the slice package although getAcceptedFileList drops the same extension.
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded[0][0].toString(), dir.filePath("job.ZQX"));
    EXPECT_EQ(started.count(), 0);

    // A model, a text file and a model-project: one task, both recorded.
    const QString stl = box("gear.stl");
    graph::ModelPtrs first;
    // Puts a model into the scene directly, without the controller, so that savePrm has something
    // to write. The reset below removes it again, and the later model counts then cover the batch
    // alone.
    ASSERT_EQ(wstest::facadeLoad(box("part.stl"), first), 0);
    const QString prm = dir.filePath("pair.zqm");
    ASSERT_TRUE(g.savePrm(prm, nullptr, nullptr));
    wstest::resetScene();
    // Drops the entry of the slice package, so the indexes 0 and 1 below belong to the batch.
    loaded.clear();
    const QStringList accepted = mgr.getAcceptedFileList({stl, dir.filePath("notes.txt"), prm});
    ASSERT_EQ(accepted, (QStringList{stl, prm}));
    // A batch opens every file as a model file, so the model-project is
    // refused, and told so after the load.
    auto refused = uitest::answerNextModal(QString());
    ASSERT_TRUE(mgr.loadFile(accepted, false));
    ASSERT_TRUE(waitLoaded(finished));
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused->seen; }, 60000));
    EXPECT_TRUE(refused->text.startsWith(QStringLiteral("Load file failed ") + prm)) << refused->text.toStdString();
    // This spy was not cleared, so the one start covers the whole test: none for the slice package
    // and one for the two files together.
    EXPECT_EQ(started.count(), 1);
    // The refused model-project is reported through fileLoaded as well, in the order of the list.
    ASSERT_EQ(loaded.count(), 2);
    EXPECT_EQ(loaded[0][0].toString(), stl);
    EXPECT_EQ(loaded[1][0].toString(), prm);
    // The loaded models become the selection.
    ASSERT_GE(g.getAllModelCnt(), 1);
    EXPECT_EQ(g.getPickedModelCnt(), g.getAllModelCnt());
}

TEST_F(LoadSave, StandardLoadAsksNothingAndPicks)
{
    ConfigMgr::general().modelConfirm = true; // ignored by a standard load
    LoadDlgMgr& mgr = LoadDlgMgr::inst();
    GraphMgr& g = GraphMgr::inst();
    QSignalSpy loaded(&mgr, &LoadDlgMgr::fileLoaded);
    QSignalSpy newly(&mgr, &LoadDlgMgr::checkNewlyModel);
    QSignalSpy finished(mgr.loadFileTask(), &TaskLoadFile::loadFinished);
    // Armed although no dialog is expected: if one came it would be recorded here, and the check
    // on seen below would fail. The handler waits for 3000 ms, which is why the test ends with a
    // wait of 3100 ms; still armed, it could take a dialog of the next test.
    auto unexpected = uitest::answerNextModal(QString(), 3000);
    // The box is written 400 off on each axis and automatic layout is on from SetUp, so the
    // placement check below holds because the load moved it.
    ASSERT_TRUE(mgr.loadFile(QStringList{box("standard.stl", 400.0f)}, true));
    ASSERT_TRUE(waitLoaded(finished));
    QCoreApplication::processEvents();
    EXPECT_FALSE(unexpected->seen) << unexpected->title.toStdString();
    // A standard load is not reported through fileLoaded, but it does emit checkNewlyModel once.
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_EQ(newly.count(), 1);
    EXPECT_EQ(g.getPickedModelCnt(), 1);
    graph::ModelPtrs models;
    g.getModelList(models);
    EXPECT_TRUE(g.isModelListInPlatformOrCenter(models));
    QTest::qWait(3100); // let the armed handler give up
}

TEST_F(LoadSave, OffPlatformQuestion)
{
    // Layout off (chosen in the after-load options): a model far off the
    // platform brings the question; No leaves it there but in view.
    ConfigMgr::general().autoLayoutToPlatform = false;
    ConfigMgr::general().modelConfirm = true;
    LoadDlgMgr& mgr = LoadDlgMgr::inst();
    GraphMgr& g = GraphMgr::inst();
    QSignalSpy finished(mgr.loadFileTask(), &TaskLoadFile::loadFinished);
    // Filled from inside the options handler, so it stays null until the options dialog has come.
    // The wait below therefore tests the pointer before it reads seen.
    std::shared_ptr<uitest::SeenDialog> question;
    auto options = uitest::onNextModal([&](QWidget* dialog) {
        auto* confirm = dynamic_cast<ModelConfirmDlg*>(dialog);
        if (!confirm) {
            uitest::pressEscape(dialog);
            return;
        }
        confirm->layoutBox()->setChecked(false);
        // Armed before OK is clicked, because the question follows from that click and would
        // otherwise find no handler.
        question = uitest::answerNextModal(QStringLiteral("No"));
        QTest::mouseClick(confirm->okButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(mgr.loadFile(QStringList{box("far.stl", 5000.0f)}, false));
    ASSERT_TRUE(waitLoaded(finished));
    ASSERT_TRUE(QTest::qWaitFor([&] { return question && question->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(question->text, QStringLiteral("This model is off the platform, do you want to put it on the platform?"));
    QCoreApplication::processEvents();
    graph::ModelPtrs models;
    g.getModelList(models);
    ASSERT_EQ(models.size(), 1u);
    // The two checks belong together: after No the model has not been brought to the platform, yet
    // it is not outside the viewport either.
    EXPECT_FALSE(g.isModelListInPlatformOrCenter(models));
    EXPECT_FALSE(g.isModelOutofViewport(models));
}

TEST_F(LoadSave, AfterLoadOptionsComeFirst)
{
    CfgGeneral& general = ConfigMgr::general();
    general.modelConfirm = true;
    general.autoLayoutToPlatform = false;
    LoadDlgMgr& mgr = LoadDlgMgr::inst();
    GraphMgr& g = GraphMgr::inst();
    QSignalSpy finished(mgr.loadFileTask(), &TaskLoadFile::loadFinished);
    // The tracker is shared by the whole process and may already hold events, so the check below
    // compares against this count: exactly one more after the load.
    const int events = EventTracker::instance()->queuedEvents();
    // Starts as true so that the test also fails when the options dialog never comes and the
    // handler does not write it.
    bool laidOutBefore = true;
    auto options = uitest::onNextModal([&](QWidget* dialog) {
        auto* confirm = dynamic_cast<ModelConfirmDlg*>(dialog);
        if (!confirm) {
            uitest::pressEscape(dialog);
            return;
        }
        graph::ModelPtrs models;
        g.getModelList(models);
        // Taken while the dialog is still open: the model is in the scene by now but lies 5000
        // off, so a placement made too early would show up as true.
        laidOutBefore = g.isModelListInPlatformOrCenter(models);
        confirm->layoutBox()->setChecked(true);
        confirm->defectBox()->setChecked(true);
        // This box and the layout box are written back to the configuration: modelConfirm goes
        // from true to false and autoLayoutToPlatform from false to true.
        confirm->doNotShowBox()->setChecked(true);
        QTest::mouseClick(confirm->okButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(mgr.loadFile(QStringList{box("asked.stl", 5000.0f)}, false));
    ASSERT_TRUE(waitLoaded(finished));
    ASSERT_TRUE(QTest::qWaitFor([&] { return options->seen; }, uitest::kEventWaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(options->title, QStringLiteral("Model Loading Confirmation"));
    EXPECT_FALSE(laidOutBefore) << "placed before the options were chosen";
    EXPECT_FALSE(general.modelConfirm);
    EXPECT_TRUE(general.autoLayoutToPlatform);
    EXPECT_EQ(EventTracker::instance()->queuedEvents(), events + 1);
    // The choice reaches the placement of this very load.
    graph::ModelPtrs models;
    g.getModelList(models);
    EXPECT_TRUE(g.isModelListInPlatformOrCenter(models));
}

namespace {

// A binary STL whose header counts `count` triangles and which holds
// `whole` of them and half of the next.
QByteArray binaryStl(std::uint32_t count, int whole)
{
    // The layout of a binary STL: 80 header bytes, a 4-byte count, then 50 bytes for each
    // triangle.
    QByteArray bytes(80, '\0');
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    // A normal along z and three corners make 12 floats or 48 bytes; the two attribute bytes
    // appended below complete the 50.
    const float corners[12] = {0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 10, 0};
    QByteArray triangle(reinterpret_cast<const char*>(corners), sizeof corners);
    triangle.append(2, '\0');
    for (int i = 0; i < whole; ++i)
        bytes += triangle;
    // Half a triangle at the end puts the cut inside a record. With a count of 12 and 11 whole
    // triangles the file has 84 + 550 + 25 = 659 bytes where 684 are needed.
    return bytes + triangle.left(25);
}

} // namespace

// A file the program cannot read is refused with the reason, told by the
// controller in one dialog, and that is the only thing said: no after-load
// options follow the failure.
TEST_F(LoadSave, RefusedFilesSayWhyAndAskNothingElse)
{
    CfgGeneral& general = ConfigMgr::general();
    general.modelConfirm = true;
    LoadDlgMgr& mgr = LoadDlgMgr::inst();
    GraphMgr& g = GraphMgr::inst();
    // The file is closed when the QFile goes out of scope, so its bytes are on disk before the
    // load opens it. The check is an EXPECT because a fatal assertion cannot be used in a function
    // that returns a value.
    const auto write = [this](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const auto copyIn = [this](const char* source, const char* name) {
        const QString target = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QFile::copy(QStringLiteral(TES_TEST_DATA_DIR "/") + QLatin1String(source), target)) << source;
        return target;
    };
    QFile source(QStringLiteral(TES_TEST_DATA_DIR "/3mf/box.3mf"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray box3mf = source.readAll();
    QFile projectSource(QStringLiteral(TES_TEST_DATA_DIR "/fuzz/project_zqp/seed-small.zqp"));
    ASSERT_TRUE(projectSource.open(QIODevice::ReadOnly));
    const QByteArray project = projectSource.readAll();
    // The model part's compressed bytes spoilt behind its local header; the
    // table of contents at the end still names it.
    QByteArray spoilt = box3mf;
    const QByteArray part("3D/3dmodel.model");
    // Finds the first mention of the name, which is the one in the local header, as the table of
    // contents comes last. That header puts 30 bytes before the name, so the offset has to be at
    // least that large.
    const int header = spoilt.indexOf(part);
    ASSERT_GT(header, 30);
    // The name length is the little-endian 16-bit value at offset 26 of the local header, the
    // extra-field length the one at 28. Counted back from the name at offset 30 these are the
    // bytes at -4 and -2.
    const int nameLength = uchar(spoilt[header - 4]) | uchar(spoilt[header - 3]) << 8;
    const int extraLength = uchar(spoilt[header - 2]) | uchar(spoilt[header - 1]) << 8;
    // Confirms that the match really follows a local header; otherwise the overwriting below would
    // hit some other place.
    ASSERT_EQ(nameLength, part.size());
    // Skips the name, the extra field and the first 8 bytes of compressed data, then overwrites 24
    // bytes with changing values. The sizes and the table of contents stay as they were, so the
    // fault shows when the part is unpacked.
    for (int i = 0; i < 24; ++i)
        spoilt[header + nameLength + extraLength + 8 + i] = char(0xA5 ^ i);

    struct Case { QString path; QString reason; };
    // Several rows differ in one detail that picks the message. notes.obj has a line starting with
    // v and so counts as OBJ without faces, while letter.obj has no OBJ data at all. In faces.obj
    // three vertices exist, so 4, 5, 6 and 7 are listed; in tetra.obj one bad face among good ones
    // refuses the file. nothing-long.stl has 197 bytes, enough to hold the 84 bytes that open a
    // binary STL. The count of huge.stl times 50 wraps to 0 in 32 bits, so a narrow size check
    // would accept its 159 bytes.
    const Case cases[] = {
        {write("empty.stl", {}), "The file is empty."},
        {write("cut.3mf", box3mf.left(box3mf.size() / 2)),
         "The archive is damaged: its table of contents is missing, the file may be cut short."},
        {write("spoilt.3mf", spoilt), "The archive is damaged: its part 3D/3dmodel.model cannot be read."},
        {write("empty.zqp", {}), "The file is empty."},
        {write("old.wrl", "#VRML V1.0 ascii\nSeparator { Cube { width 2 height 2 depth 2 } }\n"),
         "This format version is not supported: VRML 1.0."},
        {write("notes.obj", "Release notes\nv 2.1 loads faster\nfixed a crash\n"),
         "The file holds no faces: there is nothing to print."},
        {write("letter.obj", "Dear reader,\nthis is a letter, not a model.\n"), "The file holds no OBJ data."},
        {write("faces.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 4 5 6\nf 1 2 7\n"),
         "The faces name vertices that the file does not hold: 4, 5, 6, 7."},
        {write("tetra.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 2 3 4\nf 3 1 4\nf 1 2 9\n"),
         "The faces name vertices that the file does not hold: 9."},
        {write("nothing.stl", "solid empty\nendsolid empty\n"), "The file holds no faces: there is nothing to print."},
        {write("nothing-long.stl", "solid " + QByteArray(90, 'n') + "\nendsolid " + QByteArray(90, 'n') + "\n"),
         "The file holds no faces: there is nothing to print."},
        {write("nan.stl", "solid t\nfacet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 10 nan 0\nvertex 0 10 0\n"
                          "endloop\nendfacet\nendsolid t\n"),
         "The file holds coordinates that are not finite numbers (NaN or infinite)."},
        {write("cut.zqp", project.left(project.size() / 2)),
         "The file cannot be read: unexpected end of project file."},
        {write("letter.zqp", "Dear reader,\nthis is a letter, not a project.\n"),
         "The file cannot be read: not a project file."},
        {write("cut.stl", binaryStl(12, 11)),
         "The file cannot be read: the file ends before the 12 triangles its header counts."},
        {write("huge.stl", binaryStl(0x80000000u, 1)),
         "The file cannot be read: the file ends before the 2147483648 triangles its header counts."},
        {copyIn("fuzz/model_glb/regression-json-chunk-2GiB.glb", "lie.glb"),
         "The file cannot be read: the file ends before the 2147483648 bytes its JSON chunk counts."},
        {write("garbage.step", "this is not a step file\nsome garbage text here ;;; ((\nmore\n"),
         "The file cannot be read: Undefined Parsing: Line 2: Incorrect syntax: unexpected TYPE, expecting STEP."},
        {dir.filePath(QStringLiteral("moved-away.stl")), "The file is not exists!"},
        {dir.filePath(QStringLiteral("moved-away.zqp")), "The file is not exists!"},
    };
    for (const Case& c : cases) {
        // Both spies are made anew for each file, so their counts start at zero and entry 0
        // belongs to this load.
        QSignalSpy finished(mgr.loadFileTask(), &TaskLoadFile::loadFinished);
        QSignalSpy errored(&TaskMgr::inst(), &TaskMgr::taskErrored);
        std::shared_ptr<uitest::SeenDialog> other;
        auto told = uitest::onNextModal([&other](QWidget* dialog) {
            // The second handler is armed before the first dialog is closed, so a dialog that
            // follows at once is caught too. Its record has to stay unseen.
            other = uitest::onNextModal([](QWidget* next) { uitest::pressEscape(next); }, 60000);
            uitest::pressEscape(dialog);
        }, 60000);
        // Even for a missing or empty file the call returns true: the task has started, and the
        // failure arrives later through taskErrored and the dialog.
        ASSERT_TRUE(mgr.loadFile(QStringList{c.path}, false)) << c.path.toStdString();
        ASSERT_TRUE(waitLoaded(finished));
        ASSERT_TRUE(QTest::qWaitFor([&] { return errored.count() > 0; }, 60000)) << c.path.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, 60000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return told->seen; }, 60000)) << c.path.toStdString();
        QCoreApplication::processEvents();
        const TaskError error = errored.at(0).at(1).value<TaskError>();
        const QString expected = QStringLiteral("Load file failed ") + c.path + QStringLiteral("\n") + c.reason;
        EXPECT_EQ(error.text, expected);
        EXPECT_EQ(told->text, expected);
        // Set inside the first handler, so a null pointer here means that the handler did not run
        // and the check below would prove nothing.
        ASSERT_TRUE(other);
        EXPECT_FALSE(other->seen) << c.path.toStdString() << ": " << other->title.toStdString();
        // The handler would stay armed for up to 60 seconds and take the message of the next file,
        // so it is switched off before the next pass.
        other->disarmed = true;
        graph::ModelPtrs models;
        g.getModelList(models);
        // A refused file leaves nothing behind in the scene, not even the part that could be read
        // before the fault.
        EXPECT_TRUE(models.empty()) << c.path.toStdString();
    }
}

// An OBJ whose library names a texture that is not there loads, and the
// user is told which texture is missing before anything else is asked.
TEST_F(LoadSave, MissingTextureIsToldBeforeTheOptions)
{
    ConfigMgr::general().modelConfirm = true;
    LoadDlgMgr& mgr = LoadDlgMgr::inst();
    QFile::copy(QStringLiteral(TES_TEST_DATA_DIR "/obj/spider.obj"), dir.filePath(QStringLiteral("spider.obj")));
    QFile::copy(QStringLiteral(TES_TEST_DATA_DIR "/obj/spider.mtl"), dir.filePath(QStringLiteral("spider.mtl")));
    // These four pictures are copied, SpiderTex.jpg is not. The warning has to name the missing
    // one and must not name one that is there, such as drkwood2.
    for (const char* picture : {"drkwood2.jpg", "engineflare1.jpg", "wal67ar_small.jpg", "wal69ar_small.jpg"})
        QFile::copy(QStringLiteral(TES_TEST_DATA_DIR "/obj/") + QLatin1String(picture), dir.filePath(QLatin1String(picture)));
    // Collects the titles as the dialogs come, so both their number and their order can be checked
    // after the load.
    QStringList order;
    auto warning = uitest::onNextModal([&](QWidget* dialog) {
        order << uitest::dialogTitle(dialog);
        EXPECT_EQ(dynamic_cast<ModelConfirmDlg*>(dialog), nullptr) << "the options came first";
        const QString text = uitest::dialogText(dialog);
        EXPECT_TRUE(text.contains(QStringLiteral("./SpiderTex.jpg"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("were not found"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("drkwood2"))) << text.toStdString();
        // The options come next, on their own.
        auto options = uitest::onNextModal([&order](QWidget* next) {
            order << uitest::dialogTitle(next);
            uitest::pressEscape(next);
        });
        Q_UNUSED(options);
        uitest::pressEscape(dialog);
    });
    QSignalSpy finished(mgr.loadFileTask(), &TaskLoadFile::loadFinished);
    ASSERT_TRUE(mgr.loadFile(QStringList{dir.filePath(QStringLiteral("spider.obj"))}, false));
    ASSERT_TRUE(waitLoaded(finished));
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 2; }, 60000)) << order.join(", ").toStdString();
    EXPECT_TRUE(warning->seen);
    EXPECT_EQ(order.value(1), QStringLiteral("Model Loading Confirmation"));
    graph::ModelPtrs models;
    GraphMgr::inst().getModelList(models);
    EXPECT_EQ(models.size(), 1u);
}

TEST_F(LoadSave, FilesLoadedTogetherAreLaidOutApart)
{
    // Files named together (the command line, a drop) whose models all lie
    // at the same spot: with automatic layout each file's models get a
    // place of their own on the tray, with or without the options dialog.
    struct Row
    {
        int files;
        bool confirm;
    };
    GraphMgr& g = GraphMgr::inst();
    LoadDlgMgr& mgr = LoadDlgMgr::inst();
    for (const Row row : {Row{2, false}, Row{2, true}, Row{16, false}, Row{16, true}}) {
        const std::string name = std::to_string(row.files) + (row.confirm ? " files, options" : " files");
        // Each row starts from an empty scene, so the number of models has to equal the number of
        // files of that row alone.
        wstest::resetScene();
        CfgGeneral& general = ConfigMgr::general();
        general.autoLayoutToPlatform = true;
        general.modelConfirm = row.confirm;
        QStringList paths;
        // No offset is given, so all boxes of a row coincide and any distance between them later
        // comes from the layout. The names repeat from row to row.
        for (int i = 0; i < row.files; ++i)
            paths << box(qPrintable(QStringLiteral("part%1.stl").arg(i)));
        QSignalSpy finished(mgr.loadFileTask(), &TaskLoadFile::loadFinished);
        std::shared_ptr<uitest::SeenDialog> options;
        if (row.confirm) {
            options = uitest::onNextModal([](QWidget* dialog) {
                auto* confirm = dynamic_cast<ModelConfirmDlg*>(dialog);
                if (!confirm) {
                    uitest::pressEscape(dialog);
                    return;
                }
                QTest::mouseClick(confirm->okButton(), Qt::LeftButton);
            });
        }
        ASSERT_TRUE(mgr.loadFile(paths, false)) << name;
        ASSERT_TRUE(waitLoaded(finished)) << name;
        if (options) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return options->seen; }, uitest::kEventWaitMs)) << name;
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, 60000));
        QCoreApplication::processEvents();

        graph::ModelPtrs models;
        g.getModelList(models);
        ASSERT_EQ(models.size(), std::size_t(row.files)) << name;
        for (std::size_t a = 0; a < models.size(); ++a) {
            EXPECT_FALSE(models[a]->isOutofFrame()) << name << ", model " << a;
            const bramesh::AABB& p = models[a]->aabb();
            // Starts at a + 1 so that each pair is compared once: 1 pair for 2 files, 120 for 16.
            for (std::size_t b = a + 1; b < models.size(); ++b) {
                const bramesh::AABB& q = models[b]->aabb();
                // Two boxes are apart when one ends before the other begins along x or y; height
                // is left out, since they stand side by side on the tray. Touching counts as
                // apart: x from 0 to 20 next to x from 20 to 40 passes.
                const bool apart = p.max.x <= q.min.x || q.max.x <= p.min.x || p.max.y <= q.min.y || q.max.y <= p.min.y;
                EXPECT_TRUE(apart) << name << ": models " << a << " and " << b << " overlap";
            }
        }
        EXPECT_TRUE(g.isModelListInPlatformOrCenter(models)) << name;
    }
}

namespace {

// Stands in for the main window: its quit shortcut closes it, and with
// `guarded` a close first asks to save the changes, as the program does.
class QuitWindow : public QWidget
{
public:
    bool guarded = false;

protected:
    // questionSaveAndWait returns false when the user cancels; ignoring the event then keeps the
    // window open. Otherwise the event stays accepted and the window is hidden, which the test
    // reads through isVisible.
    void closeEvent(QCloseEvent* event) override
    {
        if (guarded && !LoadDlgMgr::inst().questionSaveAndWait())
            event->ignore();
    }
};

// Ctrl+Q as the user types it, once the keyboard is back at the progress
// that a closed question stood over.
void typeQuitAt(QWidget* progress)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == progress; }, uitest::kEventWaitMs))
        << "the keyboard did not come back to the progress";
    QTest::keyClick(progress, Qt::Key_Q, Qt::ControlModifier);
}

} // namespace

TEST_F(LoadSave, PlacingManyFilesShowsProgressAndStopsOnCancelOrQuit)
{
    // The files of one load are placed one after the other after the
    // options dialog. While the progress shows the window answers: a
    // zero timer runs, and from it the user cancels, or quits with the
    // window's own shortcut, or quits, cancels the question to save and
    // quits again. The files not placed yet stay where they loaded.
    enum class Way { Cancel, Quit, QuitCancelQuit };
    struct Row
    {
        const char* name;
        Way way;
    };
    GraphMgr& g = GraphMgr::inst();
    LoadDlgMgr& mgr = LoadDlgMgr::inst();
    // With no delay the progress shows from the start; twelve small boxes could otherwise be
    // placed before it appears.
    LoadDlgMgr::setPlacementProgressDelay(0);
    for (const Row row : {Row{"cancel", Way::Cancel}, Row{"quit", Way::Quit},
                          Row{"quit, cancel the save question, quit", Way::QuitCancelQuit}}) {
        wstest::resetScene();
        CfgGeneral& general = ConfigMgr::general();
        general.autoLayoutToPlatform = true;
        general.modelConfirm = true;
        QuitWindow window;
        window.guarded = row.way == Way::QuitCancelQuit;
        QAction quit(&window);
        quit.setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        // A shortcut works once its action belongs to a widget, here the window and not the
        // progress. The test thus checks that Ctrl+Q typed at the progress still reaches the
        // window behind it.
        window.addAction(&quit);
        QObject::connect(&quit, &QAction::triggered, &window, &QWidget::close);
        window.show();
        // Points to a window on the stack, so the pointer is set back to null below, before the
        // window is destroyed at the end of the pass.
        MainWndPtr::inst().mainWnd = &window;
        const int files = 12;
        QStringList paths;
        for (int i = 0; i < files; ++i)
            paths << box(qPrintable(QStringLiteral("part%1.stl").arg(i)));
        QSignalSpy finished(mgr.loadFileTask(), &TaskLoadFile::loadFinished);
        auto options = uitest::onNextModal([](QWidget* dialog) {
            if (auto* confirm = dynamic_cast<ModelConfirmDlg*>(dialog))
                QTest::mouseClick(confirm->okButton(), Qt::LeftButton);
            else
                uitest::pressEscape(dialog);
        });
        // Stays at -1 when no progress is ever found. The check below asks for at least 1, so the
        // user acts after the progress has begun to count.
        int shownAt = -1;
        int questions = 0;
        QTimer user;
        // A zero timer fires whenever the event loop has nothing else to do. During the placement
        // it can run only if the placement lets events through, and that is what is tested.
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, [&] {
            QProgressDialog* progress = nullptr;
            // The controller does not hand out its progress dialog, so the visible one is looked
            // for among all widgets on each tick until it turns up.
            for (QWidget* w : QApplication::allWidgets()) {
                if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
                    progress = p;
            }
            if (!progress)
                return;
            // Stopped before acting, because the steps below can open dialogs with event loops of
            // their own, in which the timer would fire again.
            user.stop();
            shownAt = progress->value();
            if (row.way == Way::Cancel) {
                if (auto* cancel = progress->findChild<QPushButton*>())
                    QTest::mouseClick(cancel, Qt::LeftButton);
                return;
            }
            if (row.way == Way::QuitCancelQuit) {
                // The window's close asks about saving only when there are changes, so the scene
                // is marked as changed before the quit.
                g.setDirty(true);
                // Cancel the first question; once it is gone, quit again
                // and leave without saving.
                QPointer<QProgressDialog> shown(progress);
                uitest::onNextModal([&, shown](QWidget* question) {
                    ++questions;
                    uitest::clickButton(question, TextMgr::get(TextId::Cancel));
                    // Put off until the first question has closed: this handler still runs inside
                    // it, and the progress gets the keyboard back only afterwards. The handler for
                    // the second question is armed before Ctrl+Q is typed.
                    QTimer::singleShot(0, [&, shown] {
                        uitest::onNextModal([&](QWidget* again) {
                            ++questions;
                            uitest::clickButton(again, TextMgr::get(TextId::No));
                        });
                        if (shown)
                            typeQuitAt(shown);
                    });
                });
            }
            QApplication::setActiveWindow(progress);
            QTest::keyClick(progress, Qt::Key_Q, Qt::ControlModifier);
        });
        user.start();
        ASSERT_TRUE(mgr.loadFile(paths, false)) << row.name;
        ASSERT_TRUE(waitLoaded(finished)) << row.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return options->seen; }, uitest::kEventWaitMs)) << row.name;
        ASSERT_TRUE(QTest::qWaitFor([] { return !TaskMgr::inst().isBusy(); }, 60000));
        QCoreApplication::processEvents();
        // Stops the timer if it never found a progress, so it does not act on a later one.
        user.stop();
        MainWndPtr::inst().mainWnd = nullptr;

        EXPECT_GE(shownAt, 1) << row.name << ": no progress while the files were placed";
        if (row.way != Way::Cancel) {
            EXPECT_FALSE(window.isVisible()) << row.name << ": the window's quit shortcut did not reach it";
        }
        if (row.way == Way::QuitCancelQuit) {
            // The first question is cancelled and keeps the window open; the second is answered
            // with No and lets it close.
            EXPECT_EQ(questions, 2) << row.name;
        }
        graph::ModelPtrs models;
        g.getModelList(models);
        // Stopping ends the placement, not the load: all twelve models are still in the scene.
        ASSERT_EQ(models.size(), std::size_t(files)) << row.name;
        int overlapping = 0;
        for (std::size_t a = 0; a < models.size(); ++a) {
            for (std::size_t b = a + 1; b < models.size(); ++b) {
                const bramesh::AABB& p = models[a]->aabb();
                const bramesh::AABB& q = models[b]->aabb();
                // The negated form of the apart test. All boxes loaded at the same spot, so files
                // left unplaced still cover each other; a sum of 0 over the 66 pairs would mean
                // that the stop had no effect.
                overlapping += !(p.max.x <= q.min.x || q.max.x <= p.min.x || p.max.y <= q.min.y || q.max.y <= p.min.y);
            }
        }
        EXPECT_GT(overlapping, 0) << row.name << ": every file was placed after all";
        g.setDirty(false);
    }
    // The setter is static, so the delay of 0 would otherwise stay in force after this test.
    LoadDlgMgr::setPlacementProgressDelay(500);
}

TEST_F(LoadSave, SaveNewThenInPlaceAndRequestIds)
{
    LoadDlgMgr& mgr = LoadDlgMgr::inst();
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs models;
    ASSERT_EQ(wstest::facadeLoad(box("saved.stl"), models), 0);
    QSignalSpy ends(&mgr, &LoadDlgMgr::saveRequestFinished);

    // A cancelled name prompt ends its request with false.
    const quint64 before = mgr.lastRequestId();
    auto cancel = uitest::answerNextModal(QString());
    quint64 id = 0;
    EXPECT_FALSE(mgr.startSave(false, &id));
    EXPECT_TRUE(cancel->seen);
    EXPECT_EQ(id, before + 1);
    // The end of a cancelled request is signalled before startSave returns, so no wait is needed.
    // The id is filled in although the call returns false.
    ASSERT_EQ(ends.count(), 1);
    EXPECT_EQ(ends[0][0].toULongLong(), id);
    EXPECT_FALSE(ends[0][1].toBool());
    EXPECT_EQ(mgr.saveState(), 0);

    // A new project asks for a name and saves with a 200 x 200 thumbnail.
    const QString project = dir.filePath("first.zqp");
    auto named = answerSaveDialog(project);
    ASSERT_TRUE(mgr.startSave(false, &id));
    EXPECT_TRUE(named->seen);
    EXPECT_EQ(named->title, QStringLiteral("Select a path for saving file"));
    EXPECT_EQ(id, before + 2);
    ASSERT_TRUE(wstest::renderUntil([&] { return ends.count() == 2; }));
    EXPECT_EQ(ends[1][0].toULongLong(), id);
    EXPECT_TRUE(ends[1][1].toBool());
    EXPECT_EQ(g.getModelThumb()->size(), QSize(200, 200));
    EXPECT_TRUE(QFileInfo(project).size() > 0);
    EXPECT_EQ(ConfigMgr::inst().history.loadFileDir, dir.path());

    // Saved before: in place, no prompt.
    const QDateTime written = QFileInfo(project).lastModified();
    auto unexpected = uitest::answerNextModal(QString(), 2000);
    ASSERT_TRUE(mgr.saveProj());
    ASSERT_TRUE(wstest::renderUntil([&] { return ends.count() == 3; }));
    EXPECT_TRUE(ends[2][1].toBool());
    // Ids are used up by every request, cancelled or not: +1 for the cancelled prompt, +2 for the
    // new project, +3 for the save in place.
    EXPECT_EQ(ends[2][0].toULongLong(), before + 3);
    // Outlasts the 2000 ms of the armed handler, so that it does not take a later dialog. The
    // count of 3 afterwards also shows that no request ended twice.
    QTest::qWait(2100);
    EXPECT_FALSE(unexpected->seen);
    EXPECT_EQ(ends.count(), 3);

    // The project loader reads it back.
    wstest::resetScene();
    EXPECT_EQ(g.loadProj(project, nullptr, nullptr), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.getAllModelCnt(), 1);
    (void)written;
}

TEST_F(LoadSave, QuestionSaveAndWait)
{
    LoadDlgMgr& mgr = LoadDlgMgr::inst();
    GraphMgr& g = GraphMgr::inst();
    // Clean or empty scene: no question.
    auto unexpected = uitest::answerNextModal(QString(), 1500);
    EXPECT_TRUE(mgr.questionSaveAndWait());
    // Runs past the 1500 ms of the handler, which would otherwise still be armed and take the real
    // question further down.
    QTest::qWait(1600);
    EXPECT_FALSE(unexpected->seen);

    graph::ModelPtrs models;
    ASSERT_EQ(wstest::facadeLoad(box("dirty.stl"), models), 0);
    g.setDirty(true);
    auto no = uitest::answerNextModal(QStringLiteral("No"));
    // true means that closing may go on: here after No, which drops the changes without a name
    // prompt.
    EXPECT_TRUE(mgr.questionSaveAndWait());
    EXPECT_EQ(no->text, QStringLiteral("Save changes to this file before closing?"));

    // Yes, then cancelling the name prompt of a never-saved project.
    auto yes = uitest::answerNextModal(QStringLiteral("Yes"));
    // Both handlers are armed beforehand, in the order of the dialogs, since question and name
    // prompt run inside the one call below. Cancelling the prompt turns the earlier Yes into
    // false, so the window stays open and the changes are kept.
    auto cancel = uitest::onNextModal([](QWidget* d) { uitest::pressEscape(d); });
    const bool answer = mgr.questionSaveAndWait();
    EXPECT_TRUE(yes->seen);
    EXPECT_FALSE(answer);
    EXPECT_EQ(mgr.saveState(), 0);
}

TEST_F(LoadSave, SaveIntoReadOnlyFolderFailsAndKeepsTheOldFile)
{
    LoadDlgMgr& mgr = LoadDlgMgr::inst();
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs models;
    ASSERT_EQ(wstest::facadeLoad(box("locked.stl"), models), 0);
    QDir().mkpath(dir.filePath("locked"));
    const QString project = dir.filePath("locked/old.zqp");
    {
        QFile old(project);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier contents");
    }
    QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root is not bound by permission bits and could write anyway, so the test is skipped for that
    // user. The rights are given back first, so the temporary folder can be removed.
    if (QFileInfo(dir.filePath("locked")).isWritable() || ::getuid() == 0) {
        QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "the folder cannot be made read-only for this user";
    }
    QSignalSpy ends(&mgr, &LoadDlgMgr::saveRequestFinished);
    auto named = answerSaveDialog(project);
    // The project file already exists, so accepting the name brings up a question about replacing
    // it, which is answered with Yes.
    auto overwrite = uitest::answerNextModal(QStringLiteral("Yes"));
    quint64 id = 0;
    // Returns true because the request gets under way; the failed write is reported later by
    // saveRequestFinished with false.
    ASSERT_TRUE(mgr.startSave(true, &id));
    ASSERT_TRUE(wstest::renderUntil([&] { return ends.count() == 1; }));
    EXPECT_FALSE(ends[0][1].toBool());
    QFile old(project);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("earlier contents"));
    // Without write permission on the folder its file could not be deleted, and the temporary
    // folder would be left behind.
    QFile::setPermissions(dir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    (void)g;
}

// A 3MF file whose only fault is in its metadata loads, and one box says so
// before anything else the load shows.
TEST_F(LoadSave, MalformedMetadataLoadsWithOneWarning)
{
    LoadDlgMgr& mgr = LoadDlgMgr::inst();
    QSignalSpy finished(mgr.loadFileTask(), &TaskLoadFile::loadFinished);
    auto warning = uitest::answerNextModal(QStringLiteral("OK"));
    const QString file = QStringLiteral(TES_TEST_DATA_DIR "/3mf/metadata/meta_twice.3mf");
    // Loaded as a standard load, so no options dialog follows and the warning is the dialog that
    // the handler meets.
    ASSERT_TRUE(mgr.loadFile(QStringList{file}, true));
    ASSERT_TRUE(waitLoaded(finished));
    ASSERT_TRUE(QTest::qWaitFor([&] { return warning->seen; }, 60000));
    EXPECT_EQ(warning->text, "The metadata of meta_twice.3mf is malformed and was ignored; the model was loaded.");
    EXPECT_EQ(GraphMgr::inst().getModelCnt(), 1);
    // Showing the warning has already taken it from the task, so asking again gives an empty list
    // and a later load does not repeat it.
    EXPECT_TRUE(mgr.loadFileTask()->takeWarnings().isEmpty()) << "shown once";
}
