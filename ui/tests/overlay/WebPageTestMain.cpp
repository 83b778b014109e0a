// The recommendation page's tests: a private home whose settings file points
// the web base address at a site of the test's own on 127.0.0.1, the
// application on the xcb platform (Xvfb with Mesa) with the real graph facade
// and general worker, as the main window has them.
#include "WebPageFixture.h"

#include "core/GraphMgr.h"
#include "print/TaskAbortMgr.h"
#include "task/TaskMgr.h"

#include <ViewContext.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

void collect(QtMsgType, const QMessageLogContext&, const QString& text)
{
    webtest::logLines() << text;
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    uitest::ScratchHome& home = webtest::scratch();
    if (!home.isValid())
        return 2;
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat::setDefaultFormat(uitest::viewFormat());
    QApplication app(argc, argv);
    qInstallMessageHandler(&collect);
    // The site's port is known only now; the environment is read later.
    const QByteArray config = "version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\nmodelConfirm=false\n"
                              "[analytics]\nstartup_environment=us-production\nweb\\production=" +
                              webtest::baseUrl().toUtf8() + "\n";
    if (!webtest::site().isListening() || !webtest::foreign().isListening() || !home.writeConfig(config))
        return 2;
    static uitest::ViewContext* view = new uitest::ViewContext();
    view->use();
    GraphMgr::inst();
    TaskMgr::inst().init(QOpenGLContext::globalShareContext());
    // The status bar's abort follows the worker's tasks from the start.
    TaskAbortMgr::inst();
    {
        // The web engine's first start takes seconds; the tests' time limits
        // are about the page, not about that.
        webtest::warmUpWebEngine();
    }
    return RUN_ALL_TESTS();
}
