/*
 * Checks ZipImpl's packing and unpacking against independent tools: python3's zipfile and the zip
 * command build archives, and unzip lists and tests the ones ZipImpl wrote. Tests name files
 * relative to a temporary directory, which q turns into a QString path for Qt and the tools, and p
 * into a std::string for ZipImpl. Results are return codes, with 0 for success, -1 for a refusal
 * and minizip's own code for a damaged entry. Many refusal tests put a good entry ahead of the bad
 * one, so an empty destination afterwards proves that files already written were removed.
 */
#include "common/ZipImpl.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct ProcResult {
    // Stays -1 when the program cannot be started, runs longer than two minutes or crashes, so a
    // test that expects 0 also notices a missing tool.
    int code = -1;
    std::string out;
};

ProcResult run(const QString& program, const QStringList& args, const QString& workDir = QString())
{
    QProcess p;
    // Error text joins the normal output, so it shows up in the failure messages that print out.
    // It also means that a warning from a tool would become part of the text being compared.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    ProcResult r;
    // False covers a failed start as well as the timeout. A process still running at this point is
    // killed when p is destroyed.
    if (!p.waitForFinished(120000))
        return r;
    r.out = p.readAll().toStdString();
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

ProcResult python(const std::string& script, const QStringList& args = {})
{
    // With -c, sys.argv[0] is "-c" itself, so args begin at sys.argv[1]. No shell is involved, and
    // paths therefore need no quoting.
    return run(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), QString::fromStdString(script)} + args);
}

class ZipImplTest : public ::testing::Test
{
protected:
    std::string p(const QString& rel) const { return m_dir.filePath(rel).toStdString(); }
    QString q(const QString& rel) const { return m_dir.filePath(rel); }

    void writeFile(const QString& rel, const QByteArray& bytes) const
    {
        // Creates the parent folders first, because opening a file for writing does not make them.
        QDir().mkpath(QFileInfo(q(rel)).path());
        QFile f(q(rel));
        // A failure here returns from this helper only; the calling test is marked as failed but
        // keeps running.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray readFile(const QString& rel) const
    {
        QFile f(q(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Entry names as unzip lists them, sorted.
    std::vector<std::string> entries(const QString& zipRel) const
    {
        const ProcResult r = run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), q(zipRel)});
        std::vector<std::string> names;
        size_t start = 0;
        // Each name ends at a newline, and text after the last newline is dropped. The output
        // "a\nb/\n" gives "a" and "b/", and empty output gives no names.
        for (size_t nl; (nl = r.out.find('\n', start)) != std::string::npos; start = nl + 1)
            names.push_back(r.out.substr(start, nl - start));
        // Sorting makes the comparison independent of the order in which the folder was walked.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Produces data that is partly hard and partly easy to compress: of every three 64-byte
    // blocks, the first is pseudo-random and the other two repeat 0 to 6. The fixed start value
    // makes the bytes the same on each run, so sizes and failures can be reproduced.
    static QByteArray layerLike(int size)
    {
        QByteArray bytes(size, '\0');
        unsigned state = 12345;
        for (int i = 0; i < size; ++i) {
            // Unsigned arithmetic wraps by definition, which the generator relies on. The state
            // advances for the patterned bytes too, although they do not use it.
            state = state * 1103515245u + 12345u;
            bytes[i] = (i / 64) % 3 == 0 ? char(state >> 24) : char(i % 7);
        }
        return bytes;
    }

    QTemporaryDir m_dir;
    Ambrine::ZipImpl m_zip;
};

TEST_F(ZipImplTest, FolderPacksFilesAndEmptyFoldersOnly)
{
    writeFile("x/logs/a.log", "alpha\n");
    QDir().mkpath(q("x/logs/old"));
    // Neither the hidden file nor the link below may appear in the archive; the empty folder above
    // must, as an entry ending in a slash.
    writeFile("x/logs/.hidden", "secret");
    QFile::link(q("x/logs/a.log"), q("x/logs/link.log"));

    // A trailing slash must not change the stored names. The second round also packs onto the
    // out.zip of the first, and the unchanged list shows that the archive is replaced and not
    // extended.
    for (const char* source : {"x/logs", "x/logs/"}) {
        ASSERT_EQ(m_zip.compress(p(source), p("out.zip"), ""), 0) << source;
        EXPECT_EQ(entries("out.zip"), (std::vector<std::string>{"logs/a.log", "logs/old/"})) << source;
        const ProcResult test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), q("out.zip")});
        EXPECT_EQ(test.code, 0) << test.out;
    }
}

TEST_F(ZipImplTest, EmptyFolderBecomesOneFolderEntry)
{
    QDir().mkpath(q("empty"));
    ASSERT_EQ(m_zip.compress(p("empty"), p("e.zip"), ""), 0);
    EXPECT_EQ(entries("e.zip"), std::vector<std::string>{"empty/"});
}

// The minizip underneath writes encrypted entries nobody can read, so a
// password is refused before an archive exists.
TEST_F(ZipImplTest, PasswordIsRefusedWithoutWritingAnArchive)
{
    writeFile("doc/a.txt", "a");
    EXPECT_EQ(m_zip.compress(p("doc"), p("pw.zip"), "secret"), -1);
    EXPECT_FALSE(QFileInfo::exists(q("pw.zip")));
}

TEST_F(ZipImplTest, SingleFileEntryCarriesNameTimeAndFlags)
{
    writeFile("layers/cm-12.tzl", layerLike(200000));
    // ZIP entries store seconds in steps of two, so an even value is needed for the time to come
    // back exactly.
    const QDateTime stamp(QDate(2024, 3, 5), QTime(14, 7, 26));
    {
        QFile f(q("layers/cm-12.tzl"));
        // setFileTime works only on an open file, and ReadWrite opens it without emptying it. The
        // stamp has to follow the writing, which would otherwise set a newer time.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(m_zip.compress(p("layers/cm-12.tzl"), p("cm-12.zip"), ""), 0);
    const ProcResult test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), q("cm-12.zip")});
    EXPECT_EQ(test.code, 0) << test.out;

    // Unpacking into [i] fails unless the archive holds exactly one entry. The mask 0x801 picks
    // the encryption bit and the UTF-8 name bit, so the expected 2048 means UTF-8 names without
    // encryption; compression type 8 is deflate.
    const ProcResult r = python(
        "import zipfile,sys\n"
        "z=zipfile.ZipFile(sys.argv[1]); [i]=z.infolist()\n"
        "print(i.filename, i.compress_type, i.flag_bits & 0x801, i.create_version, i.date_time, i.file_size)\n",
        {q("cm-12.zip")});
    EXPECT_EQ(r.out, "cm-12.tzl 8 2048 20 (2024, 3, 5, 14, 7, 26) 200000\n");
}

TEST_F(ZipImplTest, PackThenUnpackGivesBackTheSameFiles)
{
    const QByteArray big = layerLike(3 << 20);
    writeFile("src/model/big.bin", big);
    writeFile("src/model/sub/\xc3\xa9t\xc3\xa9.txt", "unicode name");
    QDir().mkpath(q("src/model/void"));
    ASSERT_EQ(m_zip.compress(p("src/model"), p("m.zip"), ""), 0);
    // The destination has to exist beforehand, since uncompress returns -1 for a missing folder.
    // The entries carry the name of the packed folder, so the files come back under dest/model.
    QDir().mkpath(q("dest"));
    ASSERT_EQ(m_zip.uncompress(p("m.zip"), p("dest"), ""), 0);
    EXPECT_EQ(readFile("dest/model/big.bin"), big);
    EXPECT_EQ(readFile("dest/model/sub/\xc3\xa9t\xc3\xa9.txt"), "unicode name");
    EXPECT_TRUE(QFileInfo(q("dest/model/void")).isDir());
    const ProcResult test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), q("m.zip")});
    EXPECT_EQ(test.code, 0) << test.out;
    // Unpacking again replaces the files in place.
    ASSERT_EQ(m_zip.uncompress(p("m.zip"), p("dest"), ""), 0);
    EXPECT_EQ(readFile("dest/model/big.bin"), big);
}

TEST_F(ZipImplTest, ArchivesWrittenByZipUnpack)
{
    writeFile("in/m/part.stl", layerLike(100000));
    writeFile("in/m/deep/er/notes.txt", "notes");
    writeFile("in/top.txt", "top");
    QDir().mkpath(q("in/m/hollow"));
    // Running zip inside "in" keeps that folder out of the stored names, which therefore start
    // with m/ or are just top.txt.
    const ProcResult made = run(QStringLiteral("zip"), {QStringLiteral("-qr"), q("byzip.zip"), QStringLiteral("m"),
                                                  QStringLiteral("top.txt")}, q("in"));
    ASSERT_EQ(made.code, 0) << made.out;
    QDir().mkpath(q("out"));
    ASSERT_EQ(m_zip.uncompress(p("byzip.zip"), p("out"), ""), 0);
    EXPECT_EQ(readFile("out/m/part.stl"), readFile("in/m/part.stl"));
    EXPECT_EQ(readFile("out/m/deep/er/notes.txt"), "notes");
    EXPECT_EQ(readFile("out/top.txt"), "top");
    EXPECT_TRUE(QFileInfo(q("out/m/hollow")).isDir());
}

TEST_F(ZipImplTest, MissingInputsFail)
{
    EXPECT_EQ(m_zip.compress(p("nothing-here"), p("n.zip"), ""), -1);
    EXPECT_TRUE(QFileInfo::exists(q("n.zip"))) << "the archive is created before the walk";
    EXPECT_EQ(m_zip.compress("", p("n2.zip"), ""), -1);
    // n.zip exists by now, so it is a valid source and only the empty archive path can cause the
    // failure.
    EXPECT_EQ(m_zip.compress(p("n.zip"), "", ""), -1);

    writeFile("a.txt", "a");
    // A good archive is needed here so that the next two calls can fail only because of their
    // destination.
    ASSERT_EQ(m_zip.compress(p("a.txt"), p("a.zip"), ""), 0);
    EXPECT_EQ(m_zip.uncompress(p("a.zip"), p("no/such/folder"), ""), -1);
    EXPECT_EQ(m_zip.uncompress(p("a.zip"), "", ""), -1);
    EXPECT_EQ(m_zip.uncompress(p("missing.zip"), m_dir.path().toStdString(), ""), -1);
    EXPECT_EQ(m_zip.uncompress(p("a.txt"), m_dir.path().toStdString(), ""), -1) << "not an archive";
}

// A damaged entry fails the unpacking with minizip's code, and the entries
// written before it are removed as a refusal removes them.
TEST_F(ZipImplTest, DamagedEntryReportsTheCrcErrorAndLeavesNothing)
{
    // Stored entries keep their bytes uncompressed, so the script can find the run of 'A' and turn
    // the one at offset 500 into 'B'. The headers stay intact, and only the checksum of data.bin
    // no longer matches, after sound/first.txt has been unpacked.
    const ProcResult made = python(
        "import zipfile,sys\n"
        "with zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_STORED) as z:\n"
        "  z.writestr('sound/first.txt', b'fine')\n"
        "  z.writestr('data.bin', b'A'*1000)\n"
        "b=bytearray(open(sys.argv[1],'rb').read()); i=b.index(b'A'*1000); b[i+500]=0x42\n"
        "open(sys.argv[1],'wb').write(b)\n",
        {q("bad.zip")});
    ASSERT_EQ(made.code, 0) << made.out;
    QDir().mkpath(q("out"));
    writeFile("out/kept.txt", "mine");
    const int result = m_zip.uncompress(p("bad.zip"), p("out"), "");
    EXPECT_NE(result, 0);
    EXPECT_NE(result, -1) << "minizip's own code is passed through";
    EXPECT_FALSE(QFileInfo::exists(q("out/sound/first.txt")));
    // The folder was made for the first entry, so it has to disappear along with the file.
    EXPECT_FALSE(QFileInfo::exists(q("out/sound")));
    EXPECT_FALSE(QFileInfo::exists(q("out/data.bin")));
    EXPECT_EQ(readFile("out/kept.txt"), "mine") << "what was there before stays";
}

// A link entry is refused whichever system the archive says made it (the
// mode bits sit in the same place): nothing of the archive stays.
TEST_F(ZipImplTest, LinkEntriesAreRefusedWhateverSystemMadeThem)
{
    for (const int system : {0 /* MS-DOS */, 3 /* Unix */, 19 /* OS X */}) {
        const QString zipRel = QStringLiteral("link%1.zip").arg(system);
        const QString dest = QStringLiteral("links%1").arg(system);
        QDir().mkpath(q(dest));
        // The upper 16 bits of external_attr hold the Unix mode, and 0o120777 is a symbolic link
        // with full permissions. The link stands between two ordinary entries, so both the removal
        // of the first and the skipping of the last are covered.
        const ProcResult made = python(
            "import zipfile,sys\n"
            "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
            "  z.writestr('first.txt', b'fine')\n"
            "  link = zipfile.ZipInfo('escape')\n"
            "  link.create_system = int(sys.argv[2])\n"
            "  link.external_attr = (0o120777 << 16)\n"
            "  z.writestr(link, b'/etc/passwd')\n"
            "  z.writestr('after.txt', b'never')\n",
            {q(zipRel), QString::number(system)});
        ASSERT_EQ(made.code, 0) << made.out;
        EXPECT_EQ(m_zip.uncompress(p(zipRel), p(dest), ""), -1) << system;
        // QDir leaves out links whose target does not exist unless QDir::System is given, so
        // without it a leftover link could go unnoticed.
        EXPECT_EQ(QDir(q(dest)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList()) << system;
    }
}

TEST_F(ZipImplTest, FolderPartsOfNamesAreCreated)
{
    // There is no entry for m/ itself, so that folder must come from the file's name. The four
    // backslashes reach the archive as one, and win\style.txt has to unpack as a file in the
    // folder win.
    const ProcResult made = python(
        "import zipfile,sys\n"
        "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
        "  z.writestr('m/part.stl', b'solid')\n"
        "  z.writestr('only/', b'')\n"
        "  z.writestr('win\\\\style.txt', b'back')\n",
        {q("parts.zip")});
    ASSERT_EQ(made.code, 0) << made.out;
    QDir().mkpath(q("out"));
    ASSERT_EQ(m_zip.uncompress(p("parts.zip"), p("out"), ""), 0);
    EXPECT_EQ(readFile("out/m/part.stl"), "solid");
    EXPECT_TRUE(QFileInfo(q("out/only")).isDir());
    EXPECT_EQ(readFile("out/win/style.txt"), "back");
}

// Every entry name that could reach outside the destination is refused, and
// nothing appears outside.
TEST_F(ZipImplTest, EscapingEntryNamesAreRefused)
{
    // The names cover both kinds of slash, absolute paths and a drive letter. "ok/../evil.txt"
    // would still end up inside the destination, yet it is refused too.
    const char* names[] = {
        "../evil.txt",       "a/../../evil.txt", "..\\evil.txt",     "a\\..\\..\\evil.txt",
        "/abs/evil.txt",     "\\abs\\evil.txt",  "C:/evil.txt",      "ok/../evil.txt",
        "..",                "../",
    };
    int index = 0;
    for (const char* name : names) {
        const QString zipRel = QStringLiteral("evil%1.zip").arg(index);
        // The extra level keeps a climbing name within reach of the search: "../evil.txt" from
        // box0/dest would land in box0, still inside the temporary directory. The index is raised
        // only here, so archive and folder share a number.
        const QString dest = QStringLiteral("box%1/dest").arg(index++);
        QDir().mkpath(q(dest));
        const ProcResult made = python(
            "import zipfile,sys\n"
            "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
            "  z.writestr('first.txt', b'fine')\n"
            "  z.writestr(zipfile.ZipInfo(sys.argv[2]), b'owned')\n"
            "  z.writestr('after.txt', b'never')\n",
            {q(zipRel), QString::fromUtf8(name)});
        ASSERT_EQ(made.code, 0) << made.out;
        EXPECT_EQ(m_zip.uncompress(p(zipRel), p(dest), ""), -1) << name;
        EXPECT_FALSE(QFileInfo::exists(q(dest + "/first.txt"))) << "a refused archive leaves nothing behind";
        EXPECT_FALSE(QFileInfo::exists(q(dest + "/after.txt"))) << "unpacking stops at the bad entry";
        // The search covers the whole temporary directory. The archives are called evil0.zip and
        // so on, and would match the pattern themselves, so they are excluded.
        const ProcResult found = run(QStringLiteral("find"), {m_dir.path(), QStringLiteral("-name"), QStringLiteral("*evil*"),
                                                       QStringLiteral("-not"), QStringLiteral("-name"), QStringLiteral("*.zip")});
        EXPECT_EQ(found.out, "") << name;
        // An absolute name would land outside the directory searched above, so it needs its own
        // check.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs/evil.txt")));
    }
}

// Names with a NUL or another control character are refused as a whole:
// the file calls would stop at a NUL and see a different name than the check.
TEST_F(ZipImplTest, ControlCharactersInEntryNamesAreRefused)
{
    // zipfile cuts names at a NUL, so '#' stands in and is patched afterwards.
    const struct {
        const char* name;
        const char* stored;
    } cases[] = {
        {"NUL after ..", "..#/..#/evil.txt"}, {"NUL inside a name", "evil.txt#.png"}, {"line feed", "ev\nil.txt"},
        {"escape", "ev\x1bil.txt"},          {"delete", "ev\x7fil.txt"},         {"tab in a folder", "a\tb/evil.txt"},
    };
    int index = 0;
    for (const auto& c : cases) {
        const QString zipRel = QStringLiteral("ctl%1.zip").arg(index);
        // Two levels lie between ctlbox and dest because the first name, cut at its NULs, would
        // climb two folders up.
        const QString dest = QStringLiteral("ctlbox%1/a/dest").arg(index++);
        QDir().mkpath(q(dest));
        // Swapping '#' for a NUL replaces one byte by one byte, so lengths and offsets in the
        // archive stay valid. The replacement reaches both copies of the name, in the local header
        // and in the central directory; names without '#' stay as they are.
        const ProcResult made = python(
            "import zipfile,sys\n"
            "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
            "  z.writestr('first/made.txt', b'fine')\n"
            "  z.writestr(zipfile.ZipInfo(sys.argv[2]), b'owned')\n"
            "b=open(sys.argv[1],'rb').read().replace(sys.argv[2].encode(), sys.argv[2].replace('#','\\0').encode())\n"
            "open(sys.argv[1],'wb').write(b)\n",
            {q(zipRel), QString::fromUtf8(c.stored)});
        ASSERT_EQ(made.code, 0) << made.out;
        EXPECT_EQ(m_zip.uncompress(p(zipRel), p(dest), ""), -1) << c.name;
        EXPECT_FALSE(QFileInfo::exists(q(dest + "/first"))) << c.name << ": what was written is removed";
        const ProcResult found = run(QStringLiteral("find"), {m_dir.path(), QStringLiteral("-name"), QStringLiteral("*evil*")});
        EXPECT_EQ(found.out, "") << c.name;
        EXPECT_EQ(QDir(q(dest)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0) << c.name;
    }
}

// Unpacking stops at its byte limit and at the ratio of unpacked to packed
// size, and removes what it wrote; an archive within the limits unpacks.
TEST_F(ZipImplTest, UnpackLimitsRefuseBombsAndCleanUp)
{
    const ProcResult made = python(
        "import zipfile,sys\n"
        "with zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED) as z:\n"
        "  z.writestr('deep/er/one.bin', bytes(1000))\n"
        "  z.writestr('two.bin', bytes(2000))\n"
        "with zipfile.ZipFile(sys.argv[2],'w',zipfile.ZIP_DEFLATED) as z:\n"
        "  z.writestr('zeros/a.bin', bytes(96<<20))\n",
        {q("small.zip"), q("bomb.zip")});
    ASSERT_EQ(made.code, 0) << made.out;
    // 96 MiB of zeros packed into less than 1 MiB guarantees a ratio above 96, which the ratio
    // cases depend on.
    ASSERT_LT(QFileInfo(q("bomb.zip")).size(), 1 << 20);

    // small.zip unpacks to 1000 + 2000 = 3000 bytes, so 3000 is still allowed and 2999 is not,
    // although each file alone would fit. A ratio of 1e9 takes that limit out of play. The last
    // case passes with the default byte limit, which shows that the one before it is refused for
    // its ratio alone.
    const struct {
        const char* name;
        const char* zip;
        unsigned long long maxBytes;
        double maxRatio;
        int result;
    } cases[] = {
        {"exactly the byte limit", "small.zip", 3000, 1e9, 0},
        {"one byte over the limit", "small.zip", 2999, 1e9, -1},
        {"ratio of zeros", "bomb.zip", Ambrine::ZipImpl::kDefaultMaxTotalBytes, Ambrine::ZipImpl::kDefaultMaxRatio, -1},
        {"ratio allowed", "bomb.zip", Ambrine::ZipImpl::kDefaultMaxTotalBytes, 1e9, 0},
    };
    int index = 0;
    for (const auto& c : cases) {
        const QString dest = QStringLiteral("limits%1").arg(index++);
        QDir().mkpath(q(dest));
        // A new object for each case keeps its limits from carrying over to the next one.
        Ambrine::ZipImpl zip;
        zip.setUnpackLimits(c.maxBytes, c.maxRatio);
        EXPECT_EQ(zip.uncompress(p(c.zip), p(dest), ""), c.result) << c.name;
        const int left = QDir(q(dest)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
        if (c.result == 0)
            EXPECT_GT(left, 0) << c.name;
        else
            EXPECT_EQ(left, 0) << c.name << ": files and folders made are removed";
        // Frees the 96 MiB that the allowed case leaves on disk.
        QDir(q(dest)).removeRecursively();
    }
}

TEST_F(ZipImplTest, NeverWritesThroughSymbolicLinks)
{
    QDir().mkpath(q("outside"));
    writeFile("outside/target.txt", "original");
    QDir().mkpath(q("dest"));
    // These links are in the destination before unpacking starts, and both lead to the folder
    // "outside", whose contents must not change.
    ASSERT_TRUE(QFile::link(q("outside"), q("dest/linkdir")));
    ASSERT_TRUE(QFile::link(q("outside/target.txt"), q("dest/linkfile.txt")));

    // The four archives try a file below the linked folder, a file with the name of the linked
    // file, a folder entry with the name of the linked folder, and a link brought along by the
    // archive with a file below it.
    const ProcResult made = python(
        "import zipfile,sys\n"
        "def one(path, name):\n"
        "  with zipfile.ZipFile(path,'w') as z: z.writestr(name, b'owned')\n"
        "one(sys.argv[1], 'linkdir/evil.txt')\n"
        "one(sys.argv[2], 'linkfile.txt')\n"
        "one(sys.argv[3], 'linkdir/')\n"
        "with zipfile.ZipFile(sys.argv[4],'w') as z:\n"
        "  i=zipfile.ZipInfo('made'); i.create_system=3; i.external_attr=(0o120777<<16)\n"
        "  z.writestr(i, sys.argv[5])\n"
        "  z.writestr('made/evil.txt', b'owned')\n",
        {q("a.zip"), q("b.zip"), q("c.zip"), q("d.zip"), q("outside")});
    ASSERT_EQ(made.code, 0) << made.out;

    for (const char* zipRel : {"a.zip", "b.zip", "c.zip", "d.zip"})
        EXPECT_EQ(m_zip.uncompress(p(zipRel), p("dest"), ""), -1) << zipRel;
    EXPECT_EQ(readFile("outside/target.txt"), "original");
    EXPECT_FALSE(QFileInfo::exists(q("outside/evil.txt")));
    // A link stored in an archive comes out as a plain file, never a link.
    EXPECT_FALSE(QFileInfo(q("dest/made")).isSymLink());
}

TEST_F(ZipImplTest, PathHelpers)
{
    struct Case {
        std::string path, dir, name;
    };
    // The cut is at the last slash of either kind, and that slash belongs to neither part. Without
    // one, the folder is "./" and the whole text is the name; a leading slash alone gives an empty
    // folder, and a trailing one an empty name.
    const Case cases[] = {
        {"a/b/c.txt", "a/b", "c.txt"}, {"a\\b\\c.txt", "a\\b", "c.txt"}, {"/c.txt", "", "c.txt"},
        {"c.txt", "./", "c.txt"},      {"", "./", ""},                   {"a/b/", "a/b", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_zip.getFilePath(c.path), c.dir) << c.path;
        EXPECT_EQ(m_zip.getFileName(c.path), c.name) << c.path;
    }
    writeFile("f.txt", "123456789");
    // The type is 2 for a file, 1 for a folder and 0 when nothing exists at the path.
    EXPECT_EQ(m_zip.getFileType(p("f.txt")), 2);
    EXPECT_EQ(m_zip.getFileType(m_dir.path().toStdString()), 1);
    EXPECT_EQ(m_zip.getFileType(p("none")), 0);
    // Smaller than the nine-byte file on purpose, so the checksum has to be carried from one
    // filling to the next, as in 4 + 4 + 1.
    unsigned char buf[4];
    unsigned long crc = 0;
    ASSERT_EQ(m_zip.getFileCrc(p("f.txt"), buf, sizeof buf, crc), 0);
    EXPECT_EQ(crc, 0xCBF43926ul); // the standard CRC-32 check value of "123456789"
    EXPECT_EQ(m_zip.mkdir(p("made/with/parents")), 0);
    EXPECT_TRUE(QFileInfo(q("made/with/parents")).isDir());
    // A file stands where a parent folder is needed, so the path cannot be made. Failure is 1
    // here, unlike the -1 of compress and uncompress.
    EXPECT_EQ(m_zip.mkdir(p("f.txt/below")), 1);
}

} // namespace
