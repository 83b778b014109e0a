/*
 * Reads and writes STL in its text and binary forms. Loading judges the form by the first two
 * lines, maps the file, collects triangle corners and welds equal ones into shared vertices under
 * a single sub-mesh. Text is parsed in parallel chunks that are joined in file order. Saving
 * places the vertices by each model's matrix and walks the triangles twice, to count and then to
 * write, through one shared walk, so the binary count matches the records. Output goes through
 * SafeFileWriter, which replaces the target only at commit.
 */
#include <graph_model/StlFormat.h>
#include <graph_model/LoadNotes.h>

#include "SafeFileWriter.h"
#include "TextScan.h"
#include "CornerWelder.h"
#include "MappedFile.h"

#include <bramesh/HugePages.h>

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>

namespace graph::model {
namespace {

using namespace text;

// strtof's rule (a token that is no number reads as 0) at from_chars speed.
float parseFloat(std::string_view tok)
{
    float v = 0.f;
    if (parseSimpleFloat(tok, v)) {
        return v;
    }
    const char* b = tok.data();
    // from_chars takes a leading minus but no plus, so the plus is stepped over.
    if (!tok.empty() && *b == '+') {
        ++b;
    }
    if (std::from_chars(b, tok.data() + tok.size(), v).ec != std::errc()) {
        // Reached for words and for numbers out of range: strtof gives 0 for "abc" and infinity
        // for "1e999". The copy supplies the ending zero byte that a view lacks.
        return std::strtof(std::string(tok).c_str(), nullptr);
    }
    return v;
}

// Stops after `max` tokens, so a result equal to `max` means that many or more. The tokens are
// views into `line` and live no longer than its text.
std::size_t splitTokens(std::string_view line, std::string_view* out, std::size_t max)
{
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < line.size() && n < max) {
        while (i < line.size() && isSpace(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !isSpace(line[i])) {
            ++i;
        }
        if (i > start) {
            out[n++] = line.substr(start, i - start);
        }
    }
    return n;
}

// What one worker found in its chunk. A triangle may straddle two chunks, so `corners` need not
// hold a multiple of three until the chunks are joined.
struct AsciiChunk
{
    std::vector<bramesh::Vector3> corners;
    std::size_t facets = 0;
    // Set by an "endsolid" line of four tokens or more; the chunks after this one are then
    // ignored.
    bool ended = false;
};

void parseAsciiChunk(std::string_view text, AsciiChunk& out)
{
    LineReader lines(text);
    std::string_view line;
    bool tooLong = false;
    while (lines.next(line, tooLong)) {
        if (tooLong) {
            continue;
        }
        if (startsWithNoCase(trim(line), "FACET")) {
            ++out.facets;
        }
        std::string_view tok[4];
        // "outer loop", "endfacet" and a plain "endsolid name" have fewer than four tokens and are
        // passed over here, so a file of several solids is read on past such a line.
        if (splitTokens(line, tok, 4) < 4) {
            continue;
        }
        // The length check turns the prefix test into a whole-word one.
        if (startsWithNoCase(tok[0], "VERTEX") && tok[0].size() == 6) {
            out.corners.emplace_back(parseFloat(tok[1]), parseFloat(tok[2]), parseFloat(tok[3]));
        } else if (startsWithNoCase(tok[0], "ENDSOLID") && tok[0].size() == 8) {
            out.ended = true;
            return;
        }
    }
}

// Chunks of whole lines are parsed in parallel and joined in file order;
// reading stops at the first "endsolid" line with four tokens or more.
int loadAscii(std::string_view text, MeshData& mesh, Progress& progress)
{
    constexpr std::size_t kChunkBytes = 1 << 20;
    std::vector<std::string_view> parts;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = std::min(pos + kChunkBytes, text.size());
        // Moves the cut to the next line feed so that no line is split. When there is none, find
        // gives npos and the minimum brings it back to the text's end.
        end = end == text.size() ? end : std::min(text.find('\n', end), text.size());
        parts.push_back(text.substr(pos, end - pos));
        // Steps over the line feed: with one at 1,048,600 the chunk ends there and the next starts
        // at 1,048,601.
        pos = end + 1;
    }
    // Waves of chunks keep progress reports on the calling thread and stop
    // reading after an "endsolid" line that ends the file's data.
    constexpr std::size_t kWave = 32;
    // Sized before the workers start, so each fills its own element and none moves meanwhile.
    std::vector<AsciiChunk> chunks(parts.size());
    // Reading takes 80 of the 100 percent; the maximum avoids dividing by zero for an empty file.
    progress.setStep(80.0 / static_cast<double>(std::max<std::size_t>(parts.size(), 1)));
    for (std::size_t w = 0; w < parts.size(); w += kWave) {
        const std::size_t count = std::min(kWave, parts.size() - w);
        parallelFor(count, [&](std::size_t i) { parseAsciiChunk(parts[w + i], chunks[w + i]); });
        bool ended = false;
        for (std::size_t i = 0; i < count; ++i) {
            progress.advance();
            ended = ended || chunks[w + i].ended;
        }
        if (ended) {
            // Drops the chunks that were not parsed. Those of the same wave behind the ending one
            // remain, and the join below leaves them out.
            chunks.resize(w + count);
            break;
        }
    }
    std::size_t facets = 0;
    std::size_t corners = 0;
    for (const AsciiChunk& c : chunks) {
        facets += c.facets;
        // May count corners behind the ending chunk, so it is an upper bound, good enough for the
        // reserve.
        corners += c.corners.size();
    }
    if (facets == 0) {
        noteLoadFault(LoadFault::NoFaces);
        return -1;
    }
    std::vector<bramesh::Vector3> all;
    bramesh::reserveHuge(all, corners);
    for (const AsciiChunk& c : chunks) {
        all.insert(all.end(), c.corners.begin(), c.corners.end());
        if (c.ended) {
            break;
        }
    }
    // An incomplete last triangle is dropped: the rest of the program needs
    // whole triangles.
    all.resize(all.size() - all.size() % 3);
    // Seven corners leave six; one or two leave none, which is refused like a file without facets.
    if (all.empty()) {
        noteLoadFault(LoadFault::NoFaces);
        return -1;
    }
    weldCorners(all, mesh.vertices, mesh.subMeshes.emplace_back().facets);
    return 0;
}

// Expects 80 header bytes, a 4-byte count at offset 80 and then 50 bytes for each triangle.
int loadBinary(std::string_view data, MeshData& mesh, Progress& progress)
{
    if (data.size() < 84) {
        noteReaderRefusal("the file ends inside the 84-byte header of a binary STL");
        return -1;
    }
    std::uint32_t count = 0;
    // Copied because the mapped bytes are no uint32_t object; the value is taken in the machine's
    // own byte order, as save writes it.
    std::memcpy(&count, data.data() + 80, 4);
    if (count == 0) {
        noteLoadFault(LoadFault::NoFaces);
        return -1;
    }
    // A count of 2^31 or more, negative as the field's signed reading, is
    // refused whatever follows.
    if (count > 0x7FFFFFFFu || data.size() < 84 + 50 * static_cast<std::uint64_t>(count)) {
        // Two triangles need 84 + 100 = 184 bytes. The sum is made in 64 bits, so a large count
        // cannot wrap, and bytes beyond it are ignored.
        noteReaderRefusal("the file ends before the " + std::to_string(count) + " triangles its header counts");
        return -1;
    }
    const auto n = static_cast<std::size_t>(count);
    const char* records = data.data() + 84;
    auto& facets = mesh.subMeshes.emplace_back().facets;
    // Up to a few hundred thousand triangles one pass welding straight from
    // the records beats the parallel welder; both number the vertices in
    // order of first appearance.
    constexpr std::size_t kSerialTriangles = 300'000;
    if (n <= kSerialTriangles) {
        weldRecords(records, n, mesh.vertices, facets);
        progress.report(50);
        return 0;
    }
    weldRecordCorners(records, n, mesh.vertices, facets);
    progress.report(50);
    return 0;
}

// Places each vertex once, however many triangles use it. Order and size stay those of the mesh,
// so its facet indices fit the result.
std::vector<bramesh::Vector3> placedVertices(const MeshData& mesh, const bramesh::Matrix4& m)
{
    std::vector<bramesh::Vector3> out(mesh.vertices.size());
    std::transform(mesh.vertices.begin(), mesh.vertices.end(), out.begin(),
                   [&m](const bramesh::Vector3& p) { return placePoint(m, p); });
    return out;
}

// Calls fn(a, b, c) for every whole triangle of every placed mesh.
template <typename Fn>
void forEachTriangle(const std::vector<PlacedMesh>& models, Fn fn)
{
    for (const PlacedMesh& pm : models) {
        if (!pm.mesh) {
            continue;
        }
        // Lives for one model only, so `fn` must not keep the references it is given.
        const auto placed = placedVertices(*pm.mesh, pm.matrix);
        for (const SubMeshData& sub : pm.mesh->subMeshes) {
            // Written as i + 2 < size because size - 2 would wrap for an empty list. Five indices
            // give one triangle, the other two being left out.
            for (std::size_t i = 0; i + 2 < sub.facets.size(); i += 3) {
                const std::uint32_t a = sub.facets[i], b = sub.facets[i + 1], c = sub.facets[i + 2];
                // A triangle with an index beyond the vertices is skipped whole.
                if (a < placed.size() && b < placed.size() && c < placed.size()) {
                    fn(placed[a], placed[b], placed[c]);
                }
            }
        }
    }
}

// Counts by the same walk that writes, so skipped triangles are left out of the total as well. The
// price is placing all vertices a second time.
std::uint64_t triangleCount(const std::vector<PlacedMesh>& models)
{
    std::uint64_t n = 0;
    forEachTriangle(models, [&n](auto&, auto&, auto&) { ++n; });
    return n;
}

} // namespace

// Reads the matrix row by row, with the translation in r[3], r[7] and r[11], and divides by w.
// With a last row of 0 0 0 1, w is 1 and the division changes nothing. A point whose w is 0 has no
// finite place.
bramesh::Vector3 placePoint(const bramesh::Matrix4& m, const bramesh::Vector3& p)
{
    const float* r = m.data();
    const float w = r[12] * p.x + r[13] * p.y + r[14] * p.z + r[15];
    const float inv = 1.0f / w;
    return {(r[0] * p.x + r[1] * p.y + r[2] * p.z + r[3]) * inv, (r[4] * p.x + r[5] * p.y + r[6] * p.z + r[7]) * inv,
            (r[8] * p.x + r[9] * p.y + r[10] * p.z + r[11]) * inv};
}

// Unit normal from the edges a to b and b to c, pointing at the side from which the corners run
// counterclockwise: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). A triangle without area gives
// (0,0,0).
bramesh::Vector3 exportNormal(const bramesh::Vector3& a, const bramesh::Vector3& b, const bramesh::Vector3& c)
{
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - b.x, vy = c.y - b.y, vz = c.z - b.z;
    float n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    // Taken before the loop, which overwrites the components one by one.
    const float sq = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    for (float& k : n) {
        if (sq > 0.f) {
            k *= 1.0f / std::sqrt(sq);
        }
        // Snaps rounding noise to exactly 1, -1 or 0. This also turns a negative zero into 0,
        // which the text form would otherwise write as "-0".
        if (k > 0.999999f) {
            k = 1.f;
        } else if (k < -0.999999f) {
            k = -1.f;
        } else if (std::fabs(k) < 0.000001f) {
            k = 0.f;
        }
    }
    return {n[0], n[1], n[2]};
}

bool StlFormat::isStlFile(const std::string& path)
{
    if (path.size() >= 4 && startsWithNoCase(std::string_view(path).substr(path.size() - 4), ".STL")) {
        return true;
    }
    std::printf("File (%s) Is Not STL!\n", path.c_str());
    return false;
}

// True means "read as binary", which is also the answer for a file that cannot be opened; load
// then fails at mapping it.
bool StlFormat::isBinary(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        return true;
    }
    std::string first;
    std::string second;
    std::getline(in, first);
    std::getline(in, second);
    auto head = [](const std::string& s) {
        // A binary file can run very long without a line feed, so only the first kMaxLine bytes of
        // a line are looked at. The view points into the string passed in, which must outlive it.
        std::string_view t = trim(std::string_view(s).substr(0, kMaxLine));
        return t.size() >= 5 ? t.substr(0, 5) : std::string_view();
    };
    const std::string_view a = head(first), b = head(second);
    if (!startsWithNoCase(a, "SOLID")) {
        return true;
    }
    // A text file of no facets ends its solid on the second line; read as
    // binary it would be refused for a header it never had.
    const std::string_view next = trim(std::string_view(second).substr(0, kMaxLine));
    const bool endsAtOnce = startsWithNoCase(next, "ENDSOLID") && (next.size() == 8 || isSpace(next[8]));
    // "solid" alone proves nothing, since a binary header may begin with it too. The second line
    // has to confirm the text form, and anything else there means binary.
    return !(startsWithNoCase(b, "FACET") || endsAtOnce);
}

int StlFormat::load(const std::string& path, MeshData& mesh, ProgressFn progressFn, void* user)
{
    if (!isStlFile(path)) {
        return -1;
    }
    const bool binary = isBinary(path);
    const MappedFile file(path);
    if (!file.isOpen()) {
        return -1;
    }
    const std::string_view data = file.bytes();
    // Cleared only once the file is mapped, so a wrong suffix or a file that does not open leaves
    // the caller's mesh as it was. Later failures do not bring the old content back.
    mesh.vertices.clear();
    mesh.coords.clear();
    mesh.colors.clear();
    mesh.subMeshes.clear();
    Progress progress(progressFn, user);
    const int rc = binary ? loadBinary(data, mesh, progress) : loadAscii(data, mesh, progress);
    if (rc != 0) {
        return rc;
    }
    // Either form can carry NaN or infinity: binary as raw bits, text as a word such as "nan".
    if (!checkPositionsFinite(mesh)) {
        return -1;
    }
    // The reserve is close to what a welded file needs: copying every vertex
    // to give back a few is not worth it.
    if (mesh.vertices.capacity() - mesh.vertices.size() > mesh.vertices.size() / 8) {
        // With 1,000,000 vertices, room for 1,100,000 is kept, while room for 1,200,000 is given
        // back, as the spare then exceeds 125,000.
        mesh.vertices.shrink_to_fit();
    }
    progress.report(100);
    return 0;
}

// Must not begin with "solid", so that isBinary settles the form on the first line. The text is 37
// characters, well inside the 80 bytes.
std::string StlFormat::binaryHeader()
{
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d %I:%M:%S", &local);
    return std::string("brantel stl export: ") + stamp;
}

int StlFormat::save(const std::string& path, const std::vector<PlacedMesh>& models, bool binary,
                    ProgressFn progressFn, void* user, FileFailure* failure)
{
    if (models.empty()) {
        // With no models this counts as success, and no file is made or replaced.
        return 0;
    }
    if (!isStlFile(path)) {
        // `failure` is left untouched here and for too many triangles; it is filled only when
        // opening or committing fails.
        return -1;
    }
    const std::uint64_t total = triangleCount(models);
    if (binary && total > 0xFFFFFFFFull) {
        return -1; // the count field cannot hold it
    }
    SafeFileWriter out(path);
    if (!out.isOpen()) {
        out.tellFailure(failure);
        return -1;
    }
    Progress progress(progressFn, user);
    // Models without a triangle still give a complete file; the test avoids dividing by zero.
    progress.setStep(total ? 100.0 / static_cast<double>(total) : 0.0);
    if (binary) {
        std::string header = binaryHeader();
        // Exactly 80 bytes, so the count lands at the offset where loadBinary looks for it.
        header.resize(80, '\0');
        out.write(header);
        const auto count = static_cast<std::uint32_t>(total);
        out.write(&count, 4);
        forEachTriangle(models, [&](const bramesh::Vector3& a, const bramesh::Vector3& b, const bramesh::Vector3& c) {
            const bramesh::Vector3 n = exportNormal(a, b, c);
            const float rec[12] = {n.x, n.y, n.z, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
            // Twelve floats fill 48 bytes and the last two stay zero. A struct of floats and a
            // 16-bit field would be padded to 52, hence the plain byte array.
            char bytes[50] = {};
            std::memcpy(bytes, rec, sizeof rec);
            out.write(bytes, sizeof bytes);
            progress.advance();
        });
    } else {
        out.write("solid Brantel_EXPORT_STL\n");
        forEachTriangle(models, [&](const bramesh::Vector3& a, const bramesh::Vector3& b, const bramesh::Vector3& c) {
            const bramesh::Vector3 n = exportNormal(a, b, c);
            out.writeFloats("  facet normal ", {n.x, n.y, n.z});
            out.write("    outer loop\n");
            for (const bramesh::Vector3* v : {&a, &b, &c}) {
                // Text keeps six significant digits, so 1234.5678 comes back as 1234.57; the
                // binary form keeps every bit of the placed coordinate.
                out.writeFloats("      vertex ", {v->x, v->y, v->z});
            }
            out.write("    endloop\n  endfacet\n");
            progress.advance();
        });
        out.write("endsolid Brantel_EXPORT_STL\n");
    }
    // The writes above are not checked one by one: the writer remembers a failure, skips further
    // output and refuses here, with the earlier file still in place.
    if (!out.commit()) {
        out.tellFailure(failure);
        return -1;
    }
    progress.report(100);
    return 0;
}

} // namespace graph::model
