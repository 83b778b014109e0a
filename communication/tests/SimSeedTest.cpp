// The simulator seeded from a file and steered through its standard input,
// as the printer UI's tests run it; options written by the link are kept.
#include "SimFixture.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

namespace comtest {
namespace {

// A simulator process is started on a seed file and checked from two sides: over a printer
// connection, and through text commands on its standard input that each get one line back.
// SeededProgram writes the files, starts the process and carries those lines; start() has to
// succeed before its port is used. The KeptOptions tests use the in-process simulator of
// SimFixture instead, writing options and reading them back, and watching the connection counts.
// This constant is the time budget in milliseconds for the link calls.
constexpr int kSeedBudget = 3000;

// PNG is lossless, so a pixel read back through the link can be compared exactly with the fill
// colour.
QByteArray pictureBytes()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A full seed that the tests compare against value by value. The jobs are deliberately mixed in
// status, so that each list must pick out its own entries and keep their order; changing a value
// here means changing the expectations below.
QJsonObject seed()
{
    const QJsonObject box{{"physicsIndex", 0}, {"name", "Cyan"}, {"color", "#00FFFF"},
                          {"totalWeight", 1000.0}, {"curWeight", 400.0}, {"limitWeight", 50.0}};
    // Same channel as box but with less ink left, which makes it a duplicate; stray and none carry
    // the channel numbers 7 and -1. All four must come back in the order none, box, stray, later.
    QJsonObject later = box;
    later["curWeight"] = 20.0;
    QJsonObject stray = box;
    stray["physicsIndex"] = 7;
    QJsonObject none = box;
    none["physicsIndex"] = -1;
    return QJsonObject{
        {"name", "Seeded TS"}, {"type", "TS270"}, {"mac", "02:11:22:33:44:55"},
        {"printerVer", "TS270 1.2.3.230213"}, {"uiVer", "2.0.1"}, {"firmwareVer", "3.3"},
        {"updateTime", 1700000000.0}, {"printStatus", 1}, {"advance", false},
        {"jobs", QJsonArray{QJsonObject{{"status", "waiting"}, {"modelId", "w1"}, {"totalLayer", 200}},
                            QJsonObject{{"status", "printing"}, {"modelId", "run"}, {"totalLayer", 120},
                                        {"printedLayer", 30}, {"inks", QJsonArray{5, 0, 0, 0, 0, 0, 1}}},
                            QJsonObject{{"status", "aborted"}, {"modelId", "gone"}, {"picture", "pic.png"}},
                            QJsonObject{{"status", "finished"}, {"modelId", "done"}, {"taskId", 77}},
                            QJsonObject{{"status", "waiting"}, {"modelId", "w2"}}}},
        {"inkBoxes", QJsonArray{none, box, stray, later}},
        {"usage", QJsonObject{{"totalPrintTime", 3600}, {"totalRunTime", 7500}}},
        {"precisionName", "XHD"}, {"styleName", "Style2"},
        {"styles", QJsonArray{QJsonObject{{"styleId", 1}, {"styleName", "Style1"}, {"xScaleRatio", 100.0},
                                          {"yScaleRatio", 100.0}, {"zScaleRatio", 100.0}},
                              QJsonObject{{"styleId", 2}, {"styleName", "Style2"}, {"xScaleRatio", 120.0},
                                          {"yScaleRatio", 100.0}, {"zScaleRatio", 80.0}}}}};
}

// The program with a seed file; talks to it line by line.
class SeededProgram {
public:
    // Writes the picture and the seed side by side, starts the program and waits for its first
    // line. Returns true only once a port is known. When the program ran but did not report a
    // port, failure receives its output; when the files can't be written, failure is left
    // untouched.
    bool start(const QTemporaryDir& dir, const QJsonObject& content, QString* failure)
    {
        QFile pic(dir.filePath("pic.png"));
        QFile file(dir.filePath("seed.json"));
        if (!pic.open(QIODevice::WriteOnly) || pic.write(pictureBytes()) < 0 || !file.open(QIODevice::WriteOnly))
            return false;
        // Both files are closed before the program starts, so that buffered bytes are on disk when
        // it reads them.
        pic.close();
        file.write(QJsonDocument(content).toJson());
        file.close();
        m_process.start(QStringLiteral(TES_RUNTIME_DIR "/tessaro-printer-sim"), {"--port", "0", "--seed", file.fileName()});
        m_process.waitForStarted(20000);
        // If the program exits at once or stays silent, this is an empty line, which fails the
        // prefix check below.
        const QByteArray line = readLine(20000);
        if (!line.startsWith("listening 127.0.0.1:")) {
            // Waiting for the end lets the whole error text arrive and makes the exit code valid
            // for callers that check it.
            m_process.waitForFinished(5000);
            *failure = QString::fromUtf8(line + m_process.readAllStandardError());
            return false;
        }
        port = quint16(line.mid(line.lastIndexOf(':') + 1).toUInt());
        return true;
    }

    // The process is ended and waited for here, before the temporary folder declared ahead of this
    // object in the tests is removed.
    ~SeededProgram()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // One command, one answer line. Answers carry no mark of their command, so each must be read
    // before the next is sent; without an answer in 10 seconds the result is empty.
    QByteArray ask(const QByteArray& line)
    {
        m_process.write(line + '\n');
        return readLine(10000);
    }

    // An answer that is not valid JSON gives an empty object, whose values read as false, 0 or an
    // empty string.
    QJsonObject state() { return QJsonDocument::fromJson(ask("state")).object(); }

    // Public because the malformed seed test reads the exit code.
    QProcess m_process;
    quint16 port = 0;

private:
    // Waits in slices of at most 100 ms, because output may arrive in pieces and one wait does not
    // guarantee a full line. The loop also ends when the process stops, so a failed start does not
    // use up the whole time. After a timeout it returns whatever is there, which can be part of a
    // line.
    QByteArray readLine(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine() && timer.elapsed() < ms && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(100);
        return m_process.readLine().trimmed();
    }
};

TEST(SimSeed, SeedSetsIdentityJobsInksUsageAndOptions)
{
    QTemporaryDir dir;
    SeededProgram sim;
    QString failure;
    ASSERT_TRUE(sim.start(dir, seed(), &failure)) << failure.toStdString();
    com::Com link;
    ASSERT_EQ(link.connect(QStringLiteral("127.0.0.1"), sim.port, dir.path(), kSeedBudget), 0);

    com::machine_status_t status;
    for (int query = 0; query < 2; ++query) {  // a held job does not advance
        ASSERT_EQ(link.getMachineStatus(status, kSeedBudget), 0);
        EXPECT_EQ(status.printStatus, 1);
        EXPECT_EQ(status.printedLayers, 30);
        EXPECT_EQ(status.totalLayers, 120);
    }
    EXPECT_EQ(status.printerVer, QStringLiteral("TS270 1.2.3.230213"));
    EXPECT_EQ(status.macAddress, QStringLiteral("02:11:22:33:44:55"));
    EXPECT_EQ(status.uiVer, QStringLiteral("2.0.1"));
    EXPECT_EQ(status.firmwareVer, QStringLiteral("3.3"));
    EXPECT_EQ(status.updateTime, 1700000000);
    QString name;
    ASSERT_EQ(link.getMachineName(name, kSeedBudget), 0);
    EXPECT_EQ(name, QStringLiteral("Seeded TS"));

    QVector<com::material_t> boxes;
    ASSERT_EQ(link.getMaterialBox2(boxes, kSeedBudget), 0);
    ASSERT_EQ(boxes.size(), 4);  // listed as seeded: stray channels and duplicates too
    EXPECT_EQ(boxes[0].physicsIndex, -1);
    EXPECT_EQ(boxes[2].physicsIndex, 7);
    EXPECT_DOUBLE_EQ(boxes[3].curWeight, 20.0);

    com::machine_usage_t usage;
    ASSERT_EQ(link.getMachineUsage(usage, kSeedBudget), 0);
    EXPECT_EQ(usage.totalPrintTime, 3600);
    EXPECT_EQ(usage.totalRunTime, 7500);

    com::settings_t settings;
    ASSERT_EQ(link.getSettings(settings, kSeedBudget), 0);
    EXPECT_EQ(settings.precisionName, QStringLiteral("XHD"));
    EXPECT_EQ(settings.styleName, QStringLiteral("Style2"));
    QVector<com::material_option_t> options;
    ASSERT_EQ(link.getStyles(options, kSeedBudget), 0);
    ASSERT_EQ(options.first().styles.size(), 2);
    EXPECT_DOUBLE_EQ(options.first().styles[1].zScaleRatio, 80.0);

    struct ListCase {
        com::print_file_state_t state;
        QStringList models;
    };
    // From the five seeded jobs, waiting must give w1 and w2 although others stand between them,
    // and history must give both the aborted and the finished job.
    for (const ListCase& c : {ListCase{com::FILE_STATE_WAITING, {"w1", "w2"}}, ListCase{com::FILE_STATE_PRINTING, {"run"}},
                              ListCase{com::FILE_STATE_HISTORY, {"gone", "done"}}}) {
        com::print_file_info_list_t list;
        // History has a call of its own; the queue call takes the state as a filter.
        const int result = c.state == com::FILE_STATE_HISTORY ? link.getPrintHistory2(list, 0, 20, kSeedBudget)
                                                               : link.getPrintQueue2(list, 0, 20, c.state, kSeedBudget);
        ASSERT_EQ(result, 0) << c.state;
        QStringList models;
        for (const auto& t : list.tasks)
            models.append(t->modelId);
        EXPECT_EQ(models, c.models) << c.state;
    }
    com::print_file_info_ptr_t info;
    // Finds the job by the task id given in the seed.
    ASSERT_EQ(link.getPrintFileDetails(info, 77, QString(), 0, kSeedBudget), 0);
    EXPECT_EQ(info->modelId, QStringLiteral("done"));
    com::print_file_info_list_t history;
    ASSERT_EQ(link.getPrintHistory2(history, 0, 20, kSeedBudget), 0);
    // The aborted job has no task id in the seed, so the id is taken from the history list, where
    // it comes first.
    ASSERT_EQ(link.getPrintFileDetails(info, history.tasks[0]->taskId, QString(), 0, kSeedBudget), 0);
    EXPECT_EQ(info->image.size(), QSize(40, 30));  // the seeded picture
    EXPECT_EQ(info->image.pixel(5, 5), qRgb(200, 40, 90));
    ASSERT_EQ(link.getPrintingInfo(info, kSeedBudget), 0);
    // The seed lists seven ink values; the size is asserted first so that the index below is
    // valid.
    ASSERT_GE(info->inkUsage.size(), 7);
    EXPECT_FLOAT_EQ(info->inkUsage[0], 5.0f);
}

TEST(SimSeed, StandardInputSteersThePrinterAndPrintsItsStateAndRequests)
{
    QTemporaryDir dir;
    SeededProgram sim;
    QString failure;
    ASSERT_TRUE(sim.start(dir, seed(), &failure)) << failure.toStdString();
    EXPECT_FALSE(sim.state().value("connected").toBool());
    com::Com link;
    ASSERT_EQ(link.connect(QStringLiteral("127.0.0.1"), sim.port, dir.path(), kSeedBudget), 0);
    ASSERT_EQ(link.setMachineName(QStringLiteral("Renamed"), kSeedBudget), 0);

    struct Line {
        const char* text;
        const char* answer;
    };
    // Accepted commands are mixed with refused ones: status 2 and ink 4 are refused where status 0
    // and ink 3 pass, and a missing or non-numeric argument is an error too. An error must not
    // stop the program, since later lines still get their answers. The accepted fault names
    // command 0x9ff, which this test does not send, so it leaves the requests below alone.
    for (const Line& l : {Line{"status 0", "ok"}, Line{"ink 3 20", "ok"}, Line{"layers 60", "ok"}, Line{"flags 1", "ok"},
                          Line{"status 2", "error"}, Line{"ink 4 1", "error"}, Line{"layers", "error"},
                          Line{"jump", "error"}, Line{"flags x", "error"}, Line{"release", "ok"},
                          Line{"fault no-reply:0x9ff", "ok"}, Line{"fault bogus", "error"}, Line{"fault", "error"}})
        EXPECT_EQ(sim.ask(l.text), QByteArray(l.answer)) << l.text;

    com::machine_status_t status;
    ASSERT_EQ(link.getMachineStatus(status, kSeedBudget), 0);
    EXPECT_EQ(status.printStatus, 0);
    EXPECT_EQ(status.printedLayers, 60);
    EXPECT_EQ(status.chgFlag, 1 | 8);
    QVector<com::material_t> boxes;
    ASSERT_EQ(link.getMaterialBox2(boxes, kSeedBudget), 0);
    EXPECT_DOUBLE_EQ(boxes[3].curWeight, 20.0);

    // One snapshot serves all checks up to the drop, so they describe the same moment.
    const QJsonObject state = sim.state();
    EXPECT_TRUE(state.value("connected").toBool());
    EXPECT_EQ(state.value("name").toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(state.value("printStatus").toInt(), 0);
    const QJsonArray requests = state.value("requests").toArray();
    QList<int> commands;
    for (const QJsonValue& r : requests)
        commands.append(r.toObject().value("command").toInt());
    // Requests are listed in the order they arrived: the rename, the status query, then the ink
    // boxes. Lines typed on standard input are not among them.
    EXPECT_EQ(commands, (QList<int>{0x922, 0x902, 0x925}));
    EXPECT_EQ(requests[0].toObject().value("request").toObject().value("devName").toString(), QStringLiteral("Renamed"));

    EXPECT_EQ(sim.ask("drop"), QByteArray("ok"));
    QElapsedTimer timer;
    timer.start();
    // The answer "ok" does not mean the connection is already gone, so the state is polled for up
    // to 10 seconds.
    while (sim.state().value("connected").toBool() && timer.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_FALSE(sim.state().value("connected").toBool());
    // This counts connections taken so far, not open ones, so it stays 1 after the drop.
    EXPECT_EQ(sim.state().value("connections").toInt(), 1);
}

// Each seed has one defect, and the error text must contain the word in reason, so a failure for
// some other cause does not pass unnoticed.
TEST(SimSeed, MalformedSeedsStopTheProgramWithAReason)
{
    struct Case {
        const char* name;
        QJsonObject seed;
        const char* reason;
    };
    const QJsonObject printing{{"status", "printing"}};
    const Case cases[] = {
        {"status out of range", QJsonObject{{"printStatus", 2}}, "printStatus"},
        {"jobs not a list", QJsonObject{{"jobs", "x"}}, "jobs"},
        {"unknown job status", QJsonObject{{"jobs", QJsonArray{QJsonObject{{"status", "lost"}}}}}, "status"},
        {"two printing", QJsonObject{{"jobs", QJsonArray{printing, printing}}}, "printing"},
        {"missing picture", QJsonObject{{"jobs", QJsonArray{QJsonObject{{"picture", "none.png"}}}}}, "none.png"},
        {"styles not a list", QJsonObject{{"styles", 3}}, "styles"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        SeededProgram sim;
        QString failure;
        EXPECT_FALSE(sim.start(dir, c.seed, &failure)) << c.name;
        EXPECT_TRUE(failure.contains(QLatin1String(c.reason))) << c.name << ": " << failure.toStdString();
        // Valid because start() waited for the process to end before returning false.
        EXPECT_EQ(sim.m_process.exitCode(), 1) << c.name;
    }
    QProcess notJson;
    QTemporaryDir dir;
    QFile file(dir.filePath("seed.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    // The call blocks until the program ends, so it returns only because a bad seed makes the
    // program exit instead of listening.
    EXPECT_EQ(QProcess::execute(QStringLiteral(TES_RUNTIME_DIR "/tessaro-printer-sim"), {"--seed", file.fileName()}), 1);
}

using KeptOptions = SimFixture;

TEST_F(KeptOptions, StylesAndPrecisionsWrittenAreReadBack)
{
    QVector<com::material_option_t> options(1);
    // All styles are sent with id 0, yet the third reads back with id 3 below. The ratios differ
    // by index: for i = 2 they are 118, 100 and 82.
    for (int i = 0; i < 3; ++i)
        options[0].styles.append(com::style_option_t{0, QStringLiteral("Style%1").arg(i + 1), 120.0 - i, 100.0, 80.0 + i});
    com::precision_option_t fine;
    fine.name = QStringLiteral("Fine");
    fine.resolution = QStringLiteral("600x300x1200");
    fine.layerHeight = 0.02;
    fine.passCnt = 4;
    options[0].precisions = {fine};
    ASSERT_EQ(m_com.setMaterials(options, kSeedBudget), 0);

    QVector<com::material_option_t> read;
    ASSERT_EQ(m_com.getStyles(read, kSeedBudget), 0);
    // Both calls fill the same list: the precisions have to join the styles already read, not
    // replace them, or the size check below fails.
    ASSERT_EQ(m_com.getPrecisions(read, kSeedBudget), 0);
    ASSERT_EQ(read[0].styles.size(), 3);
    EXPECT_EQ(read[0].styles[2].styleName, QStringLiteral("Style3"));
    EXPECT_EQ(read[0].styles[2].styleId, 3);
    EXPECT_DOUBLE_EQ(read[0].styles[0].xScaleRatio, 120.0);
    EXPECT_DOUBLE_EQ(read[0].styles[2].zScaleRatio, 82.0);
    ASSERT_EQ(read[0].precisions.size(), 1);
    EXPECT_EQ(read[0].precisions[0].name, QStringLiteral("Fine"));
    EXPECT_EQ(read[0].precisions[0].resolution, QStringLiteral("600x300x1200"));
    EXPECT_EQ(read[0].precisions[0].passCnt, 4);
    // Looks at the request as the simulator received it, apart from what it gives back.
    EXPECT_EQ(sim().lastRequest(0x924).value("styles").toArray().size(), 3);
}

TEST_F(KeptOptions, OpenConnectionsCountOnlyWhileConnected)
{
    // The kernel completes the handshake before the simulator's thread has
    // taken the connection: wait for it to count it.
    QElapsedTimer timer;
    timer.start();
    while (sim().connectionsOpen() != 1 && timer.elapsed() < 10000)
        QThread::msleep(10);
    EXPECT_EQ(sim().connectionsOpen(), 1);
    // The simulator notices the closed connection on its own thread, so the open count is polled
    // again before it is checked.
    m_com.disconnect();
    timer.restart();
    while (sim().connectionsOpen() != 0 && timer.elapsed() < 10000)
        QThread::msleep(10);
    EXPECT_EQ(sim().connectionsOpen(), 0);
    // The accepted count does not fall when a connection closes.
    EXPECT_EQ(sim().connectionsAccepted(), 1);
}

} // namespace
} // namespace comtest
