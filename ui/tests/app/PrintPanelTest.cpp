// The slice pre-checks over real models placed and scaled in the scene, and
// the project panel's button rules and printer query.

#include "AppTestSupport.h"

#include "core/UiStateMgr.h"
#include "overlay/AppLinks.h"
#include "overlay/FileWgt.h"
#include "overlay/MainWndPtr.h"
#include "overlay/TrayWgt.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QTemporaryDir>

#include <functional>

namespace {

// A binary STL box with its corner at the origin.
QString writeBox(const QString& path, float x, float y, float z)
{
    // Corners 0 to 3 run round the bottom and 4 to 7 round the top in the same order, so corner i
    // + 4 lies straight above corner i; the triangle table relies on this.
    const float v[8][3] = {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}};
    // Two triangles a side, each wound counter-clockwise as seen from outside. {0, 2, 1} on the
    // bottom thus faces down and {4, 5, 6} on the top faces up; swapping two indices would turn a
    // face inside out.
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // Binary STL is an 80-byte header, a 4-byte count and 50 bytes per triangle, with no padding,
    // so this file comes to 84 + 12 * 50 = 684 bytes.
    file.write(QByteArray(80, '\0'));
    const quint32 count = 12;
    // The number goes out in the machine's own byte order, which matches the format's
    // little-endian one only on a little-endian host.
    file.write(reinterpret_cast<const char*>(&count), 4);
    for (const auto& t : f) {
        // A zero normal is the usual way to leave the facing to the winding of the corners.
        const float normal[3] = {0, 0, 0};
        file.write(reinterpret_cast<const char*>(normal), 12);
        for (int k = 0; k < 3; ++k)
            file.write(reinterpret_cast<const char*>(v[t[k]]), 12);
        // The attribute field closes each 50-byte record: 12 bytes of normal, 36 of corners and
        // these 2.
        const quint16 attr = 0;
        file.write(reinterpret_cast<const char*>(&attr), 2);
    }
    return path;
}

struct Answer
{
    QString button; // "" closes the box
};

// Runs the check and answers each box it shows in turn; returns the
// check's result and the texts shown.
struct Outcome
{
    // Stays false until the check has returned.
    bool result = false;
    // One entry per box in the order shown, so a box too many or too few shows up when a test
    // compares the list.
    QStringList texts;
};

// The check blocks in its boxes' event loops, and the timer fires inside those loops. A check that
// opens no box leaves the texts empty. The answers are taken by value because they are used up one
// by one; leftovers are not reported.
Outcome runCheck(const std::function<bool()>& check, QStringList answers)
{
    // Answers each box as it comes up in the check's own modal loop; a box
    // beyond the script is closed. The poll ends with the check.
    Outcome out;
    // A QPointer turns null when its box is destroyed, so a later box at the same address is not
    // mistaken for one already answered.
    QPointer<QWidget> last;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // A box that is still closing at the next 20 ms tick is skipped here; otherwise it would
        // be recorded twice and use up the answer meant for the next box.
        if (!modal || modal == last.data() || !modal->isVisible())
            return;
        last = modal;
        // The text is read before the click, which may close the box.
        out.texts << uitest::dialogText(modal);
        const QString button = answers.isEmpty() ? QString() : answers.takeFirst();
        // A named button that can't be found falls back to Escape as well, so a changed label ends
        // in a failed comparison and not in a box left waiting.
        if (button.isEmpty() || !uitest::clickButton(modal, button))
            uitest::pressEscape(modal);
    });
    poll.start();
    out.result = check();
    return out;
}

class PreChecks : public apptest::SceneTest
{
protected:
    void SetUp() override
    {
        apptest::SceneTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // The state manager outlives each test, and PlatformAndRaft leaves its own layer height
        // there.
        UiStateMgr::inst().status.precision.layerHeight = 0.0;
    }
    // Adds one box to the current scene and returns its models. Loading runs under runCheck
    // because the unit question is modal and would otherwise wait for a user.
    graph::ModelPtrs box(float x, float y, float z)
    {
        graph::ModelPtrs models;
        const QString path = writeBox(m_dir.filePath(QStringLiteral("box%1.stl").arg(m_count++)), x, y, z);
        // A tiny box brings up the unit question; it keeps its size.
        runCheck(
            [&] {
                // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not
                // compile in a lambda that returns bool.
                EXPECT_EQ(apptest::load(path, models), 0);
                return true;
            },
            {QStringLiteral("No")});
        return models;
    }
    QTemporaryDir m_dir;
    // Numbers the files box0.stl, box1.stl and so on, so a second box in one test does not
    // overwrite the first.
    int m_count = 0;
};

const QString kLoadFirst = QStringLiteral("Please load the model first!");

} // namespace

TEST_F(PreChecks, EmptyTrayAndNothingPicked)
{
    Outcome out = runCheck([] { return FileWgt::sliceCheck(false); }, {QStringLiteral("OK")});
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.texts, QStringList{kLoadFirst});
    box(10, 10, 10);
    // With the same box loaded and nothing picked, sliceCheck(true) refuses while
    // sliceCheck(false) passes at the end: the flag limits the check to picked models.
    GraphMgr::inst().clearPickedModel();
    out = runCheck([] { return FileWgt::sliceCheck(true); }, {QStringLiteral("OK")});
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.texts, QStringList{QStringLiteral("Please select model first!")});
    // Alone, on an empty set, the second check refuses silently.
    out = runCheck([] { return FileWgt::confirmSlice(true); }, {});
    EXPECT_FALSE(out.result);
    EXPECT_TRUE(out.texts.isEmpty());
    out = runCheck([] { return FileWgt::sliceCheck(false); }, {});
    EXPECT_TRUE(out.result);
    EXPECT_TRUE(out.texts.isEmpty());
}

TEST_F(PreChecks, TooSmallModels)
{
    // The cubes hold 0.343 and, further down, 2.744 cubic mm: the first is refused outright, the
    // second only asked about. The 10 mm cube of the test above passes without a word.
    box(0.7f, 0.7f, 0.7f);
    Outcome out = runCheck([] { return FileWgt::sliceCheck(false); }, {QStringLiteral("OK")});
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.texts, QStringList{QStringLiteral("There are models with too small volume that cannot be sliced or "
                                                    "printed. Please adjust the models!")});
    // The question below is the only text expected, so the refused cube must be gone before the
    // next one is loaded.
    GraphMgr::inst().newProj();
    GraphMgr::inst().projNewTrays("Tray");
    box(1.4f, 1.4f, 1.4f);
    const QString question = QStringLiteral(
        "There are models with too small volume that may cause slicing or printing failures. continue?");
    out = runCheck([] { return FileWgt::sliceCheck(false); }, {QStringLiteral("No")});
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.texts, QStringList{question});
    out = runCheck([] { return FileWgt::sliceCheck(false); }, {QStringLiteral("Yes")});
    EXPECT_TRUE(out.result);
    EXPECT_EQ(out.texts, QStringList{question});
}

TEST_F(PreChecks, BuildVolumeEdges)
{
    struct Row
    {
        float x, y, z;
        bool asks;
    };
    // Each axis is tried alone against 180 x 120 x 100 mm with a tolerance of 0.001 mm that still
    // passes. Floats near 180 are about 0.000015 apart, so 180.001 and 180.0011 stay distinct.
    for (const Row row : {Row{180.001f, 20, 20, false}, Row{180.0011f, 20, 20, true}, Row{20, 120.001f, 20, false},
                          Row{20, 120.0011f, 20, true}, Row{20, 20, 100.001f, false}, Row{20, 20, 100.0011f, true}}) {
        GraphMgr::inst().newProj();
        GraphMgr::inst().projNewTrays("Tray");
        box(row.x, row.y, row.z);
        // Declining whatever is asked: a pass asks nothing about the size.
        Outcome out = runCheck([] { return FileWgt::confirmSlice(false); }, {QString()});
        // Other questions may still come up in a passing row, so only the start of the first text
        // counts.
        const bool askedSize = !out.texts.isEmpty() && out.texts.first().startsWith(QStringLiteral("The adjusted model size"));
        EXPECT_EQ(askedSize, row.asks) << row.x << " " << row.y << " " << row.z << " " << out.texts.join('|').toStdString();
        if (row.asks) {
            EXPECT_FALSE(out.result) << "closing the box counts as No";
            // Yes asks nothing more, also for a build off the platform.
            out = runCheck([] { return FileWgt::confirmSlice(false); }, {QStringLiteral("Yes"), QStringLiteral("Yes")});
            EXPECT_TRUE(out.result);
            // A tall build in the platform still hears about the raft.
            const QStringList expected = row.z > 100
                ? QStringList{out.texts.value(0), QStringLiteral("Over-heighted after adding raft, are you sure to continue slicing?")}
                : QStringList{out.texts.value(0)};
            // The first entry is compared with itself, so this pins the number and order of the
            // boxes; the wording of the size question is checked once, after the loop.
            EXPECT_EQ(out.texts, expected);
        }
    }
    GraphMgr::inst().newProj();
    GraphMgr::inst().projNewTrays("Tray");
    // Only the width is too large, and 30 mm leaves ample room for a raft, so a single question is
    // expected.
    box(200, 20, 30);
    Outcome out = runCheck([] { return FileWgt::confirmSlice(false); }, {QStringLiteral("Yes")});
    ASSERT_EQ(out.texts.size(), 1);
    EXPECT_EQ(out.texts.first(), QStringLiteral("The adjusted model size (200.00 x 20.00 x 30.00 mm) exceeds the build "
                                                "volume of 180 x 120 x 100 mm. Do you want to continue slicing?"));
}

TEST_F(PreChecks, LayerLimit)
{
    // 10 raft layers of the profile plus round(height / 0.01).
    struct Row
    {
        float height;
        bool refused;
    };
    // 144.90 mm gives 10 + 14490 = 14500 layers, which is still allowed; 144.91 mm gives 14501,
    // one too many.
    for (const Row row : {Row{144.90f, false}, Row{144.91f, true}}) {
        GraphMgr::inst().newProj();
        GraphMgr::inst().projNewTrays("Tray");
        box(20, 20, row.height);
        // Both heights exceed 100 mm, so the first answer goes to the size question.
        Outcome out = runCheck([] { return FileWgt::confirmSlice(false); },
                               {QStringLiteral("Yes"), QStringLiteral("OK"), QStringLiteral("Yes")});
        const bool refused = out.texts.join('|').contains(QStringLiteral("exceeds the maximum of 14500 layers"));
        EXPECT_EQ(refused, row.refused) << out.texts.join('|').toStdString();
        EXPECT_EQ(out.result, !row.refused);
        if (row.refused) {
            EXPECT_TRUE(out.texts.join('|').contains(QStringLiteral("(14501)")));
        }
    }
}

TEST_F(PreChecks, PlatformAndRaft)
{
    GraphMgr& g = GraphMgr::inst();
    graph::ModelPtrs a = box(10, 10, 10);
    // movePickedModel acts on the picked set, so the model has to be picked before each move.
    g.setPickedModel(a);
    // Sunk until its top is at 0.001 mm, then 0.0011 mm.
    float mn[3], mx[3];
    g.getModelAabb(a, mn, mx);
    // Moves add in single precision: nudge until the top is 0.001 at most.
    for (int i = 0; i < 8 && !(mx[2] <= 0.001f && mx[2] > 0.00099f); ++i) {
        // With the top at 10, the first step moves by -9.999. Later steps aim at 0.000999, so that
        // rounding lands just under the limit and not just over it.
        g.movePickedModel(0, 0, (i == 0 ? 0.001f : 0.000999f) - mx[2]);
        g.getModelAabb(a, mn, mx);
    }
    // The loop gives up after 8 tries, so the height is confirmed before the test relies on it.
    ASSERT_LE(mx[2], 0.001f);
    ASSERT_GT(mx[2], 0.00099f);
    Outcome out = runCheck([] { return FileWgt::confirmSlice(false); }, {QStringLiteral("OK")});
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.texts, QStringList{QStringLiteral(
                             "The model is located below the platform and cannot be sliced. Please adjust it and try again!")});
    // mx still holds the last measured top, so this lifts the model by about 0.0001 mm, just
    // across the limit.
    g.movePickedModel(0, 0, 0.0011f - mx[2]);
    out = runCheck([] { return FileWgt::confirmSlice(false); }, {QString(), QString()});
    EXPECT_FALSE(out.texts.join('|').contains(QStringLiteral("below the platform"))) << out.texts.join('|').toStdString();

    // Off the platform: asked, and No stops.
    g.newProj();
    g.projNewTrays("Tray");
    a = box(10, 10, 10);
    g.setPickedModel(a);
    // 400 mm is more than twice the platform's 180 mm width.
    g.movePickedModel(400, 0, 0);
    const QString off = QStringLiteral("Models are off the platform, are you sure to continue slicing?");
    out = runCheck([] { return FileWgt::confirmSlice(false); }, {QStringLiteral("No")});
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.texts, QStringList{off});
    out = runCheck([] { return FileWgt::confirmSlice(false); }, {QStringLiteral("Yes")});
    EXPECT_TRUE(out.result);

    // In platform, 10 raft layers of 1 mm over a 95 mm model pass 100 mm.
    g.newProj();
    g.projNewTrays("Tray");
    box(10, 10, 95);
    // The raft adds 10 * 1 mm, and 95 + 10 = 105 is over 100. At 0.1 mm, further down, it adds 1
    // mm and 96 passes unasked.
    UiStateMgr::inst().status.precision.layerHeight = 1.0;
    const QString raft = QStringLiteral("Over-heighted after adding raft, are you sure to continue slicing?");
    out = runCheck([] { return FileWgt::confirmSlice(false); }, {QString()});
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.texts, QStringList{raft});
    UiStateMgr::inst().status.precision.layerHeight = 0.1;
    out = runCheck([] { return FileWgt::confirmSlice(false); }, {});
    EXPECT_TRUE(out.result);
    EXPECT_TRUE(out.texts.isEmpty());
}

namespace {

class PrintPanel : public apptest::SceneTest
{
protected:
    void SetUp() override
    {
        apptest::SceneTest::SetUp();
        host = std::make_unique<QWidget>();
        MainWndPtr::inst().mainWnd = host.get();
        panel = new FileWgt(host.get());
        host->resize(800, 900);
        host->show();
        ASSERT_TRUE(uitest::waitExposed(host.get()));
    }
    void TearDown() override
    {
        // The singleton holds a plain pointer, so it is cleared before the host is destroyed.
        MainWndPtr::inst().mainWnd = nullptr;
        host.reset();
        // A test may have stored a lambda here that refers to its own local variable.
        AppLinks::inst().generalBusy = nullptr;
        UiStateMgr::inst().status = DatStatus();
    }
    std::unique_ptr<QWidget> host;
    // Owned by the host as its child widget, and gone once the host is reset.
    FileWgt* panel = nullptr;
};

} // namespace

TEST_F(PrintPanel, ButtonRulesWidthsAndProjectName)
{
    // No models: the three print actions are off, "Add Model" is on.
    EXPECT_TRUE(panel->addModelButton()->isEnabled());
    EXPECT_FALSE(panel->estimateButton()->isEnabled());
    EXPECT_FALSE(panel->sendButton()->isEnabled());
    EXPECT_FALSE(panel->saveButton()->isEnabled());
    EXPECT_EQ(panel->projectName()->text(), QStringLiteral("New Project"));

    graph::ModelPtrs a;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    EXPECT_TRUE(panel->estimateButton()->isEnabled());
    EXPECT_TRUE(panel->saveButton()->isEnabled());
    EXPECT_FALSE(panel->sendButton()->isEnabled());
    // A connected printer whose set-up is not complete keeps sending off.
    DatStatus status = UiStateMgr::inst().status;
    status.connected = true;
    // Assigning the field tells nobody, so the signal is emitted by hand to make the panel look
    // again.
    UiStateMgr::inst().status = status;
    emit UiStateMgr::inst().statusChanged(nullptr);
    EXPECT_FALSE(panel->sendButton()->isEnabled());
    status.configured = true;
    UiStateMgr::inst().status = status;
    emit UiStateMgr::inst().statusChanged(nullptr);
    EXPECT_TRUE(panel->sendButton()->isEnabled());

    bool busy = true;
    // Captures the local by reference, so changing busy changes the answer; it is changed before
    // the signal on which the panel asks.
    AppLinks::inst().generalBusy = [&] { return busy; };
    emit AppLinks::inst().taskStarted();
    EXPECT_FALSE(panel->addModelButton()->isEnabled());
    busy = false;
    emit AppLinks::inst().taskStoped();
    EXPECT_TRUE(panel->addModelButton()->isEnabled());

    // The tray list is 16 px narrower than the panel at each size: 300, 340 and 420.
    for (const auto& [size, width] : {std::pair<FontSize, int>{FontSmall, 316}, {FontNormal, 356}, {FontLarge, 436}}) {
        UiStateMgr::inst().setFontSize(size, nullptr);
        EXPECT_EQ(panel->width(), width);
        EXPECT_EQ(panel->trayWgt()->width(), width - 16);
    }
    // TearDown resets the status but not the font size, so it is put back here.
    UiStateMgr::inst().setFontSize(FontNormal, nullptr);
    EXPECT_EQ(panel->sendButton()->toolTip(), QStringLiteral("Send to Printer"));
    uitest::saveArtefact(panel, QStringLiteral("app-print-panel"));
}

TEST_F(PrintPanel, APrinterAnswerCountsOnlyWhileWaiting)
{
    com::ComRetPrintingInfo answer;
    answer.enable = true;
    answer.info = std::make_shared<com::print_file_info_t>();
    answer.info->status = 4;
    bool started = false;
    AppLinks::inst().startSlice = [&](const AppLinks::SliceRequest&) { started = true; };
    // Called directly, with no onAddToQueue before it, so the panel is not waiting and must drop
    // the answer.
    panel->onAddToQueueStart(answer);
    EXPECT_FALSE(started);
    EXPECT_FALSE(panel->waitingForDetails());
    // The lambda refers to the local flag and must not outlive the test.
    AppLinks::inst().startSlice = nullptr;
}

TEST_F(PrintPanel, SendingWithoutAPrinterSaysSo)
{
    graph::ModelPtrs a;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    // The task-name dialog takes the proposed name; no printer is linked.
    QStringList texts;
    QPointer<QWidget> last;
    QTimer poll;
    poll.setInterval(20);
    // Works like the poll in runCheck, but also fills in text fields before pressing OK.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last.data() || !modal->isVisible())
            return;
        last = modal;
        texts << uitest::dialogText(modal);
        // Only visible, empty fields are filled; a proposed name stays.
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->text().isEmpty())
                edit->setText(QStringLiteral("Job1"));
        if (!uitest::clickButton(modal, QStringLiteral("OK")))
            uitest::pressEscape(modal);
    });
    poll.start();
    // Returns only after its modal boxes have been answered by the poll.
    panel->onAddToQueue();
    poll.stop();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.last().contains(QStringLiteral("Abnormal printer connection!"))) << texts.join('|').toStdString();
    // The failed send leaves no request pending.
    EXPECT_EQ(panel->estimateType(), 0);
    EXPECT_FALSE(panel->waitingForDetails());
}

TEST(SendFolder, StaysDirectlyInTheTemporaryFolder)
{
    struct Row
    {
        QString name;
        QString folder;
    };
    const QString temp = QStringLiteral("/tmp/.Tessaro");
    // Each slash, backslash and dot here becomes an underscore: the seven characters "/../../"
    // give seven. The null character is dropped instead, and the space stays.
    for (const Row& row : {Row{QStringLiteral("Job 1"), QStringLiteral("Job 1_100")},
                           Row{QStringLiteral("a/../../x"), QStringLiteral("a_______x_100")},
                           Row{QStringLiteral("..\\evil"), QStringLiteral("___evil_100")},
                           Row{QStringLiteral("ab") + QChar(0) + QStringLiteral("c"), QStringLiteral("abc_100")}}) {
        const QString path = FileWgt::sendFolder(temp, row.name, QStringLiteral("100"));
        EXPECT_EQ(path, temp + QStringLiteral("/") + row.folder) << row.name.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), temp);
        // An unchanged clean path means that no "..", "." or doubled slash is left in it.
        EXPECT_EQ(QDir::cleanPath(path), path);
    }
}
