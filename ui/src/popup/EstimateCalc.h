#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QSettings;

namespace graph {
struct EstimateReportResult;
}

// The estimate handed from the estimate dialog to the start of the real slice.
struct EstimateValue
{
    std::vector<float> inkUsage;     // grams, C M Y K W T S
    std::int64_t printTime = 0;      // seconds
    std::int32_t layerRatio = 0;
    std::vector<float> extra;        // filled by nobody
    std::int32_t maintenanceCnt = 0;
};

// Monotone piecewise cubic Hermite spline through points of strictly
// increasing x; tangents are limited so that a rising point list never dips.
class StrictMonotonicSpline
{
public:
    StrictMonotonicSpline(std::vector<double> xs, std::vector<double> ys);

    double value(double x) const;
    // False when the spline falls between the sample points 0, 9, ..., 180.
    bool checkMonotonicity() const;
    // Prints a line for every sampled point with a negative derivative.
    void verifyIntervalDerivatives() const;

private:
    std::size_t intervalOf(double x) const;

    std::vector<double> m_x;
    std::vector<double> m_y;
    std::vector<double> m_h;
    std::vector<double> m_s;
    std::vector<double> m_m;
};

// The calculations behind the estimate dialog, apart from any widget. Every
// call reads the calibration file and the default slicer profile of the
// given engine folder afresh; `selectedModel` is the name of the printer
// model selected in the UI ("" when none is selected).
namespace estimate {

constexpr int kInkCount = 7;
constexpr int kPassLengths = 20;

QString calibrationPath(const QString& engineDir);
QString profilePath(const QString& engineDir);

// Seconds per pass at the pass lengths 9, 18, ..., 180 for a dpi; 0 or less
// takes the profile's dpi.
std::vector<double> passTimeCurve(const QString& engineDir, int dpi);

// Repeat factor of the printer model `name` (falling back to the selected
// model, then "TS270"); at least 1.
int inkLayerRepeat(QSettings& calibration, const QString& name, const QString& selectedModel);

// "%1 H %2 M" for a time in seconds, both parts truncated.
QString hoursMinutesText(float seconds);

struct Result
{
    std::vector<float> amounts; // 7 grams
    float time = 0.0f;          // seconds
    EstimateValue value;
    std::vector<double> curve;
};

// The ink amounts and print time of a job from the engine's dot totals and
// pass counts, with an optional background report. False (nothing computed,
// nothing printed) unless there are exactly 7 dot totals and some counts.
bool calculate(const QString& engineDir, const std::vector<std::int64_t>& dots,
               const std::vector<std::int32_t>& intervals, const graph::EstimateReportResult* report,
               const QString& selectedModel, Result& out);

// Writes "estimate.json" into `sliceFolder` from the last slice's counters.
// Fills `curve` with the pass-time curve it used. False when the folder is
// empty or the file cannot be written (the old file then stays).
bool writeEstimateJson(const QString& engineDir, const std::vector<std::int64_t>& dots,
                       const std::vector<std::int32_t>& intervals, int layerCnt, const QString& sliceFolder,
                       const QString& selectedModel, std::vector<double>& curve);

// Extends the slice folder's pass-information file with per-layer ink
// weights and times. `totalLayers` is the job's layer count. Fills `curve`
// once the pass arrays agree. False when the file is left as it was.
bool extendPassInfo(const QString& engineDir, const QString& cmJsonPath, int totalLayers,
                    const QString& selectedModel, std::vector<double>& curve);

} // namespace estimate
