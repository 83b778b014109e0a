#include "logging/BuildInfo.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "-V") == 0) {
        std::printf("Tessaro %s\n", tes::appVersion());
        return 0;
    }
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tessaro %1").arg(QString::fromLatin1(tes::appVersion())));
    label.show();
    return app.exec();
}
