// The view over recording managers: what the gestures ask of the facade,
// call by call. The recording factory is installed before the first use of
// the facade; the surface format is the program's.
#include "FacadeFixture.h"
#include "TestSupport.h"

#include <QApplication>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    auto* scratch = new uitest::ScratchHome(); // outlives the process' singletons
    if (!scratch->isValid() || !scratch->writeConfig("version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\n"))
        return 2;
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    facadetest::installRecordingFactory();
    return RUN_ALL_TESTS();
}
