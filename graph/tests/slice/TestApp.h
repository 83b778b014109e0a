#pragma once

#include <QCoreApplication>

// The engine client reads the program folder from the application object.
inline void ensureTestApp()
{
    static int argc = 1;
    static char name[] = "graph_slice_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}
