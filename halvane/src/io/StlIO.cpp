/*
 * Reads and writes STL in its text and binary forms. A read first settles the form from the file's
 * head and size; the matching parser then welds the separate corners of each facet into an indexed
 * mesh through a VertexDeduplicator, and finite positions are checked last. Facet normals in the
 * file are ignored on reading and computed afresh from the corners on writing. Both writers leave
 * out triangles with an index out of range and go through SafeFile, so a failed write keeps the
 * old file.
 */
#include "StlIO.h"

#include "HugePages.h"
#include "Logger.h"
#include "MeshFile.h"
#include "SafeFile.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace hlv {

namespace {

// This limit helps to tell the forms apart when a file begins with "solid"; the next one makes
// readBinary refuse a file outright.
constexpr std::uint32_t kMaxDetectCount = 99999999u;
constexpr std::uint32_t kMaxReadCount = 100000000u;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openRead(const std::string& path)
{
    return FilePtr(std::fopen(path.c_str(), "rb"));
}

std::uint32_t readLe32(const unsigned char* p)
{
    // Puts the bytes together lowest first, whatever the host's own order: 44, 1, 0, 0 gives 300.
    // Widening before the shift keeps a high byte above 127 out of the sign bit of an int.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Count at byte 80; bytes the file does not have count as zero.
std::uint32_t countAt80(std::FILE* f)
{
    unsigned char head[84] = {};
    std::fseek(f, 0, SEEK_SET);
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    (void)got;
    return readLe32(head + 80);
}

// std::round of a float (halves away from zero) without a call into the
// maths library, once for each of the nine coordinates of a facet. From
// 2^23 on every float is whole; below it the whole part fits an int and the
// fraction a - t is exact.
float roundHalfAway(float x)
{
    const float a = std::fabs(x);
    // Written as a negated "less than" so that NaN, which fails every comparison, leaves here
    // along with infinities and large values, before the cast to int.
    if (!(a < 8388608.0f)) {
        return x;
    }
    float t = static_cast<float>(static_cast<std::int32_t>(a));
    // For 2.5 the whole part is 2 and the rest 0.5, so the result is 3; copysign then makes -2.5
    // into -3.
    if (a - t >= 0.5f) {
        t += 1.0f;
    }
    return std::copysign(t, x);
}

// Gives the cell of 1e-7 a coordinate falls in: 0.25 becomes 2500000. Zero and minus zero both
// give 0 and so hash alike.
std::int64_t quantise(float c)
{
    const float q = roundHalfAway(c * 10000000.0f);
    // True for NaN alone, whose conversion to an integer would be undefined.
    if (!(q == q)) {
        return 0;
    }
    // Just below 2^63, about 9.22e18, so infinities and huge products are clamped before the cast
    // rather than overflowing it.
    constexpr float limit = 9.0e18f;
    return q > limit ? static_cast<std::int64_t>(limit) : q < -limit ? -static_cast<std::int64_t>(limit) : static_cast<std::int64_t>(q);
}

// Welds identical corner positions while a file is read: FNV-1a over the
// positions quantised to 1e-7, equality within 1e-7 among equal hashes.
// Open addressing keeps the load factor at or below one half.
class VertexDeduplicator {
public:
    explicit VertexDeduplicator(std::size_t expected)
    {
        // The capacity stays a power of two, which the mask and the shift in resize rely on. For
        // 100 expected vertices it doubles from 16 to 256, the first value not below 200.
        std::size_t cap = 16;
        while (cap < 2 * expected) {
            cap *= 2;
        }
        resize(cap);
        m_hashes.reserve(expected);
    }

    static std::uint64_t hashOf(const Vec3f& p)
    {
        std::uint64_t h = 14695981039346656037ull;
        for (int a = 0; a < 3; ++a) {
            h = (h ^ static_cast<std::uint64_t>(quantise(p[a]))) * 1099511628211ull;
        }
        return h;
    }

    // The slot a later lookup of hash h starts at, fetched ahead: the table
    // is far larger than the caches.
    void prefetch(std::uint64_t h) const { __builtin_prefetch(&m_slots[bucketOf(h)]); }

    std::uint32_t getOrAddVertex(MeshData& mesh, const Vec3f& p) { return getOrAddVertex(mesh, p, hashOf(p)); }
    // Returns the index of a vertex at p, adding one if there is none. The mesh must start empty
    // and get its vertices through this object alone, because m_hashes is read with the mesh's
    // vertex indices.
    std::uint32_t getOrAddVertex(MeshData& mesh, const Vec3f& p, std::uint64_t h)
    {
        std::size_t slot = bucketOf(h);
        // Ends at a free slot at the latest, and there is one because the table is at most half
        // full.
        while (m_slots[slot] != kEmpty) {
            const std::uint32_t index = m_slots[slot];
            // Comparing hashes first spares most reads of the vertex itself. It also means that
            // close points in different cells stay apart: 4e-8 rounds to cell 0 and 6e-8 to cell
            // 1, so they are not welded.
            if (m_hashes[index] == h) {
                const Vec3f& q = mesh.vertices[index];
                if (std::fabs(q.x() - p.x()) < 1e-7f && std::fabs(q.y() - p.y()) < 1e-7f
                    && std::fabs(q.z() - p.z()) < 1e-7f) {
                    return index;
                }
            }
            slot = (slot + 1) & m_mask;
        }
        const std::uint32_t index = mesh.addVertex(p);
        m_slots[slot] = index;
        m_hashes.push_back(h);
        // Doubles the table when it is more than half full: of 16 slots, the ninth vertex makes 18
        // > 16 and moves it to 32.
        if (++m_size * 2 > m_slots.size()) {
            grow();
        }
        return index;
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    // Takes the top bits of the product as the slot. With 256 slots the shift is 56, which leaves
    // 8 bits, a value from 0 to 255. The least capacity of 16 keeps the shift at 60 or less.
    std::size_t bucketOf(std::uint64_t h) const { return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ull) >> m_shift); }

    void resize(std::size_t cap)
    {
        detail::reserveHuge(m_slots, cap);
        m_slots.assign(cap, kEmpty);
        m_mask = cap - 1;
        m_shift = 64 - std::countr_zero(cap);
    }

    // Puts the indices into a table of twice the size by their stored hashes. Positions need no
    // comparing, as each index in the old table stands for a different vertex.
    void grow()
    {
        std::vector<std::uint32_t> old = std::move(m_slots);
        resize(old.size() * 2);
        for (const std::uint32_t index : old) {
            if (index == kEmpty) {
                continue;
            }
            std::size_t slot = bucketOf(m_hashes[index]);
            while (m_slots[slot] != kEmpty) {
                slot = (slot + 1) & m_mask;
            }
            m_slots[slot] = index;
        }
    }

    // A slot holds a vertex index alone, the hashes stand by vertex: the
    // table is sized for one vertex per facet at half load, several times
    // the vertices a closed surface has, and its fresh pages cost more
    // than the one more look-up a probe makes.
    std::vector<std::uint32_t> m_slots;
    // Entry i belongs to mesh vertex i; it serves both the comparison on lookup and the rebuild in
    // grow.
    std::vector<std::uint64_t> m_hashes;
    std::size_t m_mask = 0;
    int m_shift = 0;
    std::size_t m_size = 0;
};

bool isTrimChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Tests for a prefix. The word must be given in lower case, since only the text is folded.
bool startsWithNoCase(const char* s, std::size_t n, const char* word)
{
    const std::size_t len = std::strlen(word);
    if (n < len) {
        return false;
    }
    for (std::size_t i = 0; i < len; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != word[i]) {
            return false;
        }
    }
    return true;
}

// One float as a stream extraction takes it: leading white space, then the
// longest run of sign, digits, point and exponent.
bool parseFloat(const char*& p, const char* end, float& out)
{
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    const char* start = p;
    const char* q = p;
    if (q < end && (*q == '+' || *q == '-')) {
        ++q;
    }
    bool digits = false;
    while (q < end && std::isdigit(static_cast<unsigned char>(*q))) {
        ++q;
        digits = true;
    }
    if (q < end && *q == '.') {
        ++q;
        while (q < end && std::isdigit(static_cast<unsigned char>(*q))) {
            ++q;
            digits = true;
        }
    }
    // At least one digit is required on either side of the point, so "5." and ".5" pass while "-",
    // "." and "nan" are refused.
    if (!digits) {
        return false;
    }
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e < end && (*e == '+' || *e == '-')) {
            ++e;
        }
        // The exponent counts only if a digit follows; "2e+x" is read as 2 and p is left at the
        // "e".
        if (e < end && std::isdigit(static_cast<unsigned char>(*e))) {
            while (e < end && std::isdigit(static_cast<unsigned char>(*e))) {
                ++e;
            }
            q = e;
        }
    }
    // from_chars takes a leading minus but not a plus, so the plus is stepped over.
    const char* numStart = (*start == '+') ? start + 1 : start;
    const auto result = std::from_chars(numStart, q, out, std::chars_format::general);
    // A value outside the range of float, such as 1e99, fails here, and p stays at the start of
    // the number.
    if (result.ec != std::errc() || result.ptr != q) {
        return false;
    }
    p = q;
    return true;
}

// For (0,0,0), (2,0,0), (0,2,0) the cross product is (0,0,4) and the result (0,0,1); swapping two
// corners turns it round. A facet of almost no area keeps its tiny vector, as dividing by a length
// near zero would blow up.
Vec3f faceNormal(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2)
{
    Vec3f n = (p1 - p0).cross(p2 - p0);
    const float len = n.length();
    if (len > 1e-8f) {
        n /= len;
    }
    return n;
}

bool validTriangle(const Triangle& t, std::size_t n)
{
    return t.indices[0] < n && t.indices[1] < n && t.indices[2] < n;
}

// Asks the system rather than seeking, so the read position stays where it is. A failure gives 0,
// which callers treat as a file with no room for facets.
std::size_t fileSize(std::FILE* f)
{
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0 || st.st_size < 0) {
        return 0;
    }
    return static_cast<std::size_t>(st.st_size);
}

} // namespace

bool StlIO::startsWithSolid(const std::string& path)
{
    FilePtr f = openRead(path);
    if (!f) {
        return false;
    }
    char buf[6] = {};
    // Reads five bytes into six, so the zero at the end closes the string. A shorter file leaves
    // more zeros and fails the comparison.
    const std::size_t got = std::fread(buf, 1, 5, f.get());
    (void)got;
    std::string head(buf); // up to the first zero byte
    for (char& c : head) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return head == "solid";
}

bool StlIO::validateBinarySize(const std::string& path)
{
    FilePtr f = openRead(path);
    if (!f) {
        return false;
    }
    const std::uint64_t size = fileSize(f.get());
    const std::uint64_t count = countAt80(f.get());
    // A header of 80 bytes, a count of 4 and 50 per facet: two facets need 184. Extra bytes at the
    // end are accepted. The count is held in 64 bits because 100000000 facets come to 5000000000,
    // more than 32 bits hold.
    return size >= 50 * count + 84;
}

// "solid" alone does not prove text, since a binary header may begin with it too, so the size
// decides. In a text file the bytes at 80 are characters; four spaces read as 538976288 facets,
// some 27 GB, which the file would have to hold to pass as binary.
StlFormat StlIO::detectFormat(const std::string& path)
{
    if (!startsWithSolid(path)) {
        return StlFormat::Binary;
    }
    if (!validateBinarySize(path)) {
        return StlFormat::Ascii;
    }
    FilePtr f = openRead(path);
    const std::uint32_t count = f ? countAt80(f.get()) : 0;
    return (count >= 1 && count <= kMaxDetectCount) ? StlFormat::Binary : StlFormat::Ascii;
}

int StlIO::read(const std::string& path, MeshData& mesh)
{
    const int status = detectFormat(path) == StlFormat::Ascii ? readAscii(path, mesh) : readBinary(path, mesh);
    return status != StatusOk ? status : checkFinitePositions(mesh, path);
}

int StlIO::readAscii(const std::string& path, MeshData& mesh)
{
    FilePtr f = openRead(path);
    if (!f) {
        Logger::error("Cannot open file: " + path);
        return 1;
    }
    // Comes after the open, so a file that cannot be opened leaves the caller's mesh as it was.
    mesh.clear();
    // A guess of one vertex per 200 bytes, at most 2^24, sets the first table size: 1000000 bytes
    // give 5000 vertices and 16384 slots. A low guess costs some doublings, not correctness.
    VertexDeduplicator dedup(std::min<std::size_t>(fileSize(f.get()) / 200, 1u << 24));
    Vec3f pending[3];
    int pendingCount = 0;
    char* line = nullptr;
    std::size_t cap = 0;
    ssize_t len = 0;
    while ((len = ::getline(&line, &cap, f.get())) >= 0) {
        const char* b = line;
        const char* e = line + len;
        while (b < e && isTrimChar(*b)) {
            ++b;
        }
        while (e > b && isTrimChar(e[-1])) {
            --e;
        }
        const auto n = static_cast<std::size_t>(e - b);
        if (n >= 6 && startsWithNoCase(b, n, "vertex")) {
            const char* p = b + 6;
            float x, y, z;
            // The count is tested last, so a fourth vertex in a facet is parsed and then dropped,
            // which keeps pending within its three places.
            if (parseFloat(p, e, x) && parseFloat(p, e, y) && parseFloat(p, e, z) && pendingCount < 3) {
                pending[pendingCount++] = Vec3f(x, y, z);
            }
        } else if (startsWithNoCase(b, n, "endfacet")) {
            // Lines other than vertex and endfacet are passed over. A facet with fewer than three
            // readable vertices is left out, and the reset below keeps its corners from leaking
            // into the next one.
            if (pendingCount == 3) {
                const std::uint32_t i0 = dedup.getOrAddVertex(mesh, pending[0]);
                const std::uint32_t i1 = dedup.getOrAddVertex(mesh, pending[1]);
                const std::uint32_t i2 = dedup.getOrAddVertex(mesh, pending[2]);
                mesh.addTriangle(i0, i1, i2);
            }
            pendingCount = 0;
        }
    }
    // getline allocates and enlarges this one buffer for all lines, so it is released once, after
    // the loop.
    std::free(line);
    if (mesh.vertices.empty() || mesh.triangles.empty()) {
        Logger::error("No triangles found in ASCII STL: " + path);
        return 5;
    }
    Logger::info("Read ASCII STL: " + std::to_string(mesh.vertices.size()) + " vertices, "
        + std::to_string(mesh.triangles.size()) + " triangles");
    return 0;
}

int StlIO::readBinary(const std::string& path, MeshData& mesh)
{
    FilePtr f = openRead(path);
    if (!f) {
        Logger::error("Cannot open file: " + path);
        return 1;
    }
    mesh.clear();
    const std::uint32_t count = countAt80(f.get());
    if (count == 0 || count > kMaxReadCount) {
        Logger::error("Invalid triangle count in binary STL: " + std::to_string(count));
        return 2;
    }
    // Reserve no more than the file can hold, so a short file announcing
    // a huge count asks for little memory.
    const std::size_t size = fileSize(f.get());
    // A file of 10084 bytes has room for 200 facets, so even if it announces a million, expected
    // is 200.
    const std::size_t fits = size > 84 ? (size - 84) / 50 : 0;
    const std::size_t expected = std::min<std::size_t>(count, fits);
    // Three vertices per facet is the worst case, where no corner is shared.
    mesh.reserve(3 * expected, expected);
    VertexDeduplicator dedup(expected);

    std::fseek(f.get(), 84, SEEK_SET);
    constexpr std::size_t chunk = 4096;
    std::vector<unsigned char> buf(chunk * 50);
    std::vector<Vec3f> corners(3 * chunk);
    std::vector<std::uint64_t> hashes(3 * chunk);
    std::uint32_t done = 0;
    while (done < count) {
        const std::size_t want = std::min<std::size_t>(chunk, count - done);
        // Counts whole records of 50 bytes, so a record cut off at the end of the file is not
        // used.
        const std::size_t got = std::fread(buf.data(), 50, want, f.get());
        // Corners and their hashes first, so each lookup's slot can be
        // fetched a few corners ahead of it.
        for (std::size_t r = 0; r < got; ++r) {
            float c[9];
            // Skips the 12 bytes of the stored normal and takes the nine floats of the corners;
            // the last two bytes of the record are left unread. memcpy is used because the records
            // do not lie on float boundaries.
            std::memcpy(c, buf.data() + r * 50 + 12, sizeof c);
            for (int k = 0; k < 3; ++k) {
                corners[3 * r + k] = Vec3f(c[3 * k], c[3 * k + 1], c[3 * k + 2]);
                hashes[3 * r + k] = VertexDeduplicator::hashOf(corners[3 * r + k]);
            }
        }
        constexpr std::size_t ahead = 16;
        // Fetches for the first 16 corners of the chunk; the loop below fetches for corner i + 16
        // while it handles corner i, so between them each corner is covered once.
        for (std::size_t k = 0; k < std::min(ahead, 3 * got); ++k) {
            dedup.prefetch(hashes[k]);
        }
        for (std::size_t r = 0; r < got; ++r) {
            std::uint32_t idx[3];
            for (int k = 0; k < 3; ++k) {
                const std::size_t i = 3 * r + k;
                // Stays within this chunk, as hashes past 3 * got are left over from an earlier
                // one.
                if (i + ahead < 3 * got) {
                    dedup.prefetch(hashes[i + ahead]);
                }
                idx[k] = dedup.getOrAddVertex(mesh, corners[i], hashes[i]);
            }
            mesh.addTriangle(idx[0], idx[1], idx[2]);
        }
        done += static_cast<std::uint32_t>(got);
        // Tested after the records that did arrive were added, so on status 3 the mesh holds the
        // complete facets and the log gives their number.
        if (got < want) {
            Logger::error("Error reading triangle " + std::to_string(done));
            return 3;
        }
    }
    if (mesh.vertices.empty() || mesh.triangles.empty()) {
        Logger::error("No triangles found in binary STL: " + path);
        return 5;
    }
    Logger::info("Read binary STL: " + std::to_string(mesh.vertices.size()) + " vertices, "
        + std::to_string(mesh.triangles.size()) + " triangles");
    return 0;
}

int StlIO::write(const std::string& path, const MeshData& mesh, StlFormat format, const std::string& header)
{
    return format == StlFormat::Ascii ? writeAscii(path, mesh, header) : writeBinary(path, mesh, header);
}

int StlIO::writeBinary(const std::string& path, const MeshData& mesh, const std::string& header)
{
    detail::SafeFile out;
    if (!out.open(path)) {
        Logger::error("Cannot create file: " + path);
        return 4;
    }
    const std::size_t n = mesh.vertices.size();
    char head[80] = {};
    const std::string text = "Halvane - " + header;
    // At most 79 bytes are copied, so the last one stays zero. The fixed prefix also keeps the
    // file from beginning with "solid", so detectFormat takes it for binary whatever header the
    // caller gives.
    std::memcpy(head, text.data(), std::min<std::size_t>(text.size(), 79));
    // The count stands before the records, so it is found in a pass of its own. Both passes must
    // use the same validTriangle test, or the count would not match what follows.
    std::uint32_t valid = 0;
    for (const Triangle& t : mesh.triangles) {
        valid += validTriangle(t, n) ? 1 : 0;
    }
    out.write(head, sizeof head);
    const unsigned char countBytes[4] = {static_cast<unsigned char>(valid), static_cast<unsigned char>(valid >> 8),
        static_cast<unsigned char>(valid >> 16), static_cast<unsigned char>(valid >> 24)};
    out.write(countBytes, 4);

    constexpr std::size_t chunk = 4096;
    std::vector<unsigned char> buf;
    buf.reserve(chunk * 50);
    std::uint32_t written = 0;
    for (const Triangle& t : mesh.triangles) {
        if (!validTriangle(t, n)) {
            Logger::warning("Skipping triangle with out-of-bounds vertex index");
            continue;
        }
        const Vec3f& p0 = mesh.vertices[t.indices[0]];
        const Vec3f& p1 = mesh.vertices[t.indices[1]];
        const Vec3f& p2 = mesh.vertices[t.indices[2]];
        const Vec3f nrm = faceNormal(p0, p1, p2);
        // Zeroed, which also sets the two attribute bytes at the end of the record.
        unsigned char rec[50] = {};
        std::memcpy(rec, nrm.asPointer(), 12);
        std::memcpy(rec + 12, p0.asPointer(), 12);
        std::memcpy(rec + 24, p1.asPointer(), 12);
        std::memcpy(rec + 36, p2.asPointer(), 12);
        buf.insert(buf.end(), rec, rec + 50);
        ++written;
        // Full at 4096 records, 204800 bytes, which spares a call to SafeFile for each facet.
        if (buf.size() >= chunk * 50) {
            out.write(buf.data(), buf.size());
            buf.clear();
        }
    }
    // Writes what is left after the last full chunk; an empty rest is accepted as a write of size
    // 0.
    out.write(buf.data(), buf.size());
    if (!out.commit()) {
        Logger::error("Cannot write file: " + path);
        return 4;
    }
    Logger::info("Wrote binary STL: " + std::to_string(written) + " triangles");
    return 0;
}

int StlIO::writeAscii(const std::string& path, const MeshData& mesh, const std::string& header)
{
    detail::SafeFile out;
    if (!out.open(path)) {
        Logger::error("Cannot create file: " + path);
        return 4;
    }
    const std::size_t n = mesh.vertices.size();
    out.print("solid %s\n", header.c_str());
    for (const Triangle& t : mesh.triangles) {
        if (!validTriangle(t, n)) {
            Logger::warning("Skipping triangle with out-of-bounds vertex index");
            continue;
        }
        const Vec3f& p0 = mesh.vertices[t.indices[0]];
        const Vec3f& p1 = mesh.vertices[t.indices[1]];
        const Vec3f& p2 = mesh.vertices[t.indices[2]];
        const Vec3f nrm = faceNormal(p0, p1, p2);
        // %g keeps six significant digits, so 1.234567 is written as 1.23457; the binary form
        // stores the floats in full.
        out.print("  facet normal %g %g %g\n    outer loop\n", double(nrm.x()), double(nrm.y()), double(nrm.z()));
        // Goes through the corners in index order, which preserves the winding of the triangle.
        for (const Vec3f* p : {&p0, &p1, &p2}) {
            out.print("      vertex %g %g %g\n", double(p->x()), double(p->y()), double(p->z()));
        }
        out.print("    endloop\n  endfacet\n");
    }
    out.print("endsolid %s\n", header.c_str());
    if (!out.commit()) {
        Logger::error("Cannot write file: " + path);
        return 4;
    }
    Logger::info("Wrote ASCII STL: " + std::to_string(mesh.triangles.size()) + " triangles");
    return 0;
}

} // namespace hlv
