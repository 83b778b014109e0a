#pragma once

#include <QCoreApplication>

namespace tes::test {

// One application object for the whole test program, created on first use:
// timers and network replies need it.
inline QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "logging_tests";
    static char* argv[] = {name, nullptr};
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

} // namespace tes::test
