#include "PrintTaskSupport.h"
#include "back/PathMgr.h"
#include "print/EstimateReportMgr.h"
#include "task/TaskMgr.h"

namespace {

using facadetest::managers;

QStringList reportFolders()
{
    return QDir(PathMgr::inst().voxelResultDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// No models: the request fails at once with its message, the button comes
// back (two busy changes) and no folder is left.
TEST(EstimateReport, NoModelsGiveTheirMessage)
{
    managers().log.resetScript();
    EstimateReportMgr& mgr = EstimateReportMgr::inst();
    QSignalSpy busy(&mgr, &EstimateReportMgr::busyChanged);
    QSignalSpy ready(&mgr, &EstimateReportMgr::reportReady);
    const QStringList before = reportFolders();
    const auto box = uitest::answerNextModal(QString());
    EXPECT_FALSE(mgr.start("Report 1", true, false));
    ASSERT_TRUE(box->seen);
    EXPECT_EQ(box->text, "No models for estimate report");
    EXPECT_EQ(busy.count(), 2);
    EXPECT_FALSE(mgr.isBusy());
    EXPECT_EQ(ready.count(), 0);
    EXPECT_EQ(reportFolders(), before);
}

// After the shutdown call, late thumbnails start nothing and start refuses.
TEST(EstimateReport, NothingStartsAfterShutdown)
{
    EstimateReportMgr& mgr = EstimateReportMgr::inst();
    mgr.cancelAndWait();
    mgr.waitingThumbnails = true; // as if a request had been made just before
    QSignalSpy started(TaskSliceMgr::reportInst(), &TaskSliceMgr::taskStarted);
    emit GraphMgr::inst().reportThumbnailsReady(QImage(280, 280, QImage::Format_ARGB32),
                                                QImage(800, 600, QImage::Format_ARGB32));
    QTest::qWait(50);
    EXPECT_EQ(started.count(), 0);
    EXPECT_FALSE(TaskSliceMgr::reportInst()->isBusy());
    EXPECT_FALSE(mgr.start("Report 2", false, false));
}

} // namespace
