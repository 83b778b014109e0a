// The helper program on its own: refusals with one line on stderr, and the
// watch on the program that started it.
#include "TestApp.h"

#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts the helper as a separate process and judges it by its exit code, exit status and stderr.
// ostrel() blocks until the process has ended and returns these in an OstrelRun. One test feeds it
// bad arguments and files, the other a parent process id that does not exist.
struct OstrelRun {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray err;
};

OstrelRun ostrel(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(TES_OSTREL), args);
    OstrelRun r;
    // After 60 seconds the helper is killed, and the second wait lets it end before the QProcess
    // is destroyed.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitCode();
    r.status = p.exitStatus();
    r.err = p.readAllStandardError();
    return r;
}

TEST(OstrelProgram, RefusesBadInputWithOneLine)
{
    ensureTestApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The true parent's id, so the watch on the parent does not end the run before the file checks
    // are reached.
    const QString self = QString::number(QCoreApplication::applicationPid());
    // A task index naming a task file that is not there.
    {
        QFile index(dir.filePath("task_index.dat"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        QDataStream s(&index);
        // A fixed stream version keeps the encoding the same whichever Qt library runs the test.
        s.setVersion(QDataStream::Qt_5_15);
        // One entry, whose file is never created.
        s << qint32(1) << dir.filePath("vdbFile_0");
    }
    {
        QFile config(dir.filePath("voxelConfig.json"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(R"({"modelConfig":[{"id":0,"infill":1,"surface":1,"transparent":false,"offset":[[0,0,0]]}],)"
                     R"("pixel_x":64,"pixel_y":64})");
    }
    struct Case {
        const char* name;
        QStringList args;
        const char* text;
    };
    const Case cases[] = {
        {"too few arguments", {"a", "b"}, "usage: Ostrel"},
        {"no parent id", {dir.filePath("task_index.dat"), "x", dir.filePath("voxelConfig.json"), "l", "f"},
         "invalid parent process id"},
        {"missing configuration", {dir.filePath("task_index.dat"), self, dir.filePath("none.json"), "l", "f"},
         "cannot open the voxel configuration"},
        {"missing task file", {dir.filePath("task_index.dat"), self, dir.filePath("voxelConfig.json"),
                               dir.filePath("list.json"), dir.filePath("images")},
         "cannot open the task file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OstrelRun r = ostrel(c.args);
        EXPECT_EQ(r.status, QProcess::NormalExit);
        EXPECT_NE(r.exitCode, 0);
        // A single newline means one message line, with no further output after it.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.constData();
        EXPECT_TRUE(r.err.contains(c.text)) << r.err.constData();
    }
    // A refused run must not leave an image list that looks like a result.
    EXPECT_FALSE(QFile::exists(dir.filePath("list.json")));
}

TEST(OstrelProgram, EndsWhenItsParentIsGone)
{
    ensureTestApp();
    QTemporaryDir dir;
    // Started by this test, but told another (absent) process started it.
    const OstrelRun r = ostrel({dir.filePath("task_index.dat"), QStringLiteral("2147483646"), dir.filePath("c.json"),
                          dir.filePath("l.json"), dir.filePath("f")});
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_TRUE(r.err.contains("parent process 2147483646 is gone")) << r.err.constData();
}

} // namespace
