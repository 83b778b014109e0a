/*
 * Checks that each run gets its own folder, that the folder goes away with its owner, and that a
 * sweep removes only what dead programs left. Owners inside this process are plain RunFolder
 * objects; owners in other processes are helper programs that print their folder's path and hold
 * it until they end. The sweep is told apart by its return value, the number of folders removed,
 * and by what still exists afterwards.
 */
#include "logging/RunFolder.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class RunFolderTest : public ::testing::Test {
protected:
    QString parent() const { return QString::fromStdString(m_scratch.path().string()); }

    // A helper process holding a run folder of its own; its path.
    QString startOwner(QProcess& owner)
    {
        owner.start(LOG_TEST_HELPER, {"run", parent()});
        EXPECT_TRUE(owner.waitForStarted());
        // The loop also ends when the helper dies early. The result is then an empty path, which
        // the callers check for.
        while (!owner.canReadLine() && owner.state() == QProcess::Running)
            owner.waitForReadyRead(1000);
        return QString::fromLocal8Bit(owner.readLine().trimmed());
    }

    tes::test::ScratchDir m_scratch;
};

} // namespace

TEST_F(RunFolderTest, EachRunHasAFolderOfItsOwnGoneWithIt)
{
    QString kept;
    {
        const tes::log::RunFolder first(parent());
        const tes::log::RunFolder second(parent());
        ASSERT_TRUE(first.isValid()) << first.error().toStdString();
        ASSERT_TRUE(second.isValid()) << second.error().toStdString();
        EXPECT_NE(first.path(), second.path());
        EXPECT_EQ(QFileInfo(first.path()).path(), parent());
        // The process id in the name is what lets a later sweep ask whether the maker still runs.
        EXPECT_TRUE(QFileInfo(first.path()).fileName().startsWith(QStringLiteral("run-%1-").arg(::getpid())));
        // Nested content makes sure that the removal is recursive and does not only work on an
        // empty folder.
        ASSERT_TRUE(QDir().mkpath(first.path() + "/voxelResult/voxelImage"));
        QFile image(first.path() + "/voxelResult/voxelImage/0_color.rle");
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        // The live folders of this very process are nobody's leftovers.
        EXPECT_EQ(tes::log::RunFolder::removeAbandoned(parent()), 0);
        EXPECT_TRUE(QFileInfo::exists(image.fileName()));
        // The path has to be copied out, because the object that knows it is gone after this
        // block.
        kept = first.path();
    }
    EXPECT_FALSE(QFileInfo::exists(kept));
    // Hidden entries are included so that a leftover whose name starts with a dot would show up
    // too.
    EXPECT_TRUE(QDir(parent()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // A missing parent is not created: the object reports an error and stays invalid.
    const tes::log::RunFolder refused(parent() + "/missing");
    EXPECT_FALSE(refused.isValid());
    EXPECT_FALSE(refused.error().isEmpty());
}

// Two programs: the start of one removes what a killed one left, never the
// folder of one that still runs.
TEST_F(RunFolderTest, LeftoversOfDeadProgramsGoAndLiveOnesStay)
{
    QProcess live;
    QProcess killed;
    const QString liveFolder = startOwner(live);
    const QString killedFolder = startOwner(killed);
    ASSERT_FALSE(liveFolder.isEmpty());
    ASSERT_FALSE(killedFolder.isEmpty());
    for (const QString& folder : {liveFolder, killedFolder}) {
        ASSERT_TRUE(QDir().mkpath(folder + "/.Tessaro-1/.Ambrine0"));
        QFile block(folder + "/.Tessaro-1/.Ambrine0/3");
        ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    }
    // Both owners are still running, so there is nothing to remove yet.
    EXPECT_EQ(tes::log::RunFolder::removeAbandoned(parent()), 0);
    // kill() ends the helper without running its destructors, which is how a folder gets left
    // behind.
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(30000));
    EXPECT_TRUE(QFileInfo::exists(killedFolder)) << "a killed program cleans nothing itself";

    // A folder made by a gone process before it took its lock goes too; one
    // whose maker still runs stays.
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    // The child leaves at once through _exit, so it does not run the exit handlers or flush the
    // buffers it inherited from the test.
    if (gone == 0)
        ::_exit(0);
    // Until it is waited for, an ended child keeps its process id. After this call the id in
    // "gone" belongs to no running child.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const QString unlockedDead = QDir(parent()).filePath(QStringLiteral("run-%1-abcdef").arg(gone));
    const QString unlockedLive = QDir(parent()).filePath(QStringLiteral("run-%1-abcdef").arg(::getpid()));
    // The name does not start with "run-", so it is not the sweep's business whatever its age.
    const QString foreign = QDir(parent()).filePath(QStringLiteral("Estimate_1700000000"));
    for (const QString& folder : {unlockedDead, unlockedLive, foreign})
        ASSERT_TRUE(QDir().mkpath(folder));

    // The two are the killed helper's folder and the one named after the ended child.
    EXPECT_EQ(tes::log::RunFolder::removeAbandoned(parent()), 2);
    EXPECT_FALSE(QFileInfo::exists(killedFolder));
    EXPECT_FALSE(QFileInfo::exists(unlockedDead));
    EXPECT_TRUE(QFileInfo::exists(liveFolder + "/.Tessaro-1/.Ambrine0/3"));
    EXPECT_TRUE(QFileInfo::exists(unlockedLive));
    EXPECT_TRUE(QFileInfo::exists(foreign)) << "only run folders are swept";

    // The live owner removes its own folder when it ends.
    live.closeWriteChannel();
    ASSERT_TRUE(live.waitForFinished(30000));
    EXPECT_EQ(live.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(liveFolder));
}
