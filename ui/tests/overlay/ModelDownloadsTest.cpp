// The file side of model downloads: what an "open" download loads, the safe
// unpack of hostile archives, and the folder that keeps the 10 newest files.

#include "TestZip.h"

#include "overlay/WebPageWgt/ModelDownloads.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QStringList kModelExtensions{"stl", "obj", "3mf", "ply"};

bool touch(const QString& path, const QDateTime& time, const QByteArray& data = "x")
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush())
        return false;
    return file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Every file below `dir`, relative, sorted.
QStringList tree(const QString& dir)
{
    QStringList names;
    const QDir root(dir);
    for (const QFileInfo& info : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (info.isDir() && !info.isSymLink()) {
            names << info.fileName() + "/";
            for (const QString& inner : tree(info.filePath()))
                names << info.fileName() + "/" + inner;
        } else {
            names << info.fileName();
        }
    }
    names.sort();
    return names;
}

TEST(ModelDownloads, ChairArchiveUnpacksBesideItAndLoadsOnlyTheSeat)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(webtest::writeChairZip(dir.filePath("chair.zip")));

    const QString path = modeldownload::prepareOpenPath(dir.path(), "chair.zip");
    EXPECT_EQ(path, dir.path() + "/chair");
    EXPECT_EQ(tree(dir.path()), (QStringList{"chair.zip", "chair/", "chair/__MACOSX/", "chair/__MACOSX/chair/",
                                             "chair/__MACOSX/chair/._seat.stl", "chair/chair/",
                                             "chair/chair/seat.stl", "chair/readme.txt"}));
    EXPECT_EQ(webtest::readFile(dir.filePath("chair/chair/seat.stl")),
              webtest::readFile(TES_TEST_DATA_DIR "/stl/Wuson.stl"));
    EXPECT_EQ(modeldownload::chooseModelFiles(path, kModelExtensions), QStringList{path + "/chair/seat.stl"});
}

TEST(ModelDownloads, SingleFileLoadsItselfWithTheSuffixComparedLowerCased)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(TES_TEST_DATA_DIR "/stl/3DSMaxExport.STL", dir.filePath("3DSMaxExport.STL")));
    const QString path = modeldownload::prepareOpenPath(dir.path(), "3DSMaxExport.STL");
    EXPECT_EQ(path, dir.filePath("3DSMaxExport.STL"));
    EXPECT_EQ(tree(dir.path()), QStringList{"3DSMaxExport.STL"}); // nothing unpacked
    EXPECT_EQ(modeldownload::chooseModelFiles(path, kModelExtensions), QStringList{path});
    // A file that is no model, and a path that does not exist, choose nothing.
    ASSERT_TRUE(touch(dir.filePath("notes.txt"), QDateTime::currentDateTime()));
    EXPECT_TRUE(modeldownload::chooseModelFiles(dir.filePath("notes.txt"), kModelExtensions).isEmpty());
    EXPECT_TRUE(modeldownload::chooseModelFiles(dir.filePath("none"), kModelExtensions).isEmpty());
}

TEST(ModelDownloads, FolderWalkSkipsHiddenForksAndMacFoldersKeepingOrderFound)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("set");
    for (const char* sub : {"a/b", "__MACOSX/a", "x__MACOSX", ".hidden"})
        ASSERT_TRUE(QDir().mkpath(root + "/" + sub));
    const QDateTime now = QDateTime::currentDateTime();
    for (const char* file : {"a/b/one.STL", "a/._two.stl", "a/two.obj", "__MACOSX/a/three.stl", "x__MACOSX/four.stl",
                             ".hidden/five.stl", "a/.six.stl", "a/seven.txt"})
        ASSERT_TRUE(touch(root + "/" + file, now));
    QStringList chosen = modeldownload::chooseModelFiles(root, kModelExtensions);
    chosen.sort();
    EXPECT_EQ(chosen, (QStringList{root + "/a/b/one.STL", root + "/a/two.obj", root + "/x__MACOSX/four.stl"}));
    // An archive without models chooses nothing.
    ASSERT_TRUE(webtest::writeZip(dir.filePath("docs.zip"), {{"docs/readme.txt", "no model here"}}));
    const QString docs = modeldownload::prepareOpenPath(dir.path(), "docs.zip");
    ASSERT_EQ(docs, dir.filePath("docs"));
    EXPECT_TRUE(modeldownload::chooseModelFiles(docs, kModelExtensions).isEmpty());
}

struct UnsafeCase
{
    const char* name;
    QList<webtest::ZipEntry> entries;
};

// A hostile archive writes nothing outside its folder and takes the road of
// an archive that cannot be unpacked: no path to load from.
TEST(ModelDownloads, UnsafeArchivesWriteNothingOutsideAndLoadNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString downloads = dir.filePath("Downloads");
    ASSERT_TRUE(QDir().mkpath(downloads));
    const QString outside = dir.filePath("outside.stl");
    const QByteArray stl = webtest::readFile(TES_TEST_DATA_DIR "/stl/triangle.stl");
    const UnsafeCase cases[] = {
        {"dotdot", {{"good.stl", stl}, {"../evil.stl", stl}}},
        {"nested dotdot", {{"m/../../evil.stl", stl}}},
        {"absolute", {{QFile::encodeName(outside), stl}}},
        {"symlink", {{"link", QFile::encodeName(dir.path()), true}, {"link/evil.stl", stl}}},
        {"symlink alone", {{"model.stl", QFile::encodeName(outside), true}}},
    };
    for (const UnsafeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(webtest::writeZip(downloads + "/evil.zip", c.entries));
        testing::internal::CaptureStderr();
        const QString path = modeldownload::prepareOpenPath(downloads, "evil.zip");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(path.isEmpty());
        EXPECT_NE(log.find("[ModelRecommend] download extraction failed:"), std::string::npos) << log;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("evil.stl")));
        EXPECT_FALSE(QFileInfo::exists(outside));
        // The extraction folder stays, empty.
        EXPECT_EQ(tree(dir.path()), (QStringList{"Downloads/", "Downloads/evil.zip", "Downloads/evil/"}));
        QDir(downloads + "/evil").removeRecursively();
    }
}

TEST(ModelDownloads, FolderKeepsTheTenNewestFilesAndDropsTheOthersFolders)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    QStringList expected;
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("model%1.zip").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(touch(dir.filePath(name), base.addSecs(60 * i)));
        // Extraction folders of the two oldest and of a kept one.
        if (i <= 1 || i == 5) {
            ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("model%1/inner").arg(i, 2, 10, QLatin1Char('0')))));
            ASSERT_TRUE(touch(dir.filePath(QStringLiteral("model%1/inner/a.stl").arg(i, 2, 10, QLatin1Char('0'))), base));
        }
        if (i >= 2)
            expected << name;
    }
    // A folder of its own does not count and stays.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("unrelated")));
    testing::internal::CaptureStdout();
    modeldownload::limitDownloadOpenFolder(folder);
    const std::string out = testing::internal::GetCapturedStdout();

    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, expected);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("model00")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("model01")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("model05/inner/a.stl")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("unrelated")));
    EXPECT_NE(out.find("files size: 12\n"), std::string::npos) << out;
    // Oldest first.
    const auto first = out.find("baseName: model00\n");
    const auto second = out.find("baseName: model01\n");
    EXPECT_NE(first, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_NE(out.find("remove all dir file: " + dir.filePath("model00").toStdString()), std::string::npos);

    // With ten or fewer nothing goes.
    testing::internal::CaptureStdout();
    modeldownload::limitDownloadOpenFolder(folder);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "files size: 10\n");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 10);
}

TEST(ModelDownloads, OnlyWebAddressesWithAHostCount)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://host/a.zip?sign=1", true}, {"http://127.0.0.1:8080/m.stl", true},
        {"HTTPS://host/x", true}, // the parser lower-cases the scheme
        {"file:///etc/passwd", false},      {"javascript:alert(1)", false},
        {"ftp://host/x", false},             {"https://", false},
        {"", false},                         {"/relative/path", false},
    };
    for (const auto& [text, web] : cases)
        EXPECT_EQ(modeldownload::isWebAddress(QUrl(text, QUrl::TolerantMode)), web) << text;
}

} // namespace
