// tools/own-screen.sh: the command runs on a screen of its own with the
// caller's input, output and exit status, and one still running long after
// any test should have ended has its processes' stacks printed while it goes on.

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

const QString kScript = QStringLiteral(TES_SOURCE_DIR "/tools/own-screen.sh");
constexpr int kLimitMs = 60000;

void start(QProcess& process, const QStringList& command, const QString& stacksAfter)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TES_STACKS_AFTER"), stacksAfter);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("bash"), QStringList{kScript} + command);
}

// Processes whose command line is exactly `words`, joined by NULs.
int processesRunning(const QByteArray& words)
{
    int count = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (file.open(QIODevice::ReadOnly) && file.readAll() == words)
            ++count;
    }
    return count;
}

} // namespace

TEST(OwnScreen, PassesInputOutputAndExitStatusAndLeavesNothingRunning)
{
    const struct
    {
        const char* script;
        QByteArray input;
        int status;
        QByteArray output;
    } cases[] = {
        {"echo \"$DISPLAY\" | grep -q '^:[0-9]' && echo on-a-screen", "", 0, "on-a-screen\n"},
        {"read line; echo \"got $line\"; exit 3", "hello\n", 3, "got hello\n"},
        {"exit 0", "", 0, ""},
    };
    for (const auto& c : cases) {
        QProcess process;
        // A distinctive wait, to find its timer among the machine's processes.
        start(process, {QStringLiteral("bash"), QStringLiteral("-c"), QString::fromUtf8(c.script)},
              QStringLiteral("8642"));
        ASSERT_TRUE(process.waitForStarted(kLimitMs)) << c.script;
        process.write(c.input);
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(kLimitMs)) << c.script;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.script;
        EXPECT_EQ(process.exitCode(), c.status) << c.script;
        EXPECT_EQ(process.readAllStandardOutput(), c.output) << c.script;
        const QByteArray errors = process.readAllStandardError();
        EXPECT_FALSE(errors.contains("still running")) << c.script << errors.toStdString();
        // A timer left behind would hold ctest's output pipe open until it ends.
        EXPECT_EQ(processesRunning(QByteArray("sleep\0" "8642\0", 11)), 0) << c.script;
    }
}

TEST(OwnScreen, PrintsTheStacksOfACommandStillRunningAndLetsItEnd)
{
    QProcess process;
    // The command waits for the test, which answers once the report is out.
    start(process, {QStringLiteral("bash"), QStringLiteral("-c"), QStringLiteral("read line; exit 5")},
          QStringLiteral("1"));
    ASSERT_TRUE(process.waitForStarted(kLimitMs));
    QByteArray errors;
    QElapsedTimer waited;
    waited.start();
    while (!errors.contains("own-screen: process ") && waited.elapsed() < kLimitMs) {
        process.waitForReadyRead(1000);
        errors += process.readAllStandardError();
    }
    ASSERT_TRUE(errors.contains("own-screen: still running after 1 s: bash -c read line; exit 5"))
        << errors.toStdString();
    // The report goes on to the command's processes; the command is left running.
    EXPECT_EQ(process.state(), QProcess::Running);
    process.write("go\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(kLimitMs));
    errors += process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 5);
    EXPECT_TRUE(errors.contains("own-screen: process ")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("bash -c read line; exit 5")) << errors.toStdString();
}
