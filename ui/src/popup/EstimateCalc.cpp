/*
 * Estimates print time and ink use from pass counts, dot counts and a calibration file. Three
 * entry points share the helpers: calculate() fills a Result in memory, writeEstimateJson() writes
 * an estimate into the slice folder, and extendPassInfo() adds per-layer times and weights to an
 * existing JSON file. All three take pass times from passTimeCurve(), which fits a monotone spline
 * through a few calibrated points and samples it at multiples of 9. Floating-point results become
 * integers through truncTo(), and a division by an unusable layer height or maintenance interval
 * is replaced by a fixed value.
 */
#include "popup/EstimateCalc.h"

#include "util/Utils.h"

#include "common/ConfigParser.h"
#include "logging/SaveFileCommit.h"
#include <slice/EstimateReportResult.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

namespace {

// Both tables are indexed by ink number, in the same order as the dot counts and the amounts;
// reordering one of them would credit an ink with another's figures.
const char* const kInkSuffix[estimate::kInkCount] = {"C", "M", "Y", "K", "W", "T", "S"};
const char* const kInkCntKey[estimate::kInkCount] = {"cCnt", "mCnt", "yCnt", "kCnt", "wCnt", "tCnt", "sCnt"};

// The estimate's diagnostics are plain lines on standard output, which the
// log runtime captures.
void say(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Truncation toward zero that never turns inf or NaN into an integer.
template <class Int>
Int truncTo(double v)
{
    if (!std::isfinite(v))
        return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // For a 64-bit type this maximum rounds up to 2^63 as a double, one past the largest value, so
    // the test below has to be >= for the final cast to stay in range. For int, 1e12 gives
    // 2147483647 and -2.9 gives -2.
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (v <= lo)
        return std::numeric_limits<Int>::min();
    if (v >= hi)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}

Ambrine::slicer_config_t loadProfile(const QString& engineDir)
{
    const Ambrine::ConfigParser parser(Ambrine::Variant::Program);
    Ambrine::slicer_config_t cfg{};
    // The defaults are set a second time after a failed load, since load() may have changed some
    // fields before it threw.
    parser.set_default(cfg);
    try {
        parser.load(estimate::profilePath(engineDir), cfg);
    } catch (const std::exception&) {
        // A missing or broken profile leaves the built-in defaults.
        parser.set_default(cfg);
    }
    return cfg;
}

struct Calibration
{
    float inkWeight[estimate::kInkCount];
    float wasteWeight[estimate::kInkCount];
    float layerHeight;
    int maintenancePass;
    int smallClean;
    float maintenanceTime;
    float initializeTime;
};

Calibration readCalibration(QSettings& cfg)
{
    Calibration c{};
    for (int i = 0; i < estimate::kInkCount; ++i) {
        c.inkWeight[i] = cfg.value(QStringLiteral("inkWeight") + QLatin1String(kInkSuffix[i]), 65.0f).toFloat();
        c.wasteWeight[i] = cfg.value(QStringLiteral("wasteWeight") + QLatin1String(kInkSuffix[i]), 0.257f).toFloat();
    }
    c.layerHeight = cfg.value(QStringLiteral("layerHeight"), 0.2f).toFloat();
    c.maintenancePass = cfg.value(QStringLiteral("maintenancePass"), 4000).toInt();
    c.smallClean = cfg.value(QStringLiteral("smallClean"), 500).toInt();
    c.maintenanceTime = cfg.value(QStringLiteral("maintenanceTime"), 114.0f).toFloat();
    c.initializeTime = cfg.value(QStringLiteral("initializeTime"), 164.75f).toFloat();
    return c;
}

std::int64_t dotAt(const std::vector<std::int64_t>& dots, int i)
{
    return i < static_cast<int>(dots.size()) ? dots[static_cast<std::size_t>(i)] : 0;
}

double countAt(const std::vector<std::int32_t>& counts, int i)
{
    return i < static_cast<int>(counts.size()) ? double(counts[static_cast<std::size_t>(i)]) : 0.0;
}

std::int32_t sum32(const std::vector<std::int32_t>& counts)
{
    std::uint32_t n = 0; // wraps like the engine's own 32-bit counter, without overflow
    for (std::int32_t c : counts)
        n += static_cast<std::uint32_t>(c);
    return static_cast<std::int32_t>(n);
}

bool positiveFinite(float v)
{
    return std::isfinite(v) && v > 0.0f;
}

// Whole numbers of a JSON array; anything else counts as 0.
std::vector<qint64> wholeNumbers(const QJsonValue& value)
{
    std::vector<qint64> out;
    const QJsonArray array = value.toArray();
    out.reserve(static_cast<std::size_t>(array.size()));
    for (const QJsonValue& v : array) {
        // The fallback 0.5 is not whole, so a non-number becomes 0: [3, 2.5, "x"] gives 3, 0, 0.
        // Bad entries keep their place because callers pair the lists by index.
        const double d = v.toDouble(0.5);
        out.push_back(v.isDouble() && std::isfinite(d) && std::trunc(d) == d ? truncTo<qint64>(d) : 0);
    }
    return out;
}

bool writeJson(const QString& path, const QJsonObject& obj)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the old file in place. That matters to extendPassInfo(), which overwrites its own
    // input.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return tes::log::writeFully(file, QJsonDocument(obj).toJson(QJsonDocument::Indented))
           && tes::log::commitSaveFile(file);
}

} // namespace

// Builds a piecewise cubic through the points, with one derivative per node. It needs at least two
// points with xs ascending and distinct, because the interval widths are divisors and the last
// node takes its derivative from the last interval. Problems found here are only reported; the
// object is built all the same.
StrictMonotonicSpline::StrictMonotonicSpline(std::vector<double> xs, std::vector<double> ys)
    : m_x(std::move(xs)), m_y(std::move(ys))
{
    const std::size_t n = m_x.size();
    m_h.resize(n - 1);
    m_s.resize(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        m_h[i] = m_x[i + 1] - m_x[i];
        m_s[i] = (m_y[i + 1] - m_y[i]) / m_h[i];
        if (!(m_s[i] > 0.0))
            say("Slope is negative");
    }
    m_m.assign(n, 0.0);
    m_m[n - 1] = m_s[n - 2];
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double h0 = m_h[i - 1], h1 = m_h[i];
        const double s0 = m_s[i - 1], s1 = m_s[i];
        const double w0 = 2 * h1 + h0;
        const double w1 = 2 * h0 + h1;
        const double m = (s0 * w0 + s1 * w1) / (w1 + w0);
        // Capping the derivative at three times the smaller neighbouring slope keeps the cubic
        // from overshooting. With the 480 defaults at x = 22.5 the slopes are 0.3126 and 0.0145,
        // their mean is 0.1636, and the cap brings it down to 0.0436.
        m_m[i] = m < 0 ? 0.0 : std::min(m, 3 * std::min(s0, s1));
    }
    verifyIntervalDerivatives();
}

std::size_t StrictMonotonicSpline::intervalOf(double x) const
{
    // Binary search for the last interval that starts at or before x. Outside the nodes it returns
    // the first or the last interval, so value() extends that cubic.
    std::size_t lo = 0, hi = m_x.size() - 2;
    while (lo < hi) {
        // Rounded up: with lo = 0 and hi = 1, a midpoint of 0 would set lo to 0 again and loop for
        // ever.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (x >= m_x[mid])
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

double StrictMonotonicSpline::value(double x) const
{
    const std::size_t i = intervalOf(x);
    const double d = x - m_x[i], h = m_h[i], s = m_s[i], m0 = m_m[i], m1 = m_m[i + 1];
    // These are the cubic and square coefficients in d, the distance from the left node. They make
    // the result m_y[i] at d = 0 and m_y[i + 1] at d = h, with slopes m0 and m1 there.
    const double a = ((m0 + m1) - (s + s)) / (h * h);
    const double b = ((3 * s - (m0 + m0)) - m1) / h;
    return (d * m0 + (a * d * d * d + b * d * d)) + m_y[i];
}

bool StrictMonotonicSpline::checkMonotonicity() const
{
    double v = value(0.0);
    for (int k = 1; k <= estimate::kPassLengths; ++k) {
        const double w = value(9.0 * k);
        if (v - 1e-8 > w)
            return false;
        v = w;
    }
    return true;
}

void StrictMonotonicSpline::verifyIntervalDerivatives() const
{
    for (std::size_t i = 0; i + 1 < m_x.size(); ++i) {
        if (!(m_x[i] <= m_x[i + 1]))
            continue;
        for (double t = m_x[i]; t <= m_x[i + 1]; t += 1.0) {
            const std::size_t j = intervalOf(t);
            const double d = t - m_x[j], h = m_h[j], s = m_s[j], m0 = m_m[j], m1 = m_m[j + 1];
            const double a = ((m0 + m1) - (s + s)) / (h * h);
            const double b = ((3 * s - (m0 + m0)) - m1) / h;
            // This is the first derivative of the cubic in value(), tried in steps of 1 from each
            // left node; a negative one is reported and changes nothing.
            if (3 * a * d * d + 2 * b * d + m0 < -1e-8)
                say("The derivative is negative");
        }
    }
}

namespace estimate {

QString calibrationPath(const QString& engineDir)
{
    return engineDir + QDir::separator() + QStringLiteral("estimateCfg.cfg");
}

QString profilePath(const QString& engineDir)
{
    return engineDir + QDir::separator() + QStringLiteral("ambrine.cfg");
}

std::vector<double> passTimeCurve(const QString& engineDir, int dpi)
{
    // Zero or less means the caller has no resolution of its own, so the profile's is used.
    if (dpi <= 0)
        dpi = loadProfile(engineDir).color.dpiX;
    QSettings cfg(calibrationPath(engineDir), QSettings::IniFormat);
    std::vector<double> xs{0.0};
    std::vector<double> ys{0.0};
    if (dpi == 480) {
        cfg.beginGroup(QStringLiteral("dpi_480_x_time"));
        static const struct { double x; const char* key; double time; } points[] = {
            {22.5, "x_22.5", 7.033}, {45, "x_45", 7.36},   {67.5, "x_67.5", 7.718},   {90, "x_90", 8.162},
            {112.5, "x_112.5", 8.261}, {135, "x_135", 8.764}, {167.5, "x_167.5", 9.043}, {180, "x_180", 9.411}};
        for (const auto& p : points) {
            xs.push_back(p.x);
            ys.push_back(cfg.value(QLatin1String(p.key), p.time).toDouble());
        }
    } else {
        // Every resolution other than 480 uses the same four points and defaults; only the group
        // name separates 720 from the rest.
        cfg.beginGroup(dpi == 720 ? QStringLiteral("dpi_720_x_time") : QStringLiteral("dpi_x_time"));
        static const struct { double x; const char* key; float time; } points[] = {
            {45, "x_45", 3.775f}, {90, "x_90", 4.205f}, {135, "x_135", 4.66f}, {180, "x_180", 5.015f}};
        for (const auto& p : points) {
            xs.push_back(p.x);
            ys.push_back(double(cfg.value(QLatin1String(p.key), p.time).toFloat()));
        }
    }
    const StrictMonotonicSpline spline(std::move(xs), std::move(ys));
    if (!spline.checkMonotonicity())
        say("spline is not increasing!");
    std::vector<double> curve;
    // Entry k - 1 is the time at x = 9 * k, so entry 4 is the time at 45. The callers' pass length
    // indexes count from 0 in the same way.
    curve.reserve(kPassLengths);
    for (int k = 1; k <= kPassLengths; ++k)
        curve.push_back(spline.value(9.0 * k));
    return curve;
}

int inkLayerRepeat(QSettings& calibration, const QString& name, const QString& selectedModel)
{
    // The given name wins, then the selected model, then the fixed one. A missing, zero, negative
    // or unreadable repeat becomes 1, so callers can multiply by it.
    QString model = name;
    if (model.isEmpty())
        model = selectedModel.isEmpty() ? QStringLiteral("TS270") : selectedModel;
    const int r = calibration.value(model + QStringLiteral("/inkLayerRepeat"), 1).toInt();
    return r >= 2 ? r : 1;
}

QString hoursMinutesText(float seconds)
{
    // Leftover seconds are dropped: 5430 gives 1 H, and the remaining 1830 / 60 = 30.5 is shown as
    // 30 M.
    const int h = truncTo<int>(seconds / 3600.0f);
    const int m = truncTo<int>((seconds - float(h * 3600)) / 60.0f);
    return QStringLiteral("%1 H %2 M").arg(h).arg(m);
}

bool calculate(const QString& engineDir, const std::vector<std::int64_t>& dots,
               const std::vector<std::int32_t>& intervals, const graph::EstimateReportResult* report,
               const QString& selectedModel, Result& out)
{
    // Rejected input leaves out untouched. The exact size check is what allows dots to be indexed
    // directly below.
    if (dots.size() != kInkCount || intervals.empty())
        return false;

    QSettings cfg(calibrationPath(engineDir), QSettings::IniFormat);
    const Ambrine::slicer_config_t profile = loadProfile(engineDir);
    const Calibration c = readCalibration(cfg);

    const std::int32_t n = sum32(intervals);
    // The 0.5 cap applies to the calibrated height; a report's height is taken as it is.
    float layerHeight = std::min(0.5f, c.layerHeight);
    QString name;
    if (report) {
        layerHeight = report->layerHeight;
        name = report->machineType;
    }
    const float actual = report ? report->actualLayerHeight : profile.precision.layerHeight;
    // The nominal height over the actual one: 0.2 over 0.05 is 4. A zero height would give
    // infinity or NaN here, which the next test turns into a ratio of 1.
    float ratio = layerHeight / actual;
    if (!positiveFinite(layerHeight) || !positiveFinite(actual) || !std::isfinite(ratio)) {
        say("estimate: layer height is not positive, layer ratio 1");
        ratio = 1.0f;
    }
    out.value.layerRatio = truncTo<std::int32_t>(ratio);

    const int repeat = inkLayerRepeat(cfg, name, selectedModel);
    const float rr = float(repeat) * ratio;
    // With 10000 passes, repeat 1, ratio 1 and a maintenancePass of 4000 this becomes 2.5, which
    // truncates to 2 maintenances.
    float mf = 0.0f;
    if (c.maintenancePass > 0)
        mf = float(n) * rr / float(c.maintenancePass);
    else
        say("estimate: maintenancePass is not positive, no maintenance");
    out.value.maintenanceCnt = truncTo<std::int32_t>(mf);
    const float maint = float(out.value.maintenanceCnt);

    out.amounts.assign(kInkCount, 0.0f);
    for (int i = 0; i < kInkCount; ++i) {
        const float waste = c.wasteWeight[i] * maint;
        const double w = double(c.inkWeight[i]) * 1e-9;
        // The double w comes first, so the chain is not computed in integers and cannot overflow
        // as one. With ink weight 65, smallClean 500, 10000 passes and rr 1 it is 6.5e-8 * 500 *
        // 128 * 10000 / 10 = 4.16.
        const float small = float(((((w * c.smallClean) * 128) * n) * rr) / 10);
        out.amounts[std::size_t(i)] = float(double(small) + ((double(dots[std::size_t(i)]) * w) * rr + double(waste)));
    }
    out.value.inkUsage = out.amounts;

    out.curve = passTimeCurve(engineDir, report ? report->dpiX : 0);
    double passTime = 0.0;
    const double whole = double(std::floor(ratio));
    for (int i = 0; i < kPassLengths; ++i)
        passTime = countAt(intervals, i) * out.curve[std::size_t(i)] * whole + passTime;
    // With 2 maintenances and the default calibration this is 114 * 2 + 164.75 = 392.75 seconds
    // before any pass is counted.
    const float fixedTime = c.maintenanceTime * maint + c.initializeTime;
    out.time = float(double(fixedTime) + passTime);
    out.value.printTime = truncTo<std::int64_t>(out.time);

    const std::vector<float>& a = out.amounts;
    std::printf("Time: %.3f, c: %.3f, m: %.3f, y: %.3f, k: %.3f, w: %.3f, t: %.3f, s: %.3f\n", double(out.time),
                double(a[0]), double(a[1]), double(a[2]), double(a[3]), double(a[4]), double(a[5]), double(a[6]));
    std::fflush(stdout);
    return true;
}

// Unlike calculate(), this has no layer ratio: the ink repeat alone scales the passes, the
// resolution comes from the profile, and missing dot counts are read as 0.
bool writeEstimateJson(const QString& engineDir, const std::vector<std::int64_t>& dots,
                       const std::vector<std::int32_t>& intervals, int layerCnt, const QString& sliceFolder,
                       const QString& selectedModel, std::vector<double>& curve)
{
    QSettings cfg(calibrationPath(engineDir), QSettings::IniFormat);
    const Calibration c = readCalibration(cfg);
    const int repeat = inkLayerRepeat(cfg, QString(), selectedModel);

    const std::int32_t n = sum32(intervals);
    // Widened before the product, so a large pass count times the repeat does not overflow 32
    // bits.
    const qint64 physical = qint64(n) * repeat;
    int maintenances = 0;
    if (c.maintenancePass > 0)
        maintenances = truncTo<int>(std::floor(float(physical) / float(c.maintenancePass)));
    else
        say("estimate: maintenancePass is not positive, no maintenance");
    const float maint = float(maintenances);

    QJsonArray pointWeight, inkCnt, wasteWeight, smallWeight, inkWeight;
    float total = 0.0f;
    for (int i = 0; i < kInkCount; ++i) {
        const double w = double(c.inkWeight[i]) * 1e-9;
        const float waste = float(c.wasteWeight[i] * maint);
        const float small = float((((w * c.smallClean) * 128) * double(physical)) / 10);
        // The repeat multiplies only the dot part here, because physical already carries it into
        // small and into the maintenance count.
        const float amount = float(double(waste) + (w * double(dotAt(dots, i))) * repeat) + small;
        total += amount;
        pointWeight.append(w);
        inkCnt.append(qint64(dotAt(dots, i)));
        wasteWeight.append(double(waste));
        smallWeight.append(double(small));
        inkWeight.append(double(amount));
    }

    curve = passTimeCurve(engineDir, 0);
    double passTime = 0.0;
    for (int i = 0; i < kPassLengths; ++i)
        passTime += countAt(intervals, i) * curve[std::size_t(i)];
    const float maintTime = float(c.maintenanceTime * maint);
    const float printTime = float(passTime + double(float(maintTime + c.initializeTime)));

    QJsonObject obj;
    obj.insert(QStringLiteral("layerCnt"), layerCnt);
    obj.insert(QStringLiteral("total-pass"), n);
    obj.insert(QStringLiteral("ink-layer-repeat"), repeat);
    obj.insert(QStringLiteral("physical-total-pass"), physical);
    obj.insert(QStringLiteral("maintenceCnt"), maintenances);
    obj.insert(QStringLiteral("ink-point-weight"), pointWeight);
    obj.insert(QStringLiteral("ink-cnt"), inkCnt);
    obj.insert(QStringLiteral("waste-weight"), wasteWeight);
    obj.insert(QStringLiteral("smallClean-weight"), smallWeight);
    obj.insert(QStringLiteral("ink-weight"), inkWeight);
    obj.insert(QStringLiteral("total-weight"), double(total));
    obj.insert(QStringLiteral("initTime"), double(c.initializeTime));
    obj.insert(QStringLiteral("maintenanceTime"), double(maintTime));
    obj.insert(QStringLiteral("passTime"), passTime);
    obj.insert(QStringLiteral("printTime"), double(printTime));
    obj.insert(QStringLiteral("printTimeHM"), hoursMinutesText(printTime));

    // The curve is filled by now, so a caller without a slice folder still gets it although the
    // result is false.
    if (sliceFolder.isEmpty())
        return false;
    return writeJson(sliceFolder + QDir::separator() + QStringLiteral("estimate.json"), obj);
}

// Reads the JSON file, adds the derived fields and writes it back to the same path. A failure
// before the write leaves the file as it was.
bool extendPassInfo(const QString& engineDir, const QString& cmJsonPath, int totalLayers,
                    const QString& selectedModel, std::vector<double>& curve)
{
    if (cmJsonPath.isEmpty()) {
        say("estimate time path is empty!");
        return false;
    }
    const float profileLayerHeight = loadProfile(engineDir).precision.layerHeight;
    QSettings cfg(calibrationPath(engineDir), QSettings::IniFormat);
    const float layerHeight = cfg.value(QStringLiteral("layerHeight"), 0.2f).toFloat();
    const int maintTimeInt = cfg.value(QStringLiteral("maintenanceTime")).toInt();

    QFile in(cmJsonPath);
    if (!in.open(QIODevice::ReadOnly)) {
        say("open layer time json failed!");
        return false;
    }
    // Text that is not a JSON object is treated as an empty one, so the lists are empty and the
    // layers filled in below get zeros.
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll());
    in.close();
    QJsonObject obj = doc.isObject() ? doc.object() : QJsonObject();
    // The inserting accessor: keys looked up here stay in the file, as null
    // when the engine left them out.
    (void)obj[QStringLiteral("layerCnt")];
    const std::vector<qint64> lengthIdx = wholeNumbers(obj[QStringLiteral("passLengthIdx")]);
    const std::vector<qint64> passCnt = wholeNumbers(obj[QStringLiteral("passCnt2")]);
    std::vector<qint64> inkDots[kInkCount];
    for (int i = 0; i < kInkCount; ++i)
        inkDots[i] = wholeNumbers(obj[QLatin1String(kInkCntKey[i])]);
    if (lengthIdx.size() != passCnt.size()) {
        say("passLengthIdx size != passCnt size");
        return false;
    }

    const Calibration c = readCalibration(cfg);
    const int repeat = inkLayerRepeat(cfg, QString(), selectedModel);
    const qint64 layers = totalLayers;
    curve = passTimeCurve(engineDir, 0);

    // The whole part of this is the number of layers one entry covers: min(0.5, 0.2) / 0.05 = 4.
    const float perEntry = std::min(0.5f, layerHeight) / profileLayerHeight;
    int interval = 1;
    if (!positiveFinite(layerHeight) || !positiveFinite(profileLayerHeight) || !std::isfinite(perEntry))
        say("estimate: layer height is not positive, layer interval 1");
    else
        interval = truncTo<int>(std::floor(perEntry));
    // An interval of 0 would keep both filling loops below from advancing, so they must not be
    // reached with it.
    if (interval < 1) {
        say("estimate: layer interval below 1, pass information left unchanged");
        return false;
    }
    obj.insert(QStringLiteral("layerInterval"), interval);

    QJsonObject layerWeight;
    for (int p = 0; p < kInkCount; ++p) {
        const double wp = double(c.inkWeight[p]) * 1e-9;
        QJsonArray weights;
        float w = 0.0f;
        for (qint64 dotsOfEntry : inkDots[p]) {
            w = float(double(dotsOfEntry) * wp * repeat);
            weights.append(double(w));
        }
        // Repeats the last weight for layers past the entries: 3 entries of interval 4 cover 12 of
        // 18 layers, so the steps at 12 and 16 add one each and the list ends with 5. An ink
        // without entries gets zeros.
        for (qint64 covered = qint64(inkDots[p].size()) * interval; covered < layers; covered += interval)
            weights.append(double(w));
        layerWeight.insert(Utils::inkNameSimple(static_cast<InkType>(p)), weights);
    }
    obj.insert(QStringLiteral("InkLayerWeight"), layerWeight);
    obj.insert(QStringLiteral("inkLayerRepeat"), repeat);

    QJsonArray layerTime;
    float total = 0.0f;
    float t = 0.0f;
    qint64 passes = 0;
    for (std::size_t i = 0; i < passCnt.size(); ++i) {
        const qint64 idx = lengthIdx[i];
        // An index outside the curve gives time 0, but its passes still count toward maintenance.
        if (idx < 0 || idx >= kPassLengths) {
            std::printf("passLengthIdx %lld out of range, its time counts 0\n", static_cast<long long>(idx));
            std::fflush(stdout);
            t = 0.0f;
        } else {
            t = float(double(passCnt[i]) * curve[std::size_t(idx)]);
        }
        layerTime.append(double(t));
        passes += passCnt[i];
        total = total + t * float(interval);
    }
    const qint64 entries = qint64(passCnt.size());
    // Layers past the last entry take the last time t. For 18 layers and 3 entries of interval 4,
    // rest is 6: the first added entry counts for 4 layers and the second for the remaining 2, so
    // total grows by 6 * t.
    const qint64 rest = layers - entries * interval;
    if (rest > 0) {
        qint64 appended = 0;
        for (;;) {
            layerTime.append(double(t));
            ++appended;
            if ((entries + appended) * interval >= layers)
                break;
            total += float(interval) * t;
        }
        total += t * float(rest - qint64(interval) * (appended - 1));
    }
    obj.insert(QStringLiteral("layerTime"), layerTime);
    obj.insert(QStringLiteral("layerTimeCnt"), layerTime.size());

    qint64 maintenances = 0;
    if (c.maintenancePass > 0)
        maintenances = truncTo<qint64>(std::floor(float(passes * interval) / float(c.maintenancePass)));
    else
        say("estimate: maintenancePass is not positive, no maintenance");
    obj.insert(QStringLiteral("maintenanceCnt"), maintenances);
    const float totalTime = float(total + float(qint64(maintTimeInt) * maintenances));
    obj.insert(QStringLiteral("totalTime"), double(totalTime));
    obj.insert(QStringLiteral("totalTimeHM"), hoursMinutesText(totalTime));

    if (!writeJson(cmJsonPath, obj)) {
        say("open layer time json failed!");
        return false;
    }
    return true;
}

} // namespace estimate
