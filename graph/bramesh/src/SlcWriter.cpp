/*
 * Writes layer stacks to SLC, either one model under a matrix or several merged into one common
 * stack. Both paths get each model's z range from place(), refuse an unusable thickness before the
 * output is opened, and then emit the header, the layers from the lowest up and the end marker. A
 * model whose range runs downwards has its layers taken last to first, so the heights in the file
 * still rise. An error or exception before commit() leaves the target path as it was.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "SlcFormat.h"
#include "SlcStreams.h"
#include "bramesh/Matrix4.h"
#include "bramesh/SlcParser.h"

namespace bramesh {

namespace {

void writeHeader(slc::Output& out, float startHeight, float thickness)
{
    static constexpr char kText[] = "-SLCVER 2.0 -UNIT MM -TYPE PART ";
    // The size of kText includes its terminating zero, which must not reach the file.
    out.write(kText, sizeof kText - 1);
    out.write(slc::kHeaderEnd, sizeof slc::kHeaderEnd);
    out.putZeros(slc::kReservedBytes);
    out.putByte(1);
    const float entry[4] = {startHeight, thickness, 0.0f, 0.0f};
    out.write(entry, sizeof entry);
}

void writeEndMarker(slc::Output& out, float height)
{
    out.putFloat(height);
    out.putU32(slc::kEndMarker);
}

// One contour placed in the plane by the matrix; reversed for a model whose
// z is mirrored so that its outlines keep their orientation.
void writeContour(slc::Output& out, const SlcContour& contour, const Matrix4& m, bool reversed)
{
    out.putU32(static_cast<std::uint32_t>(contour.size()));
    out.putU32(0);
    // The matrix's z column is left out of both rows, as a contour point has no z; the height is
    // written once per layer instead.
    auto put = [&](const Vector2& p) {
        const float xy[2] = {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][3],
                             m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][3]};
        out.write(xy, sizeof xy);
    };
    if (reversed)
        std::for_each(contour.rbegin(), contour.rend(), put);
    else
        std::for_each(contour.begin(), contour.end(), put);
}

// The z range a placed model covers; flipped when its layers run downwards.
struct Placement
{
    float zA = 0.0f;
    float zB = 0.0f;
    float low() const { return std::min(zA, zB); }
    float high() const { return std::max(zA, zB); }
    bool isFlipped() const { return zA > zB; }
};

// Transforms the bottom of the first layer and the top of the last. For four layers of 0.5 from
// minZ 0, with m[2][2] = -1 and no shift, zA is 0 and zB is -2, so low() gives -2 and isFlipped()
// holds.
Placement place(const slc_data_t& data, const Matrix4& m)
{
    const auto n = static_cast<float>(data.layers.size());
    return {m.m[2][2] * data.minZ + m.m[2][3], m.m[2][2] * (n * data.thickness + data.minZ) + m.m[2][3]};
}

bool isUsableThickness(float t)
{
    return std::isfinite(t) && t > 0.0f;
}

// The division in step() needs a total above zero. Both callers call it from inside a loop that
// runs total times, so an empty stack never reaches it.
class WriteProgress
{
public:
    WriteProgress(SlcProgressCallback cb, void* user) : m_cb(cb), m_user(user) {}
    // Reports percent when it grows, mapped by map.
    template <typename Map>
    void step(std::size_t done, std::size_t total, Map map)
    {
        const auto w = static_cast<int>(static_cast<std::uint64_t>(done) * 100 / total);
        if (w > m_last) {
            m_last = w;
            if (m_cb)
                m_cb(map(w), m_user);
        }
    }

private:
    SlcProgressCallback m_cb;
    void* m_user;
    int m_last = 0;
};

bool openFailed(const slc::Output& out, const std::string& path)
{
    if (out.isOpen())
        return false;
    std::printf("Fail To Open slc File(%s)!\n", path.c_str());
    return true;
}

} // namespace

int SlcParser::saveSlc(const std::string& path, const slc_data_t& data, const Matrix4& m, SlcProgressCallback cb,
                       void* user)
{
    const Placement p = place(data, m);
    // A mirrored z makes the product negative, but the step between written layers must be
    // positive, hence fabs.
    const float thickness = std::fabs(m.m[2][2] * data.thickness);
    // The reader refuses such a file; do not write one.
    if (!isUsableThickness(thickness))
        return BadSampleTable;

    slc::Output out(path);
    if (openFailed(out, path))
        return OpenFailed;
    float height = p.low();
    writeHeader(out, height, thickness);

    const std::size_t n = data.layers.size();
    WriteProgress progress(cb, user);
    for (std::size_t k = 0; k < n; ++k) {
        // For a flipped model the last layer lies lowest after the transform, so k = 0 picks layer
        // n - 1.
        const SlcLayer& layer = data.layers[p.isFlipped() ? n - 1 - k : k];
        out.putFloat(height);
        out.putU32(static_cast<std::uint32_t>(layer.size()));
        for (const SlcContour& contour : layer)
            writeContour(out, contour, m, false);
        height += thickness;
        // Squeezes progress into the range from 90 to 100: half of the layers done is reported as
        // 95.
        progress.step(k + 1, n, [](int w) { return 90 + static_cast<int>(static_cast<float>(w) * 0.1f); });
    }
    writeEndMarker(out, height);
    out.commit();
    return Ok;
}

int SlcParser::saveSlcs(const std::string& path, const std::vector<std::shared_ptr<slc_data_t>>& models,
                        const std::vector<Matrix4>& matrices, SlcProgressCallback cb, void* user)
{
    // Models and matrices pair up by index, and extras in the longer list are ignored. Later null
    // models are skipped, but the first must exist because its thickness sets the step of the
    // whole file.
    const std::size_t count = std::min(models.size(), matrices.size());
    if (count == 0 || !models[0])
        return BadSampleTable;
    std::vector<Placement> placed(count);
    // The limits start inverted, so the first placed model replaces both.
    float low = std::numeric_limits<float>::max();
    float high = -std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < count; ++i) {
        if (!models[i])
            continue;
        placed[i] = place(*models[i], matrices[i]);
        low = std::min(low, placed[i].low());
        high = std::max(high, placed[i].high());
    }
    const float t = models[0]->thickness;
    const float step = std::fabs(t);
    if (!isUsableThickness(t))
        return BadSampleTable;
    // Heights are float sums, so a quotient that should be whole comes out a
    // hair below it (15 layers of 0.3 give 14.99999): a thousandth of a layer
    // counts as rounding, else the last layer is lost or one is repeated.
    constexpr double kSlack = 1e-3;
    const double layersWanted = std::floor(static_cast<double>(high - low) / t + kSlack);
    // The negated test also turns away NaN, which must not reach the cast to size_t below.
    if (!(layersWanted >= 0.0) || layersWanted > static_cast<double>(slc::kMaxLayers))
        return BadCounts;
    const auto total = static_cast<std::size_t>(layersWanted);
    // Each model's start in layers above the lowest; its layer for written
    // layer k follows from k, not from the drifting running height.
    std::vector<double> startLayer(count, 0.0);
    for (std::size_t i = 0; i < count; ++i)
        if (models[i])
            startLayer[i] = static_cast<double>(placed[i].low() - low) / step;

    slc::Output out(path);
    if (openFailed(out, path))
        return OpenFailed;
    writeHeader(out, low, step);

    WriteProgress progress(cb, user);
    float z = low;
    std::vector<std::pair<std::size_t, std::size_t>> parts; // (model, layer)
    for (std::size_t k = 0; k < total; ++k) {
        // The layers are collected before anything is written, because the file puts the total
        // boundary count ahead of the contours.
        parts.clear();
        std::uint32_t boundaries = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!models[i])
                continue;
            // For a model that starts 2.5 layers up, k = 2 gives a negative value and leaves it
            // out, while k = 3 gives 0.501 and so its layer 0.
            const double within = static_cast<double>(k) - startLayer[i] + kSlack;
            if (within < 0.0)
                continue;
            const double j = std::floor(within);
            const std::size_t n = models[i]->layers.size();
            // The model ends below this height. The comparison is made in double, before j is cast
            // to an index.
            if (!(j < static_cast<double>(n)))
                continue;
            const auto layer = placed[i].isFlipped() ? n - 1 - static_cast<std::size_t>(j) : static_cast<std::size_t>(j);
            parts.emplace_back(i, layer);
            boundaries += static_cast<std::uint32_t>(models[i]->layers[layer].size());
        }
        out.putFloat(z);
        out.putU32(boundaries);
        for (const auto& [i, layer] : parts)
            for (const SlcContour& contour : models[i]->layers[layer])
                writeContour(out, contour, matrices[i], placed[i].isFlipped());
        z += step;
        progress.step(k + 1, total, [](int w) { return w; });
    }
    writeEndMarker(out, z);
    out.commit();
    return Ok;
}

} // namespace bramesh
