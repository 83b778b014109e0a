// The print road tests run as the program does: the surface format and shared
// contexts set before the application object, a private home with an English
// settings file, the scene's model source installed before the main window.
#include "GraphModelSource.h"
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
    uitest::setDefaultViewFormat();
    QApplication app(argc, argv);
    GraphModelSource::install();
    return RUN_ALL_TESTS();
}
