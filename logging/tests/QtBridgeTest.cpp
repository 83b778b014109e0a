/*
 * Checks the bridge from Qt messages and plain process output to the session log files. A Runtime
 * object starts logging for the process and its destructor shuts it down, so most tests end its
 * scope before they read the files. The files are named by the session id, which stays readable
 * after the shutdown. Settings are tested both directly, through the detail function, and through
 * a Runtime. The capture of stdout and stderr is tested from outside, by reading what a helper
 * program left behind.
 */
#include "QtBridgeDetail.h"
#include "TestSupport.h"

#include "logging/PrivateTempDir.h"
#include "logging/QtBridge.h"
#include "logging/SliceJob.h"

#include <QLoggingCategory>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;
using tes::log::Level;

namespace {

Q_LOGGING_CATEGORY(rawCategory, "network.raw")
Q_LOGGING_CATEGORY(glCategory, "qt.qpa.gl")

std::vector<std::string> sessionLines(const fs::path& dir, const std::string& prefix = "tessaro_")
{
    return tes::test::readLines(dir / (prefix + tes::log::sessionId() + ".log"));
}

// Lines of a category, reduced to "level|payload after the category".
std::vector<std::string> recordsOf(const std::vector<std::string>& lines, const std::string& category)
{
    std::vector<std::string> out;
    // The first " [" in a line opens the level and the category follows later, so a line with
    // "[warning]" and then "[render] text" becomes "warning|text". Lines of other categories are
    // skipped.
    const std::string marker = "[" + category + "] ";
    for (const std::string& line : lines) {
        const auto pos = line.find(marker);
        if (pos == std::string::npos)
            continue;
        const auto levelStart = line.find(" [") + 2;
        out.push_back(line.substr(levelStart, line.find(']', levelStart) - levelStart) + "|"
                      + line.substr(pos + marker.size()));
    }
    return out;
}

class QtBridgeTest : public ::testing::Test {
protected:
    // Only a path: the Runtime has to create the folder.
    fs::path dir() const { return m_scratch.path() / "log"; }
    QString qdir() const { return QString::fromStdString(dir().string()); }
    tes::test::ScratchDir m_scratch;
};

} // namespace

TEST_F(QtBridgeTest, QtMessagesGetLevelAndCategory)
{
    {
        tes::log::qt::Runtime runtime(qdir(), false);
        ASSERT_TRUE(runtime.active()) << runtime.errorText().toStdString();
        QMessageLogger("/src/graph/RenderMesh.cpp", 1, nullptr).warning("render path");
        // This path contains both "Repair" and "Render", and repair is the one that must win.
        QMessageLogger("/src/RepairRender.cpp", 1, nullptr).warning("repair wins");
        // Without a source path there is nothing to derive a category from, so the message lands
        // in "qt". Qt's critical level is written as "error".
        QMessageLogger(nullptr, 0, nullptr).critical("no path");
        QMessageLogger(nullptr, 0, nullptr).info("info message");
        qCWarning(glCategory).noquote() << "gl";
        // This shader message is noise as a warning and is dropped, but the same text at critical
        // level is kept. That leaves four "qt" records below instead of five.
        qWarning("QGLShader::link: \"No errors.\" dropped");
        qCritical("QGLShader::link: \"No errors.\" kept");
        const tes::slice::JobPtr job = tes::slice::create({});
        // While the scope is alive, messages of this thread get the job's id put in front of their
        // text.
        tes::slice::Scope scope(job);
        qWarning("inside a job");
    }
    const auto lines = tes::test::readLines(dir() / ("tessaro_" + tes::log::sessionId() + ".log"));
    EXPECT_EQ(recordsOf(lines, "render"), std::vector<std::string>{"warning|render path"});
    EXPECT_EQ(recordsOf(lines, "repair"), std::vector<std::string>{"warning|repair wins"});
    const auto qt = recordsOf(lines, "qt");
    ASSERT_EQ(qt.size(), 4u);
    EXPECT_EQ(qt[0], "error|no path");
    EXPECT_EQ(qt[1], "info|info message");
    EXPECT_EQ(qt[2], "error|QGLShader::link: \"No errors.\" kept");
    EXPECT_EQ(qt[3].rfind("warning|[slice_job_id=", 0), 0u) << qt[3];
    EXPECT_EQ(recordsOf(lines, "qt.qpa.gl"), std::vector<std::string>{"warning|gl"});
    // The destructor writes this record last, so finding it shows that the shutdown got to the
    // file.
    EXPECT_EQ(recordsOf(lines, "app").back(), "info|Application logging shutdown");
    EXPECT_NE(recordsOf(lines, "app").front().find("session=" + tes::log::sessionId()), std::string::npos);
}

TEST_F(QtBridgeTest, RawNetworkDumpFollowsTheLevel)
{
    {
        tes::log::qt::Runtime runtime(qdir(), false);
        ASSERT_TRUE(runtime.active());
        qCDebug(rawCategory) << "hidden at info";
        // The category filter has to follow the level in both directions: of the three calls only
        // the middle one may reach the separate network file.
        tes::log::qt::setLevel(Level::debug);
        qCDebug(rawCategory) << "shown at debug";
        tes::log::qt::setLevel(Level::info);
        qCDebug(rawCategory) << "hidden again";
    }
    const auto lines = sessionLines(dir(), "network_");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("shown at debug"), std::string::npos);
}

TEST_F(QtBridgeTest, SecondRuntimeStaysInactive)
{
    tes::log::qt::Runtime first(qdir(), false);
    ASSERT_TRUE(first.active());
    const std::string session = tes::log::sessionId();
    {
        // A refused Runtime must also leave the logging alone when it is destroyed, which the
        // message after this scope proves.
        tes::log::qt::Runtime second(qdir(), false);
        EXPECT_FALSE(second.active());
        EXPECT_EQ(second.errorText(), "Application logging is already initialized.");
    }
    qWarning("still logged");
    // The first Runtime is still alive, so the file has to be flushed by hand before it is read.
    tes::log::flush();
    EXPECT_EQ(recordsOf(sessionLines(dir()), "qt").back(), "warning|still logged");
    EXPECT_EQ(tes::log::sessionId(), session);
}

TEST_F(QtBridgeTest, SettingsAreClampedAndIgnoredForAnExplicitFolder)
{
    const QString file = QString::fromStdString((m_scratch.path() / "config").string());
    struct Case { QVariantMap values; std::uint64_t fileMb, files, totalMb, days; Level level; };
    // The first two sets go past the limits: 0 MB becomes 1, 2 files become 4, 10000 MB in total
    // become 2048 and 365 days become 90, while in the other direction 500 MB become 100 and 0
    // days become 1. "Debug" is not accepted because the level name is case sensitive. In the
    // third set "abc" gives the minimum of 1 and not the default of 20, which applies only when
    // the key is absent, as in the last set.
    const Case cases[] = {
        {{{"logging/fileSizeMB", 0}, {"logging/maxFiles", 2}, {"logging/maxTotalMB", 10000},
          {"logging/retentionDays", 365}, {"general_/logLevel", "Debug"}}, 1, 4, 2048, 90, Level::info},
        {{{"logging/fileSizeMB", 500}, {"logging/maxFiles", 1000}, {"logging/maxTotalMB", 1},
          {"logging/retentionDays", 0}, {"general_/logLevel", "debug"}}, 100, 100, 40, 1, Level::debug},
        {{{"logging/fileSizeMB", "abc"}, {"logging/maxFiles", "-3"}, {"logging/retentionDays", "2.5"}},
         1, 4, 300, 1, Level::info},
        {{}, 20, 30, 300, 7, Level::info},
    };
    for (const Case& c : cases) {
        // Keys of the previous case would otherwise stay in the file and hide the defaults.
        fs::remove(file.toStdString());
        {
            // The writer is destroyed at the end of this block, which saves the values before the
            // second object reads them.
            QSettings settings(file, QSettings::IniFormat);
            for (auto it = c.values.begin(); it != c.values.end(); ++it)
                settings.setValue(it.key(), it.value());
        }
        QSettings settings(file, QSettings::IniFormat);
        tes::log::Options options;
        tes::log::qt::detail::readSettings(settings, options);
        EXPECT_EQ(options.maxFileBytes, c.fileMb * 1048576);
        EXPECT_EQ(options.maxFiles, c.files);
        EXPECT_EQ(options.maxTotalBytes, c.totalMb * 1048576);
        EXPECT_EQ(options.retentionDays, c.days);
        EXPECT_EQ(options.level, c.level);
    }
    // With an explicit folder the settings file is not read at all.
    tes::test::EnvVar home("HOME", m_scratch.path().string());
    fs::create_directories(m_scratch.path() / ".Tessaro");
    // The temporary object saves the file at the end of this statement, before the Runtime starts.
    // Reading it would raise the level to debug.
    QSettings(QString::fromStdString((m_scratch.path() / ".Tessaro/config").string()), QSettings::IniFormat)
        .setValue("general_/logLevel", "debug");
    tes::log::qt::Runtime runtime(qdir(), false);
    ASSERT_TRUE(runtime.active());
    EXPECT_EQ(tes::log::level(), Level::info);
}

TEST_F(QtBridgeTest, UnwritableHomeFallsBackToThePrivateTemporaryFolder)
{
    // HOME names a plain file here, so no folder can be created below it, not even by root.
    tes::test::writeFile(m_scratch.path() / "home", "not a folder");
    tes::test::EnvVar home("HOME", (m_scratch.path() / "home").string());
    tes::test::EnvVar tmp("TMPDIR", m_scratch.path().string());
    {
        // An empty folder name asks for the default place under HOME, and only then does the
        // fallback come into play.
        tes::log::qt::Runtime runtime(QString(), false);
        ASSERT_TRUE(runtime.active()) << runtime.errorText().toStdString();
        std::string error;
        const fs::path expected = tes::log::privateTempDir(error) / "log";
        EXPECT_EQ(tes::log::qt::logDirectory().toStdString(), expected.string());
    }
    std::string error;
    const auto lines = tes::test::readLines(tes::log::privateTempDir(error) / "log"
                                            / ("tessaro_" + tes::log::sessionId() + ".log"));
    ASSERT_FALSE(lines.empty());
    // The reason for the fallback must be the first thing in the log, so a reader sees why the
    // file is in another place.
    EXPECT_NE(lines[0].find("Primary log directory unavailable: "), std::string::npos) << lines[0];
}

TEST(QtBridgePaths, ConvertUtf8AndStopAtNul)
{
    EXPECT_EQ(tes::log::qt::path(QString::fromUtf8("/tmp/caf\xC3\xA9")).native(), "/tmp/caf\xC3\xA9");
    // A path ends at its first NUL for the system, so the conversion cuts there too and "b" is
    // lost.
    EXPECT_EQ(tes::log::qt::path(QString("/a") + QChar(0) + "b").native(), "/a");
    EXPECT_EQ(tes::log::qt::string("/tmp/caf\xC3\xA9"), QString::fromUtf8("/tmp/caf\xC3\xA9"));
}

// The capture redirects descriptors 1 and 2, so it runs in a child process.
TEST_F(QtBridgeTest, ChildOutputIsCapturedAndRestored)
{
    QProcess child;
    child.start(LOG_TEST_HELPER, {"capture", qdir()});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.readAllStandardOutput(), "after\n");
    // Once the Runtime is gone, messages go to the real stderr again. Other text may appear there,
    // hence a search and not a comparison.
    EXPECT_TRUE(child.readAllStandardError().contains("bare message after shutdown\n"));

    std::vector<std::string> lines;
    // The helper has a session id of its own, so its file is found by prefix and not through
    // sessionLines.
    for (const auto& entry : fs::directory_iterator(dir()))
        if (entry.path().filename().string().rfind("tessaro_", 0) == 0)
            lines = tes::test::readLines(entry.path());
    const auto out = recordsOf(lines, "legacy.stdout");
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], "info|a");
    // Invalid UTF-8 is read in the local 8-bit encoding, whatever that is.
    EXPECT_TRUE(out[1].ends_with(" bad")) << out[1];
    EXPECT_EQ(out[2], "info|b"); // no final line feed: delivered at stop
    const auto err = recordsOf(lines, "legacy.stderr");
    ASSERT_EQ(err.size(), 5u);
    // A line of 10000 characters is split at 4096 bytes: 4096 + 4096 + 1808 = 10000.
    EXPECT_EQ(err[0], "error|" + std::string(4096, 'x'));
    EXPECT_EQ(err[1], "error|" + std::string(4096, 'x'));
    EXPECT_EQ(err[2], "error|" + std::string(1808, 'x'));
    // 3-byte characters: the chunk ends before a lead byte.
    EXPECT_EQ(err[3], "error|" + [] { std::string s; for (int i = 0; i < 1365; ++i) s += "\xE2\x82\xAC"; return s; }());
    // The 2000 characters take 6000 bytes. The first chunk holds 1365 of them, or 4095 bytes,
    // because one more would pass 4096. The remaining 1905 bytes plus the 6 of "error|" give 1911.
    EXPECT_EQ(err[4].size(), 6u + 3 * 2000 - 4095);
}
