/*
 * Loads triangle meshes from STL files and stacks of contours from SLC files. For STL, a probe for
 * a zero byte selects the text or the binary reader; either fills a flat list of vertices in
 * engine units, from which TriMeshData and then TriMesh are built. The STL helpers share one
 * stream and set its position themselves. SLC parts must be read strictly in file order, after
 * which inches are converted and non-finite numbers refused. Errors leave as exceptions, except
 * from faceCount, which answers 0.
 */
#include "StlLoader.h"

#include <cmath>

#include "TriMesh.h"

#include "common/FStream.h"

#include <cstdio>
#include <cstring>
#include <istream>
#include <limits>
#include <stdexcept>
#include <string>

namespace Ambrine {

namespace {

[[noreturn]] void stlFailed()
{
    throw std::runtime_error("read stl failed!");
}

// A type of its own lets StlLoader::load catch just this case and add the path to the message.
struct CoordinateOutOfRange : std::runtime_error {
    CoordinateOutOfRange() : std::runtime_error("coordinate out of range") {}
};

// NaN, infinities and values beyond the integer range have no engine units.
Point3i32 toPoint(float x, float y, float z)
{
    // Must precede toUnits, because converting a float that does not fit an integer is undefined.
    if (!inUnitsRange(x) || !inUnitsRange(y) || !inUnitsRange(z))
        throw CoordinateOutOfRange();
    return {toUnits(x), toUnits(y), toUnits(z)};
}

// Leaves the stream at its start. The clear comes first because an earlier read may have set eof,
// and seeking fails on a stream in a failed state.
std::streamoff streamSize(std::istream& in)
{
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (!in || size < 0)
        stlFailed();
    return size;
}

// Reads one line into buf; returns false at end of file or on error. A line
// longer than the buffer is skipped (reported through `tooLong`).
bool readLine(std::istream& in, char* buf, bool& tooLong)
{
    tooLong = false;
    // 1024 includes the terminator, so lines of up to 1023 characters fit, and buf must be at
    // least that large.
    in.getline(buf, 1024);
    if (in.eof() || in.bad())
        return false;
    // Failure without eof or bad means the buffer filled up before the line ended. The state must
    // be cleared before ignore can skip the rest.
    if (in.fail()) {
        in.clear();
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        if (in.eof())
            return false;
        tooLong = true;
    }
    return true;
}

} // namespace

// Looks for a zero byte and not for the word "solid", which binary files may also start with. An
// empty file is an error. The read position moves, so the readers seek again before they start.
bool StlLoader::isAscii(std::istream& in)
{
    // Probe at most 256 bytes so that small valid files load too.
    const std::streamoff size = streamSize(in);
    const size_t probe = static_cast<size_t>(std::min<std::streamoff>(size, 256));
    if (probe == 0)
        stlFailed();
    char buf[256];
    in.read(buf, static_cast<std::streamsize>(probe));
    if (!in.good() && !(in.eof() && static_cast<size_t>(in.gcount()) == probe))
        stlFailed();
    return std::memchr(buf, 0, probe) == nullptr;
}

// Has to accept exactly the lines that loadAscii accepts, since its result sizes the vector filled
// there.
size_t StlLoader::countAsciiVertex(std::istream& in)
{
    in.clear();
    in.seekg(0, std::ios::beg);
    char line[1024];
    size_t count = 0;
    bool tooLong = false;
    while (readLine(in, line, tooLong))
        if (!tooLong && std::strstr(line, "vertex"))
            ++count;
    return count;
}

// Takes two passes: the first counts the vertices, the second fills them in. Running out of lines
// before the vector is full is an error.
void StlLoader::loadAscii(std::istream& in, std::vector<Point3i32>& vertices)
{
    vertices.assign(countAsciiVertex(in), Point3i32{});
    in.clear();
    in.seekg(0, std::ios::beg);
    char line[1024];
    bool tooLong = false;
    float x = 0, y = 0, z = 0; // a coordinate that cannot be read keeps the previous one
    size_t next = 0;
    while (next < vertices.size()) {
        if (!readLine(in, line, tooLong))
            stlFailed();
        if (tooLong || !std::strstr(line, "vertex"))
            continue;
        // %*s skips the keyword. Scanning stops at the first unreadable number, so "vertex 1 abc
        // 3" sets x to 1 and keeps both y and z from before.
        std::sscanf(line, "%*s %f %f %f", &x, &y, &z);
        vertices[next++] = toPoint(x, y, z);
    }
}

// Layout: 80 bytes of header, a 4-byte count, then 50 bytes per triangle: normal, three vertices
// and two attribute bytes. Two triangles need 84 + 100 = 184 bytes; a longer file is accepted and
// its tail ignored.
void StlLoader::loadBin(std::istream& in, std::vector<Point3i32>& vertices)
{
    const std::streamoff size = streamSize(in);
    in.seekg(80, std::ios::beg);
    uint32_t count = 0;
    in.read(reinterpret_cast<char*>(&count), 4);
    if (!in)
        stlFailed();
    // Checked before allocating, so a damaged count cannot exhaust memory.
    if (84 + 50 * static_cast<uint64_t>(count) > static_cast<uint64_t>(size))
        stlFailed();
    vertices.resize(3 * static_cast<uint64_t>(count));
    char rec[50];
    for (uint32_t t = 0; t < count; ++t) {
        in.read(rec, 50);
        if (!in)
            stlFailed();
        for (int v = 0; v < 3; ++v) {
            float c[3];
            // The first 12 bytes are the normal, which is not used, so the vertices start at 12,
            // 24 and 36. memcpy is needed as rec has no float alignment.
            std::memcpy(c, rec + 12 + 12 * v, 12);
            vertices[3 * t + v] = toPoint(c[0], c[1], c[2]);
        }
    }
}

// Gets the number of faces without reading binary triangles or converting coordinates. For text it
// is the vertex lines divided by three, rounded down: 37 lines give 12.
uint64_t StlLoader::faceCount(const QString& path)
{
    try {
        FStream fs(Variant::Engine);
        fs.open(path, 1);
        if (isAscii(fs))
            return countAsciiVertex(fs) / 3;
        const std::streamoff size = streamSize(fs);
        fs.seekg(80, std::ios::beg);
        uint32_t count = 0;
        fs.read(reinterpret_cast<char*>(&count), 4);
        // A count the file cannot hold fails the reading before it allocates.
        if (!fs || 84 + 50 * uint64_t(count) > uint64_t(size))
            return 0;
        return count;
    } catch (const std::exception&) {
        return 0; // the reading itself says what is wrong with the file
    }
}

// Text and binary files share the same path once the vertices are read. Errors other than an
// out-of-range coordinate pass through unchanged.
std::shared_ptr<TriMesh> StlLoader::load(const QString& path, uint32_t packedColor, const MemoryHold& hold)
{
    FStream fs(Variant::Engine);
    fs.open(path, 1);
    std::vector<Point3i32> vertices;
    try {
        if (isAscii(fs))
            loadAscii(fs, vertices);
        else
            loadBin(fs, vertices);
    } catch (const CoordinateOutOfRange& e) {
        throw std::runtime_error("read stl failed: " + path.toStdString() + ": " + e.what());
    }
    auto data = std::make_shared<TriMeshData>(vertices, packedColor, hold);
    return std::make_shared<TriMesh>(vertices, data);
}

// ---------------------------------------------------------------- SLC

namespace {

// Copies raw bytes in host order, so T must be trivially copyable. It does not test the read: a
// short one must throw, which SlcLoader::load arranges by turning on stream exceptions.
template <class T>
T readValue(std::istream& in)
{
    T v;
    in.read(reinterpret_cast<char*>(&v), sizeof v);
    return v;
}

// Neighbouring blanks yield empty tokens: "a", two blanks and "b" give three. An SLC key and its
// value must therefore be exactly one blank apart to be matched.
std::vector<std::string> splitSpaces(const std::string& s)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t sp = s.find(' ', start);
        out.push_back(s.substr(start, sp == std::string::npos ? std::string::npos : sp - start));
        if (sp == std::string::npos)
            break;
        start = sp + 1;
    }
    return out;
}

} // namespace

// The header is a single line followed directly by byte 26, the control-Z end mark.
void SlcLoader::readHeader(std::istream& in, bool& inch)
{
    char line[2046];
    in.getline(line, sizeof line);
    const char end = readValue<char>(in);
    if (end != 26)
        throw std::runtime_error("invalid slc header termination!");
    std::string text(line);
    // Real SLC files end the header line with CR LF; trimming white space
    // (not only blanks) accepts them.
    const char* blank = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blank);
    const size_t last = text.find_last_not_of(blank);
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    const std::vector<std::string> tokens = splitSpaces(text);
    if (tokens.size() < 2)
        throw std::runtime_error("invalid slc header!");
    inch = false;
    // Tries each token as a key with its follower as the value, moving by one and not by two, so
    // unknown words cannot put the scan out of step. In "-SLCVER 2.0 -UNIT INCH" the middle pair,
    // 2.0 and -UNIT, matches nothing.
    for (size_t k = 0; k + 1 < tokens.size(); ++k) {
        const std::string& key = tokens[k];
        const std::string& value = tokens[k + 1];
        if (key == "-SLCVER" && value != "2.0")
            throw std::runtime_error("invalid slc SLCVER!");
        if (key == "-UNIT") {
            if (value == "MM")
                inch = false;
            else if (value == "INCH")
                inch = true;
            else
                throw std::runtime_error("invalid slc UNIT!");
        }
        if (key == "-TYPE" && value != "PART" && value != "SUPPORT")
            throw std::runtime_error("invalid slc TYPE!");
    }
}

// Accepts a single table entry, so one thickness holds for the whole file. The last float is read
// only to move the stream on.
void SlcLoader::readSampleTable(std::istream& in, float& firstZ, float& thickness)
{
    if (readValue<uint8_t>(in) != 1)
        throw std::runtime_error("unsupported slc Sampling Table Size!");
    firstZ = readValue<float>(in);
    thickness = readValue<float>(in);
    const float compensation = readValue<float>(in);
    readValue<float>(in);
    if (compensation != 0.0f)
        throw std::runtime_error("unsupported slc Line Width Compensation!");
}

// Reads one layer, or returns false at the end mark 0xFFFFFFFF and leaves contours as it was. The
// layer's own height is dropped, so layers are known by their order alone.
bool SlcLoader::readLayer(std::istream& in, SlcData::Layer& contours)
{
    readValue<float>(in);
    const uint32_t count = readValue<uint32_t>(in);
    if (count == 0xFFFFFFFFu)
        return false;
    // The caller has moved the previous layer out of this vector, which leaves its content
    // unspecified until it is cleared.
    contours.clear();
    for (uint32_t c = 0; c < count; ++c) {
        const uint32_t points = readValue<uint32_t>(in);
        if (readValue<uint32_t>(in) != 0)
            throw std::runtime_error("unsupported slc Number of Gaps!");
        SlcData::Contour contour;
        // Grows point by point without reserving, so a count larger than the file ends in a stream
        // exception, not in one huge allocation.
        for (uint32_t p = 0; p < points; ++p) {
            const float x = readValue<float>(in);
            const float y = readValue<float>(in);
            contour.emplace_back(x, y);
        }
        contours.push_back(std::move(contour));
    }
    return true;
}

void SlcLoader::convertInchToMm(SlcData& data)
{
    data.firstZ *= 25.4f;
    data.thickness *= 25.4f;
    for (auto& layer : data.layers)
        for (auto& contour : layer)
            for (auto& p : contour) {
                p.first *= 25.4f;
                p.second *= 25.4f;
            }
}

SlcData SlcLoader::load(const QString& path)
{
    FStream fs(Variant::Engine);
    // Makes every short read throw, which ends the loops of readLayer on a truncated file; a file
    // without the end mark fails this way too.
    fs.exceptions(std::ios::badbit | std::ios::failbit);
    fs.open(path, 1);
    fs.clear();
    bool inch = false;
    readHeader(fs, inch);
    // Steps over the fixed 256-byte block between the end mark of the header and the sampling
    // table.
    fs.ignore(256);
    SlcData data;
    readSampleTable(fs, data.firstZ, data.thickness);
    SlcData::Layer layer;
    while (readLayer(fs, layer))
        data.layers.push_back(std::move(layer));
    if (inch)
        convertInchToMm(data);
    // After the conversion: an inch value may only overflow there. A NaN or
    // infinite point would reach the contour maths as garbage.
    if (!std::isfinite(data.firstZ) || !std::isfinite(data.thickness))
        throw std::runtime_error("invalid slc Sampling Table: not a finite number!");
    for (const auto& contours : data.layers)
        for (const auto& contour : contours)
            for (const auto& [x, y] : contour)
                if (!std::isfinite(x) || !std::isfinite(y))
                    throw std::runtime_error("invalid slc point: not a finite number!");
    return data;
}

} // namespace Ambrine
