// One program for the widget kit's tests: a private home with a settings
// file in English, then the application object, then the tests. The graph
// facade that the UI state drives stands on recording managers here; the
// real ones need an OpenGL context (see the graph tests).
#include "FacadeFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    auto* scratch = new uitest::ScratchHome(); // outlives the process' singletons
    if (!scratch->isValid() || !scratch->writeConfig("version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\n"))
        return 2;
    QApplication app(argc, argv);
    facadetest::installRecordingFactory();
    // The facade registers the prompt and estimate sources when it is made:
    // before any test replaces them with its own.
    GraphMgr::inst();
    return RUN_ALL_TESTS();
}
