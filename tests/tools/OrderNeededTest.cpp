// tools/order-needed.sh: a program lists first, by falling count of exported
// symbols, every library it loads that exports enough of them (adding those
// it only loads through another), keeps the rest in their order, and still
// loads and runs.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>

namespace {

const QString kOrderScript = QStringLiteral(TES_SOURCE_DIR "/tools/order-needed.sh");
constexpr int kOrderLimitMs = 120000;
constexpr int kOrderMinSymbols = 2000;

struct Ran
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// A start failure, timeout or crash leaves status at -1 and both outputs empty, so callers need
// only compare status with 0.
Ran runTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    Ran ran;
    if (!process.waitForFinished(kOrderLimitMs) || process.exitStatus() != QProcess::NormalExit)
        return ran;
    ran.status = process.exitCode();
    ran.out = process.readAllStandardOutput();
    ran.err = process.readAllStandardError();
    return ran;
}

QStringList neededOf(const QString& path)
{
    const Ran ran = runTool(QStringLiteral("patchelf"), {QStringLiteral("--print-needed"), path});
    // The function returns a value, so it can't use ASSERT: a failure is recorded and the caller
    // goes on with an empty list.
    EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
    return QString::fromUtf8(ran.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// soname -> path of every library the loader brings in, but the loader itself.
std::map<QString, QString> loadedBy(const QString& path)
{
    const Ran ran = runTool(QStringLiteral("ldd"), {path});
    EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
    std::map<QString, QString> loaded;
    for (const QString& line : QString::fromUtf8(ran.out).split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        // Takes lines such as "libm.so.6 => /lib/libm.so.6 (0x...)". The kernel's virtual library
        // has no path, and "=> not found" fails the test for a leading slash.
        if (words.size() >= 3 && words[1] == QLatin1String("=>") && words[2].startsWith(QLatin1Char('/'))
            && !words[0].startsWith(QLatin1String("ld-linux")))
            loaded[words[0]] = words[2];
    }
    return loaded;
}

int exportedBy(const QString& library)
{
    const Ran ran = runTool(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), library});
    EXPECT_EQ(ran.status, 0) << library.toStdString();
    // nm prints one line per symbol, so the newlines are the count.
    return ran.out.count('\n');
}

} // namespace

TEST(OrderNeeded, ListsTheLargestLoadedLibrariesFirstByCountAndTheProgramStillRuns)
{
    for (const char* tool : {"patchelf", "nm", "ldd", "python3"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (tools/install-deps.sh --tests)";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("program"));
    // Works on a copy of the running test program, which is known to link Qt and the C++ library,
    // so that patchelf never edits the file being executed. QFile::copy keeps the permissions, and
    // the copy can be run at the end.
    ASSERT_TRUE(QFile::copy(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), program));

    // The C++ library dropped from the list is still loaded through Qt, so
    // the tool has to add it back; Qt goes back in at the head.
    const QStringList linked = neededOf(program);
    ASSERT_TRUE(linked.contains(QLatin1String("libstdc++.so.6")));
    ASSERT_TRUE(linked.contains(QLatin1String("libQt5Core.so.5")));
    ASSERT_EQ(runTool(QStringLiteral("patchelf"),
                      {QStringLiteral("--remove-needed"), QStringLiteral("libstdc++.so.6"),
                       QStringLiteral("--remove-needed"), QStringLiteral("libQt5Core.so.5"), program})
                  .status,
              0);
    ASSERT_EQ(runTool(QStringLiteral("patchelf"), {QStringLiteral("--add-needed"), QStringLiteral("libQt5Core.so.5"), program})
                  .status,
              0);
    const QStringList before = neededOf(program);
    ASSERT_FALSE(before.contains(QLatin1String("libstdc++.so.6")));
    const std::map<QString, QString> loaded = loadedBy(program);
    // Shows that the set-up worked: the library is gone from the program's own list but still
    // arrives through another one.
    ASSERT_TRUE(loaded.count(QStringLiteral("libstdc++.so.6")));

    // The expected head, from the loader's list and each library's exports.
    std::multimap<int, QString, std::greater<int>> bySize;
    for (const auto& [soname, path] : loaded) {
        const int count = exportedBy(path);
        if (count >= kOrderMinSymbols)
            bySize.emplace(count, soname);
    }
    // With fewer than two large libraries there would be no order to check.
    ASSERT_GE(bySize.size(), 2u);

    const Ran ran = runTool(QStringLiteral("bash"), {kOrderScript, program});
    ASSERT_EQ(ran.status, 0) << ran.err.toStdString();
    EXPECT_FALSE(ran.err.contains("keeps its library order")) << ran.err.toStdString();

    const QStringList after = neededOf(program);
    // Guards the indexing of after in the loop below.
    ASSERT_GE(after.size(), static_cast<qsizetype>(bySize.size()));
    // Starts at the largest int so that the first library passes. Counts of 6000, 4000, 4000 are
    // accepted, with equal ones in either order; 4000 followed by 6000 fails.
    int previous = std::numeric_limits<int>::max();
    QStringList head;
    for (qsizetype i = 0; i < static_cast<qsizetype>(bySize.size()); ++i) {
        const auto it = std::find_if(bySize.begin(), bySize.end(), [&](const auto& e) { return e.second == after[i]; });
        ASSERT_NE(it, bySize.end()) << after[i].toStdString() << " is not among the largest";
        EXPECT_LE(it->first, previous) << after[i].toStdString() << " comes after a smaller library";
        previous = it->first;
        head << after[i];
    }
    // What was listed before, less the head, in its old order. With before = Qt, a, b and a head
    // of Qt and libstdc++, the tail must be a, b. The added libstdc++ was never in before, so it
    // plays no part here.
    QStringList rest;
    for (const QString& soname : before) {
        if (!head.contains(soname))
            rest << soname;
    }
    EXPECT_EQ(after.mid(head.size()), rest);

    std::map<QString, QString> loadedAfter = loadedBy(program);
    // Compares paths as well as names: reordering must not make the loader pick another file for a
    // library.
    EXPECT_EQ(loadedAfter, loaded);
    // The filter excludes all tests, so the copy loads, starts and exits without running this test
    // again inside itself.
    const Ran started = runTool(program, {QStringLiteral("--gtest_filter=-*")});
    EXPECT_EQ(started.status, 0) << started.err.toStdString();

    // Run again on its own output: nothing left to move.
    ASSERT_EQ(runTool(QStringLiteral("bash"), {kOrderScript, program}).status, 0);
    EXPECT_EQ(neededOf(program), after);
}
