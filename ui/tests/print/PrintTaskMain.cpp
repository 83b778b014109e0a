// The print-job tests over the task workers: a private home, the
// application object, the graph facade on recording managers, then the
// workers (without OpenGL contexts).
#include "FacadeFixture.h"
#include "TestSupport.h"
#include "task/TaskMgr.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    auto* scratch = new uitest::ScratchHome(); // outlives the process' singletons
    if (!scratch->isValid() || !scratch->writeConfig("version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\n"))
        return 2;
    // No window is shown: listing the tests needs no display either.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    facadetest::installRecordingFactory();
    TaskMgr::inst().init(nullptr);
    TaskSliceMgr::inst().init(nullptr);
    TaskSendLayerMgr::inst().init(nullptr);
    TaskSliceMgr::reportInst()->init(nullptr);
    return RUN_ALL_TESTS();
}
