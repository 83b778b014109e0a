// The program's start-up in a process of its own per scenario: the log's
// first lines, the failure store, the surface format, the application's
// font and style sheet, files handed over by the system, the splash, and
// the exceptions that leave an event handler.

#include "TestSupport.h"

#include "Application.h"
#include "SplashScreen.h"
#include "StartUp.h"
#include "core/UiStateMgr.h"
#include "overlay/AppLinks.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileOpenEvent>
#include <QFontInfo>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

// Checks start-up by building the application inside uitest::runIsolated in each test and reading
// what it leaves behind. Some tests go through startup::run and use the openGlWarning part as
// their way in: it posts a zero timer that quits or throws once events are handled, after which
// the exit code and the text from logText() are compared. The others construct Application
// directly and look at its font, style sheet, file-open handling or the splash. The shared argv0
// serves both ways.
char arg0[] = "Tessaro";
// Qt refers to argc and argv for as long as the application object lives, hence the static
// storage. The null after the single entry matches the argc of 1 that the tests pass.
char* argv0[] = {arg0, nullptr};

// Joins every matching log under the current home. A missing directory or an unreadable file adds
// nothing, so an absent log shows up as a failed contains() in the caller.
QString logText()
{
    const QString dir = QDir::homePath() + QStringLiteral("/.Tessaro/log");
    QString text;
    for (const QString& name : QDir(dir).entryList({QStringLiteral("tessaro_*.log")}, QDir::Files)) {
        QFile file(dir + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

} // namespace

TEST(StartUp, LogVersionFailureStoreAndSurfaceFormat)
{
    uitest::runIsolated([] {
        int argc = 1;
        startup::Parts parts;
        // quit() does nothing while no event loop runs, so it is posted: the timer fires only
        // inside the loop and ends it with code 0.
        parts.openGlWarning = [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); };
        const int code = startup::run(argc, argv0, parts);
        EXPECT_EQ(code, 0);
        const QString log = logText();
        EXPECT_TRUE(log.contains(QStringLiteral("Tessaro version=1.7.0 build="))) << log.toStdString();
        EXPECT_TRUE(QDir(QDir::homePath() + QStringLiteral("/.Tessaro/log/diagnostics")).exists());
        // The default format is process-wide state, so it can still be read after run() has
        // returned.
        const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        EXPECT_EQ(format.majorVersion(), 3);
        EXPECT_EQ(format.minorVersion(), 3);
        EXPECT_EQ(format.profile(), QSurfaceFormat::CoreProfile);
        EXPECT_EQ(format.stencilBufferSize(), 8);
        EXPECT_EQ(format.samples(), 4);
    });
}

struct ThrowCase
{
    // Also becomes the suffix of the generated test name, so it must be unique and made of letters
    // and digits.
    const char* name;
    std::function<void()> toss;
    const char* boxText;
    const char* logLine;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ThrowCase; without it a failing row is printed as raw bytes.
void PrintTo(const ThrowCase& row, std::ostream* os)
{
    *os << row.name;
}

class EscapedException : public testing::TestWithParam<ThrowCase>
{
};

TEST_P(EscapedException, ShowsItsTextAndEndsWithMinusOne)
{
    const ThrowCase row = GetParam();
    uitest::runIsolated([row] {
        int argc = 1;
        std::shared_ptr<uitest::SeenDialog> seen;
        startup::Parts parts;
        parts.openGlWarning = [&] {
            // Armed before the throw, because the modal box would otherwise block the loop with
            // nobody to answer it.
            seen = uitest::answerNextModal(QString());
            // Thrown from a timer, the exception leaves an event handler and not the openGlWarning
            // call itself.
            QTimer::singleShot(0, qApp, [&] { row.toss(); });
        };
        EXPECT_EQ(startup::run(argc, argv0, parts), -1);
        ASSERT_TRUE(seen);
        EXPECT_TRUE(seen->seen);
        EXPECT_EQ(seen->text, QString::fromUtf8(row.boxText));
        EXPECT_TRUE(logText().contains(QString::fromUtf8(row.logLine))) << row.logLine;
    });
}

// std::bad_array_new_length derives from std::bad_alloc, yet its row expects its own what() in the
// box: only the exact base type reads "Out of memory!". The int has no what() at all and covers
// the fallback text. The what() strings are those of libstdc++.
INSTANTIATE_TEST_SUITE_P(
    Rows, EscapedException,
    testing::Values(
        ThrowCase{"badAlloc", [] { throw std::bad_alloc(); }, "Out of memory!", "Unhandled exception: std::bad_alloc"},
        ThrowCase{"derivedFromBadAlloc", [] { throw std::bad_array_new_length(); }, "std::bad_array_new_length",
                  "Unhandled exception: std::bad_array_new_length"},
        ThrowCase{"runtimeError", [] { throw std::runtime_error("the tray is gone"); }, "the tray is gone",
                  "Unhandled exception: the tray is gone"},
        ThrowCase{"anInt", [] { throw 7; }, "Unknown error!", "Unhandled unknown exception"}),
    [](const testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

TEST(StartUp, FontStyleSheetAndFontSizes)
{
    uitest::runIsolated([] {
        int argc = 1;
        testing::internal::CaptureStdout();
        Application app(argc, argv0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("load font\n"), std::string::npos) << out;
        EXPECT_EQ(QApplication::font().family(), QStringLiteral("Noto Sans CJK SC"));
        // QApplication::font() only repeats the requested family; QFontInfo names the one really
        // matched, so this fails where the font is not installed.
        EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Noto Sans CJK SC"));
        // The settings file says font size 1.
        EXPECT_TRUE(app.styleSheet().contains(QStringLiteral("QDateTimeEdit,QDoubleSpinBox{height:32px;")));
        EXPECT_TRUE(app.styleSheet().endsWith(QStringLiteral("QWidget{font-family: Noto Sans CJK SC;font-size:16px;}")));
        UiStateMgr::inst().setFontSize(FontLarge, nullptr);
        EXPECT_TRUE(app.styleSheet().contains(QStringLiteral("{height:41px;")));
        EXPECT_TRUE(app.styleSheet().endsWith(QStringLiteral("font-size:20px;}")));
        UiStateMgr::inst().setFontSize(FontSmall, nullptr);
        EXPECT_TRUE(app.styleSheet().contains(QStringLiteral("{height:25px;")));
        EXPECT_EQ(Application::fontStyleSheet(), QStringLiteral("QWidget{font-family: Noto Sans CJK SC;font-size:12px;}"));
    });
}

TEST(StartUp, AFileFromTheSystemGoesStraightToTheLoader)
{
    uitest::runIsolated([] {
        int argc = 1;
        Application app(argc, argv0);
        QStringList loaded;
        // Starts as the opposite of the expected value, so the final check proves that the handler
        // passed false.
        bool standard = true;
        AppLinks::inst().loadFiles = [&](const QStringList& files, bool isStandard) {
            loaded = files;
            standard = isStandard;
            return true;
        };
        // No main window exists, and no extension filter applies.
        QFileOpenEvent open(QStringLiteral("/data/part.xyz"));
        EXPECT_TRUE(QCoreApplication::sendEvent(&app, &open));
        EXPECT_EQ(loaded, QStringList{QStringLiteral("/data/part.xyz")});
        EXPECT_FALSE(standard);
    });
}

TEST(StartUp, TheSplashStaysItsFiveSecondsAndIgnoresClicks)
{
    uitest::runIsolated([] {
        int argc = 1;
        Application app(argc, argv0);
        QElapsedTimer clock;
        clock.start();
        SplashScreen splash;
        splash.setPicture();
        splash.show();
        ASSERT_TRUE(uitest::waitExposed(&splash));
        EXPECT_EQ(splash.size(), QSize(800, 500));
        EXPECT_EQ(splash.windowTitle(), QStringLiteral("Tessaro"));
        QSignalSpy timedOut(&splash, &SplashScreen::timeout);
        QTest::mouseClick(&splash, Qt::LeftButton);
        EXPECT_TRUE(splash.isVisible());
        EXPECT_TRUE(timedOut.wait(20000));
        // The clock started before the splash was built, so its reading spans the splash's whole
        // timer; one millisecond is left for rounding.
        EXPECT_GE(clock.elapsed(), SplashScreen::kTimeoutMs - 1);
        EXPECT_EQ(timedOut.count(), 1);
        EXPECT_FALSE(splash.timerActive());
        uitest::saveArtefact(&splash, QStringLiteral("app-splash"));
    });
}
