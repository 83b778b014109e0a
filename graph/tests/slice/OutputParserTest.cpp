/*
 * Feeds single lines of engine output to a BraCaller and checks the values it hands back, then
 * checks the argument list and environment it builds for the engine. The parser tests start no
 * process: lines go straight into parseProgress, and isRunning copies the collected state out.
 * That state stays in the caller until beginParseProgress clears it, so each run has to begin with
 * that call. The command line tests use static functions whose results also depend on the process
 * environment, so tests that change a variable save its old value first.
 */
#include "TestApp.h"

#include "slice/BraCaller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using Ambrine::BraCaller;

namespace {

// The -1 defaults differ from the 0 that a reset parser reports, so a number isRunning failed to
// fill in would show up as -1.
struct Values {
    float percent = -1;
    int layer = -1;
    int layers = -1;
    std::vector<std::int64_t> cmykwts;
    std::vector<std::int32_t> channel;
    std::vector<std::int32_t> interval;
};

// isRunning writes through its reference arguments. Its return value is ignored because only the
// parsed numbers matter here.
Values read(BraCaller& caller)
{
    Values v;
    caller.isRunning(v.percent, v.layer, v.layers, v.cmykwts, v.channel, v.interval);
    return v;
}

// Every call uses a new caller, so nothing carries over between cases; lines given together share
// one run and can build on each other.
Values parse(std::initializer_list<const char*> lines)
{
    BraCaller caller;
    caller.beginParseProgress();
    for (const char* line : lines)
        caller.parseProgress(line);
    return read(caller);
}

} // namespace

TEST(OutputParser, SliceLinesGiveLayersAndFloatPercent)
{
    const Values v = parse({"slice: 12/340"});
    EXPECT_EQ(v.layer, 12);
    EXPECT_EQ(v.layers, 340);
    // EXPECT_EQ allows no rounding slack: the parser has to arrive at exactly the float that 1200
    // / 340 gives.
    EXPECT_EQ(v.percent, 12.0f * 100.0f / 340.0f);
    EXPECT_FLOAT_EQ(v.percent, 3.5294118f);
    EXPECT_EQ(parse({"slice: 340/340"}).percent, 100.0f);
    // Without a slash the one number serves as both layer and layer count.
    const Values single = parse({"slice: 7"});
    EXPECT_EQ(single.layer, 7);
    EXPECT_EQ(single.layers, 7);
}

TEST(OutputParser, SliceLineWithoutLayersKeepsAFinitePercent)
{
    // Dividing by these counts would give NaN for 0/0 and infinity for 5/0. Text that is no
    // number, or no text at all, must end at 0 percent too.
    for (const char* line : {"slice: 0/0", "slice: 5/0", "slice: x/y", "slice:"}) {
        const Values v = parse({line});
        EXPECT_TRUE(std::isfinite(v.percent)) << line;
        EXPECT_EQ(v.percent, 0.0f) << line;
    }
}

TEST(OutputParser, StatisticsLines)
{
    struct Case {
        std::initializer_list<const char*> lines;
        // At most seven numbers are kept, so the 8 in the first case is dropped. They are 64 bits
        // wide, as 12345678901 shows, a later line replaces the earlier list, and a field such as
        // "x" counts as 0.
        std::vector<std::int64_t> cmykwts;
        // ChannelTotals sets the length and ChannelResult only fills it: with a total of 2, 4-5-6-
        // gives 4, 5; with 4, 4-5- gives 4, 5, 0, 0. Without a total nothing is stored, and a
        // later, larger total keeps the values and appends zeros.
        std::vector<std::int32_t> channel;
        // No total is needed here, and the empty field after the last dash counts as 0, so 7-8-
        // gives three values. Numbers are cut to 32 bits: 4294967297 is 2^32 + 1 and becomes 1.
        std::vector<std::int32_t> interval;
    };
    const Case cases[] = {
        {{"CMYKWTSResult: 1-2-3-4-5-6-7-8"}, {1, 2, 3, 4, 5, 6, 7}, {}, {}},
        {{"CMYKWTSResult: 5"}, {5}, {}, {}},
        {{"CMYKWTSResult: 9-9", "CMYKWTSResult: 12345678901-x"}, {12345678901LL, 0}, {}, {}},
        {{"ChannelTotals: 3", "ChannelResult: 4-5-6-"}, {}, {4, 5, 6}, {}},
        {{"ChannelTotals: 2", "ChannelResult: 4-5-6-"}, {}, {4, 5}, {}},
        {{"ChannelTotals: 4", "ChannelResult: 4-5-"}, {}, {4, 5, 0, 0}, {}},
        {{"ChannelResult: 4-5-6-"}, {}, {}, {}},
        {{"ChannelTotals: 2", "ChannelResult: 4-5-", "ChannelTotals: 3"}, {}, {4, 5, 0}, {}},
        {{"ChannelIntervalResult: 7-8-"}, {}, {}, {7, 8, 0}},
        {{"ChannelIntervalResult: 4294967297-"}, {}, {}, {1, 0}},
        {{"progress: 0.5", "some other line", ""}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const Values v = parse(c.lines);
        // The first line of a case identifies it in the failure message.
        EXPECT_EQ(v.cmykwts, c.cmykwts) << *c.lines.begin();
        EXPECT_EQ(v.channel, c.channel) << *c.lines.begin();
        EXPECT_EQ(v.interval, c.interval) << *c.lines.begin();
    }
}

TEST(OutputParser, ChannelCountFromTheEngineIsBounded)
{
    // The vector is sized from a number in the output, so a negative total must give no channels
    // and a huge one must stop at kMaxChannels. The last value does not even fit in 32 bits and
    // has to end at the same limit.
    EXPECT_TRUE(parse({"ChannelTotals: -5"}).channel.empty());
    EXPECT_EQ(parse({"ChannelTotals: 2147483647"}).channel.size(), std::size_t(BraCaller::kMaxChannels));
    EXPECT_EQ(parse({"ChannelTotals: 99999999999999"}).channel.size(), std::size_t(BraCaller::kMaxChannels));
}

TEST(OutputParser, EngineErrorCodes)
{
    // Codes are matched with their case, a trailing space is tolerated, and an unknown or empty
    // code gives -1.
    const std::pair<const char*, int> cases[] = {
        {"LOAD_CONFIG_FAILED", 4}, {"LOAD_MODEL_FAILED", 5}, {"BAD_ALLOC", 6},        {"CONVERT_CMYK_FAILED", 7},
        {"SAVE_TZL_FAILED", 8},    {"PARSE_OPTION_FAILED", 9}, {"load_model_failed", -1}, {"", -1},
        {"LOAD_MODEL_FAILED ", 5}, {"OTHER", -1},
    };
    for (const auto& [code, expected] : cases) {
        BraCaller caller;
        caller.beginParseProgress();
        caller.parseProgress(QByteArray("ambrine_error: ") + code);
        caller.parseProgress("slice: 3/4"); // later lines keep the value
        EXPECT_EQ(caller.getSliceReturnValue(), expected) << code;
    }
    EXPECT_EQ(BraCaller::getUnnormalReturn("BAD_ALLOC"), 6);
    EXPECT_EQ(BraCaller::getUnnormalReturn("bad_alloc"), -1);
}

TEST(OutputParser, NewRunClearsEveryValue)
{
    BraCaller caller;
    caller.beginParseProgress();
    for (const char* line : {"slice: 3/4", "CMYKWTSResult: 1-2", "ChannelTotals: 1", "ChannelResult: 9-",
                             "ChannelIntervalResult: 1-", "ambrine_error: BAD_ALLOC"})
        caller.parseProgress(line);
    // The same caller is reused on purpose: the second call must wipe what the first run left, the
    // error code included, which goes back to -1 while the numbers go to 0.
    caller.beginParseProgress();
    const Values v = read(caller);
    EXPECT_EQ(v.percent, 0.0f);
    EXPECT_EQ(v.layer, 0);
    EXPECT_EQ(v.layers, 0);
    EXPECT_TRUE(v.cmykwts.empty() && v.channel.empty() && v.interval.empty());
    EXPECT_EQ(caller.getSliceReturnValue(), -1);
}

TEST(EngineCommandLine, JoinPath)
{
    // A slash is added only if the folder does not already end in one.
    EXPECT_EQ(Ambrine::Utils::joinPath("/a/b/", "c"), "/a/b/c");
    EXPECT_EQ(Ambrine::Utils::joinPath("/a/b", "c"), "/a/b/c");
}

TEST(EngineCommandLine, ArgumentsInOrderWithResourceFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Ambrine::SliceParamPath paths;
    paths.jobFile = "/s/job/job.prx";
    paths.outputDir = "/s/job";
    paths.resourceDir = dir.path() + "/";
    paths.imageListJson = "/s/job/job.prx.images.json";
    const QString r = dir.path() + "/";
    // The folder is still empty, so this also shows that the .icm names are passed on without the
    // files being there.
    EXPECT_EQ(BraCaller::engineArguments(paths),
              QStringList({"-X", "/s/job/job.prx", "-O", "/s/job", "--rgb", r + "rgb.icm", "--cmyk", r + "cmyk.icm",
                           "--table", r + "toneTable.txt", "--colorbin", r + "rgb_cmyk.bin", "--vdb",
                           "/s/job/job.prx.images.json"}));

    // An empty cmyk.icc is enough to switch that one argument from .icm to .icc; the rgb profile
    // at index 5 keeps its default name.
    QFile icc(dir.filePath("cmyk.icc"));
    ASSERT_TRUE(icc.open(QIODevice::WriteOnly));
    icc.close();
    paths.resourceDir = dir.path();
    const QStringList arguments = BraCaller::engineArguments(paths);
    EXPECT_EQ(arguments[7], dir.path() + "/cmyk.icc");
    EXPECT_EQ(arguments[5], dir.path() + "/rgb.icm");
}

TEST(EngineCommandLine, DefaultResourcesBesideTheProgram)
{
    // applicationDirPath() needs an application object to exist.
    ensureTestApp();
    Ambrine::SliceParamPath paths;
    const QStringList arguments = BraCaller::engineArguments(paths);
    const QString expected =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../Resources/engine") + "/rgb.icm";
    EXPECT_EQ(arguments[5], expected);
    EXPECT_TRUE(QDir::isAbsolutePath(arguments[5]));
    // The "/../" between the program folder and Resources must be resolved before the path is
    // passed on.
    EXPECT_FALSE(arguments[5].contains(".."));
}

TEST(EngineCommandLine, ProgramFolderGoesInFrontOfPath)
{
    const QByteArray saved = qgetenv("PATH");
    // Collects every PATH entry rather than the first, so a second one left in the environment
    // would fail the comparisons below.
    auto pathOf = [](const QStringList& environment) {
        QStringList found;
        for (const QString& entry : environment) {
            if (entry.startsWith("PATH="))
                found << entry.mid(5);
        }
        return found;
    };
    qputenv("PATH", "/usr/bin:/bin");
    EXPECT_EQ(pathOf(BraCaller::engineEnvironment("/app/bin")), QStringList{"/app/bin:/usr/bin:/bin"});
    EXPECT_EQ(pathOf(BraCaller::engineEnvironment("")), QStringList{"/usr/bin:/bin"});
    qunsetenv("PATH");
    // Never "pathDir:", whose empty entry would search the current folder.
    EXPECT_EQ(pathOf(BraCaller::engineEnvironment("/app/bin")), QStringList{"/app/bin"});
    // A PATH that is set but empty must behave like an unset one, again without a trailing colon.
    qputenv("PATH", "");
    EXPECT_EQ(pathOf(BraCaller::engineEnvironment("/app/bin")), QStringList{"/app/bin"});
    qputenv("PATH", saved);
}

// A run's working folder becomes the engine's TMPDIR, so its layer blocks
// go with the run; without one the user's own stays.
TEST(EngineCommandLine, TheRunsFolderIsTheEnginesTemporaryFolder)
{
    // qgetenv returns a null array for an unset variable and an empty one for an empty value,
    // which lets the end of the test choose between unsetting and restoring.
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/home/user/tmp");
    const QStringList run = BraCaller::engineEnvironment("/app/bin", "/home/user/tmp/.Tessaro-1/VoxelResult/run-7-a");
    EXPECT_TRUE(run.contains("TMPDIR=/home/user/tmp/.Tessaro-1/VoxelResult/run-7-a"));
    // The inherited entry has to be replaced, not joined by a second TMPDIR.
    EXPECT_FALSE(run.contains("TMPDIR=/home/user/tmp"));
    EXPECT_TRUE(BraCaller::engineEnvironment("/app/bin").contains("TMPDIR=/home/user/tmp"));
    if (saved.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
}

TEST(EngineCommandLine, IdleEngineThreadsSleepUnlessTheUserChoseOtherwise)
{
    const QByteArray saved = qgetenv("OMP_WAIT_POLICY");
    // The default can only be seen with the variable unset, since a value from the user's
    // environment takes precedence.
    qunsetenv("OMP_WAIT_POLICY");
    EXPECT_TRUE(BraCaller::engineEnvironment("").contains("OMP_WAIT_POLICY=passive"));
    qputenv("OMP_WAIT_POLICY", "active");
    const QStringList chosen = BraCaller::engineEnvironment("");
    EXPECT_TRUE(chosen.contains("OMP_WAIT_POLICY=active"));
    EXPECT_FALSE(chosen.contains("OMP_WAIT_POLICY=passive"));
    if (saved.isNull())
        qunsetenv("OMP_WAIT_POLICY");
    else
        qputenv("OMP_WAIT_POLICY", saved);
}
