// The facade's tests: a private home with a settings file in English, the
// recording managers installed before the facade's first use, then the
// application object and the tests.
#include "FacadeFixture.h"
#include "TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    auto* scratch = new uitest::ScratchHome(); // outlives the process' singletons
    if (!scratch->isValid() || !scratch->writeConfig("version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\n"))
        return 2;
    QApplication app(argc, argv);
    facadetest::installRecordingFactory();
    const int rc = RUN_ALL_TESTS();
    // A computation still held at its gate ends before the process does.
    if (facadetest::managers().scene)
        facadetest::managers().scene->gate.release();
    return rc;
}
