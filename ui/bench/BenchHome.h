#pragma once
// The private home the main-window benchmarks run in: English, the smallest
// font, no update check and no reachable web service; the application
// attributes the program sets. Call before the QApplication is made; the
// home is never freed, as it must outlive the process' singletons.

#include "TestSupport.h"

#include <QApplication>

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

} // namespace uibench
