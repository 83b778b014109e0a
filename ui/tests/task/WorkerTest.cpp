// The workers with small test tasks: outcomes, statuses, signal order, the
// log lines read back from the log file, diagnostic records, refusal while
// busy, cancel requests and the OpenGL contexts of the workers.
#include "LoadedCores.h"
#include "TaskTestSupport.h"

#include <logging/SliceJob.h>

#include <QJsonObject>
#include <QProcess>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>

#include <atomic>
#include <algorithm>
#include <functional>
#include <new>
#include <semaphore>
#include <stdexcept>
#include <thread>

namespace {

using tasktest::Recorder;

// A task whose run is a script of the test.
template <class Base>
class Script : public Base
{
public:
    using Base::Base;
    QString description() override { return QStringLiteral("Script"); }
    bool canAbort() override { return abortable; }
    // Only counts the request; the run does not end by itself. A body that should react has to
    // poll abortCalls and then call giveUp, as the stop test's body does. The caller's thread
    // makes the count, since a test reads it right after abortTask while the run is still blocked.
    void abort() override { ++abortCalls; }
    void run() override
    {
        // An empty body makes a run that returns at once without reporting anything, which a
        // worker counts as finished. The diagnostic test sets body to nullptr for this.
        if (body)
            body(*this);
    }
    // The signals are reached through this-> because Base is a template parameter and its names
    // are not looked up otherwise.
    void status(int percent, const QString& text) { emit this->updated(TaskStatus{percent, text, 0, false}); }
    // Emits the error and returns, so the script goes on after it. That lets one run report two
    // errors, or report one and then throw.
    void fail(int code, const QString& text) { emit this->errored(TaskError{code, text}); }
    void giveUp() { emit this->aborted(); }

    // Called on the worker's thread. It may be replaced only while no run is in progress, so the
    // tests wait for "stoped" before they assign the next script. Whatever it captures by
    // reference has to live until the run is over.
    std::function<void(Script&)> body;
    // Atomic because the tests change or read these two on the GUI thread while run is executing
    // on the worker's.
    std::atomic<bool> abortable{false};
    std::atomic<int> abortCalls{0};
};

// The name of this class is part of a check: the cancel test looks for "GeneralScript" in the log
// line, so renaming it breaks that test.
class GeneralScript : public Script<TaskBase>
{
public:
    bool isRepairTask() const override { return repair; }
    // A plain bool is enough, as it is changed only between two runs.
    bool repair = false;
};
using G = Script<TaskBase>;
using SliceScript = Script<TaskSliceBase>;
using SendScript = Script<TaskSendLayerBase>;

// Tasks are long-lived, as their owners keep them.
template <class T>
T& keep()
{
    // Never deleted, so a task pointer held by a worker or carried in a signal that arrives later
    // stays valid until the process ends.
    return *new T();
}

// One script and the whole signal log it must leave. The log is compared as a list, so an extra,
// missing or swapped signal fails the case.
struct OutcomeCase
{
    const char* name;
    std::function<void(G&)> body;
    std::vector<std::string> expected;
};

// The table fixes how a run's end is chosen. An exception gives code 3 for bad_alloc, 2 for
// another std::exception with its text, and 1 for anything else. An abort outlasts a later error
// or throw, and among errors the last one counts. Each case delivers one outcome, after
// "diagnostic" and before "stoped".
TEST(TaskWorker, OutcomeTable)
{
    // The text has to come back byte for byte: the exception's bytes are turned into a QString by
    // the worker and into UTF-8 again by the recorder. Reading them in a one-byte encoding would
    // change them and fail the case.
    const std::string cyrillic = "Ошибка: файл «модель» не найден";
    const std::vector<OutcomeCase> cases = {
        {"finished", [](G&) {}, {"started", "diagnostic", "finished", "stoped"}},
        {"allocation failure", [](G&) { throw std::bad_alloc(); },
         {"started", "diagnostic", "errored 3 Out of memory!", "stoped"}},
        {"standard exception, non-ASCII",
         [&](G&) { throw std::runtime_error(cyrillic); },
         {"started", "diagnostic", "errored 2 " + cyrillic, "stoped"}},
        {"thrown int", [](G&) { throw 7; },
         {"started", "diagnostic", "errored 1 Unknown error!", "stoped"}},
        {"aborted then errored",
         [](G& t) {
             // The error with code 16 must leave no trace, because the run has already been given
             // up.
             t.giveUp();
             t.fail(16, QStringLiteral("late"));
         },
         {"started", "diagnostic", "aborted", "stoped"}},
        {"aborted then thrown",
         [](G& t) {
             t.giveUp();
             throw std::runtime_error("late");
         },
         {"started", "diagnostic", "aborted", "stoped"}},
        {"errored twice",
         [](G& t) {
             // Errors are kept until the run is over, and the second replaces the first. Only
             // "errored 7 second" arrives, and it comes after "diagnostic".
             t.fail(6, QStringLiteral("first"));
             t.fail(7, QStringLiteral("second"));
         },
         {"started", "diagnostic", "errored 7 second", "stoped"}},
        {"errored then thrown",
         [](G& t) {
             // The exception replaces the error reported before it, so code 6 is lost and the log
             // shows "errored 2 thrown".
             t.fail(6, QStringLiteral("first"));
             throw std::logic_error("thrown");
         },
         {"started", "diagnostic", "errored 2 thrown", "stoped"}},
    };
    // One task object serves all the cases, so the table also shows that an outcome does not carry
    // over. The case after an aborted one, for example, must end in its own error.
    auto& task = keep<GeneralScript>();
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case starts with an empty log and a stop count of 0. It is
        // connected before doTask, so "started" cannot be missed, and its connections end with it
        // at the end of the loop body.
        Recorder<TaskMgr, TaskBase> recorder(TaskMgr::inst());
        task.body = c.body;
        ASSERT_TRUE(TaskMgr::inst().doTask(&task));
        // The wait also turns the event loop, which the worker's signals need to reach this
        // thread. Once "stoped" is in, the worker is free and the next case can hand over the
        // task.
        ASSERT_TRUE(recorder.waitStops(1));
        EXPECT_EQ(recorder.lines, c.expected);
    }
}

// A status is passed on only if its percent or its text differs from the one before. For a repair
// task it goes out through taskUpdatedRepair in place of taskUpdated.
TEST(TaskWorker, RepeatedStatusesAreDroppedAndRepairProgressGoesApart)
{
    auto& task = keep<GeneralScript>();
    task.body = [](G& t) {
        t.status(-1, QString()); // as the worker's own start value: nothing
        // Of the six statuses three get through: "5 a" is new, "6 a" changes the percent and "6 b"
        // changes the text. The repeats of "5 a" and "6 b" are dropped, as is the first one.
        t.status(5, QStringLiteral("a"));
        t.status(5, QStringLiteral("a"));
        t.status(6, QStringLiteral("a"));
        t.status(6, QStringLiteral("b"));
        t.status(6, QStringLiteral("b"));
    };
    std::vector<std::string> repairLines;
    // Declared after repairLines and so destroyed before it, which ends the connection while the
    // list its slot writes to still exists.
    QObject context;
    QObject::connect(&TaskMgr::inst(), &TaskMgr::taskUpdatedRepair, &context, [&](TaskBase*, TaskStatus s) {
        repairLines.push_back(std::to_string(s.percent) + " " + s.text.toStdString());
    });
    {
        // The inner block ends this recorder before the next run, so that each of the two sees one
        // run only.
        Recorder<TaskMgr, TaskBase> recorder(TaskMgr::inst());
        ASSERT_TRUE(TaskMgr::inst().doTask(&task));
        ASSERT_TRUE(recorder.waitStops(1));
        EXPECT_EQ(recorder.lines, (std::vector<std::string>{"started", "updated 5 a", "updated 6 a", "updated 6 b",
                                                            "diagnostic", "finished", "stoped"}));
        EXPECT_TRUE(repairLines.empty());
    }
    // The same script now runs as a repair. The value for comparison has to start afresh with each
    // run: if "6 b" were still remembered, the opening -1 with no text would count as a change and
    // add a line to repairLines.
    task.repair = true;
    {
        Recorder<TaskMgr, TaskBase> recorder(TaskMgr::inst());
        ASSERT_TRUE(TaskMgr::inst().doTask(&task));
        ASSERT_TRUE(recorder.waitStops(1));
        // No "updated" line is left here, while started, diagnostic, finished and stoped are sent
        // as for any other task.
        EXPECT_EQ(recorder.lines, (std::vector<std::string>{"started", "diagnostic", "finished", "stoped"}));
        EXPECT_EQ(repairLines, (std::vector<std::string>{"5 a", "6 a", "6 b"}));
    }
}

TEST(TaskWorker, BusyRefusesAndTheOutcomeSlotHandsTheNextTaskAtOnce)
{
    auto& first = keep<GeneralScript>();
    auto& second = keep<GeneralScript>();
    // Starts at 0, so the first task blocks in its body until the release below. This keeps the
    // worker busy for as long as the checks need, without relying on timing.
    std::binary_semaphore gate(0);
    std::atomic<int> secondRuns{0};
    first.body = [&](G&) { gate.acquire(); };
    second.body = [&](G&) { ++secondRuns; };

    Recorder<TaskMgr, TaskBase> recorder(TaskMgr::inst());
    EXPECT_FALSE(TaskMgr::inst().isBusy());
    TaskMgr::inst().waitTask(); // idle: returns at once
    ASSERT_TRUE(TaskMgr::inst().doTask(&first));
    EXPECT_TRUE(TaskMgr::inst().isBusy());
    EXPECT_FALSE(TaskMgr::inst().doTask(&second));
    // A task is running, but its abortable flag is false, and the worker's answer follows the
    // task's.
    EXPECT_FALSE(TaskMgr::inst().canAbortTask());

    bool handedOn = false;
    QObject context;
    // The slot starts the second task from inside the first one's outcome signal, before "stoped"
    // has been recorded for the first. The test on the pointer is needed because this signal also
    // comes for the second task, which would otherwise be started again after each of its runs.
    QObject::connect(&TaskMgr::inst(), &TaskMgr::taskFinished, &context, [&](TaskBase* task) {
        if (task == &first)
            handedOn = TaskMgr::inst().doTask(&second);
    });
    gate.release();
    // This check needs the slot above not to have run yet, since it would start the second task
    // and could make the worker busy again. The slot gets its turn when waitStops runs the event
    // loop.
    TaskMgr::inst().waitTask(); // the busy flag clears before the outcome arrives
    EXPECT_FALSE(TaskMgr::inst().isBusy());
    // One stop for each of the two tasks. The log below also shows that the first one's "stoped"
    // comes before the second one's "started", although the second was handed over earlier than
    // that.
    ASSERT_TRUE(recorder.waitStops(2));
    EXPECT_TRUE(handedOn);
    // Counted on the worker's thread and therefore atomic. The value 1 shows that the refused
    // doTask did not queue the task for later.
    EXPECT_EQ(secondRuns.load(), 1);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"started", "diagnostic", "finished", "stoped", "started",
                                                        "diagnostic", "finished", "stoped"}));
}

TEST(TaskWorker, CancelRequestsAndLogLines)
{
    auto& task = keep<GeneralScript>();
    std::binary_semaphore gate(0);
    task.body = [&](G&) { gate.acquire(); };
    // The length of the log so far. The searches below begin there, so their counts take in only
    // what this test causes and not the lines of earlier tests.
    const int mark = tasktest::logText().size();

    TaskMgr::inst().abortTask(); // idle: nothing
    Recorder<TaskMgr, TaskBase> recorder(TaskMgr::inst());
    ASSERT_TRUE(TaskMgr::inst().doTask(&task));
    // The worker asks the task's canAbort first; with false, abort is not called and, as the count
    // of cancel lines below shows, nothing is logged either.
    TaskMgr::inst().abortTask(); // cannot abort: nothing
    EXPECT_EQ(task.abortCalls.load(), 0);
    task.abortable = true;
    EXPECT_TRUE(TaskMgr::inst().canAbortTask());
    TaskMgr::inst().abortTask();
    EXPECT_EQ(task.abortCalls.load(), 1);
    // The body does not call giveUp, so the run ends as finished in spite of the request. That is
    // why a "finished type=" line is expected below.
    gate.release();
    ASSERT_TRUE(recorder.waitStops(1));
    task.abortable = false;

    const QStringList cancels = tasktest::logLinesSince(mark, QStringLiteral("cancel requested"));
    // Three calls of abortTask were made, and only the one that reached the task may write a line.
    ASSERT_EQ(cancels.size(), 1);
    EXPECT_TRUE(cancels[0].contains(QStringLiteral("GeneralScript"))) << cancels[0].toStdString();
    // The task has no slice job, so the field is written with nothing after the equals sign and
    // closes the line.
    EXPECT_TRUE(cancels[0].endsWith(QStringLiteral("slice_job_id="))) << cancels[0].toStdString();
    const QStringList begins = tasktest::logLinesSince(mark, QStringLiteral("begin type="));
    ASSERT_EQ(begins.size(), 1);
    EXPECT_TRUE(begins[0].contains(QStringLiteral("[task=")));
    EXPECT_TRUE(begins[0].endsWith(QStringLiteral("slice_job_id="))) << begins[0].toStdString();
    const QStringList ends = tasktest::logLinesSince(mark, QStringLiteral("finished type="));
    ASSERT_EQ(ends.size(), 1);
    EXPECT_TRUE(ends[0].contains(QStringLiteral("elapsed_ms="))) << ends[0].toStdString();
    // A task without a slice job leaves no diagnostic record.
    EXPECT_TRUE(tasktest::logLinesSince(mark, QStringLiteral("task.started")).isEmpty());
}

// The error's code and text must both reach the log, followed by the elapsed time on the same
// line.
TEST(TaskWorker, FailedRunLogsAnErrorLine)
{
    auto& task = keep<GeneralScript>();
    task.body = [](G& t) { t.fail(7, QStringLiteral("Save file failed x.stl")); };
    const int mark = tasktest::logText().size();
    Recorder<TaskMgr, TaskBase> recorder(TaskMgr::inst());
    ASSERT_TRUE(TaskMgr::inst().doTask(&task));
    ASSERT_TRUE(recorder.waitStops(1));
    const QStringList failed = tasktest::logLinesSince(mark, QStringLiteral("failed type="));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].contains(QStringLiteral("error=7 detail=Save file failed x.stl elapsed_ms=")))
        << failed[0].toStdString();
}

// The diagnostic records of tasks that carry a slice job, on each worker
// with its stage name.
TEST(TaskWorker, DiagnosticRecordsOnlyForTasksWithAJob)
{
    const int mark = tasktest::logText().size();

    auto& slice = keep<SliceScript>();
    // Built by hand because keep makes a task with no arguments, and this one has to be given the
    // report worker. The constructor comes from the base class through the using line in Script.
    auto& report = *new SliceScript(TaskSliceMgr::reportInst());
    auto& send = keep<SendScript>();
    auto& host = keep<GeneralScript>();

    // Makes three runs of one task on one worker: one fails, one finishes and one is aborted. It
    // returns false as soon as a run is refused or does not stop in time. The last argument is a
    // null pointer used for its type alone, to tell the lambda which Recorder to build.
    const auto runTwice = [](auto& worker, auto& task, auto* recorderType) {
        using R = std::remove_pointer_t<decltype(recorderType)>;
        // One recorder covers all three runs, so its stop count goes up to 1, 2 and 3. Each wait
        // comes before the body is changed, because the worker could still be reading it.
        R recorder(worker);
        task.body = [](auto& t) { t.fail(7, QStringLiteral("no space")); };
        if (!worker.doTask(&task) || !recorder.waitStops(1))
            return false;
        task.body = nullptr;
        if (!worker.doTask(&task) || !recorder.waitStops(2))
            return false;
        task.body = [](auto& t) { t.giveUp(); };
        return worker.doTask(&task) && recorder.waitStops(3);
    };

    // Keeps the stage name expected for a task together with the id of its job, for searching the
    // log after all the runs.
    struct Probe
    {
        QString stage;
        QString jobId;
    };
    std::vector<Probe> probes;
    const auto jobFor = [&](const QString& stage, auto& task) {
        const tes::slice::JobPtr job = tes::slice::create(QJsonObject{{"purpose", stage}});
        // The task keeps this job over its three runs, so all of them log under one id.
        task.setDiagnosticJob(job);
        probes.push_back({stage, job->id});
    };
    // The slice and report tasks expect the same stage name, so only the job id tells their lines
    // apart. The order here does not matter, since the search goes by id.
    jobFor(QStringLiteral("slice_task"), slice);
    jobFor(QStringLiteral("host_task"), host);
    jobFor(QStringLiteral("send_task"), send);
    jobFor(QStringLiteral("slice_task"), report);

    ASSERT_TRUE(runTwice(TaskSliceMgr::inst(), slice, static_cast<Recorder<TaskSliceMgr, TaskSliceBase>*>(nullptr)));
    ASSERT_TRUE(runTwice(TaskMgr::inst(), host, static_cast<Recorder<TaskMgr, TaskBase>*>(nullptr)));
    ASSERT_TRUE(runTwice(TaskSendLayerMgr::inst(), send,
                         static_cast<Recorder<TaskSendLayerMgr, TaskSendLayerBase>*>(nullptr)));
    ASSERT_TRUE(runTwice(*TaskSliceMgr::reportInst(), report,
                         static_cast<Recorder<TaskSliceMgr, TaskSliceBase>*>(nullptr)));

    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.stage.toStdString());
        // Picks this task's lines by its job id out of a log that holds the runs of all four
        // workers.
        const QStringList lines = tasktest::logLinesSince(mark, probe.jobId);
        const auto count = [&](const QString& text) {
            return std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
        };
        // Three runs give three start records, one finished and one cancelled. The failed run has
        // no such event in this list; it is found by its stage field and TASK_FAILED.
        EXPECT_EQ(count(QStringLiteral("\"event\":\"task.started\"")), 3);
        EXPECT_EQ(count(QStringLiteral("\"event\":\"task.finished\"")), 1);
        EXPECT_EQ(count(QStringLiteral("\"event\":\"task.cancelled\"")), 1);
        // The search text includes the key, so the same word given as the job's purpose does not
        // count as a match.
        EXPECT_EQ(count(QStringLiteral("\"stage\":\"") + probe.stage + QStringLiteral("\"")), 1);
        EXPECT_EQ(count(QStringLiteral("TASK_FAILED")), 1);
        EXPECT_EQ(count(QStringLiteral("begin type=")), 3);
        // Every line of the run carries the job; the begin and end lines name it too.
        EXPECT_EQ(count(QStringLiteral(" slice_job_id=") + probe.jobId), 3 + 3);
    }
    // The tasks are never deleted and would hold their jobs until the process ends. The three task
    // types share this base class, so one loop can take the jobs from all of them.
    for (auto* task : std::initializer_list<tes::slice::DiagnosticJobHolder*>{&slice, &host, &send, &report})
        task->setDiagnosticJob({});
}

TEST(TaskWorker, TheReportWorkerIsASecondObject)
{
    EXPECT_EQ(TaskSliceMgr::reportInst(), TaskSliceMgr::reportInst());
    EXPECT_NE(TaskSliceMgr::reportInst(), &TaskSliceMgr::inst());
}

// Each worker's context shares with the global one: a texture a task makes
// is read on the GUI thread.
TEST(TaskWorker, ContextsShareWithTheGlobalContext)
{
    // Exists because setUpOpenGl sets the sharing attribute before the application object is made;
    // startWorkers gives this context to each worker.
    QOpenGLContext* global = QOpenGLContext::globalShareContext();
    ASSERT_NE(global, nullptr);
    for (QOpenGLContext* context : {TaskMgr::inst().glContext(), TaskSliceMgr::inst().glContext(),
                                    TaskSliceMgr::reportInst()->glContext(), TaskSendLayerMgr::inst().glContext()}) {
        ASSERT_NE(context, nullptr);
        EXPECT_TRUE(QOpenGLContext::areSharing(context, global));
        // Major and minor are joined into one number, so 3.3 gives 33 and 4.1 gives 41. A driver
        // may return a higher version than the one asked for, hence the comparison with at least
        // 33.
        EXPECT_GE(context->format().majorVersion() * 10 + context->format().minorVersion(), 33);
        EXPECT_EQ(context->format().profile(), QSurfaceFormat::CoreProfile);
    }

    auto& task = keep<GeneralScript>();
    // Both values are written on the worker's thread and read here after the run.
    std::atomic<GLuint> texture{0};
    std::atomic<bool> hadContext{false};
    task.body = [&](G&) {
        QOpenGLContext* current = QOpenGLContext::currentContext();
        hadContext = current == TaskMgr::inst().glContext();
        // Without a context the run ends here, and the check of hadContext fails the test instead
        // of a call through a null pointer.
        if (!current)
            return;
        auto* gl = current->versionFunctions<QOpenGLFunctions_3_3_Core>();
        gl->initializeOpenGLFunctions();
        // Written and read back with the same format and type, so the byte order of the machine
        // cancels out. GL_RGBA8 keeps all eight bits of a channel, which allows an exact
        // comparison.
        const quint32 pixels[4] = {0xff2050a0u, 0xff2050a0u, 0xff2050a0u, 0xff2050a0u};
        GLuint name = 0;
        gl->glGenTextures(1, &name);
        gl->glBindTexture(GL_TEXTURE_2D, name);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        // Waits until the upload is complete. Another context may rely on the content of a shared
        // texture only after that, so the name is handed over after this call.
        gl->glFinish();
        texture = name;
    };
    Recorder<TaskMgr, TaskBase> recorder(TaskMgr::inst());
    ASSERT_TRUE(TaskMgr::inst().doTask(&task));
    ASSERT_TRUE(recorder.waitStops(1));
    EXPECT_TRUE(hadContext.load());
    // OpenGL does not give out 0 as a texture name, so 0 means that the task did not get as far as
    // making one.
    ASSERT_NE(texture.load(), 0u);

    QOffscreenSurface surface;
    surface.setFormat(global->format());
    surface.create();
    // A separate context that shares with the global one, as the workers' contexts do. It is
    // declared after the surface and so destroyed before it.
    QOpenGLContext view;
    view.setFormat(global->format());
    view.setShareContext(global);
    ASSERT_TRUE(view.create());
    ASSERT_TRUE(view.makeCurrent(&surface));
    auto* gl = view.versionFunctions<QOpenGLFunctions_3_3_Core>();
    gl->initializeOpenGLFunctions();
    // Starts at zero, so a read that brings nothing cannot pass for the expected colour.
    quint32 read[4] = {};
    // Binding the texture in this context, after the worker's glFinish, is what makes the worker's
    // content visible here.
    gl->glBindTexture(GL_TEXTURE_2D, texture.load());
    gl->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read);
    EXPECT_EQ(read[0], 0xff2050a0u);
    EXPECT_EQ(read[3], 0xff2050a0u);
    GLuint name = texture.load();
    // The name belongs to the whole share group, so the worker's texture can be deleted from this
    // context.
    gl->glDeleteTextures(1, &name);
    view.doneCurrent();
}

// Stopping the workers: a running task is asked to abort and ends, every
// thread ends with its context released, and no worker takes a task after.
TEST(TaskWorkerStop, AbortsTheRunningTaskAndEndsEveryThread)
{
    // Stopped workers take no more tasks, so this test would spoil any other that used them after
    // it. It therefore runs isolated.
    uitest::runIsolated([] {
        auto& running = keep<GeneralScript>();
        running.abortable = true;
        std::binary_semaphore entered(0);
        running.body = [&](G& t) {
            entered.release();
            // Only a call of abort ends this loop. If stopTaskWorkers did not ask the task to
            // abort, the thread would go on and the stop could not succeed within its time.
            while (running.abortCalls.load() == 0)
                std::this_thread::yield();
            t.giveUp();
        };
        ASSERT_TRUE(TaskMgr::inst().doTask(&running));
        // Waits until the body is really running, so that the stop below meets a running task and
        // not one about to start.
        ASSERT_TRUE(entered.try_acquire_for(std::chrono::seconds(60)));

        ASSERT_TRUE(stopTaskWorkers(60000));
        EXPECT_EQ(running.abortCalls.load(), 1);
        const std::vector<QThread*> threads = {&TaskMgr::inst(), &TaskSliceMgr::inst(), TaskSliceMgr::reportInst(),
                                               &TaskSendLayerMgr::inst()};
        // The workers are QThread objects themselves, and finished means that run has returned in
        // each of them, the three idle ones included.
        for (QThread* thread : threads)
            EXPECT_TRUE(thread->isFinished()) << thread->metaObject()->className();
        EXPECT_EQ(TaskMgr::inst().glContext(), nullptr);
        EXPECT_EQ(TaskSliceMgr::inst().glContext(), nullptr);
        EXPECT_EQ(TaskSliceMgr::reportInst()->glContext(), nullptr);
        EXPECT_EQ(TaskSendLayerMgr::inst().glContext(), nullptr);
        EXPECT_FALSE(TaskMgr::inst().isBusy());
        TaskMgr::inst().waitTask(); // returns: nothing runs

        // A new task that has never run, so the refusal comes from the stopped worker and not from
        // the state of the task.
        auto& late = keep<GeneralScript>();
        EXPECT_FALSE(TaskMgr::inst().doTask(&late));
        auto& lateSlice = keep<SliceScript>();
        EXPECT_FALSE(TaskSliceMgr::inst().doTask(&lateSlice));
        EXPECT_TRUE(stopTaskWorkers(60000)); // a second stop does nothing
    });
}

// The test program's own exit, with the four workers idle or with a task
// still running when main returns, on two cores kept busy by CPU hogs: each
// run ends by itself, well inside the limit.
const char* const kExitChild = "TES_TASK_EXIT_CHILD";

// This test plays two parts. Without the environment variable it is the parent, which starts the
// test program again and watches it end; with the variable it is the child, which leaves a task
// running.
TEST(TaskWorkerExit, TheProgramEndsUnderLoad)
{
    if (qEnvironmentVariableIsSet(kExitChild)) {
        // Left running on purpose: the exit must stop it.
        auto& running = keep<GeneralScript>();
        running.abortable = true;
        std::binary_semaphore entered(0);
        running.body = [&](G& t) {
            entered.release();
            while (running.abortCalls.load() == 0)
                std::this_thread::yield();
            t.giveUp();
        };
        ASSERT_TRUE(TaskMgr::inst().doTask(&running));
        // Makes sure the task has entered its loop, so that the program really ends with a run in
        // progress.
        ASSERT_TRUE(entered.try_acquire_for(std::chrono::seconds(60)));
        // Returns without asking the task to abort. Unless the program's exit does so, the loop
        // goes on and the parent runs into its limit.
        return;
    }
    uitest::LoadedCores load;
    // With no hogs the children would run on idle cores and the test would show nothing about
    // load.
    ASSERT_GT(load.hogs(), 0);
    struct Run
    {
        const char* filter;
        bool child;
    };
    // The first filter picks a test that starts no task, so that child ends with idle workers. The
    // second picks this very test in its child part. Three rounds of both give six processes.
    const Run runs[] = {{"TaskWorker.TheReportWorkerIsASecondObject", false},
                        {"TaskWorkerExit.TheProgramEndsUnderLoad", true}};
    for (int round = 0; round < 3; ++round)
        for (const Run& run : runs) {
            SCOPED_TRACE(std::string(run.filter) + " round " + std::to_string(round));
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Set only in the child's copy of the environment. Without it, a child running this
            // test would take the parent's part and start children of its own.
            if (run.child)
                env.insert(QString::fromLatin1(kExitChild), QStringLiteral("1"));
            child.setProcessEnvironment(env);
            // Puts both output channels into one, so that a failure message shows all that the
            // child printed.
            child.setProcessChannelMode(QProcess::MergedChannels);
            load.start(child, QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=") + QString::fromLatin1(run.filter)});
            ASSERT_TRUE(child.waitForStarted(60000));
            const bool ended = child.waitForFinished(120000);
            // Read before the kill, to have the output up to the time limit for the message below.
            const std::string output = child.readAll().toStdString();
            if (!ended) {
                child.kill();
                // Waits for the killed process to be gone before the assertion leaves the function
                // and destroys the QProcess object.
                child.waitForFinished(60000);
            }
            ASSERT_TRUE(ended) << "no exit within 120 s after:\n" << output;
            // A crash counts as a different exit status, so it is told apart from a run that ended
            // with failed tests and a nonzero code.
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
            EXPECT_EQ(child.exitCode(), 0) << output;
            // Exit code 0 is not enough: GoogleTest also returns it when a filter matches no test.
            // This line proves that one test ran, and so catches a renamed test whose filter was
            // left behind.
            EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        }
}

} // namespace
