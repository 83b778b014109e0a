// buildtools/tes-moc, the moc every AUTOMOC target runs: it keeps the
// project's and Qt's include folders and drops the rest, and what it writes
// for each of the build's moc inputs is what moc writes given every folder.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QString kWrapper = QStringLiteral(TES_BINARY_DIR "/buildtools/tes-moc");
const QString kMoc = QStringLiteral(TES_QT_MOC);
constexpr int kMocLimitMs = 120000;

struct MocRun {
    QByteArray out;
    QByteArray err;
    int exitCode = -1;
};

// Both a failed start and a timeout return the default exitCode of -1, so a caller's check for 0
// fails instead of comparing empty outputs. A crash is turned into -1 too, since
// QProcess::exitCode() means nothing after one.
MocRun runMoc(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    MocRun run;
    if (!process.waitForFinished(kMocLimitMs))
        return run;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// The AUTOMOC settings files of the build, one per target that still runs
// AUTOMOC: a target that turned it off leaves its old file behind.
std::vector<std::string> autogenInfos()
{
    QFile ninja(QStringLiteral(TES_BINARY_DIR "/build.ninja"));
    // If build.ninja can't be read, rules stays empty and the filter below lets every settings
    // file through.
    const QByteArray rules = ninja.open(QIODevice::ReadOnly) ? ninja.readAll() : QByteArray();
    std::vector<std::string> found;
    QDirIterator it(QStringLiteral(TES_BINARY_DIR), {QStringLiteral("AutogenInfo.json")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString info = it.next();
        // ".../<target>_autogen.dir/AutogenInfo.json"
        QString target = QFileInfo(info).dir().dirName();
        // "app_autogen.dir" becomes "app_autogen", which counts as live if build.ninja holds
        // "/app_autogen: phony".
        target.chop(int(std::char_traits<char>::length(".dir")));
        if (rules.isEmpty() || rules.contains("/" + target.toUtf8() + ": phony"))
            found.push_back(info.toStdString());
    }
    return found;
}

// googletest takes only letters, digits and underscores in a parameter's name, so
// "my-app_autogen.dir" becomes "my_app". The names must also be unique: two targets that differ
// only in punctuation would clash.
std::string targetName(const testing::TestParamInfo<std::string>& info)
{
    // ".../<target>_autogen.dir/AutogenInfo.json"
    QString name = QFileInfo(QString::fromStdString(info.param)).dir().dirName();
    name.chop(int(std::char_traits<char>::length("_autogen.dir")));
    return name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_")).toStdString();
}

// An entry is either a plain string or an array whose first element is the wanted string; the rest
// of such an array is dropped. A missing key gives an empty list, while an entry that is an array
// must not be empty.
QStringList strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list << (item.isArray() ? item.toArray().first().toString() : item.toString());
    return list;
}

class MocOutputTest : public testing::TestWithParam<std::string> {};

TEST_P(MocOutputTest, IsWhatMocWritesWithEveryIncludeFolder)
{
    QFile file(QString::fromStdString(GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
    QStringList common;
    for (const QString& definition : strings(info[QStringLiteral("MOC_DEFINITIONS")]))
        common << QStringLiteral("-D") + definition;
    for (const QString& dir : strings(info[QStringLiteral("MOC_INCLUDES")]))
        common << QStringLiteral("-I") + dir;
    common << strings(info[QStringLiteral("MOC_OPTIONS")]);
    const QString predefs = info[QStringLiteral("MOC_PREDEFS_FILE")].toString();
    // Passed only when it exists, since moc fails on an --include file it can't open.
    if (QFileInfo::exists(predefs))
        common << QStringLiteral("--include") << predefs;

    // Names such as Q_OBJECT and Q_GADGET become \b(Q_OBJECT|Q_GADGET)\b. The underscore is a word
    // character, so a longer name like Q_OBJECT_EXTRA doesn't match. Inputs without a match are
    // skipped.
    const QString macros = strings(info[QStringLiteral("MOC_MACRO_NAMES")]).join(QLatin1Char('|'));
    const QRegularExpression needsMoc(QStringLiteral("\\b(%1)\\b").arg(macros));
    for (const QString& input :
         strings(info[QStringLiteral("HEADERS")]) + strings(info[QStringLiteral("SOURCES")])) {
        QFile source(input);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << input.toStdString();
        if (!needsMoc.match(QString::fromUtf8(source.readAll())).hasMatch())
            continue;
        // Both runs get the same arguments in the same order, so a difference in output can come
        // only from what the wrapper does with them.
        const MocRun full = runMoc(kMoc, common + QStringList{input});
        const MocRun kept = runMoc(kWrapper, common + QStringList{input});
        ASSERT_EQ(full.exitCode, 0) << input.toStdString() << full.err.toStdString();
        ASSERT_EQ(kept.exitCode, 0) << input.toStdString() << kept.err.toStdString();
        EXPECT_EQ(kept.out, full.out) << input.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, MocOutputTest, testing::ValuesIn(autogenInfos()), targetName);

// The header moc reads sees a class only where the folder holding its
// condition reaches moc.
TEST(MocWrapper, PassesOnlyTheProjectsAndQtsIncludeFolders)
{
    QTemporaryDir outside;
    // Lies under the build folder, which makes it one the wrapper has to keep; the other folder is
    // made in the system's temporary place.
    QTemporaryDir inside(QStringLiteral(TES_BINARY_DIR "/moc-include-XXXXXX"));
    ASSERT_TRUE(outside.isValid());
    ASSERT_TRUE(inside.isValid());
    QFile marker(outside.filePath(QStringLiteral("marker.h")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("#define TES_MARKED\n");
    marker.close();
    // The same marker.h lies in both folders, so the cases differ only in where the folder is.
    ASSERT_TRUE(QFile::copy(marker.fileName(), inside.filePath(QStringLiteral("marker.h"))));
    const QString header = inside.filePath(QStringLiteral("Marked.h"));
    QFile headerFile(header);
    ASSERT_TRUE(headerFile.open(QIODevice::WriteOnly));
    // moc passes over an include it can't find without failing. A dropped folder therefore shows
    // as a missing class, not as an error, and both exit codes are still expected to be 0.
    headerFile.write("#include <QObject>\n#include <marker.h>\n"
                     "#ifdef TES_MARKED\nclass Marked : public QObject { Q_OBJECT };\n#endif\n");
    headerFile.close();

    struct Case {
        const char* what;
        QString folder;
        bool classSeen;
    };
    const Case cases[] = {
        {"a folder outside the project", outside.path(), false},
        {"a folder of the build", inside.path(), true},
    };
    for (const Case& c : cases) {
        const QStringList arguments{QStringLiteral("-I") + c.folder, header};
        const MocRun kept = runMoc(kWrapper, arguments);
        const MocRun full = runMoc(kMoc, arguments);
        ASSERT_EQ(kept.exitCode, 0) << c.what << kept.err.toStdString();
        ASSERT_EQ(full.exitCode, 0) << c.what << full.err.toStdString();
        // Plain moc must see the class in both cases. This proves that the marker works from
        // either folder, so a class missing from the wrapper's output means that the folder was
        // dropped.
        EXPECT_TRUE(full.out.contains("Marked::staticMetaObject")) << c.what;
        EXPECT_EQ(kept.out.contains("Marked::staticMetaObject"), c.classSeen) << c.what;
    }
}

} // namespace
