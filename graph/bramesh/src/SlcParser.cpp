/*
 * Loads an SLC file into slc_data_t: the text header sets the unit, a one-entry table gives the
 * thickness, and layers follow until the end marker. Heights and points are scaled to millimetres
 * as they are read. A layer is stored only after its contours pass the checks, and skipped heights
 * are first filled with empty layers, so that a layer's index keeps standing for its height. Bad
 * content comes back as an error code, while a stream that ends after the header surfaces as an
 * exception from slc::Input.
 */
#include "bramesh/SlcParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "SlcFormat.h"
#include "SlcStreams.h"

namespace bramesh {

namespace {

std::vector<std::string> splitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

std::string toUpper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Reads the header; inch becomes false only for "-UNIT MM".
bool readHeader(slc::Input& in, bool& inch)
{
    std::string text;
    if (!in.readUntil(slc::kHeaderEnd, slc::kMaxHeaderBytes, text))
        return false;
    const std::vector<std::string> words = splitWords(text);
    if (words.empty())
        return false;
    // Keys match in either case and unknown words are passed over, so the known pairs may stand
    // anywhere in the text.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string key = toUpper(words[i]);
        const bool isVersion = key == "-SLCVER", isUnit = key == "-UNIT", isType = key == "-TYPE";
        if (!isVersion && !isUnit && !isType)
            continue;
        if (i + 1 >= words.size())
            return false;
        // Advancing i here consumes the value, so it is not looked at again as a key.
        const std::string value = toUpper(words[++i]);
        if (isVersion && value != "2.0")
            return false;
        if (isUnit && value != "MM" && value != "INCH")
            return false;
        if (isType && value != "PART" && value != "SUPPORT")
            return false;
        if (isUnit)
            inch = value == "INCH";
    }
    return true;
}

// Reads one layer's boundaries; every count is checked against the bytes
// left before anything is sized from it.
int readLayer(slc::Input& in, std::uint32_t boundaryCount, float scale, SlcLayer& layer)
{
    // A boundary takes at least 8 bytes for its two counts: with 80 bytes left, a count of 11 is
    // refused before resize allocates.
    if (boundaryCount > in.remaining() / 8)
        return SlcParser::BadCounts;
    layer.resize(boundaryCount);
    for (SlcContour& contour : layer) {
        const std::uint32_t vertexCount = in.readU32();
        const std::uint32_t gapCount = in.readU32();
        if (gapCount != 0)
            return SlcParser::HasGaps;
        if (vertexCount > in.remaining() / sizeof(Vector2))
            return SlcParser::BadCounts;
        contour.resize(vertexCount);
        in.read(contour.data(), vertexCount * sizeof(Vector2));
        // Scaling comes before the check below, since the limit in isSaneContour is in
        // millimetres.
        if (scale != 1.0f)
            for (Vector2& v : contour)
                v = v * scale;
        if (!isSaneContour(contour))
            return SlcParser::BadPoints;
    }
    return SlcParser::Ok;
}

// Calls back only when the whole percentage grows. Of 1000 bytes, 9 done report nothing and 10
// report 1.
class Progress
{
public:
    Progress(SlcProgressCallback cb, void* user) : m_cb(cb), m_user(user) {}
    void report(std::uint64_t done, std::uint64_t total)
    {
        if (total == 0)
            return;
        const auto percent = static_cast<int>(done * 100 / total);
        if (percent > m_last) {
            m_last = percent;
            if (m_cb)
                m_cb(percent, m_user);
        }
    }

private:
    SlcProgressCallback m_cb;
    void* m_user;
    int m_last = 0;
};

// Appends the empty layers that stand for the heights a file skips, so the
// next layer lands at its own height.
int fillGap(slc_data_t& data, float height, float previous)
{
    const float gap = height - previous;
    // Steps of up to one and a half layers count as adjacent, which absorbs rounding in the stored
    // heights. A falling height adds nothing either.
    if (!(gap > 1.5f * data.thickness))
        return SlcParser::Ok;
    // With a thickness of 0.1, heights 1.0 and 1.4 lie four layers apart, so three empty ones go
    // between them.
    const double missing = std::round(static_cast<double>(gap) / data.thickness) - 1.0;
    // The min keeps the unsigned subtraction from wrapping, and an infinite count is refused
    // before the cast to size_t.
    if (!(missing <= static_cast<double>(slc::kMaxLayers - std::min(data.layers.size(), slc::kMaxLayers))))
        return SlcParser::BadCounts;
    data.layers.resize(data.layers.size() + static_cast<std::size_t>(missing));
    return SlcParser::Ok;
}

} // namespace

bool isSaneContour(const SlcContour& contour)
{
    const auto sane = [](float v) { return std::isfinite(v) && std::abs(v) <= kMaxContourMm; };
    return std::all_of(contour.begin(), contour.end(), [&](const Vector2& p) { return sane(p.x) && sane(p.y); });
}

// Layers are appended and minZ follows the first of them only while data has none, so pass a fresh
// slc_data_t. After an error, data keeps what was stored up to then; fileName is set only on
// success.
int SlcParser::loadSlc(slc_data_t& data, const std::string& path, SlcProgressCallback cb, void* user)
{
    slc::Input in(path);
    if (!in.isOpen()) {
        std::printf("Fail To Open slc File(%s)!\n", path.c_str());
        return OpenFailed;
    }
    bool inch = true; // a file without "-UNIT" is in inches
    if (!readHeader(in, inch))
        return BadHeader;
    const float scale = inch ? slc::kMmPerInch : 1.0f;

    in.skip(slc::kReservedBytes);
    if (in.readByte() != 1)
        return BadSampleTable;
    float entry[4];
    in.read(entry, sizeof entry);
    data.minZ = entry[0] * scale;
    data.thickness = entry[1] * scale;
    if (!std::isfinite(data.thickness) || !(data.thickness > 0.0f))
        return BadSampleTable;

    Progress progress(cb, user);
    bool hasPrevious = false;
    float previous = 0.0f;
    while (true) {
        const float height = in.readFloat() * scale;
        const std::uint32_t boundaryCount = in.readU32();
        // The marker stands in the count field, so its height has already been read and is
        // dropped. Testing it first keeps it from being taken for a boundary count.
        if (boundaryCount == slc::kEndMarker) {
            progress.report(in.position(), in.length());
            break;
        }
        SlcLayer layer;
        if (const int rc = readLayer(in, boundaryCount, scale, layer); rc != Ok)
            return rc;
        if (data.layers.empty())
            data.minZ = height;
        if (hasPrevious) {
            if (const int rc = fillGap(data, height, previous); rc != Ok)
                return rc;
        }
        data.layers.push_back(std::move(layer));
        previous = height;
        hasPrevious = true;
        progress.report(in.position(), in.length());
    }
    data.fileName = path;
    return Ok;
}

} // namespace bramesh
