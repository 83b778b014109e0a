#include "util/Utils.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(UtilsTest, JoinPathPutsOneSeparator)
{
    EXPECT_EQ(Utils::joinPath("/a/b", "c"), "/a/b/c");
    EXPECT_EQ(Utils::joinPath("/a/b/", "c"), "/a/b/c");
    EXPECT_EQ(Utils::joinPath("", "c"), "/c");
    EXPECT_EQ(Utils::joinPath("/a", ""), "/a/");
    EXPECT_EQ(Utils::joinPath("/a/", "b", "c"), "/a/b/c");
    EXPECT_EQ(Utils::joinPath("/a", "b/", "c"), "/a/b//c"); // the middle part is not inspected
    EXPECT_EQ(Utils::joinPath("/x", "../y"), "/x/../y");     // nothing is normalised
}

TEST(UtilsTest, JoinPathListForm)
{
    const QString slashBase = "/base/";
    const QString plainBase = "/base";
    EXPECT_EQ(Utils::joinPath(&slashBase, "a", "b", nullptr), "/base/a/b");
    EXPECT_EQ(Utils::joinPath(&plainBase, "a", "b", nullptr), "/base/a/b");
    EXPECT_EQ(Utils::joinPath(&plainBase, "a/", "b", nullptr), "/base/a//b");
    EXPECT_EQ(Utils::joinPath(&plainBase, "ü", nullptr), QString::fromUtf8("/base/ü"));
    EXPECT_EQ(Utils::joinPath(&plainBase, nullptr), "/base");
}

TEST(UtilsTest, Combine)
{
    EXPECT_EQ(Utils::combine("/a", ""), "/a");
    EXPECT_EQ(Utils::combine("/a/", "b"), "/a/b");
    EXPECT_EQ(Utils::combine("/a", "b"), "/a/b");
    EXPECT_EQ(Utils::combine("", "b"), "/b");
    EXPECT_EQ(Utils::combine("/a", "/b"), "/a//b");
    EXPECT_EQ(Utils::combine("/a", "../b"), "/a/../b");
}

struct LanguageCase
{
    QStringList files;
    QString language;
    QString expected; // file name, or empty for none
};

TEST(UtilsTest, MatchLanFileFollowsTheFourRules)
{
    const LanguageCase cases[] = {
        {{"language_de_DE.qm", "language_en_US.qm"}, "de_DE", "language_de_DE.qm"},
        {{"language_de_DE.qm", "language_de_CH.qm", "language_en_US.qm"}, "de_AT", "language_de_DE.qm"},
        {{"language_de_CH.qm", "language_de_AT.qm", "language_en_US.qm"}, "de_LU", "language_de_AT.qm"},
        {{"language_zh_CN.qm", "language_en_US.qm"}, "zh_TW", "language_zh_CN.qm"},
        {{"language_en_US.qm"}, "pt_BR", "language_en_US.qm"},
        {{"language_fr_FR.qm"}, "pt_BR", ""},
        {{}, "de_DE", ""},
        {{"language_es_CL.qm", "language_en_US.qm"}, "es_ES", "language_es_CL.qm"},
        // same-language matches compare case-sensitively
        {{"language_DE_x.qm", "language_en_US.qm"}, "de_AT", "language_en_US.qm"},
        // files of another prefix or suffix are not candidates
        {{"qt_de_DE.qm", "language_de_DE.ts", "language_en_US.qm"}, "de_DE", "language_en_US.qm"},
    };
    for (const LanguageCase& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const QString& name : c.files) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString found = Utils::matchLanFile(dir.path(), "language_", c.language, ".qm");
        if (c.expected.isEmpty())
            EXPECT_TRUE(found.isNull()) << c.language.toStdString() << " found " << found.toStdString();
        else
            EXPECT_EQ(found, QDir(dir.path()).absoluteFilePath(c.expected)) << c.language.toStdString();
    }
    EXPECT_TRUE(Utils::matchLanFile("/nonexistent/folder", "language_", "de_DE", ".qm").isNull());
}

TEST(UtilsTest, MatchLanStrPicksTheUserInterfaceLanguage)
{
    const QStringList codes = {"zh_CN", "en_US", "ja_JP", "ko_KR", "de_DE", "fr_FR", "es_CL", "ru_RU"};
    const std::pair<QString, QString> cases[] = {
        {"de_AT", "de_DE"}, {"zh_TW", "zh_CN"}, {"es_ES", "es_CL"}, {"en_GB", "en_US"},
        {"pt_BR", "en_US"}, {"ja_JP", "ja_JP"}, {"C", "en_US"},
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(Utils::matchLanStr(codes, "", locale, ""), expected) << locale.toStdString();

    const QStringList paths = {"/x/language_fr_FR.qm", "/y/language_en_US.qm"};
    EXPECT_EQ(Utils::matchLanStr(paths, "language_", "fr_CA", ".qm"), "/x/language_fr_FR.qm");
    EXPECT_TRUE(Utils::matchLanStr({"/x/language_fr_FR.qm"}, "language_", "de_DE", ".qm").isNull());
}

} // namespace
