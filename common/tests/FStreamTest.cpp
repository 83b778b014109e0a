/*
 * Exercises FStream, a standard stream that opens files by QString path, and DiskFile on its own,
 * checking both against file contents written or read back through plain QFile. The variant given
 * at construction decides what the mode number passed to open means: the Engine tests read with 1
 * and write with 2, while the Program tests read with 0 and write with 1. A stream that has
 * written must be destroyed, reopened or flushed before its file is inspected, which is why
 * several tests put the writer in an inner block. Files live in a temporary directory belonging to
 * the running test.
 */
#include "common/DiskFile.h"
#include "common/FStream.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using Ambrine::DiskFile;
using Ambrine::FStream;
using Ambrine::Variant;

namespace {

class FStreamTest : public ::testing::Test
{
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QString writeBytes(const char* name, const std::string& bytes) const
    {
        const QString p = path(name);
        QFile f(p);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed open is
        // recorded and the helper carries on.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
        return p;
    }

    static std::string readBytes(const QString& p)
    {
        QFile f(p);
        // The marker keeps a file that cannot be opened distinct from an empty one in a failed
        // comparison.
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return f.readAll().toStdString();
    }

    // Every byte value, and enough of them to cross several 4096-byte refills.
    static std::string allBytes(int size)
    {
        // The factor 7 is odd, so the sequence passes through all 256 values before repeating: 3,
        // 10, 17 and so on, with 0xFF at index 36 and 6 after it. A size below 256 would leave
        // some values out.
        std::string bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + 3) & 0xFF);
        return bytes;
    }

    QTemporaryDir m_dir;
};

TEST_F(FStreamTest, EngineOpenOfMissingFilePrintsReasonAndNamesThePath)
{
    const QString missing = path("nope/missing.cfg");
    FStream fs(Variant::Engine);
    testing::internal::CaptureStdout();
    try {
        fs.open(missing, 1);
        FAIL() << "open of a missing file succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "open file error: " + missing.toStdString());
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("error string: ", 0), 0u) << out;
    // The prefix and the newline alone make 15 characters, so only longer output shows that a
    // reason was printed.
    EXPECT_GT(out.size(), std::string("error string: \n").size());
    EXPECT_FALSE(fs.hasFile());
}

TEST_F(FStreamTest, ProgramOpenOfMissingFileThrowsTheReasonAlone)
{
    FStream fs(Variant::Program);
    testing::internal::CaptureStdout();
    try {
        fs.open(path("missing.cfg"), 0);
        FAIL() << "open of a missing file succeeded";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_FALSE(what.empty());
        EXPECT_EQ(what.find("open file error"), std::string::npos) << what;
    }
    EXPECT_TRUE(testing::internal::GetCapturedStdout().empty());
}

TEST_F(FStreamTest, WriteModeEmptiesAnExistingFile)
{
    // The old text is longer than the new one, so a file that was not emptied would read "new
    // content that is long".
    const QString p = writeBytes("a.bin", "old content that is long");
    {
        FStream fs(Variant::Engine);
        fs.open(p, 2);
        fs << "new";
    }
    EXPECT_EQ(readBytes(p), "new");
}

TEST_F(FStreamTest, ProgramVariantReadsWithZeroAndWritesWithAnyOtherMode)
{
    const QString p = path("p.txt");
    {
        FStream fs(Variant::Program);
        fs.open(p, 1);
        fs << "line one\n" << 42 << '\n';
        ASSERT_TRUE(fs.good());
    }
    FStream fs(Variant::Program);
    fs.open(p, 0);
    std::string line;
    int value = 0;
    // getline also consumes the newline, which leaves the extraction below to start at 42.
    std::getline(fs, line);
    fs >> value;
    EXPECT_EQ(line, "line one");
    EXPECT_EQ(value, 42);
}

TEST_F(FStreamTest, HighBytesReadBackThroughReadAndGetline)
{
    std::string bytes = allBytes(3 * 4096 + 123);
    const QString p = writeBytes("all.bin", bytes);

    FStream fs(Variant::Engine);
    fs.open(p, 1);
    std::string back(bytes.size(), '\0');
    // Reading exactly the file's size does not set eofbit, so the seek back to the start needs no
    // clear() first.
    fs.read(back.data(), std::streamsize(back.size()));
    EXPECT_EQ(fs.gcount(), std::streamsize(bytes.size()));
    EXPECT_EQ(back, bytes);

    // getline splits on '\n' only; 0xFF is data, not the end of the file.
    fs.seekg(0, std::ios::beg);
    std::string joined, line;
    while (std::getline(fs, line))
        joined += line + '\n';
    // The loop adds a newline after the last piece too, even when the file has none there. With
    // 12411 bytes the last one is 89, so the extra newline is taken off again.
    if (bytes.back() != '\n')
        joined.pop_back();
    EXPECT_EQ(joined, bytes);
}

// Both variants report the file position from tellg(), so "seek to the end,
// ask the position" gives the size in the program too.
TEST_F(FStreamTest, SeekToEndGivesSizeAndReadingThereSetsEofAndFail)
{
    const std::string bytes = allBytes(10000);
    const QString p = writeBytes("s.bin", bytes);
    for (auto [variant, readMode] : {std::pair{Variant::Engine, 1}, std::pair{Variant::Program, 0}}) {
        FStream other(variant);
        other.open(p, readMode);
        other.seekg(0, std::ios::end);
        EXPECT_EQ(std::streamoff(other.tellg()), 10000);
    }
    FStream fs(Variant::Engine);
    fs.open(p, 1);

    fs.seekg(5000);
    char c = 0;
    fs.read(&c, 1);
    EXPECT_EQ(c, bytes[5000]);

    // Position 10000 is one past the last byte. The seek there is valid, and it is the read that
    // sets both flags.
    fs.seekg(10000);
    fs.read(&c, 1);
    EXPECT_TRUE(fs.eof());
    EXPECT_TRUE(fs.fail());
}

TEST_F(FStreamTest, RefusedSeekFailsTheStream)
{
    const QString p = writeBytes("r.bin", "abc");
    FStream fs(Variant::Engine);
    fs.open(p, 1);
    fs.seekg(-10, std::ios::beg);
    EXPECT_TRUE(fs.fail());
}

TEST_F(FStreamTest, ExceptionMaskTurnsShortReadsIntoFailures)
{
    const QString p = writeBytes("short.bin", "abc");
    FStream fs(Variant::Engine);
    // Setting the mask throws at once if one of these bits is already set, so this line also
    // requires a stream without a file to be in a good state.
    fs.exceptions(std::ios::badbit | std::ios::failbit);
    fs.open(p, 1);
    char buf[8];
    EXPECT_THROW(fs.read(buf, 8), std::ios_base::failure);
}

TEST_F(FStreamTest, DiskFileSeekWithUnknownDirectionMovesNothing)
{
    const QString p = writeBytes("d.bin", "0123456789");
    DiskFile file(p, Variant::Engine);
    ASSERT_TRUE(file.open(1));
    ASSERT_EQ(file.seek(4, 0), 0);
    EXPECT_EQ(file.seek(2, 3), -1);
    EXPECT_EQ(file.tell(), 4);
    EXPECT_EQ(file.seek(2, 1), 0);
    EXPECT_EQ(file.tell(), 6);
    // Direction 0 counts from the start, 1 from the current position and 2 from the end, so -1 in
    // this ten-byte file lands on 9, the last byte.
    EXPECT_EQ(file.seek(-1, 2), 0);
    EXPECT_EQ(file.tell(), 9);
    char c = 0;
    EXPECT_EQ(file.read(&c, 1), 1);
    EXPECT_EQ(c, '9');
    EXPECT_EQ(file.read(&c, 1), 0);
}

TEST_F(FStreamTest, ReopeningClosesTheFirstFile)
{
    const QString first = path("first.txt");
    const QString second = path("second.txt");
    FStream fs(Variant::Engine);
    fs.open(first, 2);
    fs << "first";
    fs.open(second, 2);
    // The first file is closed, so its bytes are on disk and it can be removed.
    EXPECT_EQ(readBytes(first), "first");
    fs << "second";
    // The second file is still open, so its bytes have to be pushed out before another handle
    // reads them.
    fs.flush();
    EXPECT_EQ(readBytes(second), "second");
}

TEST_F(FStreamTest, FailedReopenLeavesNoFileAndNoDanglingBuffer)
{
    const QString p = writeBytes("ok.txt", "data");
    FStream fs(Variant::Engine);
    fs.open(p, 1);
    testing::internal::CaptureStdout();
    EXPECT_THROW(fs.open(path("no/such/file"), 1), std::runtime_error);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fs.hasFile());
    char c = 0;
    fs.read(&c, 1);
    EXPECT_TRUE(fs.fail());
}

TEST_F(FStreamTest, LargeWritesReachTheFileUnchanged)
{
    const std::string bytes = allBytes(1 << 20);
    const QString p = path("big.bin");
    {
        FStream fs(Variant::Engine);
        fs.exceptions(std::ios::badbit | std::ios::failbit);
        fs.open(p, 2);
        fs.write(bytes.data(), std::streamsize(bytes.size()));
        // A single character after the megabyte block shows that both ways of writing keep their
        // order.
        fs.put('!');
    }
    EXPECT_EQ(readBytes(p), bytes + '!');
}

TEST_F(FStreamTest, UnicodePathsWork)
{
    // The name is spelled as UTF-8 bytes, so it does not depend on the encoding of the source
    // file.
    const QString p = path("\xc3\xa4rger \xe6\x96\x87\xe4\xbb\xb6.cfg");
    {
        FStream fs(Variant::Engine);
        fs.open(p, 2);
        fs << "x = 1\n";
    }
    FStream fs(Variant::Engine);
    fs.open(p, 1);
    std::string line;
    std::getline(fs, line);
    EXPECT_EQ(line, "x = 1");
}

} // namespace
