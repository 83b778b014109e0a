#pragma once
// The private home the main-window benchmarks run in: English, the smallest
// font, no update check and no reachable web service; the application
// attributes the program sets. Call before the QApplication is made; the
// home is never freed, as it must outlive the process' singletons.
// Then the program's start and its main window, as the benchmarks share them.

#include "TestSupport.h"
#include "WorkspaceFixture.h"

#include "MainWindow.h"
#include "back/ConfigMgr.h"
#include "core/GraphMgr.h"
#include "overlay/MainWndPtr.h"
#include "task/TaskMgr.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QTest>

namespace uibench {

inline uitest::ScratchHome* benchHome()
{
    auto* scratch = new uitest::ScratchHome();
    if (!scratch->isValid() ||
        !scratch->writeConfig("version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\nautoCheckUpdate=false\n"
                              "serverUrls=http://127.0.0.1:9/\n"))
        return nullptr;
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return scratch;
}

// The facade built with the view's context current and the workers started,
// as the program starts them, on an empty scene; loads ask nothing and check
// nothing. The settings are returned for the benchmark's own choices.
inline CfgGeneral& startBenchGraph()
{
    wstest::view();
    GraphMgr::inst();
    TaskMgr::inst().init(QOpenGLContext::globalShareContext());
    wstest::resetScene();
    CfgGeneral& general = ConfigMgr::general();
    general.modelConfirm = false;
    general.autoCheckModel = false;
    return general;
}

// The main window in a 1400 x 900 frame, shown and exposed, past its first
// scan; false when it never shows.
inline bool showBenchWindow(MainWindow& window)
{
    window.setWindowState(Qt::WindowNoState);
    window.setGeometry(50, 50, 1400, 900);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    MainWndPtr::inst().firstScan = false;
    return true;
}

} // namespace uibench
