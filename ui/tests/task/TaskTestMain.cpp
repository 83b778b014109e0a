// The task test programs: a private home with English settings, the
// program's OpenGL attributes, the log in a private folder, the
// application object and the four workers started as the 3D view starts them.
#include "TaskTestSupport.h"

#include <logging/QtBridge.h>

#include <QDir>

#ifdef TES_TASK_TEST_FACADE
void installTaskFactory();
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    auto* scratch = new uitest::ScratchHome(); // outlives the process' singletons
    if (!scratch->isValid() || !scratch->writeConfig("version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\n"))
        return 2;
    QDir().mkpath(scratch->temp() + QStringLiteral("/log"));
    auto* logging = new tes::log::qt::Runtime(scratch->temp() + QStringLiteral("/log"), false);
    if (!logging->active())
        return 3;
    tasktest::setUpOpenGl();
    QApplication app(argc, argv);
#ifdef TES_TASK_TEST_FACADE
    installTaskFactory();
#endif
    tasktest::startWorkers();
    return RUN_ALL_TESTS();
}
