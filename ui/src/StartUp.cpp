/*
 * Runs the program from logging set-up to exit code. Graphics settings come first, then the
 * application object, the splash, and the main window once the splash times out. An exception,
 * whether thrown directly or kept by the application during its event loop, ends in one place that
 * logs it, shows it if possible and returns -1.
 */
#include "StartUp.h"

#include "Application.h"
#include "SplashScreen.h"
#include "back/DataMgr.h"
#include "back/TextMgr.h"
#include "util/PellMsgDlg.h"

#include <logging/BuildInfo.h>
#include <logging/EventTracker.h>
#include <logging/Log.h>
#include <logging/QtBridge.h>
#include <logging/SliceFailureStore.h>

#include <QPointer>
#include <QSurfaceFormat>

#include <memory>
#include <new>
#include <typeinfo>

namespace startup {

QString exceptionText(std::exception_ptr error)
{
    // Rethrowing a null pointer is not allowed, so this case is answered first.
    if (!error)
        return TextMgr::get(TextId::UnknownError);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // Compares the exact type, so a class derived from std::bad_alloc shows its own what()
        // text.
        if (typeid(e) == typeid(std::bad_alloc))
            return TextMgr::get(TextId::OutOfMemory);
        return QString::fromUtf8(e.what());
    } catch (...) {
        return TextMgr::get(TextId::UnknownError);
    }
}

void onException(std::exception_ptr error)
{
    PellMsgDlg::critical(nullptr, exceptionText(error));
}

namespace {

void logEscaped(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        TES_LOG(error, "app", "Unhandled exception: {}", e.what());
    } catch (...) {
        TES_LOG(error, "app", "Unhandled unknown exception");
    }
    // Flushed at once, so the entry is written before the error dialog opens.
    tes::log::flush();
}

} // namespace

int run(int argc, char** argv, const Parts& parts)
{
    // Declared first and so destroyed last, which keeps logging up while the application is torn
    // down.
    tes::log::qt::Runtime runtime(QString(), true);
    if (runtime.active())
        tes::slice::initializeSliceFailureStore(tes::log::qt::logDirectory(), DataMgr::appVersion());
    // The build stamp is "Mmm dd yyyy hh:mm:ss".
    const std::string stamp = tes::buildTime();
    // The last space parts date from time: in that form it is at index 11. Without a space the
    // whole stamp is logged as the first part and the second is empty.
    const std::size_t cut = stamp.rfind(' ');
    TES_LOG(info, "app", "Tessaro version={} build={} {}", DataMgr::appVersion().toStdString(), stamp.substr(0, cut),
            cut == std::string::npos ? std::string() : stamp.substr(cut + 1));

    // The default format, the attributes and the rounding policy have to be set before the
    // application object is created.
    auto format = std::make_unique<QSurfaceFormat>();
    format->setVersion(3, 3);
    format->setProfile(QSurfaceFormat::CoreProfile);
    format->setStencilBufferSize(8);
    format->setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format->setSamples(4);
    QSurfaceFormat::setDefaultFormat(*format);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    // Kept outside the try block so the application survives the exception and can still show the
    // dialog; the splash inside is already gone by then.
    std::unique_ptr<Application> app;
    std::exception_ptr escaped;
    int code = 0;
    try {
        app = std::make_unique<Application>(argc, argv);
        EventTracker::instance();
        SplashScreen splash;
        splash.setPicture();
        splash.show();
        QPointer<QWidget> mainWindow;
        // The main window is created inside the event loop, so an exception from it comes back
        // through pendingException.
        QObject::connect(&splash, &SplashScreen::timeout, &splash, [&] {
            splash.close();
            if (parts.createMainWindow) {
                mainWindow = parts.createMainWindow();
                if (mainWindow)
                    mainWindow->show();
            }
        });
        if (parts.openGlWarning)
            parts.openGlWarning();
        code = app->exec();
        escaped = app->pendingException();
    } catch (...) {
        escaped = std::current_exception();
    }
    if (escaped) {
        logEscaped(escaped);
        // If constructing the application itself failed, no dialog can be shown and the log entry
        // is all that remains.
        if (app)
            onException(escaped);
        format.reset();
        app.reset();
        return -1;
    }
    format.reset();
    app.reset();
    return code;
}

} // namespace startup
