// The estimate calculation, the pass-time curve and the estimate files,
// headless, on calibration and profile files written into a private copy of
// the engine folder.
#include "popup/EstimateCalc.h"

#include <slice/EstimateReportResult.h>

#include <FullDisk.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Everything written to standard output while `fn` runs.
template <class Fn>
std::string captureStdout(Fn&& fn)
{
    // Text that printf has buffered but not yet written would otherwise land in the temporary
    // file, so it is flushed to the real output before descriptor 1 is redirected.
    std::fflush(stdout);
    // mkstemp replaces the six X characters in place, so this has to be a writable array. The same
    // array then holds the real file name for unlink below.
    char name[] = "/tmp/estimate-stdout-XXXXXX";
    const int fd = mkstemp(name);
    // This duplicate is the only handle left on the real standard output once dup2 points
    // descriptor 1 at the file. Without it the redirect could not be undone.
    const int saved = dup(1);
    dup2(fd, 1);
    // An ASSERT that fails inside a lambda passed as `fn` returns from the lambda only, so the
    // restore below still runs and the calling test goes on.
    fn();
    // The buffer has to be emptied while descriptor 1 still leads to the file. After the next dup2
    // the text would go to the real output and be missing from the result.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string text;
    // Descriptor 1 shared its file offset with fd, so after the writes the offset stands at the
    // end of the text. Reading without this seek would return nothing.
    lseek(fd, 0, SEEK_SET);
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, std::size_t(n));
    close(fd);
    unlink(name);
    return text;
}

// Counts substrings rather than whole lines, so a fragment of a message is enough and "\n" gives
// the number of lines. The search resumes one character after each hit, so overlapping matches
// count as well.
int countOf(const std::string& text, const std::string& line)
{
    int n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

class EstimateCalcTest : public ::testing::Test
{
protected:
    // Writes a profile but no calibration file, so a test that writes no calibration runs on the
    // built-in defaults. The engine path has to be set before a profile or calibration helper is
    // called, since both build their paths from it.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        engine = m_dir.path() + QStringLiteral("/Resources/engine");
        ASSERT_TRUE(QDir().mkpath(engine));
        writeProfile(0.2f, 600);
    }

    // Replaces the whole profile with just the two values that the tests vary. A failed ASSERT in
    // here ends only the helper, not the test that called it.
    void writeProfile(float layerHeight, int dpi)
    {
        QFile f(estimate::profilePath(engine));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Widened to double, 0.2f is about 0.200000003. arg() prints six significant digits, so
        // the file reads 0.2.
        f.write(QStringLiteral("[precision]\nlayerHeight = %1\n[color]\ndpiX = %2\n").arg(double(layerHeight)).arg(dpi).toUtf8());
    }

    // QSettings keeps a file it read until its size or modification time
    // changes: two texts of one size written within a clock tick would read
    // as the first, so every write gets a time of its own.
    void writeCalibration(const QString& text)
    {
        QFile f(estimate::calibrationPath(engine));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        ASSERT_TRUE(f.flush()); // the time is set after the last write
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(++m_calibrationWrites),
                                  QFileDevice::FileModificationTime));
    }

    void useShippedCalibration()
    {
        // QFile::copy refuses to overwrite an existing file, so a calibration left by an earlier
        // step has to go first.
        QFile::remove(estimate::calibrationPath(engine));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TES_SOURCE_DIR "/resources/engine/estimateCfg.cfg"),
                                estimate::calibrationPath(engine)));
    }

    // Builds the 20 pass counts with one of them filled. Index i stands for the pass length 9 * (i
    // + 1): index 4 is the x_45 point of the calibration, index 9 is x_90 and index 19 is x_180.
    static std::vector<std::int32_t> counts(int index, int passes)
    {
        std::vector<std::int32_t> c(20, 0);
        c[std::size_t(index)] = passes;
        return c;
    }

    QTemporaryDir m_dir;
    QString engine;
    // Added as seconds to the current time, so a second write in the same test gets a later file
    // time than the first even when both happen within one clock tick.
    int m_calibrationWrites = 0;
};

TEST_F(EstimateCalcTest, RefusesWrongSizedInputSilently)
{
    const std::vector<std::int64_t> six(6, 1000), eight(8, 1000), seven(7, 1000);
    struct Case { const std::vector<std::int64_t>* dots; std::vector<std::int32_t> counts; };
    // The calculation needs seven dot totals and at least one pass count. Six and eight totals
    // test both sides of the first rule, and seven totals with an empty count list test the
    // second.
    const Case cases[] = {{&six, counts(0, 10)}, {&eight, counts(0, 10)}, {&seven, {}}};
    for (const Case& c : cases) {
        estimate::Result r;
        // A marker that a calculation would replace. Finding -1 afterwards shows that a refused
        // call leaves the caller's result as it was.
        r.time = -1.0f;
        bool ok = true;
        const std::string out = captureStdout([&] { ok = estimate::calculate(engine, *c.dots, c.counts, nullptr, {}, r); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(out, "");
        EXPECT_EQ(r.time, -1.0f);
        EXPECT_TRUE(r.amounts.empty());
    }
}

TEST_F(EstimateCalcTest, NoPassesGivePreparationTimeAndDotTermsAlone)
{
    // Each dot weighs 65e-9, so a billion dots give 65 and two billion give 130. The 5 in the last
    // place gives 3.25e-7, which is kept in the amounts but prints as 0.000.
    const std::vector<std::int64_t> dots{1000000000, 0, 2000000000, 0, 0, 0, 5};
    estimate::Result r;
    const std::string out = captureStdout([&] { ASSERT_TRUE(estimate::calculate(engine, dots, counts(0, 0), nullptr, {}, r)); });
    // With no passes, only the default initializeTime of 164.75 remains.
    EXPECT_EQ(r.time, 164.75f);
    EXPECT_EQ(r.value.printTime, 164);
    EXPECT_EQ(r.value.maintenanceCnt, 0);
    EXPECT_EQ(r.value.layerRatio, 1);
    ASSERT_EQ(r.amounts.size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(r.amounts[std::size_t(i)], float(double(dots[std::size_t(i)]) * (double(65.0f) * 1e-9))) << i;
    EXPECT_EQ(r.value.inkUsage, r.amounts);
    EXPECT_EQ(r.curve.size(), 20u);
    EXPECT_EQ(out, "Time: 164.750, c: 65.000, m: 0.000, y: 130.000, k: 0.000, w: 0.000, t: 0.000, s: 0.000\n");
}

// Checks both sides of the threshold with passes of length 45: 3999 passes give no maintenance and
// 4000 give one, which adds 114 to the time and 0.257 to every amount.
TEST_F(EstimateCalcTest, MaintenanceStartsAtFourThousandPhysicalPasses)
{
    const std::vector<std::int64_t> dots(7, 0);
    estimate::Result below, at;
    captureStdout([&] {
        ASSERT_TRUE(estimate::calculate(engine, dots, counts(4, 3999), nullptr, {}, below));
        ASSERT_TRUE(estimate::calculate(engine, dots, counts(4, 4000), nullptr, {}, at));
    });
    EXPECT_EQ(below.value.maintenanceCnt, 0);
    EXPECT_EQ(at.value.maintenanceCnt, 1);
    // One pass adds 65e-9 * 500 * 128 / 10 = 0.000416 to each amount, even for a colour with no
    // dots. 4000 passes give 1.664, and with the 0.257 of one maintenance the amount is 1.921.
    const double small = 65.0 * 1e-9 * 500 * 128 / 10; // per pass
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(below.amounts[std::size_t(i)], small * 3999, 1e-5);
        EXPECT_NEAR(at.amounts[std::size_t(i)], small * 4000 + 0.257, 1e-5);
    }
    const double curve45 = at.curve[4];
    EXPECT_DOUBLE_EQ(curve45, double(3.775f));
    // 114 + 164.75 is 278.75, and 4000 passes at 3.775 add 15100, which makes 15378.75. The fixed
    // part is summed in float and the passes in double, and the expectation follows the same order
    // to match exactly.
    EXPECT_EQ(at.time, float(double(float(114.0f * 1 + 164.75f)) + 4000 * curve45));
    EXPECT_EQ(below.time, float(double(164.75f) + 3999 * curve45));

    // 3999.9 physical passes through a layer ratio below one: still none.
    graph::EstimateReportResult report;
    // The two heights give a ratio of 0.999975, so 4000 passes count as 3999.9. Rounding that
    // product up before comparing it with the threshold would wrongly start a maintenance.
    report.layerHeight = 0.0999975f;
    report.actualLayerHeight = 0.1f;
    report.dpiX = 600;
    estimate::Result ratio;
    captureStdout([&] { ASSERT_TRUE(estimate::calculate(engine, dots, counts(4, 4000), &report, {}, ratio)); });
    EXPECT_LT(4000.0f * (report.layerHeight / report.actualLayerHeight), 4000.0f);
    EXPECT_EQ(ratio.value.maintenanceCnt, 0);
    // The reported ratio is the fraction cut to an integer, so a ratio just below one shows as 0.
    EXPECT_EQ(ratio.value.layerRatio, 0);
}

TEST_F(EstimateCalcTest, CalibrationLayerHeightIsCappedWithoutAReportOnly)
{
    // 0.8 lies above the cap of 0.5 that applies when the heights come from the calibration and
    // the profile. The report below carries the same 0.8, which is then used in full.
    writeCalibration(QStringLiteral("layerHeight=0.8\n"));
    writeProfile(0.25f, 600);
    const std::vector<std::int64_t> dots{100000000, 0, 0, 0, 0, 0, 0};
    estimate::Result local, reported;
    graph::EstimateReportResult report;
    report.layerHeight = 0.8f;
    report.actualLayerHeight = 0.25f;
    report.dpiX = 600;
    const std::string out = captureStdout([&] {
        ASSERT_TRUE(estimate::calculate(engine, dots, counts(0, 0), nullptr, {}, local));
        ASSERT_TRUE(estimate::calculate(engine, dots, counts(0, 0), &report, {}, reported));
    });
    EXPECT_EQ(local.value.layerRatio, 2);       // 0.5 / 0.25
    EXPECT_EQ(reported.value.layerRatio, 3);    // 0.8 / 0.25 = 3.2
    EXPECT_EQ(countOf(out, "Time:"), 2);        // and nothing else reported
    EXPECT_EQ(countOf(out, "\n"), 2);
    EXPECT_NEAR(local.amounts[0], 6.5 * 2, 1e-5);
    // 100 million dots weigh 6.5. The amount is multiplied by the full 3.2 and gives 20.8,
    // although the reported layer ratio is cut to 3.
    EXPECT_NEAR(reported.amounts[0], 6.5 * 3.2, 1e-4);
}

TEST_F(EstimateCalcTest, RepeatFactorOfTheModel)
{
    struct Case { QString calibration; QString reportModel; QString selected; int repeat; };
    // A factor of zero, a negative one and a missing one all count as 1, so a calibration entry
    // cannot cancel the ink or turn it negative.
    const Case cases[] = {
        {"[TS270]\ninkLayerRepeat=0\n", "TS270", "", 1},
        {"[TS270]\ninkLayerRepeat=1\n", "TS270", "", 1},
        {"", "TS270", "", 1},
        {"[TS270]\ninkLayerRepeat=-2\n", "TS270", "", 1},
        {"[TS270]\ninkLayerRepeat=3\n", "TS270", "", 3},
        // An empty report model name falls back to the selected model, then TS270.
        {"[TS270]\ninkLayerRepeat=3\n[TS300]\ninkLayerRepeat=2\n", "", "TS300", 2},
        {"[TS270]\ninkLayerRepeat=3\n[TS300]\ninkLayerRepeat=2\n", "", "", 3},
    };
    for (const Case& c : cases) {
        writeCalibration(c.calibration);
        // The settings object is created anew after each write, so that it reads the calibration
        // of this case.
        QSettings cfg(estimate::calibrationPath(engine), QSettings::IniFormat);
        EXPECT_EQ(estimate::inkLayerRepeat(cfg, c.reportModel, c.selected), c.repeat) << c.calibration.toStdString();
    }

    // A factor of 3 triples dots and small cleanings and counts in the
    // maintenances, and leaves the pass time alone.
    const std::vector<std::int64_t> dots{100000000, 0, 0, 0, 0, 0, 0};
    graph::EstimateReportResult report;
    report.layerHeight = 0.2f;
    report.actualLayerHeight = 0.2f;
    report.dpiX = 600;
    report.machineType = QStringLiteral("TS270");
    estimate::Result once, thrice;
    captureStdout([&] {
        // An empty file leaves every value at its default, which gives a repeat factor of 1 for
        // the first result.
        writeCalibration(QString());
        ASSERT_TRUE(estimate::calculate(engine, dots, counts(1, 2000), &report, {}, once));
        writeCalibration(QStringLiteral("[TS270]\ninkLayerRepeat=3\n"));
        // 2000 passes times 3 make 6000 physical passes, which reach the threshold of 4000 once.
        // The first call stays at 2000 and below it.
        ASSERT_TRUE(estimate::calculate(engine, dots, counts(1, 2000), &report, {}, thrice));
    });
    EXPECT_EQ(once.value.maintenanceCnt, 0);
    EXPECT_EQ(thrice.value.maintenanceCnt, 1);
    // Dots and cleanings give 6.5 + 2000 * 0.000416 = 7.332 for one repeat. Three times that plus
    // one 0.257 is 22.253: the waste of a maintenance is added after the multiplication.
    EXPECT_NEAR(thrice.amounts[0], 3 * once.amounts[0] + 0.257, 1e-4);
    EXPECT_NEAR(thrice.amounts[1], 3 * once.amounts[1] + 0.257, 1e-4);
    // The difference is exactly one maintenance. If the repeat factor also multiplied the passes,
    // the 2000 passes would add far more than 114.
    EXPECT_NEAR(thrice.time - once.time, 114.0f, 1e-3);
}

// Amounts use the ratio with its fraction, while the pass time uses the integer part. A ratio of
// 2.7 keeps the two apart.
TEST_F(EstimateCalcTest, FractionalLayerRatio)
{
    const std::vector<std::int64_t> dots{1000000000, 0, 0, 0, 0, 0, 0};
    graph::EstimateReportResult report;
    report.layerHeight = 0.27f;
    report.actualLayerHeight = 0.1f;
    report.dpiX = 600;
    estimate::Result r;
    captureStdout([&] { ASSERT_TRUE(estimate::calculate(engine, dots, counts(9, 100), &report, {}, r)); });
    const float ratio = 0.27f / 0.1f;
    EXPECT_EQ(r.value.layerRatio, 2);
    // The dots give 65 * 2.7 = 175.5. The cleanings of 100 passes add 0.0416 * 2.7 = 0.11232, so
    // the same fractional ratio applies to both parts.
    EXPECT_NEAR(r.amounts[0], 65 * 2.7 + 65e-9 * 500 * 128 * 100 * 2.7 / 10, 1e-3);
    // Here the ratio is 2: 100 passes at 4.205 taken twice are 841, which with 164.75 gives
    // 1005.75.
    EXPECT_EQ(r.time, float(double(164.75f) + 100 * r.curve[9] * 2.0));
    EXPECT_NEAR(double(ratio), 2.7, 1e-6);
}

TEST_F(EstimateCalcTest, PrintTimeIsTruncated)
{
    // 164.75 s + n passes of 9 mm; find counts whose time ends in .9
    const std::vector<std::int64_t> dots(7, 0);
    // With all counts at zero the time equals initializeTime, so 3599.9 reaches the result
    // directly. Rounding instead of truncating would give 3600.
    writeCalibration(QStringLiteral("initializeTime=3599.9\nmaintenancePass=1000000\n"));
    estimate::Result r;
    captureStdout([&] { ASSERT_TRUE(estimate::calculate(engine, dots, counts(0, 0), nullptr, {}, r)); });
    EXPECT_EQ(r.time, 3599.9f);
    EXPECT_EQ(r.value.printTime, 3599);
}

TEST_F(EstimateCalcTest, ShortCountsAndBrokenHeightsAreSafe)
{
    const std::vector<std::int64_t> dots(7, 1000);
    estimate::Result r;
    // Fewer than 20 counts: the missing ones are 0.
    captureStdout([&] { ASSERT_TRUE(estimate::calculate(engine, dots, {10, 20}, nullptr, {}, r)); });
    // The two counts belong to the first two points of the curve, the lengths 9 and 18.
    EXPECT_EQ(r.time, float(double(164.75f) + 10 * r.curve[0] + 20 * r.curve[1]));

    struct Case { float layerHeight; float actual; };
    // In order: division by zero, a ratio of zero, a NaN, an infinite ratio, and a divisor so
    // small that 0.1 / 1e-40 exceeds the float range and becomes infinite. Each falls back to a
    // ratio of 1 with one message.
    const Case cases[] = {{0.1f, 0.0f}, {0.0f, 0.1f}, {0.1f, NAN}, {INFINITY, 0.1f}, {0.1f, 1e-40f}};
    for (const Case& c : cases) {
        graph::EstimateReportResult report;
        report.layerHeight = c.layerHeight;
        report.actualLayerHeight = c.actual;
        report.dpiX = 600;
        estimate::Result bad;
        const std::string out = captureStdout([&] { ASSERT_TRUE(estimate::calculate(engine, dots, counts(0, 8000), &report, {}, bad)); });
        EXPECT_EQ(bad.value.layerRatio, 1) << c.layerHeight << " " << c.actual;
        EXPECT_EQ(countOf(out, "layer ratio 1"), 1) << out;
        for (float a : bad.amounts)
            EXPECT_TRUE(std::isfinite(a));
        EXPECT_TRUE(std::isfinite(bad.time));
    }
    // The pass total is divided by this value, so zero has to be caught before the division. It
    // switches maintenance off and reports that once.
    writeCalibration(QStringLiteral("maintenancePass=0\n"));
    estimate::Result noMaint;
    const std::string out = captureStdout([&] { ASSERT_TRUE(estimate::calculate(engine, dots, counts(0, 8000), nullptr, {}, noMaint)); });
    EXPECT_EQ(noMaint.value.maintenanceCnt, 0);
    EXPECT_EQ(countOf(out, "no maintenance"), 1);
}

TEST_F(EstimateCalcTest, PassTimeCurveGroups)
{
    // The shipped profile's dpi picks the group for 0 and below.
    writeProfile(0.2f, 480);
    const std::vector<double> fromProfile = estimate::passTimeCurve(engine, 0);
    EXPECT_EQ(estimate::passTimeCurve(engine, -1), fromProfile);
    EXPECT_EQ(fromProfile, estimate::passTimeCurve(engine, 480));

    std::string out = captureStdout([&] {
        const std::vector<double> c480 = estimate::passTimeCurve(engine, 480);
        ASSERT_EQ(c480.size(), 20u);
        // The curve passes exactly through its calibration points, so those entries are compared
        // with EXPECT_EQ. The 480 values are doubles, while the 600 values below are floats
        // widened to double, which is why 3.775 appears there as 3.7750000953674316.
        EXPECT_EQ(c480[4], 7.36);
        EXPECT_EQ(c480[19], 9.411);
        EXPECT_NEAR(c480[0], 2.38144, 1e-5);

        const std::vector<double> c600 = estimate::passTimeCurve(engine, 600);
        ASSERT_EQ(c600.size(), 20u);
        EXPECT_EQ(c600[4], 3.7750000953674316);
        EXPECT_EQ(c600[9], double(4.205f));
        EXPECT_EQ(c600[14], double(4.66f));
        EXPECT_EQ(c600[19], 5.014999866485596);
        EXPECT_NEAR(c600[0], 0.35132, 1e-5);
        // Longer passes must take strictly longer. Starting at 1 gives each entry a predecessor to
        // compare with.
        for (std::size_t i = 1; i < c600.size(); ++i)
            EXPECT_GT(c600[i], c600[i - 1]);
    });
    // The default points rise throughout, so building either curve prints none of the slope or
    // derivative messages.
    EXPECT_EQ(out, "");

    writeCalibration(QStringLiteral("[dpi_720_x_time]\nx_45=1\nx_90=2\nx_135=3\nx_180=4\n"));
    EXPECT_EQ(estimate::passTimeCurve(engine, 720)[4], 1.0);
    // The calibration holds only the group for 720, so 600 still gets its own default.
    EXPECT_EQ(estimate::passTimeCurve(engine, 600)[4], double(3.775f));
    writeCalibration(QStringLiteral("[dpi_480_x_time]\nx_157.5=100\nx_167.5=9.1\n"));
    const std::vector<double> c = estimate::passTimeCurve(engine, 480);
    EXPECT_EQ(c[19], 9.411);
    // Index 18 is the length 171, which lies between the points at 167.5 and 180, so its time has
    // to stay below the 9.411 of the last point.
    EXPECT_LT(c[18], 9.411);
}

TEST_F(EstimateCalcTest, FallingCalibrationReportsAndStillGivesACurve)
{
    // Only x_90 is set. The default at x_45 stays 3.775, so the curve falls to 3.5 between the two
    // points and rises again after 90.
    writeCalibration(QStringLiteral("[dpi_x_time]\nx_90=3.5\n"));
    std::vector<double> curve;
    const std::string out = captureStdout([&] { curve = estimate::passTimeCurve(engine, 600); });
    EXPECT_EQ(curve.size(), 20u);
    // One falling interval; derivatives negative for t = 44..94 (45 and 90
    // counted twice), then the monotonicity verdict.
    EXPECT_EQ(countOf(out, "Slope is negative"), 1);
    EXPECT_EQ(countOf(out, "The derivative is negative"), 51 + 2);
    EXPECT_EQ(countOf(out, "spline is not increasing!"), 1);
    EXPECT_LT(out.find("Slope is negative"), out.find("The derivative is negative"));
    // rfind takes the last derivative message, which proves that the verdict comes after all of
    // them and not just after the first.
    EXPECT_LT(out.rfind("The derivative is negative"), out.find("spline is not increasing!"));
}

// The defaults exist twice, in the shipped file and in the code, and this test ties them together.
// Changing a value in one place means changing it in the other and here.
TEST_F(EstimateCalcTest, ShippedCalibrationHoldsTheDefaults)
{
    useShippedCalibration();
    QSettings cfg(estimate::calibrationPath(engine), QSettings::IniFormat);
    // A missing key reads as 0, so these non-zero expectations also prove that the key is present
    // under exactly this name.
    EXPECT_EQ(cfg.value("inkWeightS").toFloat(), 65.0f);
    EXPECT_EQ(cfg.value("wasteWeightT").toFloat(), 0.257f);
    EXPECT_EQ(cfg.value("smallClean").toInt(), 500);
    EXPECT_EQ(cfg.value("maintenancePass").toInt(), 4000);
    EXPECT_EQ(cfg.value("maintenanceTime").toFloat(), 114.0f);
    EXPECT_EQ(cfg.value("initializeTime").toFloat(), 164.75f);
    EXPECT_EQ(cfg.value("layerHeight").toFloat(), 0.2f);
    EXPECT_EQ(cfg.value("TS270/inkLayerRepeat").toInt(), 1);
    EXPECT_EQ(cfg.value("dpi_480_x_time/x_167.5").toDouble(), 9.043);
    EXPECT_EQ(cfg.value("dpi_x_time/x_180").toFloat(), 5.015f);
    // The total is 36 keys. A key added to the shipped file fails here until the sum is adjusted,
    // even when no other check looks at it.
    EXPECT_EQ(cfg.allKeys().size(), 19 + 1 + 8 + 4 + 4);
    for (int dpi : {480, 600, 720}) {
        // The file is restored in each round because the round before removed it to get the curve
        // of the built-in defaults.
        useShippedCalibration();
        const std::vector<double> shipped = estimate::passTimeCurve(engine, dpi);
        QFile::remove(estimate::calibrationPath(engine));
        EXPECT_EQ(shipped, estimate::passTimeCurve(engine, dpi)) << dpi;
    }
}

TEST_F(EstimateCalcTest, HoursAndMinutes)
{
    // The fraction is dropped first: 3725 seconds are one hour and 125 seconds, and those hold two
    // full minutes. Leftover seconds are not rounded up, so 3599.9 stays at 59 minutes.
    EXPECT_EQ(estimate::hoursMinutesText(3725.9f), "1 H 2 M");
    EXPECT_EQ(estimate::hoursMinutesText(59.0f), "0 H 0 M");
    EXPECT_EQ(estimate::hoursMinutesText(8100.0f), "2 H 15 M");
    EXPECT_EQ(estimate::hoursMinutesText(3599.9f), "0 H 59 M");
    // Converting NaN to an integer is undefined in C++, so it has to be handled before the
    // conversion. It reads as zero time.
    EXPECT_EQ(estimate::hoursMinutesText(NAN), "0 H 0 M");
}

// ---- estimate.json ----

QJsonObject readObject(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty object, and so does text that is not a JSON
    // object. Missing keys then read as 0 or as an empty array, so the key names in the tests must
    // match the file letter by letter.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

TEST_F(EstimateCalcTest, EstimateJsonWithDefaults)
{
    const QString folder = m_dir.path() + QStringLiteral("/slice");
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::vector<std::int64_t> dots{1000000, 2000000, 0, 0, 0, 0, 7};
    std::vector<double> curve;
    ASSERT_TRUE(estimate::writeEstimateJson(engine, dots, counts(0, 8000), 321, folder, {}, curve));
    EXPECT_EQ(curve.size(), 20u);
    const QJsonObject o = readObject(folder + "/estimate.json");
    EXPECT_EQ(o["layerCnt"].toInt(), 321);
    EXPECT_EQ(o["total-pass"].toInt(), 8000);
    EXPECT_EQ(o["ink-layer-repeat"].toInt(), 1);
    EXPECT_EQ(o["physical-total-pass"].toInt(), 8000);
    EXPECT_EQ(o["maintenceCnt"].toInt(), 2);
    // The size is checked as well because the loop below would run no checks on an empty array.
    EXPECT_EQ(o["waste-weight"].toArray().size(), 7);
    for (const QJsonValue& v : o["waste-weight"].toArray())
        EXPECT_EQ(v.toDouble(), 0.5139999985694885);
    EXPECT_EQ(o["maintenanceTime"].toDouble(), 228.0);
    EXPECT_EQ(o["initTime"].toDouble(), 164.75);
    EXPECT_EQ(o["ink-cnt"].toArray()[6].toInt(), 7);
    EXPECT_EQ(o["ink-point-weight"].toArray()[0].toDouble(), double(65.0f) * 1e-9);
    const double passTime = 8000 * curve[0];
    EXPECT_EQ(o["passTime"].toDouble(), passTime);
    // The pass time is kept in double, and the total is narrowed to float at the end. About 2810.6
    // for the passes plus 392.75 gives roughly 3203 seconds, or 0 H 53 M.
    EXPECT_EQ(o["printTime"].toDouble(), double(float(passTime + double(228.0f + 164.75f))));
    double total = 0;
    float ftotal = 0;
    for (const QJsonValue& v : o["ink-weight"].toArray())
        ftotal += float(v.toDouble()), total += v.toDouble();
    // The total is added up in float, in the order of the array. Adding in double could differ in
    // the last digits and break the exact comparison.
    EXPECT_EQ(o["total-weight"].toDouble(), double(ftotal));
    // The weight of a colour includes its waste and its cleanings: 2 million dots give 0.13, two
    // maintenances 0.514 and 8000 passes 3.328, together 3.972.
    EXPECT_NEAR(o["ink-weight"].toArray()[1].toDouble(), 0.13 + 0.514 + 65e-9 * 500 * 128 * 800, 1e-5);
    EXPECT_EQ(o["printTimeHM"].toString(), estimate::hoursMinutesText(float(o["printTime"].toDouble())));
    // Keys in ascending order, indented.
    QFile f(folder + "/estimate.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("{\n    \"initTime\""));
}

TEST_F(EstimateCalcTest, EstimateJsonEdgeCases)
{
    const QString folder = m_dir.path() + QStringLiteral("/slice");
    ASSERT_TRUE(QDir().mkpath(folder));
    std::vector<double> curve;
    // 3999 passes: no maintenance and no waste.
    ASSERT_TRUE(estimate::writeEstimateJson(engine, std::vector<std::int64_t>(7, 0), counts(3, 3999), 1, folder, {}, curve));
    QJsonObject o = readObject(folder + "/estimate.json");
    EXPECT_EQ(o["maintenceCnt"].toInt(), 0);
    EXPECT_EQ(o["waste-weight"].toArray()[3].toDouble(), 0.0);
    // Repeat factor of the selected model, fewer dot totals and counts.
    writeCalibration(QStringLiteral("[TS300]\ninkLayerRepeat=2\n"));
    // Unlike estimate::calculate, this call accepts fewer than seven dot totals and takes the rest
    // as 0. The factor of TS300 turns 2000 passes into 4000 physical ones, just enough for one
    // maintenance.
    ASSERT_TRUE(estimate::writeEstimateJson(engine, {1000, 2000}, {2000}, 1, folder, QStringLiteral("TS300"), curve));
    o = readObject(folder + "/estimate.json");
    EXPECT_EQ(o["physical-total-pass"].toInt(), 4000);
    EXPECT_EQ(o["maintenceCnt"].toInt(), 1);
    EXPECT_EQ(o["ink-cnt"].toArray().size(), 7);
    EXPECT_EQ(o["ink-cnt"].toArray()[2].toInt(), 0);
    // The repeat factor raises the physical passes but not the pass time, which still covers 2000.
    EXPECT_EQ(o["passTime"].toDouble(), 2000 * curve[0]);
    // No slice folder: nothing written; an unwritable one keeps the old file.
    EXPECT_FALSE(estimate::writeEstimateJson(engine, std::vector<std::int64_t>(7, 0), counts(0, 1), 1, QString(), {}, curve));
    // Without write permission on the folder no new file can be created in it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // A privileged user can write despite the permissions, so the failure is expected only where
    // the folder really is read-only.
    if (!QFileInfo(folder).isWritable()) {
        EXPECT_FALSE(estimate::writeEstimateJson(engine, std::vector<std::int64_t>(7, 0), counts(0, 1), 99, folder, {}, curve));
        // The layer count is still the 1 of the earlier writes and not the 99 of the failed call.
        EXPECT_EQ(readObject(folder + "/estimate.json")["layerCnt"].toInt(), 1);
    }
    // Write permission has to come back, or the temporary directory could not delete what is
    // inside this folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// estimate.json (a few KB) written onto a disk that really runs full: the
// writer says it failed and the earlier file stays byte for byte with
// nothing beside it.
TEST_F(EstimateCalcTest, EstimateJsonOnAFullDiskKeepsTheEarlierFile)
{
    tes::test::FullDisk disk;
    ASSERT_TRUE(disk.isValid());
    RecordProperty("disk", disk.describe().toStdString());
    std::vector<double> curve;
    const std::vector<std::int64_t> dots{1000000, 2000000, 0, 0, 0, 0, 7};
    ASSERT_TRUE(estimate::writeEstimateJson(engine, dots, counts(0, 8000), 321, disk.dir(), {}, curve));
    QFile file(disk.path("estimate.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray earlier = file.readAll();
    file.close();
    EXPECT_LT(earlier.size(), 8192);
    // The listing is taken before the failing write, so a partial or temporary file left next to
    // the old one would show up in the comparison at the end.
    const QStringList before = disk.entries();
    // Starts as true, so the expected false can only come from the call.
    bool written = true;
    {
        const auto full = disk.fill();
        // The layer count is 99 instead of 321, so the bytes would differ if the new content had
        // replaced the earlier file.
        written = estimate::writeEstimateJson(engine, dots, counts(0, 8000), 99, disk.dir(), {}, curve);
    }
    EXPECT_FALSE(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
    EXPECT_EQ(disk.entries(), before);
}

// ---- cm.json ----

class PassInfoTest : public EstimateCalcTest
{
protected:
    void SetUp() override
    {
        // The base version has to run first because it sets the engine path that writeProfile
        // uses, and it writes a profile of its own that is then replaced.
        EstimateCalcTest::SetUp();
        // 0.2 over 0.05: four layers per entry.
        writeProfile(0.05f, 600);
        path = m_dir.path() + QStringLiteral("/cm.json");
    }

    void writePassInfo(const QJsonObject& o)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(o).toJson());
    }

    // Returns the exact bytes, so a test can show that a refused call did not even reformat the
    // file.
    QByteArray raw()
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Builds n entries whose values grow with their position: entry i has 10 * (i + 1) passes and
    // a million times (i + 1) dots per colour. A value taken from the wrong entry is therefore
    // noticed.
    static QJsonObject entries(int n)
    {
        QJsonObject o;
        QJsonArray idx, cnt, c, layerIdx;
        for (int i = 0; i < n; ++i) {
            idx.append(i % 20);
            cnt.append(10 * (i + 1));
            c.append(1000000 * (i + 1));
            layerIdx.append(i);
        }
        o["layerCnt"] = n;
        o["layerIdx"] = layerIdx;
        o["passLengthIdx"] = idx;
        o["passCnt2"] = cnt;
        o["passCnt"] = cnt;
        for (const char* key : {"cCnt", "mCnt", "yCnt", "kCnt", "wCnt", "tCnt", "sCnt"})
            o[key] = c;
        return o;
    }

    QString path;
};

TEST_F(PassInfoTest, FillsUpToTheJobsLayers)
{
    writePassInfo(entries(10));
    std::vector<double> curve;
    // Ten entries of four layers cover 40 of the 50 layers. The job needs 50 / 4 rounded up, 13
    // entries, so three are added as copies of the last one.
    ASSERT_TRUE(estimate::extendPassInfo(engine, path, 50, {}, curve));
    ASSERT_EQ(curve.size(), 20u);
    const QJsonObject o = readObject(path);
    EXPECT_EQ(o["layerInterval"].toInt(), 4);
    EXPECT_EQ(o["inkLayerRepeat"].toInt(), 1);
    EXPECT_EQ(o["layerIdx"].toArray().size(), 10); // engine keys kept
    const QJsonObject weights = o["InkLayerWeight"].toObject();
    EXPECT_EQ(weights.keys(), (QStringList{"C", "CL", "K", "M", "SU", "W", "Y"}));
    for (const QString& k : weights.keys()) {
        const QJsonArray a = weights[k].toArray();
        ASSERT_EQ(a.size(), 13) << k.toStdString();
        EXPECT_EQ(a[0].toDouble(), double(float(1000000.0 * (double(65.0f) * 1e-9) * 1)));
        EXPECT_EQ(a[12].toDouble(), a[9].toDouble());
    }
    const QJsonArray times = o["layerTime"].toArray();
    ASSERT_EQ(times.size(), 13);
    EXPECT_EQ(o["layerTimeCnt"].toInt(), 13);
    float total = 0;
    for (int i = 0; i < 10; ++i) {
        const float t = float(double(10 * (i + 1)) * curve[std::size_t(i)]);
        EXPECT_EQ(times[i].toDouble(), double(t));
        total = total + t * 4.0f;
    }
    const float last = float(times[9].toDouble());
    EXPECT_EQ(times[10].toDouble(), double(last));
    // The fill adds time for the ten uncovered layers only, not for three full entries of four.
    // The tolerance allows for a different order of float additions.
    EXPECT_NEAR(o["totalTime"].toDouble(), double(total + 10 * last), 1e-2);
    // 550 passes over 4 layers each: no maintenance at 4000.
    EXPECT_EQ(o["maintenanceCnt"].toInt(), 0);
    EXPECT_EQ(o["totalTimeHM"].toString(), estimate::hoursMinutesText(float(o["totalTime"].toDouble())));
}

TEST_F(PassInfoTest, NoFillWhenEntriesCoverTheJob)
{
    writePassInfo(entries(10));
    std::vector<double> curve;
    // Forty layers are exactly ten entries of four. This is the boundary at which nothing is
    // added.
    ASSERT_TRUE(estimate::extendPassInfo(engine, path, 40, {}, curve));
    const QJsonObject o = readObject(path);
    EXPECT_EQ(o["layerTimeCnt"].toInt(), 10);
    float total = 0;
    for (const QJsonValue& v : o["layerTime"].toArray())
        total = total + float(v.toDouble()) * 4.0f;
    // With no fill the total is a plain float sum in array order, so it can be compared exactly.
    EXPECT_EQ(o["totalTime"].toDouble(), double(total));
}

TEST_F(PassInfoTest, MaintenancesUseTheIntegerTime)
{
    QJsonObject o = entries(1);
    // Only passCnt2 is raised to 1000, while passCnt stays at 10. The one maintenance expected
    // below therefore shows that passCnt2 is the array that counts.
    o["passCnt2"] = QJsonArray{1000};
    writePassInfo(o);
    std::vector<double> curve;
    writeCalibration(QStringLiteral("maintenanceTime=100\n"));
    ASSERT_TRUE(estimate::extendPassInfo(engine, path, 4, {}, curve));
    o = readObject(path);
    EXPECT_EQ(o["maintenanceCnt"].toInt(), 1); // 1000 passes x 4 layers
    EXPECT_EQ(o["totalTime"].toDouble(), double(float(float(1000 * curve[0]) * 4.0f + 100.0f)));
    // A time that is not an integer counts 0, as a missing one does.
    writePassInfo(entries(1));
    writeCalibration(QStringLiteral("maintenanceTime=114.5\nmaintenancePass=1\n"));
    ASSERT_TRUE(estimate::extendPassInfo(engine, path, 4, {}, curve));
    o = readObject(path);
    EXPECT_EQ(o["maintenanceCnt"].toInt(), 40);
    // Ten passes over four layers with a threshold of 1 give 40 maintenances, yet the total holds
    // pass time alone.
    EXPECT_EQ(o["totalTime"].toDouble(), double(float(10 * curve[0]) * 4.0f));
}

TEST_F(PassInfoTest, LayerIntervalFromTheCalibration)
{
    struct Case { QString calibration; int interval; };
    // The profile height is 0.05. A calibration height of 0.8 is capped at 0.5 and gives 10, and
    // 0.1 gives 2.
    const Case cases[] = {{"", 4}, {"layerHeight=0.8\n", 10}, {"layerHeight=0.1\n", 2}};
    for (const Case& c : cases) {
        writeCalibration(c.calibration);
        writePassInfo(entries(2));
        std::vector<double> curve;
        ASSERT_TRUE(estimate::extendPassInfo(engine, path, 0, {}, curve));
        EXPECT_EQ(readObject(path)["layerInterval"].toInt(), c.interval) << c.calibration.toStdString();
    }
}

TEST_F(PassInfoTest, OddInputs)
{
    std::vector<double> curve;
    // Empty ink arrays become zeros covering the job; a missing layerCnt is
    // written back as null.
    QJsonObject o = entries(2);
    o.remove("layerCnt");
    o["cCnt"] = QJsonArray();
    o.remove("mCnt");
    // A fraction and a string both count as zero dots. The two million in the third place weigh
    // 0.13, which shows that the entries after them are still read.
    o["yCnt"] = QJsonArray{1.5, "x", 2000000};
    writePassInfo(o);
    ASSERT_TRUE(estimate::extendPassInfo(engine, path, 20, {}, curve));
    o = readObject(path);
    EXPECT_TRUE(o.contains("layerCnt"));
    // isNull() is true for a stored null but false for a key that is absent, so this tells the two
    // apart.
    EXPECT_TRUE(o["layerCnt"].isNull());
    EXPECT_TRUE(o["mCnt"].isNull());
    const QJsonObject w = o["InkLayerWeight"].toObject();
    EXPECT_EQ(w["C"].toArray(), (QJsonArray{0, 0, 0, 0, 0}));
    EXPECT_EQ(w["M"].toArray().size(), 5);
    EXPECT_EQ(w["Y"].toArray()[0].toDouble(), 0.0);
    EXPECT_EQ(w["Y"].toArray()[1].toDouble(), 0.0);
    EXPECT_GT(w["Y"].toArray()[2].toDouble(), 0.1);

    // Arrays of different length: message, file unchanged.
    o = entries(6);
    QJsonArray five = o["passLengthIdx"].toArray();
    five.removeLast();
    o["passLengthIdx"] = five;
    writePassInfo(o);
    QByteArray before = raw();
    // The successful call above left 20 values in the curve. Clearing it makes the check below
    // prove that a refused call does not fill it.
    curve.clear();
    std::string out = captureStdout([&] { EXPECT_FALSE(estimate::extendPassInfo(engine, path, 50, {}, curve)); });
    EXPECT_EQ(out, "passLengthIdx size != passCnt size\n");
    EXPECT_EQ(raw(), before);
    EXPECT_TRUE(curve.empty());

    // Index outside the curve: that entry counts 0, one message.
    o = entries(3);
    // The curve has indices 0 to 19, so 25 and -1 lie beyond either end. Both are reported, and
    // the call still succeeds.
    o["passLengthIdx"] = QJsonArray{0, 25, -1};
    writePassInfo(o);
    out = captureStdout([&] { EXPECT_TRUE(estimate::extendPassInfo(engine, path, 12, {}, curve)); });
    EXPECT_EQ(countOf(out, "out of range"), 2);
    o = readObject(path);
    EXPECT_GT(o["layerTime"].toArray()[0].toDouble(), 0.0);
    EXPECT_EQ(o["layerTime"].toArray()[1].toDouble(), 0.0);

    // A layer interval below one: message and no change.
    writeProfile(0.3f, 600);
    writePassInfo(entries(3));
    before = raw();
    out = captureStdout([&] { EXPECT_FALSE(estimate::extendPassInfo(engine, path, 12, {}, curve)); });
    EXPECT_EQ(countOf(out, "layer interval below 1"), 1);
    EXPECT_EQ(raw(), before);

    // No path, unreadable path.
    out = captureStdout([&] { EXPECT_FALSE(estimate::extendPassInfo(engine, QString(), 12, {}, curve)); });
    EXPECT_EQ(out, "estimate time path is empty!\n");
    out = captureStdout([&] { EXPECT_FALSE(estimate::extendPassInfo(engine, path + ".missing", 12, {}, curve)); });
    EXPECT_EQ(out, "open layer time json failed!\n");
    EXPECT_FALSE(QFile::exists(path + ".missing"));

    // Text that is not an object is read as an empty object.
    writeProfile(0.05f, 600);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[1,2,3]");
    f.close();
    EXPECT_TRUE(estimate::extendPassInfo(engine, path, 8, {}, curve));
    o = readObject(path);
    // There are no entries to read, so the count comes from the job alone: eight layers over four
    // make two.
    EXPECT_EQ(o["layerTimeCnt"].toInt(), 2);
    EXPECT_TRUE(o["passCnt2"].isNull());
}

} // namespace
