// The view over recording managers: what the gestures ask of the facade,
// call by call. The recording factory is installed before the first use of
// the facade; the surface format is the program's.
#include "FacadeFixture.h"
#include "TestSupport.h"
#include <ViewContext.h>

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    auto* scratch = new uitest::ScratchHome(); // outlives the process' singletons
    if (!scratch->isValid() || !scratch->writeConfig("version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\n"))
        return 2;
    uitest::setDefaultViewFormat(4);
    QApplication app(argc, argv);
    facadetest::installRecordingFactory();
    return RUN_ALL_TESTS();
}
