// The print-job tests: a private home with an English settings file, then
// the application object, then the tests.
#include "TestSupport.h"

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
    return RUN_ALL_TESTS();
}
