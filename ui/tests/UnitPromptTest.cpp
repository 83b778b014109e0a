// The unit prompt of a load: a worker thread loading a file waits while the
// question is answered on the application thread. The recording model
// manager asks it as the real one does for a model below 5 mm.

#include "FacadeFixture.h"

#include "core/GraphMgr.h"

#include <ModalDriver.h>

#include <logging/EventTracker.h>

#include <QLabel>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace facadetest;

namespace {

// The button to click, and what the question must then return to the loading thread.
struct Answer
{
    const char* button;
    bool expected;
};

class UnitPrompt : public testing::TestWithParam<Answer>
{
};

} // namespace

TEST_P(UnitPrompt, TheWorkerWaitsForTheAnswerOnTheApplicationThread)
{
    GraphMgr::inst();
    Managers& m = managers();
    m.scene->gate.release();
    // -1 means not answered yet, 1 yes and 0 no.
    std::atomic<int> answer{-1};
    std::atomic<bool> askedOnWorker{false};
    QThread* worker = nullptr;
    m.model->onLoad = [&](const std::function<bool(const QString&)>& ask, const QString& path) {
        askedOnWorker = QThread::currentThread() == worker;
        answer = ask(path) ? 1 : 0;
        return 0;
    };
    EventTracker* tracker = EventTracker::instance();
    ASSERT_NE(tracker, nullptr);
    // Earlier tests may have queued events, so only the increase is compared.
    const int queued = tracker->queuedEvents();

    std::atomic<bool> workerWaiting{false};
    // Registered before the worker starts, so that the prompt cannot appear unnoticed.
    auto seen = uitest::onNextModal([&](QWidget* dialog) {
        // While the dialog is open the answer must still be -1, which shows that ask has not
        // returned.
        workerWaiting = worker && worker->isRunning() && answer == -1;
        EXPECT_EQ(dialog->objectName(), QStringLiteral("smallColorModelDialog"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Object is too small"));
        auto* message = dialog->findChild<QLabel*>(QStringLiteral("smallColorModelMessage"));
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->text().startsWith(QStringLiteral("The object in file thin.stl appears")));
        if (std::string(GetParam().button) == "Yes")
            uitest::saveArtefact(dialog, QStringLiteral("ui-unit-prompt"));
        EXPECT_TRUE(uitest::clickButton(dialog, QString::fromLatin1(GetParam().button)));
    });
    graph::ModelPtrs models;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        GraphMgr::inst().loadModel(QStringLiteral("/somewhere/thin.stl"), models, false, true, nullptr, nullptr);
    }));
    // Set before start, because both callbacks read this pointer.
    worker = thread.get();
    thread->start();
    // qWaitFor keeps handling events, so the dialog can open and be clicked on this thread. A
    // plain wait on the thread would block both sides, as the worker itself waits for the answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread->isFinished(); }, 60000));
    // The callback refers to local variables of this test and must not outlive them.
    m.model->onLoad = nullptr;
    EXPECT_TRUE(seen->seen);
    EXPECT_TRUE(askedOnWorker);
    EXPECT_TRUE(workerWaiting);
    EXPECT_EQ(answer, GetParam().expected ? 1 : 0);
    // Shown, and the answer.
    EXPECT_EQ(tracker->queuedEvents(), queued + 2);
}

INSTANTIATE_TEST_SUITE_P(Answers, UnitPrompt, testing::Values(Answer{"Yes", true}, Answer{"No", false}));
