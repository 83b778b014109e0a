#include "LogDetail.h"
#include "TestSupport.h"

#include "logging/Log.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <chrono>

namespace fs = std::filesystem;
using tes::log::detail::FileLock;
using tes::test::writeFile;

namespace {

std::string fakeSession(int n)
{
    char id[64];
    // For n = 1 this gives 20260101_120000000_101_0000000000000001, 39 characters. Up to n = 899
    // the third field keeps three digits, so the ids sort as text in the order of n, which the
    // test of equal times relies on.
    std::snprintf(id, sizeof id, "20260101_120000000_%d_%016x", 100 + n, n);
    return id;
}

// A log folder with files of ended sessions at chosen ages.
class LogFolderTest : public ::testing::Test {
protected:
    fs::path dir() const { return m_scratch.path() / "log"; }
    void SetUp() override { fs::create_directories(dir()); }

    // A part brings its own leading dot: ".3" makes a name that ends in ".3.log". The content is
    // filler, as only name, size and write time matter here.
    fs::path addLog(const std::string& session, double ageDays, std::size_t bytes = 10,
                    const std::string& prefix = "tessaro_", const std::string& part = "")
    {
        const fs::path path = dir() / (prefix + session + part + ".log");
        writeFile(path, std::string(bytes, 'x'));
        // Ages may be fractions of a day, so they are counted in days of 86400 seconds as a double
        // and then cast to the ticks of the file clock; 0.01 days is 864 seconds.
        const auto age = std::chrono::duration_cast<fs::file_time_type::duration>(
            std::chrono::duration<double, std::ratio<86400>>(ageDays));
        // The time has to be set after the write, which would otherwise stamp the file with the
        // present.
        fs::last_write_time(path, m_now - age);
        return path;
    }
    tes::log::Options options() const
    {
        tes::log::Options o;
        o.directory = dir();
        return o;
    }

    tes::test::ScratchDir m_scratch;
    // One instant for the whole test, so the order of ages does not depend on how long creating
    // the files takes.
    fs::file_time_type m_now = fs::file_time_type::clock::now();
};

} // namespace

TEST_F(LogFolderTest, FileLockExcludesEvenTheSameProcess)
{
    FileLock first(dir() / "a.lock");
    EXPECT_TRUE(first.locked());
    // The failed second attempt is a temporary that ends at once; it must not disturb the lock
    // that the first object holds.
    EXPECT_FALSE(FileLock(dir() / "a.lock").locked());
    FileLock moved = std::move(first);
    EXPECT_TRUE(moved.locked());
    // Assigning over a held lock has to release the old file, which the next line proves by
    // locking a.lock again.
    moved = FileLock(dir() / "b.lock");
    EXPECT_TRUE(FileLock(dir() / "a.lock").locked());
}

TEST_F(LogFolderTest, NamesOutsideThePatternAreIgnored)
{
    const std::string s = fakeSession(1);
    EXPECT_EQ(tes::log::detail::fileSession("tessaro_" + s + ".log"), s);
    // The folder part of a path is ignored and a numeric part before the extension is accepted.
    EXPECT_EQ(tes::log::detail::fileSession("/x/network_" + s + ".12.log"), s);
    EXPECT_EQ(tes::log::detail::fileSession("other_" + s + ".log"), "");
    // The last field must be lower-case hex, so AB in capitals makes the whole name foreign.
    EXPECT_EQ(tes::log::detail::fileSession("tessaro_20260101_120000000_1_00000000000000AB.log"), "");
    addLog(s, 30, 10, "other_");
    // This folder and the link below have valid log names; they are left out because they are not
    // regular files.
    fs::create_directory(dir() / ("tessaro_" + s + ".log"));
    fs::create_symlink("/etc/hostname", dir() / ("network_" + s + ".log"));
    EXPECT_TRUE(tes::log::detail::entries(dir()).empty());
    tes::log::detail::maintain(options());
    EXPECT_TRUE(fs::exists(dir() / ("other_" + s + ".log")));
    EXPECT_TRUE(fs::is_directory(dir() / ("tessaro_" + s + ".log")));
    EXPECT_TRUE(fs::is_symlink(dir() / ("network_" + s + ".log")));
}

TEST_F(LogFolderTest, EqualTimesSortByPath)
{
    // The file that sorts last by path is created first, so creation order cannot produce the
    // expected result by chance.
    const fs::path b = addLog(fakeSession(2), 1);
    const fs::path a = addLog(fakeSession(1), 1);
    fs::last_write_time(b, fs::last_write_time(a));
    const auto list = tes::log::detail::entries(dir());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, a);
    EXPECT_EQ(list[1].path, b);
}

TEST_F(LogFolderTest, RetentionRemovesOldEndedSessionsWithTheirLease)
{
    // Eight days is beyond the default retention and the six days used below is within it. Nobody
    // holds either lease, so both sessions count as ended.
    const fs::path old = addLog(fakeSession(1), 8);
    writeFile(dir() / ("session_" + fakeSession(1) + ".lock"), "");
    const fs::path recent = addLog(fakeSession(2), 6);
    const fs::path keptLease = dir() / ("session_" + fakeSession(2) + ".lock");
    writeFile(keptLease, "");
    // A lease without any log file is removed if its lock is free, but kept if it is held, as a
    // program that has just started may not have written a log yet.
    const fs::path orphanLease = dir() / ("session_" + fakeSession(3) + ".lock");
    writeFile(orphanLease, "");
    const fs::path heldLease = dir() / ("session_" + fakeSession(4) + ".lock");
    FileLock held(heldLease);
    tes::log::detail::maintain(options());
    EXPECT_FALSE(fs::exists(old));
    EXPECT_FALSE(fs::exists(dir() / ("session_" + fakeSession(1) + ".lock")));
    EXPECT_TRUE(fs::exists(recent));
    EXPECT_TRUE(fs::exists(keptLease));
    EXPECT_FALSE(fs::exists(orphanLease));
    EXPECT_TRUE(fs::exists(heldLease));
}

TEST_F(LogFolderTest, RunningSessionIsNeverTouched)
{
    const std::string running = fakeSession(1);
    FileLock lease(dir() / ("session_" + running + ".lock"));
    // All limits are broken at once: 40 files against 2, 4000 bytes against 512, and 30 days of
    // age. The held lease outweighs them all.
    for (int i = 0; i < 40; ++i)
        addLog(running, 30, 100, "tessaro_", "." + std::to_string(i));
    auto o = options();
    o.maxFiles = 2;
    o.maxTotalBytes = 512;
    tes::log::detail::maintain(o);
    EXPECT_EQ(tes::log::detail::entries(dir()).size(), 40u);
}

TEST_F(LogFolderTest, CountLimitRemovesTheOldestEndedFiles)
{
    const std::string running = fakeSession(0);
    FileLock lease(dir() / ("session_" + running + ".lock"));
    addLog(running, 0);
    // Session 1 is 1.39 days old and session 40 is 1.00 day old, all within retention, so the
    // count alone decides. With the running session there are 41 files for 30 places, and 11 must
    // go.
    for (int i = 1; i <= 40; ++i)
        addLog(fakeSession(i), 1.0 + (40 - i) * 0.01);
    tes::log::detail::maintain(options());
    const auto left = tes::log::detail::entries(dir());
    ASSERT_EQ(left.size(), 30u);
    // Sessions 1..11 were the oldest; the running session counts towards the 30.
    EXPECT_EQ(left.front().session, fakeSession(12));
    // Entries come oldest first, so the running session with age 0 is last.
    EXPECT_EQ(left.back().session, running);
}

TEST_F(LogFolderTest, BusyMaintenanceLockSkipsThePassAndFailsTheSnapshot)
{
    const fs::path old = addLog(fakeSession(1), 30);
    // Maintenance and snapshots share this lock. Without it the pass would delete the 30-day-old
    // file; with it the pass gives up silently, while the snapshot reports an error to its caller.
    FileLock busy(dir() / ".maintenance.lock");
    tes::log::detail::maintain(options());
    EXPECT_TRUE(fs::exists(old));
    std::string error;
    EXPECT_FALSE(tes::log::detail::copySnapshot(options(), "", m_scratch.path() / "snap", error));
    EXPECT_EQ(error, "Another log maintenance/export operation is running.");
}

TEST_F(LogFolderTest, SnapshotTakesCurrentSessionFirstAndSparesRunningOthers)
{
    const std::string current = fakeSession(1);
    FileLock ownLease(dir() / ("session_" + current + ".lock"));
    addLog(current, 20, 100);                  // older than retention, still copied
    addLog(fakeSession(2), 1, 100);            // ended: copied
    addLog(fakeSession(3), 1, 100);            // running elsewhere: skipped
    FileLock otherLease(dir() / ("session_" + fakeSession(3) + ".lock"));
    addLog(fakeSession(4), 20, 100);           // ended but expired: skipped
    // The lease of the current session is held by this process, so probe it
    // as the runtime would: the snapshot copies its files without probing.
    std::string error;
    const fs::path snap = m_scratch.path() / "snap";
    ASSERT_TRUE(tes::log::detail::copySnapshot(options(), current, snap, error)) << error;
    EXPECT_TRUE(fs::exists(snap / ("tessaro_" + current + ".log")));
    EXPECT_TRUE(fs::exists(snap / ("tessaro_" + fakeSession(2) + ".log")));
    EXPECT_FALSE(fs::exists(snap / ("tessaro_" + fakeSession(3) + ".log")));
    EXPECT_FALSE(fs::exists(snap / ("tessaro_" + fakeSession(4) + ".log")));
}

TEST_F(LogFolderTest, SnapshotSkipsFilesAboveTheByteBudget)
{
    const std::string current = fakeSession(1);
    // The 600-byte file exceeds the budget of 512 and is left out whole, not cut. It must not end
    // the copying either: the 100-byte network log still fits and is taken.
    addLog(current, 0, 600);
    addLog(current, 0.1, 100, "network_");
    auto o = options();
    o.maxTotalBytes = 512;
    std::string error;
    const fs::path snap = m_scratch.path() / "snap";
    ASSERT_TRUE(tes::log::detail::copySnapshot(o, current, snap, error)) << error;
    EXPECT_FALSE(fs::exists(snap / ("tessaro_" + current + ".log")));
    EXPECT_TRUE(fs::exists(snap / ("network_" + current + ".log")));
    // With the network log gone nothing fits the budget, and a snapshot without a single file is a
    // failure.
    fs::remove(dir() / ("network_" + current + ".log"));
    EXPECT_FALSE(tes::log::detail::copySnapshot(o, current, m_scratch.path() / "snap2", error));
    EXPECT_EQ(error, "No log files are available.");
}

TEST_F(LogFolderTest, SnapshotIntoTheLogFolderIsRefused)
{
    addLog(fakeSession(1), 0);
    std::string error;
    EXPECT_FALSE(tes::log::detail::copySnapshot(options(), fakeSession(1), dir(), error));
    EXPECT_EQ(error, "A log snapshot must use a separate directory.");
}

// Two real processes share one folder with tight limits: each one's upkeep
// wants to delete the other's files, yet a running session keeps all of its.
TEST_F(LogFolderTest, TwoProcessesNeverRemoveEachOthersLiveFiles)
{
    QProcess first;
    first.start(LOG_TEST_HELPER, {"hold", QString::fromStdString(dir().string())});
    ASSERT_TRUE(first.waitForStarted());
    // The helper prints its id after writing its lines, so once output arrives its files exist and
    // it is idle, waiting on stdin.
    ASSERT_TRUE(first.waitForReadyRead(30000));
    const std::string firstSession = first.readLine().trimmed().toStdString();
    ASSERT_FALSE(firstSession.empty());
    std::vector<std::string> before;
    // Taken while the first process writes nothing, so the same names in the same order must come
    // back after the second one ends.
    for (const auto& e : tes::log::detail::entries(dir()))
        if (e.session == firstSession)
            before.push_back(e.path.filename().string());
    ASSERT_GE(before.size(), 3u); // main log with a rotated part, network log

    QProcess second;
    // 200 lines of at least 80 bytes are 16000 bytes or more against a total limit of 6144, so the
    // second process comes under pressure to delete.
    second.start(LOG_TEST_HELPER, {"burst", QString::fromStdString(dir().string())});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    const std::string secondSession = second.readLine().trimmed().toStdString();

    std::vector<std::string> after;
    for (const auto& e : tes::log::detail::entries(dir()))
        if (e.session == firstSession)
            after.push_back(e.path.filename().string());
    EXPECT_EQ(after, before);
    // The second session has ended, so its lease is either removed already or free to be locked.
    EXPECT_TRUE(fs::exists(dir() / ("session_" + secondSession + ".lock")) == false
                || tes::log::detail::FileLock(dir() / ("session_" + secondSession + ".lock")).locked());

    // End of input lets the first helper leave its read loop and shut down its session.
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    // Once both have ended, the folder is back within its limits.
    std::uint64_t total = 0;
    // The test runs no maintenance pass itself, so the helpers must have brought the folder within
    // the limits.
    const auto left = tes::log::detail::entries(dir());
    for (const auto& e : left)
        total += e.size;
    EXPECT_LE(left.size(), 6u);
    EXPECT_LE(total, 6144u);
}
