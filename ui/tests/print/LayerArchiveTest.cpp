/*
 * Checks the archive check and copy of LayerArchive against ZIP files made by the zip program and
 * by a hand-written builder that can break single fields. A table of cases goes through verify,
 * prepare and prepareInto, which must give the same code and message and leave no copy behind
 * unless the archive is valid. The tests after it change the source during a copy or abort the
 * copy. Both work through the callback, whose calls (polls) come in a fixed sequence, so a poll
 * number picks the stage that is hit.
 */
#include "ZipFixtures.h"
#include "print/LayerArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

using namespace ziptest;

namespace {

// The tests compare whole messages, so these texts must match those of LayerArchive to the letter.
// The %1 in kLayoutDiffers takes the entry's name.
const QString kEndMissing = "ZIP end of directory is missing or truncated";
const QString kDataInvalid = "ZIP entry size, compressed stream or CRC is invalid";
const QString kLayoutDiffers = "ZIP local header or data descriptor differs from directory: %1";
const QString kNoLayer = "ZIP must contain complete, non-empty TZL data";

// Archives made by the zip program from files written in the folder.
QString zipped(const QString& folder, const QString& archive, const QStringList& options,
               const QList<QPair<QString, QByteArray>>& files)
{
    // The zip program runs inside the folder with bare names, so an entry is called "layer.tzl"
    // and not by its full path. A failed run is reported with EXPECT, because a fatal ASSERT needs
    // a function returning void.
    QStringList names;
    for (const auto& [name, bytes] : files) {
        writeFile(folder + "/" + name, bytes);
        names << name;
    }
    EXPECT_EQ(run("zip", QStringList {"-q", "-X"} + options + QStringList {archive} + names, folder), 0);
    return folder + "/" + archive;
}

// Unlike zipped(), this needs no outside program and accepts entries with wrong fields, since the
// bytes come straight from build().
QString handMade(const QString& folder, const QString& archive, const QList<Entry>& entries)
{
    writeFile(folder + "/" + archive, build(entries).bytes);
    return folder + "/" + archive;
}

// A good entry of 200000 bytes that cases then spoil in one place. Method 8 is deflate and 0 is
// stored, where the data lie in the archive unchanged.
Entry layer(int method = 8, Descriptor d = Descriptor::None)
{
    Entry e;
    e.name = "layer.tzl";
    e.data = layerBytes(200000, 7);
    e.method = std::uint16_t(method);
    e.descriptor = d;
    return e;
}

// XOR with a mask other than zero is sure to change the byte, and the archive keeps its length, so
// the offsets in its headers stay right.
void flip(QByteArray& bytes, qint64 at, char mask) { bytes.data()[at] ^= mask; }

// One row of the table: make writes an archive into the given folder and returns its path; code
// and message are what all three calls must report. As make is a function, the archive is built
// only when its test runs, inside that test's temporary folder.
struct Case {
    const char* name;
    std::function<QString(const QString&)> make;
    std::int32_t code;
    QString message;
};

class ArchiveTable : public ::testing::TestWithParam<Case> {};

TEST_P(ArchiveTable, VerifyAndPrepareGiveTheCaseResult)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Case& c = GetParam();
    const QString path = c.make(dir.path());

    // An empty callback is allowed: the check then runs with nobody to abort it.
    const LayerArchive::Result checked = LayerArchive::verify(path, {});
    EXPECT_EQ(checked.code, c.code) << checked.message.toStdString();
    EXPECT_EQ(checked.message, c.message);

    const QString destination = dir.filePath("copy/out.zip");
    // The copy gets a folder of its own, because the source and its input files lie in dir.
    // Whatever is found in "copy" afterwards was left by prepare.
    QDir().mkpath(dir.filePath("copy"));
    const LayerArchive::Result prepared = LayerArchive::prepare(path, destination, {});
    EXPECT_EQ(prepared.code, c.code);
    EXPECT_EQ(prepared.message, c.message);
    if (c.code == LayerArchive::Valid) {
        EXPECT_EQ(readFile(destination), readFile(path));
        // The zip program's own test agrees with every archive found valid.
        QByteArray out;
        EXPECT_EQ(run("unzip", {"-tq", path}, dir.path(), &out), 0) << out.toStdString();
    } else {
        EXPECT_FALSE(QFileInfo::exists(destination));
    }
    // Neither call leaves anything beside the destination, not even a save file.
    EXPECT_EQ(QDir(dir.filePath("copy")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(),
              c.code == LayerArchive::Valid ? 1 : 0);

    // Into a file held only by its descriptor, as a layer goes up: the same
    // verdict, the archive byte for byte when valid, nothing otherwise.
    const int fd = ::memfd_create("archive-test", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Opening this path gives a new file description that starts at offset 0, so readFile sees the
    // whole content wherever fd itself was left after writing.
    const QString held = QStringLiteral("/proc/self/fd/%1").arg(fd);
    const LayerArchive::Result into = LayerArchive::prepareInto(path, fd, held, {});
    EXPECT_EQ(into.code, c.code);
    EXPECT_EQ(into.message, c.message);
    // This has to come before the close: a memfd has no name on disk and its content goes with the
    // last descriptor.
    EXPECT_EQ(readFile(held), c.code == LayerArchive::Valid ? readFile(path) : QByteArray());
    ::close(fd);
}

// Each row changes one thing, so its message shows which check caught it. The QString constants
// must stay above this table: within one source file, objects are initialised in order of
// definition, and the rows copy them at start-up.
const Case kCases[] = {
    {"StoredByZip", [](const QString& d) { return zipped(d, "cm-0.zip", {"-0"}, {{"layer.tzl", layerBytes(150000, 1)}}); },
     LayerArchive::Valid, {}},
    {"DeflatedByZip",
     [](const QString& d) {
         return zipped(d, "cm-1.zip", {"-9"}, {{"layer.tzl", layerBytes(300000, 2)}, {"info.txt", "layer 1\n"}});
     },
     LayerArchive::Valid, {}},
    {"Zip64ByZip",
     [](const QString& d) {
         const QString p = zipped(d, "cm-2.zip", {"-fz"}, {{"layer.tzl", layerBytes(90000, 3)}});
         // "PK 06 06" is the signature of the ZIP64 end record. Without this check, a zip program
         // that ignored -fz would let the case pass on an ordinary archive.
         EXPECT_TRUE(readFile(p).contains(QByteArray("PK\x06\x06", 4))) << "the zip program wrote no ZIP64 record";
         return p;
     },
     LayerArchive::Valid, {}},
    {"StreamedByZipWithSignedDescriptor",
     [](const QString& d) {
         writeFile(d + "/layer.tzl", layerBytes(120000, 4));
         // Written to a pipe, the zip program cannot go back: it writes descriptors.
         EXPECT_EQ(run("sh", {"-c", "zip -q -X - layer.tzl | cat > cm-3.zip"}, d), 0);
         const QByteArray bytes = readFile(d + "/cm-3.zip");
         // Byte 6 of a local header is the low byte of its flags; bit 3 (0x08) says that CRC and
         // sizes follow the data in a descriptor. The size test comes first so that the index
         // stays in range.
         EXPECT_TRUE(bytes.size() > 8 && (bytes[6] & 0x08)) << "no data descriptor";
         // The descriptor's signature is optional in the format, so its presence is checked as
         // well. The hand-made cases below cover descriptors without it.
         EXPECT_TRUE(bytes.contains(QByteArray("PK\x07\x08", 4)));
         return d + "/cm-3.zip";
     },
     LayerArchive::Valid, {}},
    {"DescriptorWithSignature", [](const QString& d) { return handMade(d, "a.zip", {layer(8, Descriptor::Signed)}); },
     LayerArchive::Valid, {}},
    {"DescriptorWithoutSignature", [](const QString& d) { return handMade(d, "a.zip", {layer(8, Descriptor::Plain)}); },
     LayerArchive::Valid, {}},
    {"StoredDescriptorWithoutSignature",
     [](const QString& d) { return handMade(d, "a.zip", {layer(0, Descriptor::Plain)}); }, LayerArchive::Valid, {}},
    {"EmptyEntryBesideTheLayer",
     [](const QString& d) {
         // An entry without data is fine as long as it is no layer; compare EmptyUpperCaseLayer
         // below, where the empty entry ends in .TZL and is refused.
         Entry empty;
         empty.name = "readme.txt";
         empty.method = 0;
         return handMade(d, "a.zip", {empty, layer()});
     },
     LayerArchive::Valid, {}},
    {"BytesAfterTheEndRecord",
     [](const QString& d) {
         // The end record is intact here, but eight more bytes follow it. It must close the file,
         // so the archive counts as one without an end record.
         QByteArray bytes = build({layer()}).bytes + "trailing";
         writeFile(d + "/a.zip", bytes);
         return d + "/a.zip";
     },
     LayerArchive::Invalid, kEndMissing},
    {"FlippedByteInDeflatedData",
     [](const QString& d) {
         Built b = build({layer()});
         // Half the compressed size past the start of the data is well inside the stream, clear of
         // the headers and the directory. With 1000 compressed bytes it would be byte 500.
         flip(b.bytes, b.firstDataOffset + b.firstCompressedSize / 2, 0x5A);
         writeFile(d + "/a.zip", b.bytes);
         return d + "/a.zip";
     },
     LayerArchive::Invalid, kDataInvalid},
    {"FlippedByteInStoredData",
     [](const QString& d) {
         Built b = build({layer(0)});
         // Stored data have no stream structure that could break and the sizes still agree, so it
         // is the CRC that gives the change away.
         flip(b.bytes, b.firstDataOffset + 10, 0x01);
         writeFile(d + "/a.zip", b.bytes);
         return d + "/a.zip";
     },
     LayerArchive::Invalid, kDataInvalid},
    {"Truncated",
     [](const QString& d) {
         const QByteArray bytes = build({layer()}).bytes;
         // An end record without a comment is 22 bytes long, so a cut of 30 removes it whole and 8
         // bytes of the directory before it.
         writeFile(d + "/a.zip", bytes.left(bytes.size() - 30));
         return d + "/a.zip";
     },
     LayerArchive::Invalid, kEndMissing},
    {"EncryptedFlag",
     [](const QString& d) {
         Entry e = layer(0);
         // Bit 0 of the flags marks an entry as encrypted. Nothing here encrypts the data; the
         // flag alone is enough for a refusal.
         e.flags = 0x0001;
         return handMade(d, "a.zip", {e});
     },
     LayerArchive::Invalid, kLayoutDiffers.arg("layer.tzl")},
    {"Method12",
     [](const QString& d) { return handMade(d, "a.zip", {layer(12)}); }, LayerArchive::Invalid,
     kLayoutDiffers.arg("layer.tzl")},
    {"DifferingLocalName",
     [](const QString& d) {
         Entry e = layer();
         // The name has the same length as "layer.tzl", so no offset moves and only the comparison
         // of the two names can fail. The message gives the directory's name, not the local one.
         e.localName = "layer.tzm";
         return handMade(d, "a.zip", {e});
     },
     LayerArchive::Invalid, kLayoutDiffers.arg("layer.tzl")},
    {"DescriptorWithAWrongCrc",
     [](const QString& d) {
         QByteArray bytes = build({layer(8, Descriptor::Signed)}).bytes;
         const int at = bytes.indexOf(QByteArray("PK\x07\x08", 4));
         // The CRC follows the four signature bytes, so this changes its first byte. The data are
         // intact, hence the message about the descriptor and not the one about the data.
         flip(bytes, at + 4, 0x01);
         writeFile(d + "/a.zip", bytes);
         return d + "/a.zip";
     },
     LayerArchive::Invalid, kLayoutDiffers.arg("layer.tzl")},
    {"EmptyUpperCaseLayer",
     [](const QString& d) {
         Entry e;
         // The ending is matched without regard to case: the entry counts as a layer and is
         // refused as an empty one, with its name as written, instead of getting kNoLayer.
         e.name = "layer.TZL";
         e.method = 0;
         return handMade(d, "a.zip", {e});
     },
     LayerArchive::Invalid, "Empty TZL entry: layer.TZL"},
    {"TextOnly", [](const QString& d) { return zipped(d, "a.zip", {}, {{"notes.txt", "no layer here\n"}}); },
     LayerArchive::Invalid, kNoLayer},
    // Past the size checked from memory: read back from the copy on disk.
    {"LargeStoredCheckedFromTheCopy",
     [](const QString& d) {
         Entry e = layer(0);
         e.data = layerBytes(17 * 1024 * 1024, 8);
         return handMade(d, "a.zip", {e});
     },
     LayerArchive::Valid, {}},
    {"FlippedByteInALargeArchive",
     [](const QString& d) {
         Entry e = layer(0);
         e.data = layerBytes(17 * 1024 * 1024, 9);
         Built b = build({e});
         // The flipped byte lies in the last of the 17 MiB, so a check that stopped after the
         // first 16 would miss it.
         flip(b.bytes, b.firstDataOffset + 16 * 1024 * 1024 + 5, 0x01);
         writeFile(d + "/a.zip", b.bytes);
         return d + "/a.zip";
     },
     LayerArchive::Invalid, kDataInvalid},
    // The stream must end with the entry's bytes and give exactly its
    // declared size, for entries inflated whole and for those streamed.
    {"BytesAfterTheDeflateStream",
     [](const QString& d) {
         Entry e = layer();
         e.payloadTail = "xy";
         return handMade(d, "a.zip", {e});
     },
     LayerArchive::Invalid, kDataInvalid},
    {"DeclaredSizeOneShort",
     [](const QString& d) {
         Entry e = layer();
         // The 200000 bytes are declared as 199999. The next case declares 200001, so neither
         // surplus nor missing output may pass.
         e.declaredSizeChange = -1;
         return handMade(d, "a.zip", {e});
     },
     LayerArchive::Invalid, kDataInvalid},
    {"DeclaredSizeOneLong",
     [](const QString& d) {
         Entry e = layer();
         e.declaredSizeChange = 1;
         return handMade(d, "a.zip", {e});
     },
     LayerArchive::Invalid, kDataInvalid},
    {"StoredDeclaredSizeOneShort",
     [](const QString& d) {
         Entry e = layer(0);
         // A stored entry has no end mark of its own to compare with, so the refusal must come
         // from the sizes or the CRC.
         e.declaredSizeChange = -1;
         return handMade(d, "a.zip", {e});
     },
     LayerArchive::Invalid, kDataInvalid},
    {"LargeDeflated",
     [](const QString& d) {
         Entry e = layer();
         e.data = layerBytes(17 * 1024 * 1024, 10);
         return handMade(d, "a.zip", {e});
     },
     LayerArchive::Valid, {}},
    {"FlippedByteInALargeDeflatedEntry",
     [](const QString& d) {
         Entry e = layer();
         e.data = layerBytes(17 * 1024 * 1024, 11);
         Built b = build({e});
         flip(b.bytes, b.firstDataOffset + b.firstCompressedSize / 2, 0x5A);
         writeFile(d + "/a.zip", b.bytes);
         return d + "/a.zip";
     },
     LayerArchive::Invalid, kDataInvalid},
    {"BytesAfterALargeDeflateStream",
     [](const QString& d) {
         Entry e = layer();
         e.data = layerBytes(17 * 1024 * 1024, 12);
         e.payloadTail = "xy";
         return handMade(d, "a.zip", {e});
     },
     LayerArchive::Invalid, kDataInvalid},
    {"TooShortForAnEndRecord",
     [](const QString& d) {
         // The signature of an end record is there, but the file ends after 4 of the record's at
         // least 22 bytes. The search must cope with a file shorter than one record.
         writeFile(d + "/a.zip", "PK\x05\x06");
         return d + "/a.zip";
     },
     LayerArchive::Invalid, kEndMissing},
};

// The name column becomes the end of the test's name, as in
// Archives/ArchiveTable.VerifyAndPrepareGiveTheCaseResult/StoredByZip. GoogleTest therefore needs
// it to be unique and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Archives, ArchiveTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayerArchive, GenerationComplete)
{
    struct Row {
        int current, index;
        bool finished, expected;
    };
    // An archive is complete once the engine is past it (at 5, number 3 is done; at 3 it is not)
    // or has finished, even if the current number is still 0. A negative index is never complete.
    for (const Row& r : {Row {5, 3, false, true}, Row {3, 3, false, false}, Row {0, 0, true, true},
                         Row {9, -1, false, false}, Row {9, -1, true, false}, Row {0, 4, true, true}})
        EXPECT_EQ(LayerArchive::generationComplete(r.current, r.index, r.finished), r.expected)
            << r.current << " " << r.index << " " << r.finished;
}

TEST(LayerArchive, ErrorMessageNamesTheFile)
{
    // Only the file name goes into the message, without its folder.
    EXPECT_EQ(LayerArchive::errorMessage("/tmp/slice/cm-3.zip"),
              "Layer data file cm-3.zip is empty, incomplete or damaged. Please slice again.");
}

TEST(LayerArchive, MissingArchiveIsPendingAndAFolderInvalid)
{
    QTemporaryDir dir;
    // An archive that is not there may still come, so the answer is Pending with a message. A
    // folder of that name will never become an archive and is Invalid.
    const LayerArchive::Result missing = LayerArchive::verify(dir.filePath("cm-7.zip"), {});
    EXPECT_EQ(missing.code, LayerArchive::Pending);
    EXPECT_FALSE(missing.message.isEmpty());
    QDir().mkpath(dir.filePath("cm-8.zip"));
    EXPECT_EQ(LayerArchive::verify(dir.filePath("cm-8.zip"), {}).code, LayerArchive::Invalid);
}

TEST(LayerArchive, NonAsciiSliceFolder)
{
    QTemporaryDir dir;
    // The name mixes an umlaut with a Chinese character, which Latin-1 cannot hold, so a path
    // converted that way on its way to the file system would not be found.
    const QString folder = dir.filePath(QString::fromUtf8("Bäume_層_1700000000"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = zipped(folder, "cm-0.zip", {}, {{"layer.tzl", layerBytes(50000, 9)}});
    const LayerArchive::Result r = LayerArchive::verify(path, {});
    EXPECT_EQ(r.code, LayerArchive::Valid) << r.message.toStdString();
}

TEST(LayerArchive, AWriterAppendingDuringPrepareMakesItPending)
{
    QTemporaryDir dir;
    const QString path = handMade(dir.path(), "cm-0.zip", {layer()});
    // Both are atomic because the writer and the test thread use them at the same time.
    std::atomic<bool> stop {false};
    std::atomic<int> appended {0};
    std::thread writer([&] {
        QFile f(path);
        f.open(QIODevice::Append);
        while (!stop) {
            f.write("x", 1);
            // Without the flush the single bytes would wait in QFile's buffer and the file would
            // not grow. The count goes up only afterwards, so appended > 0 means that the file has
            // really changed.
            f.flush();
            ++appended;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // Makes sure the writer is at work before the copy starts; otherwise prepare might be done
    // before the first byte is added.
    while (appended == 0)
        std::this_thread::yield();
    const LayerArchive::Result r = LayerArchive::prepare(path, dir.filePath("out.zip"), {});
    stop = true;
    // Joined before any check and before dir removes the folder. An ASSERT that returned earlier
    // would destroy a running std::thread, which ends the process.
    writer.join();
    EXPECT_EQ(r.code, LayerArchive::Pending);
    // Only the start is compared, because timing decides whether the change is seen before the
    // copy, during it or later.
    EXPECT_TRUE(r.message.startsWith("Archive changed")) << r.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.zip")));
}

// The source replaced under its name by a file of equal size and time is
// another file (another inode); each stage of the copy notices.
TEST(LayerArchive, AReplacedArchiveIsPendingAtEveryStage)
{
    struct Stage {
        int poll; // the callback's poll on which the file is replaced
        const char* message;
    };
    // Polls: 1 before opening, 2..11 stability wait, 12..15 copy chunks, 16
    // the entry, 17 its data (checked whole).
    for (const Stage& s : {Stage {5, "Archive changed before copying"}, Stage {13, "Archive changed while copying"},
                           Stage {17, "Archive changed during validation"}})
    for (const bool intoHeldFile : {false, true}) {
        QTemporaryDir dir;
        // The poll numbers above hold for this archive: one stored entry, so its size is fixed by
        // the 200000 bytes. Other data may change the number of copy chunks and shift the later
        // polls.
        const QByteArray bytes = build({layer(0)}).bytes;
        const QString path = dir.filePath("cm-0.zip");
        writeFile(path, bytes);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
        int polls = 0;
        // Swaps the file on exactly one poll and otherwise does nothing. It returns false even
        // then, so a Pending result comes from the copy noticing the swap and not from an abort.
        auto replace = [&] {
            if (++polls != s.poll)
                return false;
            const QString other = dir.filePath("other.zip");
            // Written while the first file still exists, so the two cannot share an inode number.
            // Equal bytes and the old times, to the nanosecond, leave the inode as the difference;
            // the rename then swaps the files in one step.
            writeFile(other, bytes);
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            ::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0);
            ::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData());
            return false;
        };
        if (intoHeldFile) {
            // Nothing of the copy is left in a file held by its descriptor.
            const int fd = ::memfd_create("archive-test", MFD_CLOEXEC);
            ASSERT_GE(fd, 0);
            const QString held = QStringLiteral("/proc/self/fd/%1").arg(fd);
            const LayerArchive::Result r = LayerArchive::prepareInto(path, fd, held, replace);
            EXPECT_EQ(r.code, LayerArchive::Pending) << s.poll;
            EXPECT_EQ(r.message, s.message);
            EXPECT_EQ(readFile(held), QByteArray());
            ::close(fd);
            continue;
        }
        const LayerArchive::Result r = LayerArchive::prepare(path, dir.filePath("out.zip"), replace);
        EXPECT_EQ(r.code, LayerArchive::Pending) << s.poll;
        EXPECT_EQ(r.message, s.message);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.zip")));
    }
}

// An archive the engine has renamed into place is copied at once (no
// stability polls) and byte for byte; while the engine's temporary archive
// of the same name is there, the file may still grow and is watched.
TEST(LayerArchive, ARenamedArchiveSkipsTheWaitAndAGrowingOneKeepsIt)
{
    QTemporaryDir dir;
    const QString path = handMade(dir.path(), "cm-0.zip", {layer(0), layer(8)});
    EXPECT_EQ(LayerArchive::arrivalOf(path), LayerArchive::Arrival::Renamed);
    int waited = 0;
    int renamed = 0;
    // The counter is never below 0, so the callback counts the polls and never aborts.
    ASSERT_EQ(LayerArchive::prepare(path, dir.filePath("a.zip"), [&] { return ++waited < 0; }).code,
              LayerArchive::Valid);
    ASSERT_EQ(LayerArchive::prepare(path, dir.filePath("b.zip"), [&] { return ++renamed < 0; },
                                    LayerArchive::Arrival::Renamed)
                  .code,
              LayerArchive::Valid);
    // The ten polls of the stability wait are the whole difference; copy and check poll equally
    // often on both roads.
    EXPECT_EQ(waited - renamed, 10);
    EXPECT_EQ(readFile(dir.filePath("b.zip")), readFile(path));

    writeFile(path + ".part", "PK");
    EXPECT_EQ(LayerArchive::arrivalOf(path), LayerArchive::Arrival::MayGrow);
    // Appended to during the wait: never copied.
    int polls = 0;
    const LayerArchive::Result r = LayerArchive::prepare(
        path, dir.filePath("c.zip"),
        [&] {
            // Poll 3 falls into the stability wait (2 to 11). QFile closes at the end of this
            // block, so the added byte is in the file before the callback returns.
            if (++polls == 3) {
                QFile f(path);
                f.open(QIODevice::Append);
                f.write("x", 1);
            }
            return false;
        },
        LayerArchive::arrivalOf(path));
    EXPECT_EQ(r.code, LayerArchive::Pending);
    EXPECT_EQ(r.message, "Archive changed before copying");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("c.zip")));
}

TEST(LayerArchive, AnAbortAtEveryPollLeavesNoDestination)
{
    QTemporaryDir dir;
    const QString path = handMade(dir.path(), "cm-0.zip", {layer(0), layer(8)});
    // The first run only counts the polls. The loop below then aborts at each of them in turn,
    // which works because the same archive gives the same sequence every time.
    int total = 0;
    ASSERT_EQ(LayerArchive::prepare(path, dir.filePath("first.zip"), [&] { return ++total < 0; }).code,
              LayerArchive::Valid);
    // 1 + 10 + copy chunks + two entries + their data chunks.
    ASSERT_GT(total, 16);
    for (int k = 1; k <= total; ++k) {
        QTemporaryDir out;
        int polls = 0;
        // The callback says true on poll k alone, so the abort must be taken at once; a later poll
        // would say false again. A new folder for each k keeps the leftovers of one run out of the
        // next.
        const LayerArchive::Result r =
            LayerArchive::prepare(path, out.filePath("out.zip"), [&] { return ++polls == k; });
        EXPECT_EQ(r.code, LayerArchive::Aborted) << "poll " << k;
        EXPECT_TRUE(r.message.isEmpty());
        EXPECT_TRUE(QDir(out.path()).isEmpty()) << "poll " << k;
    }
}

} // namespace
