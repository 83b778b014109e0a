// One empty task from doTask to taskStoped seen on the GUI thread, beside a
// bare QThread that wakes on a flag and answers with one queued signal.
// Prints the median and mean of each over many rounds and their ratio.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/task_roundtrip_bench

#include "task/TaskMgr.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class EmptyTask : public TaskBase
{
public:
    QString description() override { return QStringLiteral("Empty"); }
    void run() override {}
};

// The bare round trip: a thread waiting on a flag, one queued signal back.
class Bare : public QThread
{
    Q_OBJECT
public:
    DblEvent go{false};
    void run() override
    {
        for (;;) {
            go.waitTrue(ULONG_MAX);
            go.set(false);
            emit done();
        }
    }
signals:
    void done();
};

struct Figures
{
    double median = 0;
    double mean = 0;
};

template <class Start>
Figures measure(int rounds, Start start, bool& flag)
{
    std::vector<double> us;
    us.reserve(rounds);
    for (int i = 0; i < rounds; ++i) {
        flag = false;
        QElapsedTimer clock;
        clock.start();
        start();
        while (!flag)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        us.push_back(clock.nsecsElapsed() / 1000.0);
    }
    std::sort(us.begin(), us.end());
    Figures f;
    f.median = us[us.size() / 2];
    for (double v : us)
        f.mean += v;
    f.mean /= us.size();
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    TaskMgr::inst().init(nullptr);
    auto* task = new EmptyTask();
    bool stopped = false;
    QObject::connect(&TaskMgr::inst(), &TaskMgr::taskStoped, &app, [&](TaskBase*) { stopped = true; });
    Bare bare;
    bool answered = false;
    QObject::connect(&bare, &Bare::done, &app, [&] { answered = true; });
    bare.start();

    const int rounds = 2000;
    measure(200, [&] { TaskMgr::inst().doTask(task); }, stopped); // warm-up
    measure(200, [&] { bare.go.set(true); }, answered);
    const Figures taskFigures = measure(rounds, [&] { TaskMgr::inst().doTask(task); }, stopped);
    const Figures bareFigures = measure(rounds, [&] { bare.go.set(true); }, answered);
    std::printf("empty task doTask -> taskStoped: median %.1f us, mean %.1f us (%d rounds)\n", taskFigures.median,
                taskFigures.mean, rounds);
    std::printf("bare QThread wake -> queued signal: median %.1f us, mean %.1f us\n", bareFigures.median,
                bareFigures.mean);
    std::printf("ratio (median): %.2f (goal: within 2x)\n", taskFigures.median / bareFigures.median);
    std::fflush(stdout);
    std::_Exit(0); // the workers are never ended
}

#include "TaskRoundTripBench.moc"
