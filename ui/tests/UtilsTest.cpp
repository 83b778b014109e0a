/*
 * Pins the exact results of the Utils helpers, from paths, language choice and file filters to
 * colours, ink names, thumbnails, layouts and archives. Tables of cases drive many of the checks.
 * Tests that write settings or change TextMgr's table run in a child process, so the singletons
 * they build do not reach other tests, while the ink name and layout tests make a short-lived
 * application object in the test process itself. The archive tests share a fixture with a
 * temporary folder and need the programs zip and python3.
 */
#include "util/Utils.h"

#include "TestSupport.h"
#include "back/TextMgr.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

TEST(UtilsTest, JoinPathPutsOneSeparator)
{
    EXPECT_EQ(Utils::joinPath("/a/b", "c"), "/a/b/c");
    EXPECT_EQ(Utils::joinPath("/a/b/", "c"), "/a/b/c");
    // An empty first part does not end in a slash, so one is added and the relative name becomes
    // absolute.
    EXPECT_EQ(Utils::joinPath("", "c"), "/c");
    // The separator is added even before an empty last part; combine leaves it out in that case.
    EXPECT_EQ(Utils::joinPath("/a", ""), "/a/");
    EXPECT_EQ(Utils::joinPath("/a/", "b", "c"), "/a/b/c");
    EXPECT_EQ(Utils::joinPath("/a", "b/", "c"), "/a/b//c"); // the middle part is not inspected
    EXPECT_EQ(Utils::joinPath("/x", "../y"), "/x/../y");     // nothing is normalised
}

TEST(UtilsTest, JoinPathListForm)
{
    const QString slashBase = "/base/";
    const QString plainBase = "/base";
    // This form takes the base by pointer and reads parts up to the closing nullptr. Only the base
    // is checked for a trailing slash, so "a/" followed by "b" gives two.
    EXPECT_EQ(Utils::joinPath(&slashBase, "a", "b", nullptr), "/base/a/b");
    EXPECT_EQ(Utils::joinPath(&plainBase, "a", "b", nullptr), "/base/a/b");
    EXPECT_EQ(Utils::joinPath(&plainBase, "a/", "b", nullptr), "/base/a//b");
    EXPECT_EQ(Utils::joinPath(&plainBase, "ü", nullptr), QString::fromUtf8("/base/ü"));
    // With no parts the base comes back unchanged, without a slash at its end.
    EXPECT_EQ(Utils::joinPath(&plainBase, nullptr), "/base");
}

TEST(UtilsTest, Combine)
{
    EXPECT_EQ(Utils::combine("/a", ""), "/a");
    EXPECT_EQ(Utils::combine("/a/", "b"), "/a/b");
    EXPECT_EQ(Utils::combine("/a", "b"), "/a/b");
    EXPECT_EQ(Utils::combine("", "b"), "/b");
    // The second part is not inspected, so its own leading slash stays beside the added one.
    EXPECT_EQ(Utils::combine("/a", "/b"), "/a//b");
    EXPECT_EQ(Utils::combine("/a", "../b"), "/a/../b");
}

// The files to create in a folder, the language asked for and the file that must be chosen.
struct LanguageCase
{
    QStringList files;
    QString language;
    QString expected; // file name, or empty for none
};

TEST(UtilsTest, MatchLanFileFollowsTheFourRules)
{
    // The order of preference is the exact code, then the language's own country, then any country
    // of the language, then en_US. For de_LU with de_CH and de_AT present, the first two find
    // nothing and de_AT wins: it sorts first, although de_CH is created first.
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
        // A fresh folder for each case keeps files of earlier cases from matching.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const QString& name : c.files) {
            QFile file(dir.filePath(name));
            // Opening for writing creates the file; it stays empty, since the choice depends on
            // names alone.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString found = Utils::matchLanFile(dir.path(), "language_", c.language, ".qm");
        // No match is reported as a null string, which an empty but non-null one would not
        // satisfy.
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
    // With an empty prefix and suffix the bare codes are compared. "C" matches no language in the
    // list and so ends at en_US.
    const std::pair<QString, QString> cases[] = {
        {"de_AT", "de_DE"}, {"zh_TW", "zh_CN"}, {"es_ES", "es_CL"}, {"en_GB", "en_US"},
        {"pt_BR", "en_US"}, {"ja_JP", "ja_JP"}, {"C", "en_US"},
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(Utils::matchLanStr(codes, "", locale, ""), expected) << locale.toStdString();

    const QStringList paths = {"/x/language_fr_FR.qm", "/y/language_en_US.qm"};
    // The match looks at the file name, but the whole entry is returned, folder included. fr_CA
    // therefore finds the fr_FR path.
    EXPECT_EQ(Utils::matchLanStr(paths, "language_", "fr_CA", ".qm"), "/x/language_fr_FR.qm");
    // Without an en_US entry there is nothing to fall back on, so the result is null.
    EXPECT_TRUE(Utils::matchLanStr({"/x/language_fr_FR.qm"}, "language_", "de_DE", ".qm").isNull());
}

struct FilterCase
{
    QString filter;
    QVector<QStringList> lists;
};

TEST(UtilsTest, FilterTextsRoundTrip)
{
    // Sections are split at ";;", and within one the words of the name stay in front of the
    // extensions: "STL file (*.stl)" becomes STL, file, stl. A trailing ";;" adds a last section
    // that holds one empty text.
    const FilterCase cases[] = {
        {"", {{""}}},
        {"STL file (*.stl);;Wavefront (*.obj *.mtl)", {{"STL", "file", "stl"}, {"Wavefront", "obj", "mtl"}}},
        {"*.stl *.obj", {{"stl", "obj"}}},
        {"A (*.a);;", {{"A", "a"}, {""}}},
    };
    for (const FilterCase& c : cases) {
        // The old entry proves that fromQtFilter replaces the contents of its output and does not
        // append.
        QVector<QStringList> out{{"stale"}};
        Utils::fromQtFilter(c.filter, out);
        EXPECT_EQ(out, c.lists) << c.filter.toStdString();
    }
    EXPECT_EQ(Utils::toQtFilter(QStringList{}), "");
    EXPECT_EQ(Utils::toQtFilter(QStringList{"stl", "obj"}), "*.stl *.obj");
    const QStringList stl{"stl"};
    const QStringList obj{"obj", "mtl"};
    // The lists are passed by pointer and end at nullptr; each becomes one section.
    const QString both = Utils::toQtFilter(&stl, &obj, nullptr);
    EXPECT_EQ(both, "*.stl;;*.obj *.mtl");
    QVector<QStringList> back;
    Utils::fromQtFilter(both, back);
    // The round trip gives back the same lists because toQtFilter writes extensions without a
    // name.
    EXPECT_EQ(back, (QVector<QStringList>{{"stl"}, {"obj", "mtl"}}));
    EXPECT_EQ(Utils::toQtFilter(&stl, nullptr), "*.stl");
}

struct CmykCase
{
    QColor rgb;
    float c, m, y, k;
};

TEST(UtilsTest, CopyMarksReadInTheInterfaceLanguage)
{
    // The stored mark stays in the name; the user reads it in the catalogue's words.
    uitest::runIsolated([] {
    auto app = uitest::makeApp();
    // These are references into the live table, so assigning to them changes the patterns that
    // displayModelName works with.
    QString& single = TextMgr::inst().m_textTbl[int(TextId::CopyName)];
    QString& numbered = TextMgr::inst().m_textTbl[int(TextId::CopyNameNumbered)];
    const QString savedSingle = single, savedNumbered = numbered;
    struct Case { const char* stored; const char* english; const char* chinese; };
    // For "gear.stl【复制12】" the name fills %1 and 12 fills %2, which gives "gear.stl (Copy 12)". A
    // mark with something other than a number, as in "【复制x】", is left as it is, and a mark with no
    // name before it gives an empty %1.
    const Case cases[] = {
        {"Cube【复制】", "Cube (Copy)", "Cube【复制】"},
        {"gear.stl【复制12】", "gear.stl (Copy 12)", "gear.stl【复制12】"},
        {"Cube", "Cube", "Cube"},
        {"【复制】", " (Copy)", "【复制】"},
        {"Cube【复制x】", "Cube【复制x】", "Cube【复制x】"},
    };
    for (const Case& c : cases) {
        // Both patterns are set again in every round, since the second half of the round before
        // left the Chinese ones.
        single = QStringLiteral("%1 (Copy)");
        numbered = QStringLiteral("%1 (Copy %2)");
        EXPECT_EQ(Utils::displayModelName(QString::fromUtf8(c.stored)), QString::fromUtf8(c.english)) << c.stored;
        single = QString::fromUtf8("%1【复制】");
        numbered = QString::fromUtf8("%1【复制%2】");
        EXPECT_EQ(Utils::displayModelName(QString::fromUtf8(c.stored)), QString::fromUtf8(c.chinese)) << c.stored;
    }
    single = savedSingle;
    numbered = savedNumbered;
    });
}

TEST(UtilsTest, RgbAndCmyk)
{
    // The black share is 1 minus the largest channel over 255, and each other share is that
    // channel's distance from the largest, divided by the largest. For (112, 48, 160) this gives
    // (160 - 112) / 160 = 0.3, (160 - 48) / 160 = 0.7 and 0. Pure black has a largest channel of
    // 0, where the division is impossible, and must give 0, 0, 0, 1.
    const CmykCase cases[] = {
        {QColor(0, 0, 0), 0, 0, 0, 1},
        {QColor(255, 255, 255), 0, 0, 0, 0},
        {QColor(255, 0, 0), 0, 1, 1, 0},
        {QColor(0, 255, 255), 1, 0, 0, 0},
        {QColor(128, 128, 128), 0, 0, 0, 1.0f - 128.0f / 255.0f},
        {QColor(112, 48, 160), 0.3f, 0.7f, 0.0f, 1.0f - 160.0f / 255.0f},
    };
    for (const CmykCase& t : cases) {
        // Starting at -1, outside the valid range, makes an output that was never written fail the
        // checks.
        float c = -1, m = -1, y = -1, k = -1, a = -1;
        Utils::Rgb2Cmyk(t.rgb, c, m, y, k, a);
        EXPECT_NEAR(c, t.c, 1e-5) << t.rgb.name().toStdString();
        EXPECT_NEAR(m, t.m, 1e-5) << t.rgb.name().toStdString();
        EXPECT_NEAR(y, t.y, 1e-5) << t.rgb.name().toStdString();
        EXPECT_NEAR(k, t.k, 1e-5) << t.rgb.name().toStdString();
        EXPECT_FLOAT_EQ(a, 1.0f);
        // and back
        EXPECT_EQ(Utils::Cmyk2Rgb(c, m, y, k, a).rgba(), t.rgb.rgba()) << t.rgb.name().toStdString();
    }
    float c, m, y, k, a;
    Utils::Rgb2Cmyk(QColor(10, 20, 30, 128), c, m, y, k, a);
    EXPECT_NEAR(a, 128.0 / 255.0, 1e-6);

    EXPECT_EQ(Utils::Cmyk2Rgb(0, 0, 0, 0, 1), QColor(255, 255, 255));
    // With full black the other shares no longer matter, yet the alpha value must still come
    // through.
    const QColor black = Utils::Cmyk2Rgb(0.3f, 0.5f, 0.9f, 1.0f, 0.5f);
    EXPECT_EQ(black.red() + black.green() + black.blue(), 0);
    // A tolerance of one 255th allows for alpha being rounded to 8 bits.
    EXPECT_NEAR(black.alphaF(), 0.5, 1.0 / 255);
}

TEST(UtilsTest, InkTypesAndScale)
{
    // The index passed to getInkType is not the enum value: index 0 gives InkYellow, whereas
    // InkType(0) is named Cyan below. An unknown index falls back to InkCyan.
    const InkType boxes[] = {InkYellow, InkMagenta, InkCyan, InkBlack, InkTransparent, InkSupport, InkWhite};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Utils::getInkType(i), boxes[i]) << i;
    EXPECT_EQ(Utils::getInkType(7), InkCyan);
    EXPECT_EQ(Utils::getInkType(-1), InkCyan);

    const char* simple[] = {"C", "M", "Y", "K", "W", "CL", "SU"};
    const char* names[] = {"Cyan", "Magenta", "Yellow", "Black", "White", "Transparent", "Support"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Utils::inkNameSimple(InkType(i)), simple[i]);
        EXPECT_EQ(Utils::inkName(InkType(i)), names[i]);
    }
    // Unlike getInkType, the name functions answer an unknown value with an empty text and no
    // fallback ink.
    EXPECT_EQ(Utils::inkName(InkType(7)), "");
    EXPECT_EQ(Utils::inkNameSimple(InkType(-1)), "");

    // Sizes outside 0 to 2 use the same factor as size 0.
    const std::pair<int, float> scales[] = {{0, 0.8f}, {1, 1.0f}, {2, 1.3f}, {3, 0.8f}, {-1, 0.8f}};
    for (const auto& [size, factor] : scales)
        EXPECT_FLOAT_EQ(Utils::fontScaleFactor(size), factor) << size;
    // scaled sizes truncate toward zero in single precision
    const int heights[] = {25, 32, 41};
    // 32 * 0.8 is 25.6 and gives 25, and 32 * 1.3 is 41.6 and gives 41; rounding would give 26 and
    // 42.
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(int(32 * Utils::fontScaleFactor(s)), heights[s]);
}

// A catalogue that knows the ink names, as a loaded language would.
class InkTranslator : public QTranslator
{
public:
    // Knows a single text. The null string for everything else tells Qt that there is no
    // translation here, so the source text is used.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "QObject" && QByteArray(source) == "Cyan")
            return QStringLiteral("Cyan (fr)");
        return QString();
    }
    // No file is loaded, so the base class would report an empty translator and installTranslator
    // would return false.
    bool isEmpty() const override { return false; }
};

TEST(UtilsTest, InkNameFollowsTheLoadedLanguage)
{
    auto app = uitest::makeApp();
    InkTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(Utils::inkName(InkCyan), "Cyan (fr)");
    EXPECT_EQ(Utils::inkName(InkMagenta), "Magenta");
    // The short code stays the same in every language.
    EXPECT_EQ(Utils::inkNameSimple(InkCyan), "C");
    QCoreApplication::removeTranslator(&translator);
    // The name is looked up again on each call, so removing the translator takes effect at once.
    EXPECT_EQ(Utils::inkName(InkCyan), "Cyan");
}

TEST(UtilsTest, ResultTexts)
{
    uitest::runIsolated([] {
        uitest::ScratchHome* scratch = new uitest::ScratchHome(); // outlives the singletons
        // The language is set to en_US because the expected texts are English.
        ASSERT_TRUE(scratch->writeConfig("version=tesx1.0\n[general_]\nlanguage=en_US\n"));
        auto app = uitest::makeApp();
        const std::pair<int, const char*> slice[] = {
            {3, ""}, {4, "load config failed"}, {5, "load model failed"}, {6, "memory empty"},
            {7, "convert cmyk failed"}, {8, "save tzl file failed"}, {9, "parse option failed"}, {10, ""}, {-1, ""},
        };
        for (const auto& [code, text] : slice)
            EXPECT_EQ(Utils::getSliceReturnMsg(code), text) << code;
        // The two functions number their errors separately: 4 is "load config failed" for slicing
        // but "read file failed" here. Codes without a text give an empty string.
        const std::pair<int, const char*> com[] = {
            {0, ""}, {1, ""}, {2, ""}, {3, "open file failed"}, {4, "read file failed"}, {5, "reply error"},
            {6, "timeout"}, {7, "machine disconnected"}, {8, "memory empty"}, {9, ""},
        };
        for (const auto& [code, text] : com)
            EXPECT_EQ(Utils::getComReturnMsg(code), text) << code;
    });
}

TEST(UtilsTest, ThumbBackgroundReplacesOnlyTransparentPixels)
{
    QImage thumb(40, 30, QImage::Format_ARGB32);
    thumb.fill(Qt::transparent);
    for (int x = 10; x < 30; ++x) {
        thumb.setPixel(x, 10, qRgba(255, 0, 0, 255));
        thumb.setPixel(x, 20, qRgba(0, 0, 255, 1)); // barely visible, still kept
    }
    const QImage out = Utils::thumbBackgroundMask(thumb);
    ASSERT_EQ(out.size(), thumb.size());
    tesInitImages();
    // The expected background is stretched to the thumbnail's size without smoothing, so that its
    // pixels can be compared exactly.
    const QImage background = QImage(":/thumb-background").scaled(thumb.size(), Qt::IgnoreAspectRatio,
                                                                   Qt::FastTransformation);
    ASSERT_FALSE(background.isNull());
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Only an alpha of exactly 0 counts as transparent; the blue row with alpha 1 must
            // keep its pixels.
            if (qAlpha(thumb.pixel(x, y)) != 0)
                EXPECT_EQ(out.pixel(x, y), thumb.pixel(x, y)) << x << "," << y;
            else
                EXPECT_EQ(out.pixel(x, y), background.pixel(x, y)) << x << "," << y;
        }
    }
    // This format has no alpha channel, so nothing is replaced and the image comes back equal.
    QImage opaque(8, 8, QImage::Format_RGB32);
    opaque.fill(Qt::green);
    EXPECT_EQ(Utils::thumbBackgroundMask(opaque), opaque);
    EXPECT_TRUE(Utils::thumbBackgroundMask(QImage()).isNull());
}

TEST(UtilsTest, LayoutBuilders)
{
    auto app = uitest::makeApp();
    QWidget owner;
    auto* a = new QLabel("a");
    auto* b = new QLabel("b");
    QBoxLayout* one = Utils::newWgtsLayout1(a, b, 7, QBoxLayout::LeftToRight);
    // The five items are the given spacing of 7, the first widget, a spacing of 30, a stretch and
    // the second widget. The count is fatal because itemAt gives null for a missing index.
    ASSERT_EQ(one->count(), 5);
    EXPECT_EQ(one->itemAt(0)->spacerItem()->sizeHint().width(), 7);
    EXPECT_EQ(one->itemAt(1)->widget(), a);
    EXPECT_EQ(one->itemAt(2)->spacerItem()->sizeHint().width(), 30);
    EXPECT_EQ(one->stretch(3), 1);
    EXPECT_EQ(one->itemAt(4)->widget(), b);
    // This hands the layout and both labels to owner, which deletes them at the end of the test.
    owner.setLayout(one);

    auto* c = new QLabel("c");
    auto* d = new QLabel("d");
    std::unique_ptr<QBoxLayout> two(Utils::newWgtsLayout(c, 5, d, QBoxLayout::TopToBottom));
    ASSERT_EQ(two->count(), 3);
    EXPECT_EQ(two->direction(), QBoxLayout::TopToBottom);
    EXPECT_EQ(two->itemAt(0)->widget(), c);
    // The spacing runs along the layout's direction, so it is a height here and a width in the
    // left-to-right layout above.
    EXPECT_EQ(two->itemAt(1)->spacerItem()->sizeHint().height(), 5);
    EXPECT_EQ(two->itemAt(2)->widget(), d);
    auto* e = new QLabel("e");
    std::unique_ptr<QBoxLayout> centre(Utils::newCenterWgtsLayout(e, QBoxLayout::LeftToRight));
    EXPECT_EQ(centre->alignment(), Qt::AlignCenter);
    EXPECT_EQ(centre->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(centre->itemAt(0)->widget(), e);
    // A layout does not own its widgets, and these labels have no parent, so they are deleted by
    // hand.
    delete c;
    delete d;
    delete e;
}

// Archives: one made by zip unpacks; hostile ones write nothing outside the
// destination and report failure.
class DecompressTest : public ::testing::Test
{
protected:
    QString q(const QString& rel) const { return m_dir.filePath(rel); }
    // Returns the program's exit code, or -1 if it did not start, crashed or ran longer than two
    // minutes. A missing tool thus fails the callers' comparison with 0.
    int run(const QString& program, const QStringList& args, const QString& cwd = QString()) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (!cwd.isEmpty())
            p.setWorkingDirectory(cwd);
        p.start(program, args);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }
    // An archive with one entry of that name (written by Python's zipfile,
    // which stores names as given).
    void hostileZip(const QString& zip, const QString& entry) const
    {
        // The name goes in through ZipInfo as a program argument, so parts such as ".." reach the
        // archive unchanged.
        ASSERT_EQ(run("python3", {"-c",
                                  "import zipfile,sys\n"
                                  "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
                                  "  z.writestr(zipfile.ZipInfo(sys.argv[2]), b'owned')\n",
                                  zip, entry}),
                  0);
    }
    // The fixture is built anew for every test, so each starts with an empty folder that is
    // removed afterwards.
    QTemporaryDir m_dir;
};

TEST_F(DecompressTest, ArchiveMadeByZipUnpacks)
{
    QDir().mkpath(q("src/layers"));
    QFile f(q("src/layers/0001.png"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("layer one");
    // Closing writes the buffered text to disk before zip reads the file.
    f.close();
    // Running zip inside src makes the entry names start at "layers", which is why the file later
    // appears under out/layers.
    ASSERT_EQ(run("zip", {"-rq", q("slice.zip"), "layers"}, q("src")), 0);
    QDir().mkpath(q("out"));
    EXPECT_TRUE(Utils::decompressSlice(q("slice.zip"), q("out"), false));
    QFile back(q("out/layers/0001.png"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), "layer one");
    // the flag changes nothing
    QDir().mkpath(q("out2"));
    EXPECT_TRUE(Utils::decompressSlice(q("slice.zip"), q("out2"), true));
    // missing archive, missing folder
    EXPECT_FALSE(Utils::decompressSlice(q("none.zip"), q("out"), false));
    // The destination folder is not created on demand; it has to exist already.
    EXPECT_FALSE(Utils::decompressSlice(q("slice.zip"), q("nofolder"), false));
}

TEST_F(DecompressTest, HostileArchivesWriteNothingOutside)
{
    const QString outsideAbs = q("abs-target/x");
    // Seen from dest, the first two names both end one level up: "a/../../x" enters a and then
    // climbs twice. The third is an absolute path.
    const QString names[] = {"../x", "a/../../x", outsideAbs};
    int i = 0;
    for (const QString& name : names) {
        const QString zip = q(QString("hostile%1.zip").arg(i));
        // The counter advances here, after the archive was named, so hostile0.zip belongs to box0.
        const QString dest = q(QString("box%1/dest").arg(i++));
        // The extra level keeps even a path two levels above dest inside the temporary folder,
        // where the checks below can see it.
        QDir().mkpath(dest);
        // The folder exists so that a write to the absolute path would succeed and be noticed, and
        // not fail merely for lack of a folder.
        QDir().mkpath(q("abs-target"));
        hostileZip(zip, name);
        EXPECT_FALSE(Utils::decompressSlice(zip, dest, false)) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dest + "/../x")) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dest + "/../../x")) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(outsideAbs)) << name.toStdString();
    }
}

TEST_F(DecompressTest, SymlinksNeverCarryWritesOutside)
{
    // A symlink planted in the destination: an entry below it is refused.
    QDir().mkpath(q("outside"));
    QDir().mkpath(q("planted/dest"));
    ASSERT_TRUE(QFile::link(q("outside"), q("planted/dest/link")));
    // If the link were followed, this entry would land in outside/x.
    hostileZip(q("through.zip"), "link/x");
    EXPECT_FALSE(Utils::decompressSlice(q("through.zip"), q("planted/dest"), false));
    EXPECT_FALSE(QFileInfo::exists(q("outside/x")));

    // An archive with a symlink entry (zip --symlinks) is refused whole.
    QDir().mkpath(q("src"));
    ASSERT_TRUE(QFile::link(q("outside"), q("src/ln")));
    QFile plain(q("src/plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // With --symlinks, zip stores the link itself and not the folder behind it. The plain file
    // comes first, so its absence below shows that nothing was unpacked before the refusal.
    ASSERT_EQ(run("zip", {"-q", "--symlinks", q("ln.zip"), "plain.txt", "ln"}, q("src")), 0);
    QDir().mkpath(q("lnout"));
    EXPECT_FALSE(Utils::decompressSlice(q("ln.zip"), q("lnout"), false));
    // exists follows links, and the target folder is there, so a link created here would be found.
    EXPECT_FALSE(QFileInfo::exists(q("lnout/ln")));
    EXPECT_FALSE(QFileInfo::exists(q("lnout/plain.txt")));
    // After both attempts the link's target must still be empty.
    EXPECT_EQ(QDir(q("outside")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
}

} // namespace
