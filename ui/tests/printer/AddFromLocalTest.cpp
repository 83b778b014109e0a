// The print queue page putting a saved slice folder into the printer's queue,
// against the simulator program on 127.0.0.1: the folder checks, the name
// query, the cover question, and the upload by the print jobs' orchestrator
// on the layer-send worker, which the page follows.
#include "LinkSupport.h"
#include "ModalDriver.h"
#include "SimProgram.h"
#include "TestSupport.h"
#include "WorkerSupport.h"
#include "core/UiStateMgr.h"
#include "print/SliceDlgAid.h"
#include "printer/PrintQueueWgt.h"
#include "task/TaskMgr.h"
#include "../print/ZipFixtures.h"
#include "EventWait.h"

#include <com/ComDatMgr.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The two commands these tests look for among the simulator's requests. The first carries the name
// query with modelId, taskId and enable; the second puts the job into the queue, so an empty list
// for it means nothing was added.
constexpr int kDetails = 0x931;
constexpr int kAdd = 0x932;

// A saved slice as the slicer leaves it: the folder with the settings, the
// picture and the layer archives, and the task file beside it.
struct SliceDir
{
    QString folder;
    QString taskFile;

    // Writes a complete slice at once. With the name "job_7" the settings land in
    // parent/job_7/config and the task file in parent/job_7.tsk, beside the folder and not in it.
    // A null taskId takes the trimmed name, while an empty but non-null one is written as it
    // stands. With layers = 0 the task file says so and no archive is made.
    SliceDir(const QString& parent, const QString& name, int layers = 3, const QString& taskId = QString())
    {
        folder = parent + "/" + name;
        QDir().mkpath(folder);
        // For a name of blanks the folder path keeps them, but the task file becomes ".tsk".
        taskFile = parent + "/" + name.trimmed() + ".tsk";
        writeTask(taskFile, taskId.isNull() ? name.trimmed() : taskId, layers);
        ziptest::writeFile(folder + "/config", "[color]\ndpiX=600\n");
        // The PNG signature followed by filler: enough for comparing bytes after the upload, but
        // not a picture that can be decoded.
        ziptest::writeFile(folder + "/cm.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300, 'p'));
        for (int n = 0; n < layers; ++n) {
            ziptest::Entry e;
            e.name = "layer.tzl";
            // Size and seed both change with n (40000 bytes with seed 1, 41000 with seed 2, and so
            // on), so no two archives are alike and a layer sent under another's name fails the
            // byte comparison.
            e.data = ziptest::layerBytes(40000 + 1000 * n, unsigned(n + 1));
            ziptest::writeFile(folder + QString("/cm-%1.zip").arg(n), ziptest::build({e}).bytes);
        }
    }
    // The two arg calls run one after the other on the same text, so a taskId must not contain a
    // marker such as "%1": the layer count would then go into the id.
    static void writeTask(const QString& path, const QString& taskId, int layers)
    {
        ziptest::writeFile(path, QString("[printtask]\ntaskId=%1\nlayers=%2\ncMaterial=1.5\nestimateTime=600\n"
                                         "volume=10*20.5*3\nmodeStyle=Fine\nwrap=1\n")
                                     .arg(taskId)
                                     .arg(layers)
                                     .toUtf8());
    }
};

// The simulator's starting state: one waiting job for each name, in the order given, on a printer
// that is not printing (-1). An empty list gives an empty queue.
QJsonObject seedWith(const QStringList& waiting)
{
    QJsonArray jobs;
    for (const QString& name : waiting)
        jobs.append(QJsonObject{{"status", "waiting"}, {"modelId", name}});
    return QJsonObject{{"jobs", jobs}, {"printStatus", -1}};
}

// Changes two flags in a copy of the current status, so the other saved choices survive. It
// touches the UI state alone and opens no link; start() connects first and then calls this.
void setPrinterReady(bool connected, bool configured)
{
    DatStatus status = UiStateMgr::inst().status;
    status.connected = connected;
    status.configured = configured;
    UiStateMgr::inst().setStatus(status, nullptr);
}

class AddFromLocal : public ::testing::Test
{
protected:
    // The workers are started once for the whole suite, before the first page exists; the tests
    // share them.
    static void SetUpTestSuite() { printertest::startWorkers(); }

    // The order matters: the simulator's port is known only once it runs, and the page must exist
    // before the link connects so that it sees the connection come up. A failed ASSERT in here
    // leaves this helper, not the test that called it.
    void start(const QJsonObject& seed, const QStringList& extra = {})
    {
        QString error;
        ASSERT_TRUE(m_sim.start(seed, extra, &error)) << error.toStdString();
        m_page = std::make_unique<PrintQueueWgt>();
        m_page->resize(m_page->width(), 700);
        m_page->show();
        printertest::connectLink(m_sim.port());
        setPrinterReady(true, true);
        settle();
    }
    // The layer-send task is waited for first, so that no upload is still running when the link
    // goes. The status objects outlive the test and are put back for the next one. The page goes
    // while the simulator member is still alive.
    void TearDown() override
    {
        TaskSendLayerMgr::inst().waitTask();
        printertest::disconnectLink();
        setPrinterReady(false, false);
        com::ComDatMgr::inst()->machineStatus.status = com::machine_status_t{};
        m_page.reset();
    }
    // Waits until the page is idle and has no request pending, both in the same check, then gives
    // queued signals another 50 ms to arrive.
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->busy() && m_page->pendingCount() == 0; }, uitest::kEventWaitMs));
        QTest::qWait(50);
    }
    // Clicks the add button and answers the folder dialog with `folder`.
    void add(const QString& folder, std::function<void()> then = {})
    {
        ASSERT_TRUE(m_page->addButton()->isEnabled());
        // Armed before the click, because the folder dialog is answered inside it: the next line
        // after the click already reads the result. `then` lets a test arm the answer to the box
        // that follows.
        auto chosen = uitest::chooseFolder(folder, then);
        QTest::mouseClick(m_page->addButton(), Qt::LeftButton);
        ASSERT_TRUE(chosen->chosen);
        EXPECT_EQ(chosen->title, "Select a slice data directory");
    }

    QTemporaryDir m_root;
    printertest::SimProgram m_sim;
    std::unique_ptr<PrintQueueWgt> m_page;
};

// The rows call checkSliceFolder directly, each in its own temporary parent folder, and compare
// box and text; the last part goes through the button. A row's folder is otherwise whole, so the
// text shows which check spoke.
TEST_F(AddFromLocal, FolderChecksRefuseInTheirOrder)
{
    start(seedWith({}));
    // The character takes three bytes in UTF-8, so 21 of them make 63 and pass while 22 make 66
    // and are refused. The limit is therefore on bytes, not on characters.
    const QString wide21 = QString(21, QChar(0x754C));  // 63 bytes of UTF-8
    const QString wide22 = QString(22, QChar(0x754C));  // 66 bytes
    using Box = PrintQueueWgt::FolderCheck::Box;
    struct Row
    {
        const char* what;
        QString name;
        std::function<void(const QString& parent, const QString& folder)> arrange;
        Box box;
        QString text;
    };
    // The object is dropped at once, but the files stay: SliceDir has no destructor that removes
    // them. The row's temporary parent folder clears them away.
    const auto whole = [](const QString& parent, const QString& name) { SliceDir(parent, name); };
    const QString invalid = "The task name is invalid!";
    const Row rows[] = {
        {"66 bytes", wide22, whole, Box::Critical, "The file name is too long."},
        {"63 bytes", wide21, whole, Box::None, QString()},
        {"plus", "a+b", whole, Box::Critical, invalid},
        {"brackets", "a[1]", whole, Box::Critical, invalid},
        {"caret", "x^y", whole, Box::Critical, invalid},
        {"dot", "job.2", whole, Box::Critical, invalid},
        {"blanks", "   ", whole, Box::Critical, invalid},
        {"not configured", "unset", whole, Box::Warning, "Abnormal printer connection!"},
        {"task file inside the folder",
         "inside",
         [](const QString& parent, const QString& name) {
             // Moving the task file leaves nothing beside the folder, which is where the check
             // looks, so a copy inside does not count.
             SliceDir s(parent, name);
             QFile::rename(s.taskFile, s.folder + "/inside.tsk");
         },
         Box::Warning, "Failed to find file: inside.tsk!"},
        {"no layers",
         "empty",
         [](const QString& parent, const QString& name) { SliceDir(parent, name, 0); },
         Box::Warning, "The tsk file is invalid!"},
        {"taskId mismatch",
         "mine",
         [](const QString& parent, const QString& name) { SliceDir(parent, name, 3, "theirs"); },
         Box::Warning, "The task name is different from the tsk file!"},
        {"the printing job's name", "running", whole, Box::Critical,
         "The task name is overlap with printing task,please rename it before upload!"},
        {"a job of that name while standby", "standby", whole, Box::None, QString()},
    };
    for (const Row& row : rows) {
        QTemporaryDir parent;
        const QString folder = parent.filePath(row.name);
        row.arrange(parent.path(), row.name);
        const bool unset = row.name == "unset";
        setPrinterReady(true, !unset);
        const bool printing = row.name == "running" || row.name == "standby";
        // The "running" and "standby" rows both put their name into the label; they differ in the
        // status alone, 0 against -1. A name left in the label of an idle printer must not block a
        // new job.
        com::ComDatMgr::inst()->machineStatus.status.printStatus = row.name == "running" ? 0 : -1;
        m_page->printingInfo()->nameLabel()->setToolTip(printing ? row.name : QString());
        EXPECT_EQ(m_page->addButton()->isEnabled(), !unset) << row.what;

        const PrintQueueWgt::FolderCheck check = m_page->checkSliceFolder(folder);
        EXPECT_EQ(int(check.box), int(row.box)) << row.what;
        EXPECT_EQ(check.text, row.text) << row.what;
        if (row.box == Box::None) {
            EXPECT_EQ(check.sliceName, row.name) << row.what;
        }
    }
    // The last row left its name in the label, so the page is put back to a ready, idle printer
    // before the button is tried.
    setPrinterReady(true, true);
    com::ComDatMgr::inst()->machineStatus.status.printStatus = -1;
    m_page->printingInfo()->nameLabel()->setToolTip(QString());

    // The button road shows the verdict in its box and asks the printer nothing.
    QTemporaryDir parent;
    SliceDir(parent.path(), "a+b");
    std::shared_ptr<uitest::SeenDialog> box;
    add(parent.filePath("a+b"), [&box] { box = uitest::answerNextModal("OK"); });
    ASSERT_TRUE(box);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(box->text, "The task name is invalid!");
    EXPECT_FALSE(m_page->addingFromLocal());
    // The folder is refused before the name query, so the simulator has seen no such request.
    EXPECT_TRUE(m_sim.requests(kDetails).isEmpty());
}

TEST_F(AddFromLocal, AFolderGoesUpByteForByteAndTheWaitingListShowsIt)
{
    // The first upload packet's answer is held back until the page has been
    // seen following the layer-send worker.
    start(seedWith({"older"}), {"--fault", "hold:0x950"});
    m_page->group(1)->expandBox()->setChecked(true);
    settle();
    ASSERT_EQ(m_page->list(1)->count(), 1);
    const SliceDir s(m_root.path(), "job_7", 3);
    // The commands of connecting and settling are already in this log; its size marks where the
    // upload's own commands begin.
    const QList<int> before = m_sim.commands();

    add(s.folder);
    // The box cannot have come up yet, since the held answer keeps the upload from finishing, so
    // arming here is in time.
    auto done = uitest::answerNextModal("OK");
    // While the folder goes up nothing else may be added and no job's
    // details can be asked for. The button and the rows hear of the upload
    // through separate queued signals, so both are waited for.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !m_page->addButton()->isEnabled() && !m_page->row(1, 0)->detailsButton()->isEnabled(); }, uitest::kEventWaitMs));
    EXPECT_FALSE(done->seen);
    // Has to come before the wait below: without it the first packet stays unanswered and the
    // closing box never appears.
    EXPECT_TRUE(m_sim.release());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done->seen; }, 60000));
    EXPECT_EQ(done->text, "Sending sliced data completed!");
    settle();

    m_sim.expectAddRoad(before.size());
    // An ASSERT inside the helper returns from the helper alone, so the test has to stop itself
    // before it reads requests that may not be there.
    if (HasFatalFailure())
        return;
    const QJsonObject asked = m_sim.requests(kDetails).last();
    EXPECT_EQ(asked.value("modelId").toString(), "job_7");
    EXPECT_EQ(asked.value("taskId").toInt(), 0);
    EXPECT_EQ(asked.value("enable").toInt(), 1);
    EXPECT_EQ(m_sim.requests(kAdd).last().value("modelId").toString(), "job_7");

    // The printer keeps every file as it was on disk.
    const QDir storage(m_sim.storageDir());
    QStringList sent{"job_7.tsk", "job_7/config", "job_7/cm.png"};
    for (int n = 0; n < 3; ++n)
        sent << QString("job_7/cm-%1.zip").arg(n);
    for (const QString& name : sent) {
        const QString local = m_root.filePath(name);
        // The simulator stores files flat, so "job_7/config" is looked up as "config" and the
        // folder part is dropped.
        const QString remote = storage.filePath(QFileInfo(name).fileName());
        ASSERT_TRUE(QFileInfo::exists(remote)) << name.toStdString() << " in " << storage.entryList().join(' ').toStdString();
        EXPECT_EQ(ziptest::readFile(remote), ziptest::readFile(local)) << name.toStdString();
    }

    QStringList names;
    for (int i = 0; i < m_page->list(1)->count(); ++i)
        names << m_page->row(1, i)->nameLabel()->toolTip();
    EXPECT_TRUE(names.contains("job_7")) << names.join(',').toStdString();
    EXPECT_TRUE(m_page->addButton()->isEnabled());
    EXPECT_TRUE(m_page->list(1)->isEnabled());
    EXPECT_TRUE(m_page->row(1, 0)->detailsButton()->isEnabled());
}

// Answers "No" and then "Yes" on the same page, which also shows that a refusal leaves the button
// ready for another try.
TEST_F(AddFromLocal, ANameTheQueueHoldsAsksToCoverIt)
{
    start(seedWith({"job_8"}));
    const SliceDir s(m_root.path(), "job_8", 2);

    std::shared_ptr<uitest::SeenDialog> refused;
    add(s.folder, [&] { refused = uitest::answerNextModal("No"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(refused->text, "The file name is overlap with printer queue file,do you want to cover it?");
    // A request that should not come cannot be waited for, so a wrong one gets 300 ms to arrive
    // before the list is checked.
    QTest::qWait(300);
    EXPECT_FALSE(m_page->addingFromLocal());
    EXPECT_TRUE(m_sim.requests(kAdd).isEmpty());

    std::shared_ptr<uitest::SeenDialog> covered;
    add(s.folder, [&] { covered = uitest::answerNextModal("Yes"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return covered->seen; }, uitest::kEventWaitMs));
    auto done = uitest::answerNextModal("OK");
    ASSERT_TRUE(QTest::qWaitFor([&] { return done->seen; }, 60000));
    EXPECT_EQ(done->text, "Sending sliced data completed!");
    // Exactly one add over both tries: the refused one has sent nothing, not even late.
    ASSERT_EQ(m_sim.requests(kAdd).size(), 1);
    EXPECT_EQ(m_sim.requests(kAdd).first().value("modelId").toString(), "job_8");
}

TEST_F(AddFromLocal, AFailedNameQueryWarnsAndSendsNothing)
{
    // The simulator answers the name query with the wrong command type. The page has to take that
    // as a failure and not as a sign that the name is free.
    start(seedWith({}), {"--fault", "wrong-command-type:0x931"});
    const SliceDir s(m_root.path(), "job_9", 2);
    std::shared_ptr<uitest::SeenDialog> warned;
    add(s.folder, [&] { warned = uitest::answerNextModal("OK"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return warned->seen; }, uitest::kEventWaitMs));
    EXPECT_EQ(warned->text, "Query task name failed!");
    EXPECT_FALSE(m_page->addingFromLocal());
    QTest::qWait(300);
    EXPECT_TRUE(m_sim.requests(kAdd).isEmpty());
}

} // namespace
