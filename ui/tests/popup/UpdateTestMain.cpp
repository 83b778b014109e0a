// The update check's scenarios build their own application object, each in
// a process of its own (the server choice is made once per process); only a
// private home is prepared here, and each scenario writes its settings file.
#include "TestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    auto* scratch = new uitest::ScratchHome(); // outlives the process' singletons
    if (!scratch->isValid())
        return 2;
    return RUN_ALL_TESTS();
}
