/*
 * Checks reading and writing of STL in both flavours, mostly on small files built in memory by
 * binaryStl and asciiStl and written to a scratch folder. Reading is judged by the return value,
 * the count of welded vertices and the index list; writing by loading the result back or by
 * looking at the file's bytes. Failed saves must leave an earlier file's content alone, and one
 * test forks a child process to bring about such a failure. The last test goes below the format
 * and holds the quick number parser against strtof.
 */
#include <graph_model/LoadNotes.h>
#include <graph_model/StlFormat.h>
#include "TextScan.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

using graph::model::MeshData;
using graph::model::PlacedMesh;
using graph::model::StlFormat;

namespace {

// Lays out an 80-byte header, a 4-byte count and 50 bytes per triangle, so kTwo gives 84 + 2 x 50
// = 184 bytes. The count is passed apart from the triangles so that a test can make the two
// disagree, and extra adds zero bytes at the end.
std::string binaryStl(const std::vector<std::array<float, 9>>& tris, std::int32_t count, const char* header = "bin",
                      std::size_t extra = 0)
{
    std::string s(80, '\0');
    // Copies the text without its terminator; it must be no longer than the 80 bytes reserved.
    std::memcpy(s.data(), header, std::strlen(header));
    s.append(reinterpret_cast<const char*>(&count), 4);
    for (const auto& t : tris) {
        std::string rec(50, '\0');
        // The first 12 bytes are the facet normal, left zero; the three corners take the next 36
        // and the last two bytes stay zero.
        std::memcpy(rec.data() + 12, t.data(), 36);
        s += rec;
    }
    return s + std::string(extra, '\0');
}

// Two triangles with a common diagonal: six corners on four positions, hence the 4 vertices and 6
// indices expected below.
const std::vector<std::array<float, 9>> kTwo = {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 0, 0, 1, 1, 0, 0, 1, 0}};

std::string asciiStl(const std::string& eol)
{
    std::string s = "solid t" + eol;
    for (const auto& t : kTwo) {
        s += "  facet normal 0 0 1" + eol + "    outer loop" + eol;
        for (int k = 0; k < 3; ++k) {
            // Upper case on purpose, while the other keywords are lower case: the reader must not
            // depend on the case.
            s += "      VERTEX " + std::to_string(t[3 * k]) + " " + std::to_string(t[3 * k + 1]) + " "
                + std::to_string(t[3 * k + 2]) + eol;
        }
        s += "    endloop" + eol + "  endfacet" + eol;
    }
    return s + "endsolid t" + eol;
}

// The two counts are compared only when result is 0; rows that expect a refusal leave them at
// zero.
struct StlCase
{
    const char* name;
    std::string content;
    int result;
    std::size_t vertices;
    std::size_t indices;
};

TEST(StlFormat, ReadCases)
{
    modeltest::Scratch dir;
    const std::string exact = binaryStl(kTwo, 2);
    // Some rows need their numbers. The huge count asks for about 107 billion bytes, which no
    // longer fits 32 bits, so a size worked out in 32 bits could wrap and let it through. In the
    // partial row the fourth vertex starts a triangle that is never finished, leaving 3 and 3. In
    // the last row -0 merges with 0, but 1.0000001 is a different float from 1, so four vertices
    // remain: the weld is exact and has no tolerance.
    const StlCase cases[] = {
        {"ascii", asciiStl("\n"), 0, 4, 6},
        {"ascii crlf", asciiStl("\r\n"), 0, 4, 6},
        {"binary exact size", exact, 0, 4, 6},
        {"binary one byte short", exact.substr(0, exact.size() - 1), -1, 0, 0},
        {"binary extra bytes", binaryStl(kTwo, 2, "bin", 7), 0, 4, 6},
        {"binary count zero", binaryStl({}, 0), -1, 0, 0},
        {"binary huge count", binaryStl(kTwo, 0x7fffffff), -1, 0, 0},
        {"binary negative count", binaryStl(kTwo, -5), -1, 0, 0},
        {"binary header says solid", binaryStl(kTwo, 2, "solid exported by a CAD tool"), 0, 4, 6},
        {"truncated header", std::string(40, 'x'), -1, 0, 0},
        {"ascii without facets", "solid x\nfacet\nendsolid x\n", -1, 0, 0},
        {"ascii partial last triangle",
         "solid x\nfacet normal 0 0 1\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 5 5 5\nendsolid x\n", 0, 3, 3},
        {"minus and plus zero merge",
         "solid x\nfacet normal 0 0 1\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
         "vertex -0 -0 -0\nvertex 1 0 0\nvertex 0 1.0000001 0\nendsolid x\n", 0, 4, 6},
    };
    for (const StlCase& c : cases) {
        MeshData mesh;
        EXPECT_EQ(StlFormat::load(dir.write("case.stl", c.content), mesh, nullptr, nullptr), c.result) << c.name;
        if (c.result == 0) {
            EXPECT_EQ(mesh.vertices.size(), c.vertices) << c.name;
            ASSERT_EQ(mesh.subMeshes.size(), 1u) << c.name;
            EXPECT_EQ(mesh.subMeshes[0].facets.size(), c.indices) << c.name;
            EXPECT_TRUE(mesh.indicesValid()) << c.name;
        }
    }
}

// Files large enough to be read in several parallel chunks keep file order,
// read past short "endsolid" lines and stop at a four-token one.
TEST(StlFormat, LargeAsciiFilesKeepOrderAcrossChunks)
{
    // Puts middle in front of triangle number triangles / 2, so with 40000 triangles 20000 stand
    // on either side of it.
    auto text = [](int triangles, const std::string& middle) {
        std::string s = "solid big\n";
        for (int t = 0; t < triangles; ++t) {
            if (t == triangles / 2) {
                s += middle;
            }
            s += "facet normal 0 0 1\nouter loop\n";
            for (int k = 0; k < 3; ++k) {
                // y gives the corner and x - y the triangle, so a position in the result tells
                // where in the file it came from.
                s += "vertex " + std::to_string(t + k) + " " + std::to_string(k) + " 0\n";
            }
            s += "endloop\nendfacet\n";
        }
        return s + "endsolid big\n";
    };
    modeltest::Scratch dir;
    MeshData all;
    std::vector<int> progress;
    // Nearly 4 MB of text. The "endsolid big" in the middle has two tokens and must not end the
    // reading.
    ASSERT_EQ(StlFormat::load(dir.write("a.stl", text(40000, "endsolid big\nsolid two\n")), all,
                              [](int p, void* u) { static_cast<std::vector<int>*>(u)->push_back(p); }, &progress),
              0);
    ASSERT_GE(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
    ASSERT_EQ(all.subMeshes[0].facets.size(), 120000u);
    EXPECT_EQ(all.vertices.size(), 120000u); // (t+k, k) repeats only within a triangle's own corners
    // The first corner of the last triangle has x = 39999 only if the chunks were joined in file
    // order.
    EXPECT_FLOAT_EQ(all.vertices[all.subMeshes[0].facets[3 * 39999]].x, 39999.f);
    MeshData half;
    ASSERT_EQ(StlFormat::load(dir.write("b.stl", text(40000, "endsolid big with words\n")), half, nullptr, nullptr), 0);
    // The four-token line stops the reading after 20000 triangles, which is 60000 indices.
    EXPECT_EQ(half.subMeshes[0].facets.size(), 60000u);
    // The last corner kept is k = 2 of triangle 19999, so x is 20001.
    EXPECT_FLOAT_EQ(half.vertices[half.subMeshes[0].facets.back()].x, 19999.f + 2.f);
}

TEST(StlFormat, NameTestAndFlavour)
{
    EXPECT_TRUE(StlFormat::isStlFile("a/b.Stl"));
    EXPECT_FALSE(StlFormat::isStlFile("a.stla"));
    EXPECT_FALSE(StlFormat::isStlFile("stl"));
    modeltest::Scratch dir;
    // The blank line after the solid line is enough for the file to count as binary, whereas
    // leading blanks, a tab and mixed case in the next check are not.
    EXPECT_TRUE(StlFormat::isBinary(dir.write("a.stl", "solid x\n\nfacet normal 0 0 1\n")));
    EXPECT_FALSE(StlFormat::isBinary(dir.write("b.stl", "  Solid x\n\tFACET normal 0 0 1\n")));
    // A file that cannot be opened counts as binary too.
    EXPECT_TRUE(StlFormat::isBinary(dir.path("missing.stl")));
    // The keyword must be a whole word: "endsolidity" does not pass for "endsolid".
    EXPECT_TRUE(StlFormat::isBinary(dir.write("c.stl", "solid x\nendsolidity 0 0 1\n")));
}

// A text file of no facets is read as text and holds no faces, whatever the
// length of its name: never refused for a binary header it does not have.
TEST(StlFormat, TextWithoutFacetsHoldsNoFaces)
{
    using graph::model::LoadFault;
    modeltest::Scratch dir;
    // Longer than the 80-byte header, so the solid line alone reaches past the place where a
    // binary count would stand; the short cases end before it.
    const std::string longName(120, 'n');
    const char* const cases[][2] = {
        {"short", "solid empty\nendsolid empty\n"},
        {"bare", "solid\nendsolid\n"},
        {"long name", nullptr},
        {"vertices without facets", "solid v\nendsolid v\nvertex 1 2 3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        const std::string text = c[1] ? c[1] : "solid " + longName + "\r\n  EndSolid " + longName + "\r\n";
        const std::string path = dir.write("empty.stl", text);
        EXPECT_FALSE(StlFormat::isBinary(path));
        // Every case expects the same fault, so one left from the round before would hide a load
        // that noted nothing.
        graph::model::clearLoadNotes();
        MeshData mesh;
        EXPECT_EQ(StlFormat::load(path, mesh, nullptr, nullptr), -1);
        EXPECT_EQ(graph::model::currentLoadNotes().fault, LoadFault::NoFaces);
        EXPECT_EQ(graph::model::currentLoadNotes().faultDetail, "");
    }
}

// Writes a placed mesh both ways and reads it back: positions carry the
// placement, the binary header is stamped, and normals are unit length.
TEST(StlFormat, RoundTripBothFlavours)
{
    modeltest::Scratch dir;
    auto mesh = std::make_shared<MeshData>();
    ASSERT_EQ(StlFormat::load(dir.write("in.stl", asciiStl("\n")), *mesh, nullptr, nullptr), 0);
    bramesh::Matrix4 move = bramesh::Matrix4::identity;
    // Row first, then column: the shift stands in the last column. Vertex 1 at (1, 0, 0) moves to
    // (11, 0, -2.5).
    move[0][3] = 10.f;
    move[2][3] = -2.5f;
    // The entry without a mesh must be passed over; the file still holds two triangles.
    const std::vector<PlacedMesh> models{{mesh, move}, {nullptr, bramesh::Matrix4::identity}};
    for (bool binary : {true, false}) {
        const std::string out = dir.path(binary ? "b.stl" : "a.stl");
        std::vector<int> progress;
        ASSERT_EQ(StlFormat::save(out, models, binary,
                                  [](int p, void* u) { static_cast<std::vector<int>*>(u)->push_back(p); }, &progress),
                  0);
        EXPECT_EQ(progress.back(), 100);
        EXPECT_EQ(StlFormat::isBinary(out), binary);
        MeshData back;
        ASSERT_EQ(StlFormat::load(out, back, nullptr, nullptr), 0);
        ASSERT_EQ(back.vertices.size(), 4u);
        EXPECT_FLOAT_EQ(back.vertices[1].x, 11.f);
        EXPECT_FLOAT_EQ(back.vertices[1].z, -2.5f);
        // The lists agree only if triangles and corners come back in the order they were written,
        // because welding numbers them afresh on loading.
        EXPECT_EQ(back.subMeshes[0].facets, mesh->subMeshes[0].facets);
        if (binary) {
            std::ifstream in(out, std::ios::binary);
            std::string head(84, '\0');
            in.read(head.data(), 84);
            // rfind with position 0 looks only at the start, so this is a prefix test.
            EXPECT_EQ(head.rfind("brantel stl export: ", 0), 0u);
            // The last header byte is still zero, so the stamp ends inside the 80 bytes and does
            // not run into the count.
            EXPECT_EQ(head[79], '\0');
            std::uint32_t count = 0;
            std::memcpy(&count, head.data() + 80, 4);
            EXPECT_EQ(count, 2u);
        }
    }
}

TEST(StlFormat, SaveEdgeCasesKeepFilesSafe)
{
    modeltest::Scratch dir;
    auto mesh = std::make_shared<MeshData>();
    ASSERT_EQ(StlFormat::load(dir.write("in.stl", asciiStl("\n")), *mesh, nullptr, nullptr), 0);
    // Nothing to save counts as success, yet no file is made.
    EXPECT_EQ(StlFormat::save(dir.path("none.stl"), {}, true, nullptr, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path("none.stl")));
    EXPECT_EQ(StlFormat::save(dir.path("no/such/folder/x.stl"), {{mesh}}, true, nullptr, nullptr), -1);
    EXPECT_EQ(StlFormat::save(dir.path("x.obj"), {{mesh}}, true, nullptr, nullptr), -1);
    // A save that cannot complete leaves the earlier file as it was.
    const std::string kept = dir.write("kept.stl", "earlier content");
    std::filesystem::create_directory(dir.path("kept.stl.tmpdir"));
    // This path treats the regular file kept.stl as a folder, so the target cannot be opened.
    EXPECT_EQ(StlFormat::save(dir.path("kept.stl") + "/sub.stl", {{mesh}}, true, nullptr, nullptr), -1);
    std::ifstream in(kept);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "earlier content");
}

// A save that runs out of room part-way (here: a file size limit) reports
// failure and leaves the user's earlier file untouched.
TEST(StlFormat, FailedWriteKeepsEarlierFile)
{
    modeltest::Scratch dir;
    const std::string target = dir.write("model.stl", "the earlier file");
    auto mesh = std::make_shared<MeshData>();
    // A strip over 3000 vertices gives 2998 triangles, in binary 84 + 50 x 2998 = 149984 bytes,
    // far above the limit set below.
    for (int i = 0; i < 3000; ++i) {
        mesh->vertices.emplace_back(float(i), 0.f, 0.f);
    }
    auto& f = mesh->subMeshes.emplace_back().facets;
    for (std::uint32_t i = 0; i + 2 < 3000; ++i) {
        f.insert(f.end(), {i, i + 1, i + 2});
    }
    // The size limit holds for the whole process, so it is set in a child; the test program itself
    // goes on unlimited.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal would kill the child at the limit. Ignored, it turns the write
        // into an ordinary error that save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const int ascii = StlFormat::save(target, {{mesh}}, false, nullptr, nullptr);
        const int binary = StlFormat::save(target, {{mesh}}, true, nullptr, nullptr);
        // Leaves without the exit handlers and stream flushing that the child inherited from the
        // test program, and passes the outcome on as the exit status.
        _exit(ascii == -1 && binary == -1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status to read, so that is ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(target);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "the earlier file");
}

TEST(StlFormat, ExportNormalSnapsAndDegenerates)
{
    using V = bramesh::Vector3;
    // Corners counter-clockwise seen from above give +z. The comparisons are exact, so a z
    // slightly below 1 would fail.
    const V n = graph::model::exportNormal(V(0, 0, 0), V(1, 0, 0), V(0, 1, 0));
    EXPECT_EQ(n.z, 1.f);
    EXPECT_EQ(n.x, 0.f);
    // Three corners on one line have a zero cross product; the result must be the zero vector, not
    // the NaN of a division by zero length.
    const V d = graph::model::exportNormal(V(0, 0, 0), V(1, 0, 0), V(2, 0, 0));
    EXPECT_EQ(d.x, 0.f);
    EXPECT_EQ(d.y, 0.f);
    EXPECT_EQ(d.z, 0.f);
}

// Real-world STL files: the shape library Debian ships with PrusaSlicer.
TEST(StlFormat, PrusaShapeLibraryLoads)
{
    const std::filesystem::path dir = std::filesystem::path(TES_TEST_DATA_DIR) / "stl" / "prusa-shapes";
    int loaded = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".stl") {
            continue;
        }
        MeshData mesh;
        ASSERT_EQ(StlFormat::load(e.path().string(), mesh, nullptr, nullptr), 0) << e.path();
        // A closed solid needs at least four triangles, as a tetrahedron has.
        EXPECT_GE(mesh.facetCount(), 4u) << e.path();
        EXPECT_TRUE(mesh.indicesValid()) << e.path();
        EXPECT_TRUE(graph::model::isManifoldAndOriented(mesh)) << e.path();
        ++loaded;
    }
    // Without this the test would pass on a folder that holds no STL file at all.
    EXPECT_GE(loaded, 3);
}

} // namespace

namespace {

// The fast decimal path must give strtof's float, bit for bit, or decline.
TEST(StlFormat, FastFloatParsingMatchesStrtof)
{
    // A fixed start value makes every run try the same numbers, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    const char* formats[] = {"%g", "%.7g", "%.3f", "%e", "%.9g", "%f"};
    int fast = 0;
    for (int i = 0; i < 200000; ++i) {
        // The exponent runs from -8 to 7, and the next line scales it by a factor from -1 to 1: a
        // draw of 1500000 gives 1.5 - 1 = 0.5.
        const float mag = std::pow(10.f, static_cast<float>(static_cast<int>(next() % 16) - 8));
        const float v = (static_cast<float>(next() % 2000001) / 1000000.f - 1.f) * mag;
        char text[64];
        std::snprintf(text, sizeof text, formats[i % 6], static_cast<double>(v));
        float parsed = 0.f;
        // Declining is allowed, so only the texts it accepts are compared.
        if (graph::model::text::parseSimpleFloat(text, parsed)) {
            ++fast;
            const float expected = std::strtof(text, nullptr);
            // Compares bits because == would take -0 for 0.
            ASSERT_EQ(std::memcmp(&parsed, &expected, 4), 0) << text;
        }
    }
    // More than half of the 200000 texts must take the quick path; a parser that declined
    // everything would pass the loop.
    EXPECT_GT(fast, 100000);
    float out = 1.f;
    EXPECT_FALSE(graph::model::text::parseSimpleFloat("1.5abc", out));
    EXPECT_FALSE(graph::model::text::parseSimpleFloat("nan", out));
    EXPECT_FALSE(graph::model::text::parseSimpleFloat("", out));
    ASSERT_TRUE(graph::model::text::parseSimpleFloat("-0", out));
    // -0 equals 0 in a comparison, so the sign bit is asked for directly.
    EXPECT_TRUE(std::signbit(out));
}

} // namespace
