// The program itself as a child process on the test's X display, the way
// the main job runs it without a desktop: its own home and settings file,
// the example on the command line, a screenshot, Ctrl+Q and "No" to the save
// question, then the log and the exit code.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "LoadedCores.h"

#include <string>

namespace {

// A private home with an existing settings file (no first-start tour; the
// update check's server choice stays on this machine).
bool makeHome(const QTemporaryDir& dir, QString& home)
{
    home = dir.filePath(QStringLiteral("home"));
    if (!QDir().mkpath(home + QStringLiteral("/.Tessaro")))
        return false;
    QFile config(home + QStringLiteral("/.Tessaro/config"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write("version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\nautoCheckUpdate=false\n"
                 "serverUrls=http://127.0.0.1:9/\n");
    return true;
}

// The program's environment: the private home and temporary folder, the
// test's X display.
void prepare(QProcess& run, const QTemporaryDir& dir, const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
}

QStringList scriptArguments(const QString& shot)
{
    return {QStringLiteral(TES_SOURCE_DIR "/tools/headless-window.sh"), QStringLiteral(TES_RUNTIME_DIR "/Tessaro"),
            QStringLiteral(TES_RESOURCES_DIR "/example/sphere_logo.3mf"), shot};
}

} // namespace

TEST(WindowRun, OpensTheExampleAndShutsDownInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString home;
    ASSERT_TRUE(makeHome(dir, home));
    const QString shot = dir.filePath(QStringLiteral("window.png"));
    QProcess run;
    prepare(run, dir, home);
    run.start(QStringLiteral("bash"), scriptArguments(shot));
    ASSERT_TRUE(run.waitForFinished(240000)) << run.readAll().toStdString();
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();

    const QImage picture(shot);
    EXPECT_FALSE(picture.isNull()) << output.toStdString();
    if (!picture.isNull()) {
        QDir().mkpath(QStringLiteral(TES_BINARY_DIR "/test-artefacts"));
        picture.save(QStringLiteral(TES_BINARY_DIR "/test-artefacts/app-window-run.png"));
    }

    QString log;
    const QDir logs(home + QStringLiteral("/.Tessaro/log"));
    for (const QString& name : logs.entryList({QStringLiteral("tessaro_*.log")}, QDir::Files)) {
        QFile file(logs.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            log += QString::fromUtf8(file.readAll());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Tessaro version=1.7.0 build="))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Load Model success"))) << log.toStdString();
    // The scene found the drawing pin among the shipped resources.
    EXPECT_FALSE(log.contains(QStringLiteral("load drawing pin mesh error"))) << log.toStdString();
    int at = -1;
    for (const char* line : {"[Shutdown] disconnect", "[Shutdown] collision check", "[Shutdown] estimate report",
                             "[Shutdown] graph runtime", "[Shutdown] window close"}) {
        const int next = log.indexOf(QLatin1String(line), at + 1);
        EXPECT_GT(next, at) << line;
        at = std::max(at, next);
    }
}

// The program's ordered shutdown on two cores kept busy by CPU hogs: Ctrl+Q
// with the model on the tray ends the process, twice in a row.
TEST(WindowRun, ShutsDownOnLoadedCores)
{
    uitest::LoadedCores load;
    ASSERT_GT(load.hogs(), 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QString home;
        ASSERT_TRUE(makeHome(dir, home));
        QProcess run;
        prepare(run, dir, home);
        load.start(run, QStringLiteral("bash"), scriptArguments(dir.filePath(QStringLiteral("window.png"))));
        const bool ended = run.waitForFinished(300000);
        const std::string output = run.readAll().toStdString();
        if (!ended) {
            run.kill();
            run.waitForFinished(60000);
        }
        ASSERT_TRUE(ended) << "no exit within 300 s after:\n" << output;
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(run.exitCode(), 0) << output;
    }
}
