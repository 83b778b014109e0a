// The main window with the recommendation page: a private home whose
// settings file names a site of the test's own on 127.0.0.1 as the web base
// (read once per process, so the site starts first).
#include "TestSupport.h"

#include <HttpTestServer.h>

#include <QApplication>

#include <gtest/gtest.h>

namespace apptest {
extern tes::test::HttpTestServer* site;
extern QStringList* recommendLines;
} // namespace apptest

namespace {

void record(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (text.startsWith(QStringLiteral("[ModelRecommend]")))
        *apptest::recommendLines << text;
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    auto* scratch = new uitest::ScratchHome(); // outlives the process' singletons
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    apptest::recommendLines = new QStringList();
    qInstallMessageHandler(&record);
    apptest::site = new tes::test::HttpTestServer();
    const QByteArray config = "version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\nmodelConfirm=false\n"
                              "autoCheckUpdate=false\nserverUrls=http://127.0.0.1:9/\n"
                              "[analytics]\nstartup_environment=us-production\nweb\\production=" +
                              apptest::site->url("/site/").toUtf8() + "\n";
    if (!scratch->isValid() || !apptest::site->isListening() || !scratch->writeConfig(config))
        return 2;
    return RUN_ALL_TESTS();
}
