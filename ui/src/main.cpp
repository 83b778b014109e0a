/*
 * Prints the version for -V; otherwise passes startup::run() two callbacks, so the main window,
 * preceded by GraphModelSource::install(), and the OpenGL warning are built only when the start-up
 * calls them.
 */
#include "GraphModelSource.h"
#include "MainWindow.h"
#include "StartUp.h"
#include "dialogs/OglExceptDlg.h"

#include <logging/BuildInfo.h>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "-V") == 0) {
        std::printf("Tessaro %s\n", tes::appVersion());
        return 0;
    }
    startup::Parts parts;
    parts.createMainWindow = [] {
        GraphModelSource::install();
        return new MainWindow();
    };
    parts.openGlWarning = [] {
        OglExceptDlg warning(nullptr);
        warning.exec();
    };
    return startup::run(argc, argv, parts);
}
