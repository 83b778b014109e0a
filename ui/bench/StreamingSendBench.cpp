// A streamed send of a real job to the printer simulator: the time from the
// last archive written to the job finished, beside one upload of the same
// files with a single ComSendLayerFiles command right before and right after
// it, in several rounds; the figure is the median of the rounds' ratios (goal:
// within 1.5x). The job is what the built engine makes of the shipped example
// (Resources/example/frustum.stl in the raster's middle, shipped profile
// at 0.02 mm layers), sliced once at the start; each round writes its archives
// and config into the slice folder before the send, as the engine left them.
// The engine's progress is the recording model manager's answer. The job
// holds no cm.json, and the sender's "cm.json does not exist!" each round is
// the ordinary road: that file is only the ink estimate's pass record, copied
// in when a pass estimate ran before the send, and the sender goes on
// without it.
// Each round also prints every thread's processor time in both roads (from
// the scheduler's own account), so a profile of where the streamed send's
// extra time goes comes with the figure.
// Environment: AMBRINE=<program> slices with that engine build instead of the
// one in the bundle's bin/.
#include "FacadeFixture.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "back/PathMgr.h"
#include "popup/EstimateCalc.h"
#include "print/SliceDlgAid.h"
#include "task/TaskMgr.h"

#include <com/ComCmd.h>
#include <com/ComMgr.h>
#include <comsim/PrinterSim.h>
#include <slice/PrxTaskFile.h>

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>
#include <cstdio>

#include <sys/resource.h>

#include <map>
#include <string>

namespace {
constexpr double kLayerHeight = 0.02;

// The engine's output for the shipped example: its layer archives in layer
// order and its effective config, held in memory.
struct EngineJob {
    QList<QByteArray> archives;
    QByteArray config;
    qint64 sliceMs = -1;
    qint64 bytes = 0;
    qint64 smallest = 0, median = 0, largest = 0;
    int layers() const { return int(archives.size()); }
};

// The program's tray and the engine's raster have their origin in the
// middle, where the example stands; the copy sliced here is centred on the
// origin in x and y all the same, so an engine build of the example's older
// placement (around (90, 60) mm) slices the same job.
bool centredCopy(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QList<QByteArray> lines = in.readAll().split('\n');
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() == 4 && f[0] == "vertex")
            for (int i = 0; i < 2; ++i) {
                lo[i] = std::min(lo[i], f[i + 1].toDouble());
                hi[i] = std::max(hi[i], f[i + 1].toDouble());
            }
    }
    if (lo[0] > hi[0])
        return false;
    const double centre[2] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2};
    QByteArray text;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() == 4 && f[0] == "vertex")
            text += "vertex " + QByteArray::number(f[1].toDouble() - centre[0], 'f', 6) + ' ' +
                    QByteArray::number(f[2].toDouble() - centre[1], 'f', 6) + ' ' + f[3] + '\n';
        else
            text += line + '\n';
    }
    QFile out(to);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

bool sliceExample(const QString& folder, EngineJob& out)
{
    const QString bundle = QCoreApplication::applicationDirPath() + "/..";
    const QString engine = qEnvironmentVariableIsSet("AMBRINE") ? qEnvironmentVariable("AMBRINE")
                                                                  : bundle + "/bin/Ambrine";
    const QString res = bundle + "/Resources/engine";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + "/out");
    const QString model = folder + "/frustum.stl";
    if (!centredCopy(bundle + "/Resources/example/frustum.stl", model)) {
        std::fprintf(stderr, "cannot read the example %s/Resources/example/frustum.stl\n", qPrintable(bundle));
        return false;
    }
    QFile profile(res + "/ambrine.cfg");
    if (!profile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the engine profile %s\n", qPrintable(profile.fileName()));
        return false;
    }
    const QRegularExpression height(QStringLiteral("^layerHeight = .*$"), QRegularExpression::MultilineOption);
    const QString changed =
        QString::fromUtf8(profile.readAll()).replace(height, QString("layerHeight = %1").arg(kLayerHeight));
    QFile cfg(folder + "/ambrine.cfg");
    if (!cfg.open(QIODevice::WriteOnly) || cfg.write(changed.toUtf8()) < 0)
        return false;
    cfg.close();
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.setStandardOutputFile(folder + "/engine.log");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OMP_WAIT_POLICY", "passive");
    run.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    run.start(engine, {"-C", cfg.fileName(), "-M", "file:" + model, "-O", folder + "/out", "--rgb", res + "/rgb.icm",
                       "--cmyk", res + "/cmyk.icc", "--table", res + "/toneTable.txt", "--colorbin",
                       res + "/rgb_cmyk.bin"});
    if (!run.waitForFinished(600000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        std::fprintf(stderr, "the engine %s failed (%s, exit %d); its log: %s/engine.log\n", qPrintable(engine),
                     qPrintable(run.errorString()), run.exitCode(), qPrintable(folder));
        return false;
    }
    out.sliceMs = timer.elapsed();
    std::vector<qint64> sizes;
    for (int n = 0;; ++n) {
        QFile archive(folder + QString("/out/cm-%1.zip").arg(n));
        if (!archive.open(QIODevice::ReadOnly))
            break;
        out.archives << archive.readAll();
        sizes.push_back(out.archives.back().size());
        out.bytes += sizes.back();
    }
    QFile config(folder + "/out/config");
    if (sizes.empty() || !config.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "the engine left no layer archives or no config in %s/out\n", qPrintable(folder));
        return false;
    }
    out.config = config.readAll();
    std::sort(sizes.begin(), sizes.end());
    out.smallest = sizes.front();
    out.median = sizes[sizes.size() / 2];
    out.largest = sizes.back();
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// The process's processor time and thread switches so far.
struct Cpu {
    double ms = 0;
    long switches = 0;
    static Cpu now()
    {
        rusage u {};
        getrusage(RUSAGE_SELF, &u);
        auto toMs = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
        return {toMs(u.ru_utime) + toMs(u.ru_stime), u.ru_nvcsw + u.ru_nivcsw};
    }
    Cpu operator-(const Cpu& o) const { return {ms - o.ms, switches - o.switches}; }
};

using ThreadTimes = std::map<std::string, double>;

// Processor time of this process's threads so far, by thread name, in ms
// (the scheduler's own account, to the nanosecond).
ThreadTimes threadTimes()
{
    ThreadTimes out;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + "/comm")), sched(tasks.filePath(tid + "/schedstat"));
        if (!comm.open(QIODevice::ReadOnly) || !sched.open(QIODevice::ReadOnly))
            continue;
        const std::string name = comm.readAll().trimmed().toStdString();
        out[name] += sched.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return out;
}

// Each thread's share of `total`; threads that ended in between (a run of
// the upload thread) count together as "ended".
ThreadTimes threadDiff(const ThreadTimes& from, const ThreadTimes& to, double total)
{
    ThreadTimes out;
    double listed = 0;
    for (const auto& [name, ms] : to) {
        const auto at = from.find(name);
        const double d = ms - (at == from.end() ? 0.0 : at->second);
        listed += d;
        out[name] = d;
    }
    out["ended"] = std::max(0.0, total - listed);
    return out;
}

std::string threadText(const ThreadTimes& times)
{
    std::string text;
    for (const auto& [name, ms] : times)
        if (ms >= 0.5)
            text += " " + name + " " + std::to_string(int(ms + 0.5));
    return text;
}

// Calls back when a dialog window is shown.
class BoxShown : public QObject
{
public:
    explicit BoxShown(std::function<void()> shown) : m_shown(std::move(shown)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched))
            m_shown();
        return false;
    }

private:
    std::function<void()> m_shown;
};

void writeJob(const QString& folder, const EngineJob& engine, graph::PrxParam& job, QStringList& archives)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    job.paths.outputDir = folder;
    job.taskId = "Bench";
    job.layers = engine.layers();
    job.printModeName = "Fine";
    job.volume = "20x20x3";
    job.thumbnail = QImage(280, 280, QImage::Format_ARGB32);
    job.thumbnail.fill(Qt::green);
    graph::PrxTaskFile::write(job);
    writeFile(folder + "/config", engine.config);
    archives.clear();
    for (int n = 0; n < engine.layers(); ++n) {
        archives << folder + QString("/cm-%1.zip").arg(n);
        writeFile(archives.back(), engine.archives[n]);
    }
}

// One ComSendLayerFiles command for the files of a freshly written job.
struct OneUpload {
    qint64 ms = -1;
    Cpu cpu;
    ThreadTimes threads;
    int code = -1;
};

OneUpload uploadAtOnce(com::ComMgr* link, const QString& folder, const EngineJob& engine, graph::PrxParam& job)
{
    QStringList archives;
    writeJob(folder, engine, job, archives);
    QVector<com::send_file_info_t> files;
    QStringList all = {folder + ".tsk", folder + "/cm.png", folder + "/config"};
    all += archives;
    qint64 total = 0;
    for (const QString& path : all)
        total += QFileInfo(path).size();
    for (const QString& path : all) {
        com::send_file_info_t e;
        e.path = path;
        e.size = QFileInfo(path).size();
        e.total = total;
        const QByteArray name = QFileInfo(path).fileName().toUtf8();
        std::copy(name.begin(), name.end(), e.name.begin());
        files << e;
    }
    auto* cmd = new com::ComSendLayerFiles;
    cmd->files = files;
    QEventLoop loop;
    OneUpload out;
    QObject::connect(link, &com::ComMgr::sendFileDone, &loop, [&](com::ComRet r) {
        out.code = int(r.code);
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    const Cpu from = Cpu::now();
    const auto threadsFrom = threadTimes();
    if (link->putCmd(cmd, 3, false))
        loop.exec();
    out.ms = timer.elapsed();
    out.cpu = Cpu::now() - from;
    out.threads = threadDiff(threadsFrom, threadTimes(), out.cpu.ms);
    return out;
}

struct Streamed {
    qint64 ms = -1;
    qint64 taskEndMs = -1;
    Cpu cpu;
    QString outcome;
    ThreadTimes threads;
};

// A streamed send of the job written in the slice folder: from the last
// archive written to the job's finished box.
Streamed streamJob(SliceDlgAid& aid, const graph::PrxParam& job)
{
    Streamed out;
    QElapsedTimer timer;
    timer.start();
    const Cpu from = Cpu::now();
    const auto threadsFrom = threadTimes();
    // The job ends when its slice-to-queue task does, on the worker thread;
    // the finished box (shown by the GUI, found by the dialog driver's
    // 10 ms look) comes after that.
    std::atomic<qint64> jobEndMs {-1};
    const QMetaObject::Connection ended = QObject::connect(
        &TaskSliceMgr::inst(), &TaskSliceMgr::taskFinished, &aid,
        [&](TaskSliceBase*) {
            qint64 none = -1;
            jobEndMs.compare_exchange_strong(none, timer.elapsed());
        },
        Qt::DirectConnection);
    aid.beginDiagnosticJob("Bench", SlicePurposeEstimate, false, 0.0f, true, 2);
    aid.realJob = job;
    aid.printInfo->totalLayer = job.layers;
    const auto box = uitest::answerNextModal(QString(), 600000);
    aid.realStartSlice(EstimateValue(), false, false, true, SlicePurposeQueue);
    // A real event loop, as the program's: QTest::qWaitFor sleeps 10 ms
    // between its passes, which would hold every hand-over to the GUI thread.
    // The job counts as finished when its box shows; no timer looks for it
    // (a 1 ms look cost the GUI thread more than its share of the send).
    {
        QEventLoop wait;
        BoxShown shown([&] {
            if (out.ms < 0) {
                out.ms = timer.elapsed();
                out.cpu = Cpu::now() - from;
                out.threads = threadDiff(threadsFrom, threadTimes(), out.cpu.ms);
            }
            wait.quit();
        });
        qApp->installEventFilter(&shown);
        QTimer::singleShot(600000, &wait, &QEventLoop::quit);
        wait.exec();
        qApp->removeEventFilter(&shown);
        // The dialog driver answers the box at its next look.
        if (!QTest::qWaitFor([&] { return box->seen; }, 600000))
            std::fprintf(stderr, "the finished box was never answered\n");
    }
    if (out.ms < 0) {
        out.ms = timer.elapsed();
        out.cpu = Cpu::now() - from;
    }
    QObject::disconnect(ended);
    out.taskEndMs = jobEndMs.load();
    out.outcome = box->text;
    return out;
}

struct Spread {
    double median = 0, low = 0, high = 0;
};

Spread spread(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}
} // namespace

int main(int argc, char** argv)
{
    auto* scratch = new uitest::ScratchHome();
    if (!scratch->isValid() || !scratch->writeConfig("version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\n"))
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The raw traffic dump (a line per message on standard error) would
    // weigh on both figures; the program writes it only when asked.
    QLoggingCategory::setFilterRules(QStringLiteral("network.raw.debug=false\nnetwork.info=false"));
    facadetest::installRecordingFactory();
    TaskMgr::inst().init(nullptr);
    TaskSliceMgr::inst().init(nullptr);
    TaskSendLayerMgr::inst().init(nullptr);

    EngineJob engine;
    const QString engineFolder = QDir(PathMgr::inst().tempDir).filePath("BenchEngine");
    if (!sliceExample(engineFolder, engine))
        return 1;

    comsim::PrinterSim sim;
    if (!sim.start())
        return 1;
    com::ComMgr* link = com::ComMgr::inst();
    QSignalSpy connected(link, &com::ComMgr::connectChanged);
    link->connect("127.0.0.1", sim.port(), QString());
    if (!QTest::qWaitFor([&] { return connected.count() > 0; }, 20000))
        return 1;

    SliceDlgAid& aid = SliceDlgAid::inst();
    facadetest::managers().log.script<int>("saveZqx", 0);
    facadetest::managers().log.script<int>("getCurrLayer", engine.layers() - 1);
    QObject::connect(&TaskSliceMgr::inst(), &TaskSliceMgr::taskUpdated, &aid, [&](TaskSliceBase*, TaskStatus s) {
        if (s.percent > 10 && aid.isRealSliceToQueue()) {
            aid.sendInfo.queueRequested = true;
            link->putCmd(new com::ComGetMachineUsage, 3, false);
        }
    });
    QObject::connect(link, &com::ComMgr::addQueueFileDone, &aid, [&](com::ComRet r) {
        if (r.code == 0)
            aid.startSendSlice();
    });

    const QString folder = QDir(PathMgr::inst().tempDir).filePath("Bench_1700000000");
    graph::PrxParam job;
    // The machine's load swings from one second to the next: each streamed
    // send is set against one upload of the same files right before it and
    // one right after, and the run's figure is the median of its rounds. The
    // first upload also brings the simulated printer's storage and the link
    // to the state the streamed sends find.
    constexpr int kRounds = 5;
    OneUpload before = uploadAtOnce(link, folder, engine, job);
    std::vector<double> ratios, endRatios, cpuRatios;
    std::map<std::string, std::vector<double>> streamedThreads, uploadThreads;
    for (int round = 0; round < kRounds; ++round) {
        QStringList archives;
        writeJob(folder, engine, job, archives);
        const Streamed streamed = streamJob(aid, job);
        const OneUpload after = uploadAtOnce(link, folder, engine, job);
        const double one = std::max(1.0, (before.ms + after.ms) / 2.0);
        const double oneCpu = std::max(0.001, (before.cpu.ms + after.cpu.ms) / 2);
        ratios.push_back(double(streamed.ms) / one);
        endRatios.push_back(double(streamed.taskEndMs) / one);
        cpuRatios.push_back(streamed.cpu.ms / oneCpu);
        std::printf("round %d: streamed %lld ms (%s), to its task's end %lld ms; one upload %lld ms before, "
                    "%lld ms after (codes %d, %d); ratio %.2f\n",
                    round + 1, static_cast<long long>(streamed.ms), qPrintable(streamed.outcome),
                    static_cast<long long>(streamed.taskEndMs), static_cast<long long>(before.ms),
                    static_cast<long long>(after.ms), before.code, after.code, ratios.back());
        std::printf("round %d: processor time (user+sys) streamed %.1f ms, %ld switches; one upload %.1f ms, %ld "
                    "switches (mean of the two)\n",
                    round + 1, streamed.cpu.ms, streamed.cpu.switches, oneCpu,
                    (before.cpu.switches + after.cpu.switches) / 2);
        std::printf("round %d: processor time by thread (ms), streamed:%s; one upload after:%s\n", round + 1,
                    threadText(streamed.threads).c_str(), threadText(after.threads).c_str());
        for (const auto& [name, ms] : streamed.threads)
            streamedThreads[name].push_back(ms);
        for (const auto& [name, ms] : after.threads)
            uploadThreads[name].push_back(ms);
        before = after;
    }
    QDir(folder).removeRecursively();
    QFile::remove(folder + ".tsk");

    QDir(engineFolder).removeRecursively();

    std::printf("layers: %d archives, %lld bytes in all (smallest %lld, median %lld, largest %lld), the engine's "
                "output for the shipped example (in the raster's middle) at %.2f mm layers, sliced in %lld ms; rounds: %d\n",
                engine.layers(), static_cast<long long>(engine.bytes), static_cast<long long>(engine.smallest),
                static_cast<long long>(engine.median), static_cast<long long>(engine.largest), kLayerHeight,
                static_cast<long long>(engine.sliceMs), kRounds);
    const Spread r = spread(ratios);
    std::printf("ratio: %.2f median (%.2f-%.2f over the rounds) of streamed send, last archive written to job "
                "finished, over one upload (goal within 1.5x)\n",
                r.median, r.low, r.high);
    const Spread e = spread(endRatios);
    std::printf("ratio at the task's end: %.2f median (%.2f-%.2f)\n", e.median, e.low, e.high);
    // Wall time swings with the machine's load; the process's own processor
    // time (all its threads, the simulated printer's included) much less.
    const Spread c = spread(cpuRatios);
    std::printf("ratio of processor time: %.2f median (%.2f-%.2f)\n", c.median, c.low, c.high);
    // Where each road's processor time goes: the link ("com::ComMgr"), the
    // simulated printer ("printer-sim", the floor of both roads), the archive
    // checks ("Thread (pooled)"), the upload thread's runs ("ended") and the
    // GUI thread (the program's name).
    auto medians = [&](const std::map<std::string, std::vector<double>>& all) {
        ThreadTimes m;
        for (const auto& [name, v] : all)
            m[name] = spread(v).median;
        return threadText(m);
    };
    std::printf("processor time by thread, medians (ms): streamed:%s; one upload:%s\n",
                medians(streamedThreads).c_str(), medians(uploadThreads).c_str());
    link->disconnect();
    return 0;
}
