/*
 * Checks that a temporary folder is accepted only when it is a real directory of the current user,
 * and that it ends up with mode 0700. The first tests call ensurePrivateDirectory on a path inside
 * a scratch folder, prepared in different wrong states. The last two go through the TMPDIR lookup
 * that picks the root folder and its name.
 */
#include "logging/PrivateTempDir.h"

#include "TestSupport.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

mode_t modeOf(const fs::path& p)
{
    struct stat st {};
    // lstat looks at the entry itself and does not follow a link. The mask drops the file type but
    // keeps the setuid, setgid and sticky bits, so a result of 0700 also shows that these are off.
    EXPECT_EQ(::lstat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
}

class PrivateTempDirTest : public ::testing::Test {
protected:
    tes::test::ScratchDir m_scratch;
    // Only a path: each test decides what, if anything, exists there.
    fs::path m_dir = m_scratch.path() / "private";
};

} // namespace

TEST_F(PrivateTempDirTest, CreatesFolderWithUserOnlyAccess)
{
    std::string error;
    ASSERT_TRUE(tes::log::ensurePrivateDirectory(m_dir, error)) << error;
    EXPECT_EQ(modeOf(m_dir), 0700u);
    // A second call accepts the folder it made.
    EXPECT_TRUE(tes::log::ensurePrivateDirectory(m_dir, error)) << error;
}

TEST_F(PrivateTempDirTest, NarrowsOwnFolderWithWideAccess)
{
    // The mode is set by a separate chmod because the umask would narrow the one given at
    // creation.
    fs::create_directory(m_dir);
    ::chmod(m_dir.c_str(), 0777);
    std::string error;
    ASSERT_TRUE(tes::log::ensurePrivateDirectory(m_dir, error)) << error;
    EXPECT_EQ(modeOf(m_dir), 0700u);
}

TEST_F(PrivateTempDirTest, RefusesSymlinkEvenToOwnFolder)
{
    const fs::path target = m_scratch.path() / "target";
    fs::create_directory(target);
    ::chmod(target.c_str(), 0700);
    // The target would pass on its own, being owned by the user with mode 0700, so only the link
    // can cause the refusal.
    fs::create_directory_symlink(target, m_dir);
    std::string error;
    EXPECT_FALSE(tes::log::ensurePrivateDirectory(m_dir, error));
    EXPECT_NE(error.find("symlink"), std::string::npos) << error;
}

TEST_F(PrivateTempDirTest, RefusesPlainFileAndRelativePath)
{
    std::ofstream(m_dir) << "x";
    std::string error;
    EXPECT_FALSE(tes::log::ensurePrivateDirectory(m_dir, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(tes::log::ensurePrivateDirectory("relative/dir", error));
}

TEST_F(PrivateTempDirTest, RefusesFolderOfAnotherUser)
{
    // Only root can give a folder to another user, so other accounts skip this case.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder away";
    fs::create_directory(m_dir);
    ASSERT_EQ(::chown(m_dir.c_str(), 65534, 65534), 0);
    ::chmod(m_dir.c_str(), 0700);
    std::string error;
    EXPECT_FALSE(tes::log::ensurePrivateDirectory(m_dir, error));
    EXPECT_NE(error.find("another user"), std::string::npos) << error;
    EXPECT_EQ(modeOf(m_dir), 0700u);
}

TEST_F(PrivateTempDirTest, RootSitsInTmpdirAndIsNamedForTheUser)
{
    tes::test::EnvVar tmp("TMPDIR", m_scratch.path().string());
    std::string error;
    const fs::path root = tes::log::privateTempDir(error);
    ASSERT_FALSE(root.empty()) << error;
    // The name ends in the effective user id, so user 1000 gets ".Tessaro-1000".
    EXPECT_EQ(root, m_scratch.path() / (".Tessaro-" + std::to_string(::geteuid())));
    EXPECT_EQ(modeOf(root), 0700u);
    EXPECT_EQ(tes::log::privateTempPath(), QString::fromStdString(root.string()));
}

TEST_F(PrivateTempDirTest, HijackedRootIsRefused)
{
    tes::test::EnvVar tmp("TMPDIR", m_scratch.path().string());
    const fs::path root = m_scratch.path() / (".Tessaro-" + std::to_string(::geteuid()));
    fs::create_directory_symlink("/", root);
    QString error;
    // The Qt variant reports failure as an empty path and puts the reason in the optional
    // argument.
    EXPECT_TRUE(tes::log::privateTempPath(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}
