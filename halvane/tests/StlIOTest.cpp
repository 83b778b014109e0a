/*
 * Exercises StlIO's format detection, reading, vertex welding and writing, mostly on small files
 * built byte by byte. One helper makes facets and another packs them into binary records. The
 * table tests write each case to a single path in a temporary folder, then compare the returned
 * status, the mesh counts and the log lines. Across the tests, 0 means success, 1 a file that
 * cannot be opened, 2 a bad binary count, 3 a file that ends too early, 4 a failed write and 5
 * ASCII text without a triangle.
 */
#include "MeshIO.h"
#include "StlIO.h"
#include "TestSupport.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>

using hlv::LogLevel;
using hlv::MeshData;
using hlv::StlFormat;
using hlv::StlIO;
using hlv::Vec3f;

namespace {

using Facet = std::array<Vec3f, 3>;

// Builds an 80-byte header, a 4-byte count and one 50-byte record per facet. The default count is
// a marker for "use the real number of facets"; another value is written as given, so a test can
// announce more triangles than the file holds. Numbers are copied in the host's byte order, which
// matches STL only on a little-endian machine.
std::string binaryStl(const std::vector<Facet>& facets, const std::string& header = "test",
    std::uint32_t count = 0xFFFFFFFFu)
{
    std::string out(80, '\0');
    std::memcpy(out.data(), header.data(), std::min<std::size_t>(header.size(), 80));
    const std::uint32_t n = count == 0xFFFFFFFFu ? static_cast<std::uint32_t>(facets.size()) : count;
    out.append(reinterpret_cast<const char*>(&n), 4);
    for (const Facet& f : facets) {
        // Zeroed so that the normal (bytes 0 to 11) and the two closing attribute bytes need no
        // code of their own. The corners go to offsets 12, 24 and 36 and end at 48.
        char rec[50] = {};
        for (int k = 0; k < 3; ++k) {
            std::memcpy(rec + 12 + 12 * k, f[k].asPointer(), 12);
        }
        out.append(rec, 50);
    }
    return out;
}

// Facet i shares only the corner (i+1, 0, 0) with facet i+1. Welded, n facets therefore leave n+1
// vertices on the lower line and n on the upper, 2n+1 together: 7 for strip(3).
std::vector<Facet> strip(int n)
{
    std::vector<Facet> f;
    for (int i = 0; i < n; ++i) {
        const float x = float(i);
        f.push_back({Vec3f(x, 0, 0), Vec3f(x + 1, 0, 0), Vec3f(x, 1, 0)});
    }
    return f;
}

struct DetectCase {
    const char* name;
    std::string bytes;
    StlFormat expected;
};

TEST(StlIO, FormatDetection)
{
    hlvtest::TempDir dir;
    const std::string solidBinary = binaryStl(strip(2), "SOLID header");
    // Behind a "solid" header in either case, the size decides. Two facets need 84 + 2 * 50 = 184
    // bytes: exactly 184 is binary, 183 is taken as text. A count of 0 is taken as text even
    // though its 84 bytes fit. The "sol\0d" string needs its explicit length, or it would end at
    // the zero byte.
    const std::vector<DetectCase> cases = {
        {"binary without solid", binaryStl(strip(2)), StlFormat::Binary},
        {"SOLID header, exact length", solidBinary, StlFormat::Binary},
        {"SOLID header, one byte short", solidBinary.substr(0, solidBinary.size() - 1), StlFormat::Ascii},
        {"solid header, count 0", binaryStl({}, "solid x"), StlFormat::Ascii},
        {"solid header, count 1e8", binaryStl(strip(1), "solid x", 100000000u), StlFormat::Ascii},
        {"ascii", "solid cube\nfacet normal 0 0 1\n", StlFormat::Ascii},
        {"zero byte in first five", std::string("sol\0d", 5) + std::string(100, 'x'), StlFormat::Binary},
        {"shorter than five", "sol", StlFormat::Binary},
        {"missing file", "", StlFormat::Binary},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("d.stl");
        // The cases share one path, so the previous file must go first, or the "missing file" case
        // would find it. That case is recognised by its name below, so the two strings must stay
        // equal.
        std::remove(path.c_str());
        if (std::string(c.name) != "missing file") {
            hlvtest::writeBytes(path, c.bytes);
        }
        EXPECT_EQ(StlIO::detectFormat(path), c.expected) << c.name;
        EXPECT_EQ(hlv::detectFileFormat(path),
            c.expected == StlFormat::Ascii ? hlv::FileFormat::StlAscii : hlv::FileFormat::StlBinary)
            << c.name;
    }
}

// Triangles are compared for status 0 and 3, vertices for status 0 only; in other rows these
// numbers have no effect. A null error means the log is not searched for one.
struct ReadCase {
    const char* name;
    std::string bytes;
    int status;
    std::size_t vertices;
    std::size_t triangles;
    const char* error; // expected error line prefix
};

TEST(StlIO, ReadTable)
{
    hlvtest::TempDir dir;
    // 84 + 350 + 20 = 454 bytes: records 0 to 6 are whole and record 7 stops after 20 bytes. The
    // seven whole triangles must be kept, and the error names index 7.
    const std::string cut = binaryStl(strip(10)).substr(0, 84 + 50 * 7 + 20);
    // The binary count is accepted up to 100000000 and refused one above it. In ASCII a facet
    // takes its first three readable vertices: a fourth is ignored, a line with a bad number is
    // skipped, and a facet with only two gives no triangle.
    const std::vector<ReadCase> cases = {
        {"binary strip", binaryStl(strip(3)), 0, 7, 3, nullptr},
        {"shared edge welded", binaryStl({{Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0)},
                                   {Vec3f(1, 0, 0), Vec3f(1, 1, 0), Vec3f(0, 1, 0)}}),
            0, 4, 2, nullptr},
        {"cut inside record 7", cut, 3, 0, 7, "Error reading triangle 7"},
        {"count zero", binaryStl({}), 2, 0, 0, "Invalid triangle count in binary STL: 0"},
        {"count above limit", binaryStl(strip(1), "x", 100000001u), 2, 0, 0,
            "Invalid triangle count in binary STL: 100000001"},
        // Announces 1e8 triangles in a short file: reads nothing, asks for
        // no more memory than the file could hold.
        {"huge count short file", binaryStl(strip(1), "x", 100000000u), 3, 3, 1, "Error reading triangle 1"},
        {"ascii upper case", "solid a\n  FACET NORMAL 0 0 1\n OUTER LOOP\n  VERTEX 0 0 0\n\tVERTEX 1 0 0\r\n"
                             "  vertex 0 1 0  \n ENDLOOP\n  EndFacet\nendsolid\n",
            0, 3, 1, nullptr},
        {"ascii four vertices", "solid\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 5 5 5\nendfacet\n", 0, 3, 1,
            nullptr},
        {"ascii two vertices", "solid\nvertex 0 0 0\nvertex 1 0 0\nendfacet\nendsolid\n", 5, 0, 0,
            "No triangles found in ASCII STL: "},
        {"ascii bad number", "solid\nvertex 0 0 0\nvertex 1 x 0\nvertex 1 0 0\nvertex 0 1 0\nendfacet\n", 0, 3, 1,
            nullptr},
        {"ascii exponent and sign", "solid\nvertex +1e0 0 0\nvertex 1.5E+1 0 -0\nvertex 0 1 0\nendfacet\n", 0, 3, 1,
            nullptr},
        {"ascii only solid lines", "solid x\nendsolid x\n", 5, 0, 0, "No triangles found in ASCII STL: "},
    };
    for (const auto& c : cases) {
        hlvtest::LogCapture log;
        const std::string path = dir.file("r.stl");
        hlvtest::writeBytes(path, c.bytes);
        MeshData m;
        EXPECT_EQ(StlIO::read(path, m), c.status) << c.name;
        if (c.status == 0 || c.status == 3) {
            EXPECT_EQ(m.triangles.size(), c.triangles) << c.name;
        }
        if (c.status == 0) {
            EXPECT_EQ(m.vertices.size(), c.vertices) << c.name;
            EXPECT_TRUE(m.normals.empty()) << c.name;
            EXPECT_TRUE(log.hasPrefix(LogLevel::Info, "Read ")) << c.name;
        }
        if (c.error) {
            EXPECT_TRUE(log.hasPrefix(LogLevel::Error, c.error)) << c.name;
        }
    }
}

TEST(StlIO, MissingFile)
{
    hlvtest::LogCapture log;
    // Starts from a filled mesh because an empty one could not show whether a failed open had
    // cleared it.
    MeshData m = hlvtest::cube();
    EXPECT_EQ(StlIO::readAscii("/nonexistent/x.stl", m), 1);
    EXPECT_EQ(StlIO::readBinary("/nonexistent/x.stl", m), 1);
    EXPECT_EQ(m.triangles.size(), 12u); // untouched
    EXPECT_TRUE(log.has(LogLevel::Error, "Cannot open file: /nonexistent/x.stl"));
}

struct WeldCase {
    const char* name;
    Vec3f a, b;
    bool merged;
};

TEST(StlIO, WeldingTable)
{
    hlvtest::TempDir dir;
    // 1.00000001f rounds to 1.0f, as floats near 1 lie about 1.2e-7 apart. The two zeros differ in
    // their bits but compare equal, so welding must not go by raw bytes. Near 0.3 the spacing is
    // about 3e-8, so the third pair stays two distinct floats and must not be joined.
    const std::vector<WeldCase> cases = {
        {"same float", Vec3f(1.0f, 2, 3), Vec3f(1.00000001f, 2, 3), true},
        {"signed zero", Vec3f(0.0f, 1, 1), Vec3f(-0.0f, 1, 1), true},
        {"5e-8 apart across grid values", Vec3f(0.30000001f, 0, 0), Vec3f(0.30000006f, 0, 0), false},
        {"clearly apart", Vec3f(1, 2, 3), Vec3f(1, 2, 3.001f), false},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("w.stl");
        hlvtest::writeBytes(path, binaryStl({{c.a, Vec3f(5, 5, 5), Vec3f(6, 5, 5)}, {c.b, Vec3f(7, 5, 5), Vec3f(8, 5, 5)}}));
        MeshData m;
        ASSERT_EQ(StlIO::readBinary(path, m), 0) << c.name;
        // The two facets have six corners, and only a and b can coincide, which gives 5 vertices
        // when merged and 6 otherwise.
        EXPECT_EQ(m.vertices.size(), c.merged ? 5u : 6u) << c.name;
    }
}

// A strip has about two vertices a facet, more than the welding table is
// first sized for: it grows several times, and every corner must still
// find the vertex it met first, numbered in order of first appearance.
TEST(StlIO, WeldingTableKeepsFirstAppearanceOrderAsItGrows)
{
    hlvtest::TempDir dir;
    for (const int n : {1, 7, 40, 5000}) {
        const std::string path = dir.file("g.stl");
        hlvtest::writeBytes(path, binaryStl(strip(n)));
        MeshData m;
        ASSERT_EQ(StlIO::readBinary(path, m), 0) << n;
        // Stops the test on a wrong size, since the loop below indexes both arrays without checks.
        ASSERT_EQ(m.vertices.size(), std::size_t(2 * n + 1)) << n;
        ASSERT_EQ(m.triangles.size(), std::size_t(n)) << n;
        for (int i = 0; i < n; ++i) {
            // The first corner of facet i is the second corner of facet i-1, numbered 2(i-1)+1 =
            // 2i-1; facet 0 has no predecessor and starts at 0. Facet 3, for example, must be 5,
            // 7, 8.
            const std::uint32_t first = i == 0 ? 0u : std::uint32_t(2 * i - 1);
            const auto& t = m.triangles[std::size_t(i)].indices;
            EXPECT_EQ(t[0], first) << n << " facet " << i;
            EXPECT_EQ(t[1], std::uint32_t(2 * i + 1)) << n << " facet " << i;
            EXPECT_EQ(t[2], std::uint32_t(2 * i + 2)) << n << " facet " << i;
            EXPECT_EQ(m.vertices[t[1]], Vec3f(float(i + 1), 0, 0)) << n << " facet " << i;
            EXPECT_EQ(m.vertices[t[2]], Vec3f(float(i), 1, 0)) << n << " facet " << i;
        }
    }
}

TEST(StlIO, WriteBinaryLayout)
{
    hlvtest::TempDir dir;
    hlvtest::LogCapture log;
    MeshData m;
    m.addVertex(0, 0, 0);
    m.addVertex(2, 0, 0);
    m.addVertex(0, 2, 0);
    m.addTriangle(0, 1, 2);
    m.addTriangle(0, 0, 0); // degenerate: normal (0, 0, 0)
    m.addTriangle(0, 1, 3); // index equal to the vertex count
    const std::string path = dir.file("b.stl");
    // The title is longer than the 80-byte header, so it has to be cut; the checks below want the
    // prefix kept and the last header byte still zero.
    ASSERT_EQ(StlIO::write(path, m, StlFormat::Binary, std::string(100, 'H')), 0);
    const std::string bytes = hlvtest::readBytes(path);
    // The degenerate triangle is written and the one with the bad index is left out. The count at
    // offset 80 must agree with the records written, not with the mesh's three triangles.
    ASSERT_EQ(bytes.size(), 84u + 2 * 50);
    EXPECT_EQ(bytes.substr(0, 10), "Halvane - ");
    EXPECT_EQ(bytes[79], '\0');
    std::uint32_t count;
    std::memcpy(&count, bytes.data() + 80, 4);
    EXPECT_EQ(count, 2u);
    float n[3];
    std::memcpy(n, bytes.data() + 84, 12);
    EXPECT_EQ(n[2], 1.0f);
    // The second record starts at 84 + 50 = 134, so this reads the degenerate triangle's normal.
    std::memcpy(n, bytes.data() + 134, 12);
    EXPECT_EQ(n[0], 0.0f);
    EXPECT_EQ(n[2], 0.0f);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.has(LogLevel::Info, "Wrote binary STL: 2 triangles"));
    EXPECT_EQ(StlIO::detectFormat(path), StlFormat::Binary);

    // Drops the binary write's messages so that the next search sees only those of the ASCII
    // write.
    log.lines.clear();
    const std::string text = dir.file("a.stl");
    ASSERT_EQ(StlIO::write(text, m, StlFormat::Ascii, "Halvane"), 0);
    EXPECT_TRUE(log.has(LogLevel::Info, "Wrote ASCII STL: 3 triangles"));
    const std::string ascii = hlvtest::readBytes(text);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(ascii.rfind("solid Halvane\n  facet normal 0 0 1\n    outer loop\n      vertex 0 0 0\n      vertex 2 0 0\n", 0),
        0u);
    EXPECT_NE(ascii.find("endsolid Halvane\n"), std::string::npos);
}

TEST(StlIO, EmptyMeshWrites)
{
    hlvtest::TempDir dir;
    hlvtest::LogCapture log;
    const std::string bin = dir.file("e.stl");
    // An empty mesh is written successfully as header and zero count, yet reading that file back
    // gives 2, so it does not survive a binary round trip.
    ASSERT_EQ(StlIO::writeBinary(bin, MeshData(), "Halvane"), 0);
    EXPECT_EQ(hlvtest::readBytes(bin).size(), 84u);
    MeshData m;
    EXPECT_EQ(StlIO::readBinary(bin, m), 2);
    const std::string text = dir.file("e2.stl");
    ASSERT_EQ(StlIO::writeAscii(text, MeshData(), "Halvane"), 0);
    EXPECT_EQ(hlvtest::readBytes(text), "solid Halvane\nendsolid Halvane\n");
    EXPECT_TRUE(log.has(LogLevel::Info, "Wrote ASCII STL: 0 triangles"));
}

TEST(StlIO, RoundTripsBothFlavours)
{
    hlvtest::TempDir dir;
    const MeshData c = hlvtest::cube(2.5f, Vec3f(-1, 0.25f, 3));
    for (StlFormat f : {StlFormat::Binary, StlFormat::Ascii}) {
        const std::string path = dir.file("rt.stl");
        ASSERT_EQ(StlIO::write(path, c, f, "Halvane"), 0);
        EXPECT_EQ(StlIO::detectFormat(path), f);
        MeshData back;
        ASSERT_EQ(StlIO::read(path, back), 0);
        EXPECT_EQ(back.vertices.size(), 8u);
        ASSERT_EQ(back.triangles.size(), 12u);
        // The volume is signed, so facets that came back with reversed winding would fail here
        // even with the right counts.
        EXPECT_NEAR(hlvtest::signedVolume(back), 2.5 * 2.5 * 2.5, 1e-4);
    }
}

TEST(StlIO, FailedCreateLeavesNothing)
{
    hlvtest::TempDir dir;
    hlvtest::LogCapture log;
    const std::string path = dir.file("missing/folder/x.stl");
    EXPECT_EQ(StlIO::writeBinary(path, hlvtest::cube(), "Halvane"), 4);
    EXPECT_TRUE(log.has(LogLevel::Error, "Cannot create file: " + path));
    EXPECT_EQ(StlIO::writeBinary(dir.file(""), hlvtest::cube(), "Halvane"), 4);
}

// A write that runs out of room fails with 4 and leaves neither a partial
// file nor its temporary, and an older file of that name stays as it was.
TEST(StlIODeathTest, WriteErrorKeepsOldFile)
{
    hlvtest::TempDir dir;
    const std::string path = dir.file("big.stl");
    hlvtest::writeBytes(path, "old content");
    // 3000 triangles take 84 + 150000 bytes in binary and more as text, far above the 20000-byte
    // limit set below.
    MeshData big;
    for (int i = 0; i < 3000; ++i) {
        big.addVertex(float(i), 0, 0);
        big.addVertex(float(i), 1, 0);
        big.addVertex(float(i), 0, 1);
        big.addTriangle(3 * i, 3 * i + 1, 3 * i + 2);
    }
    for (StlFormat f : {StlFormat::Binary, StlFormat::Ascii}) {
        // The statement runs in a child process, so the file size limit never reaches the test
        // itself. SIGXFSZ would kill the child by default; ignored, it lets the write fail with an
        // error that the writer can return. That status becomes the exit code.
        EXPECT_EXIT(
            {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit;
                limit.rlim_cur = limit.rlim_max = 20000;
                ::setrlimit(RLIMIT_FSIZE, &limit);
                hlv::Logger::enableConsole(false);
                std::_Exit(StlIO::write(path, big, f, "Halvane"));
            },
            testing::ExitedWithCode(4), "");
        EXPECT_EQ(hlvtest::readBytes(path), "old content");
        std::size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            (void)e;
            ++files;
        }
        EXPECT_EQ(files, 1u);
    }
}

TEST(StlIO, WrittenFileKeepsUsualPermissions)
{
    hlvtest::TempDir dir;
    const std::string path = dir.file("p.stl");
    ASSERT_EQ(StlIO::writeBinary(path, hlvtest::cube(), "Halvane"), 0);
    const auto perms = std::filesystem::status(path).permissions();
    // A temporary file made by mkstemp is readable by its owner only, and a rename keeps that
    // mode; this would catch it. The check relies on a umask that leaves group read on, such as
    // 022.
    EXPECT_NE(perms & std::filesystem::perms::group_read, std::filesystem::perms::none);
}

} // namespace
