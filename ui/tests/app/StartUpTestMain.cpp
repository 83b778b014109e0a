// Start-up tests build their own application object, one process each: only
// a private home with an English settings file is prepared here.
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
    return RUN_ALL_TESTS();
}
