// The workspace tests: a private home with an English settings file, the
// application on the xcb platform (Xvfb with Mesa), the real graph facade.
#include "TestSupport.h"
#include "WorkspaceFixture.h"

#ifdef TES_WORKSPACE_WORKERS
#include "task/TaskMgr.h"
#endif

#include <QOpenGLContext>

#include <gtest/gtest.h>

namespace wstest {
uitest::ScratchHome* scratch = nullptr;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wstest::scratch = new uitest::ScratchHome(); // outlives the process' singletons
    if (!wstest::scratch->isValid() ||
        !wstest::scratch->writeConfig("version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\n"))
        return 2;
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The facade is built with the view's context current, as in the program.
    wstest::view();
    GraphMgr::inst();
#ifdef TES_WORKSPACE_WORKERS
    // The general worker is started as the 3D view starts it.
    TaskMgr::inst().init(QOpenGLContext::globalShareContext());
#endif
    return RUN_ALL_TESTS();
}
