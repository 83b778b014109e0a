// The panels' language test program: a private home with an English settings
// file, then the program's own application object (its font and style sheet
// decide what fits) sharing OpenGL contexts; each test picks its language.
#include "Application.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    auto* scratch = new uitest::ScratchHome(); // outlives the process' singletons
    // The update check's server choice stays on this machine.
    if (!scratch->isValid() || !scratch->writeConfig("version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\n"
                                                     "autoCheckUpdate=false\nserverUrls=http://127.0.0.1:9/\n"))
        return 2;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, argv);
    return RUN_ALL_TESTS();
}
