/*
 * Checks which folders the program uses and creates at a start, by building PathMgr in a scratch
 * home and looking at the real file system. Each body runs through runIsolated and sets up the
 * scratch home first, then the application, then PathMgr, because the paths are worked out when
 * PathMgr is constructed. Constructing a second PathMgr stands for another start. Other tests
 * cover leftovers of dead programs, a home that cannot be written to and a log folder chosen
 * before the start.
 */
#include "back/PathMgr.h"

#include "logging/Log.h"
#include "logging/RunFolder.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using uitest::runIsolated;
using uitest::ScratchHome;

// Makes this process obey file permissions even when it runs as root, so a
// read-only folder is read-only to it too; false when that cannot be done.
bool obeyFilePermissions()
{
    // Without root the kernel applies the permissions anyway, so nothing has to be dropped.
    if (::geteuid() != 0)
        return true;
    // A pid of 0 means the calling thread. Version 3 of the interface spreads the capabilities
    // over two data blocks, hence the array of two.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    // The current sets are read first so that writing them back changes nothing but the two bits
    // cleared below.
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // Each capability is one bit: number / 32 picks the block and number % 32 the bit.
    // CAP_DAC_OVERRIDE is 1 and CAP_DAC_READ_SEARCH is 2, so both are in block 0, as masks 0x2 and
    // 0x4.
    for (unsigned cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        data[cap / 32].effective &= ~(1u << (cap % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

QStringList foldersUnder(const QString& root)
{
    QStringList found;
    // The Hidden flag is needed for ".Tessaro". The iterator promises no order, so the list is
    // sorted, and an expected list must be in sorted order too.
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    found.sort();
    return found;
}

TEST(PathMgrTest, FreshAccountGetsItsFoldersAndNothingElse)
{
    runIsolated([] {
        ScratchHome scratch;
        ASSERT_TRUE(scratch.isValid());
        auto app = uitest::makeApp();
        const PathMgr& paths = PathMgr::inst();

        const QString home = scratch.home();
        EXPECT_EQ(paths.homeDir, home);
        EXPECT_EQ(paths.userDir, home + "/.Tessaro");
        EXPECT_EQ(paths.sliceProfileDir, home + "/.Tessaro/slice_profile");
        EXPECT_EQ(paths.userFirmwareDir, home + "/.Tessaro/firmware");
        EXPECT_EQ(paths.documentsDir, home + "/Documents/Tessaro");
        EXPECT_EQ(paths.documentsLogDir, home + "/Documents/Tessaro_Log");
        EXPECT_EQ(paths.logDir, home + "/.Tessaro/log");
        EXPECT_EQ(paths.voxelResultDir, paths.tempDir + "/VoxelResult");

        // Exactly these folders under home; the temporary one sits in TMPDIR.
        const QStringList expected = {home + "/.Tessaro", home + "/.Tessaro/firmware",
                                      home + "/.Tessaro/slice_profile", home + "/Documents",
                                      home + "/Documents/Tessaro", home + "/Documents/Tessaro_Log"};
        // The log folder is not in the list: PathMgr names its path here but does not create it.
        EXPECT_EQ(foldersUnder(home), expected);
        // The slash keeps a neighbour whose name merely begins like the scratch folder from
        // passing.
        EXPECT_TRUE(paths.tempDir.startsWith(scratch.temp() + "/")) << paths.tempDir.toStdString();
        EXPECT_TRUE(QFileInfo(paths.voxelResultDir).isDir());
    });
}

TEST(PathMgrTest, TemporaryFolderIsPrivate)
{
    runIsolated([] {
        ScratchHome scratch;
        auto app = uitest::makeApp();
        const PathMgr& paths = PathMgr::inst();
        struct stat info{};
        // lstat does not follow links, so a symbolic link in place of the folder would fail the
        // S_ISDIR check.
        ASSERT_EQ(::lstat(paths.tempDir.toLocal8Bit().constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask removes the file type bits; 0700 leaves access to the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, ::geteuid());
    });
}

TEST(PathMgrTest, BundleLayoutAndStableValues)
{
    runIsolated([] {
        ScratchHome scratch;
        auto app = uitest::makeApp();
        const PathMgr first;
        const PathMgr second; // a second start creates nothing new and changes nothing
        // absolutePath() removes the "..", so the comparisons below also require PathMgr to give
        // cleaned paths.
        const QString resources = QDir(QCoreApplication::applicationDirPath() + "/../Resources").absolutePath();

        EXPECT_EQ(first.appDir, QCoreApplication::applicationDirPath());
        EXPECT_EQ(first.engineExeDir, first.appDir);
        EXPECT_EQ(first.helperDir, first.appDir);
        EXPECT_EQ(first.dataDir, resources + "/data");
        EXPECT_EQ(first.docDir, resources + "/doc");
        EXPECT_EQ(first.engineDir, resources + "/engine");
        EXPECT_EQ(first.fontDir, resources + "/resource/font");
        EXPECT_EQ(first.modelDir, resources + "/resource/model");
        EXPECT_EQ(QFileInfo(first.standardModelDir).fileName(), "standard model");
        EXPECT_FALSE(first.booleanModulePath.contains(".."));
        EXPECT_TRUE(first.booleanModulePath.endsWith("/Frameworks/libmeshbool.so"));

        // Loops over pointers to members so that one line compares each listed path. An equal
        // tempDir means the second start uses the first one's temporary folder again.
        for (auto member : {&PathMgr::appDir, &PathMgr::userDir, &PathMgr::dataDir, &PathMgr::tempDir,
                            &PathMgr::documentsDir, &PathMgr::voxelResultDir, &PathMgr::logDir})
            EXPECT_EQ(first.*member, second.*member);
    });
}

// A start removes what slice requests of programs that died left in
// "VoxelResult" (voxel images, engine blocks); the folder of a program still
// running stays, and so does anything that is not a request's folder.
TEST(PathMgrTest, StartRemovesTheFoldersOfDeadPrograms)
{
    runIsolated([] {
        ScratchHome scratch;
        auto app = uitest::makeApp();
        const PathMgr first;
        // Has to stay alive until the checks after the second start, since holding it is what
        // marks the folder as in use.
        const tes::log::RunFolder live(first.voxelResultDir);
        ASSERT_TRUE(live.isValid()) << live.error().toStdString();
        // A killed program's folder: its lock file is there, nobody holds it.
        const QString dead = first.voxelResultDir + "/run-1-abcdef";
        // The folder is nested and holds files, so removing it takes a recursive delete.
        ASSERT_TRUE(QDir().mkpath(dead + "/voxelResult/voxelImage"));
        for (const QString& file :
             {dead + "/.owner", dead + "/imgResult.json", dead + "/voxelResult/voxelImage/rle_color_0"}) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        const QString other = first.voxelResultDir + "/notes";
        ASSERT_TRUE(QDir().mkpath(other));

        // The clean-up happens during construction, so the results can be checked at once.
        const PathMgr second;
        EXPECT_FALSE(QFileInfo::exists(dead));
        EXPECT_TRUE(QFileInfo(live.path()).isDir());
        EXPECT_TRUE(QFileInfo(other).isDir());
    });
}

TEST(PathMgrTest, ReadOnlyHomeStillGivesEveryPath)
{
    runIsolated([] {
        // Must succeed first: with root's capabilities the folders could be created despite the
        // mode, and the test would check nothing.
        ASSERT_TRUE(obeyFilePermissions());
        ScratchHome scratch;
        // 0500 lets the owner list and enter the home but create nothing in it. The paths must
        // still be filled in, and the mode is put back at the end so the scratch folder can be
        // removed.
        ASSERT_EQ(::chmod(scratch.home().toLocal8Bit().constData(), 0500), 0);
        auto app = uitest::makeApp();
        const PathMgr paths;
        EXPECT_EQ(paths.userDir, scratch.home() + "/.Tessaro");
        EXPECT_FALSE(paths.tempDir.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(paths.userDir));
        ::chmod(scratch.home().toLocal8Bit().constData(), 0700);
    });
}

} // namespace

namespace {

TEST(PathMgrTest, LogFolderIsTheLogRuntimes)
{
    runIsolated([] {
        ScratchHome scratch;
        auto app = uitest::makeApp();
        tes::log::Options options;
        options.directory = (scratch.temp() + "/elsewhere-log").toStdString();
        std::string error;
        // The log has to be running before PathMgr is constructed, because logDir then takes over
        // the log's folder instead of the one under the home.
        ASSERT_TRUE(tes::log::initialize(options, error)) << error;
        const PathMgr paths;
        // Canonical paths are compared so that symbolic links on the way to the temporary folder
        // make no difference.
        EXPECT_EQ(QDir(paths.logDir).canonicalPath(), QDir(scratch.temp() + "/elsewhere-log").canonicalPath());
        tes::log::shutdown();
    });
}

} // namespace
