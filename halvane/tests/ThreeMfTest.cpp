/*
 * Checks how ThreeMFReader turns 3MF packages into a SceneData, and which status and log lines it
 * gives for damaged ones. The tests compose XML from model, meshObject and kTet, let writePackage
 * zip it to a temporary file and read that file back. readPackage does the last two steps and
 * leaves status, scene and captured log together in a Read. A Read or LogCapture collects from its
 * construction on, so it must exist before the call whose messages are checked.
 */
#include "MeshIO.h"
#include "TestSupport.h"
#include "ThreeMFReader.h"

#include <stb_image_write.h>
#include <zip.h>

#include <cmath>
#include <cstring>

using namespace hlv;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A 3MF package built in memory with libzip and written to a file.
void writePackage(const std::string& path, const Entries& entries)
{
    int error = 0;
    // ZIP_TRUNCATE drops what an earlier call left at the same path. readPackage reuses one file
    // name, and old entries would otherwise stay in the archive.
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // ASSERT_* returns from this helper only, which is why the helper must return void; the
    // calling test goes on after a failure here.
    ASSERT_NE(z, nullptr);
    for (const auto& [name, content] : entries) {
        // libzip reads the buffer at zip_close, not when it is added, and the final 1 lets it free
        // the block, so each entry gets its own malloc'ed copy. The extra byte keeps the request
        // above zero for empty content.
        char* copy = static_cast<char*>(std::malloc(content.size() + 1));
        std::memcpy(copy, content.data(), content.size());
        zip_source_t* src = zip_source_buffer(z, copy, content.size(), 1);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

std::string png(int w, int h, unsigned char r)
{
    std::string out;
    // All four channels, alpha included, get the value r; four bytes per pixel also give the row
    // stride of w * 4 below.
    std::vector<unsigned char> px(std::size_t(w) * h * 4, r);
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

// The default build places object 1, so the resources need an object with that id unless build is
// given. An empty build string leaves the element out, which the "no build" case relies on. The m:
// and x: prefixes used by the tests are not declared here, so the reader has to take them
// undeclared.
std::string model(const std::string& resources, const std::string& build = "<build><item objectid=\"1\"/></build>")
{
    return "<?xml version=\"1.0\"?><model unit=\"millimeter\" xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">"
           "<resources>"
        + resources + "</resources>" + build + "</model>";
}

// Vertex i sits at (i % 2, i / 2 % 2, i / 4): vertex 4 is (0, 0, 1) and vertex 9 is (1, 0, 2).
// With the default count of 4 they all lie in the plane z = 0. Triangles are passed as raw XML, so
// a test can name indices that are out of range.
std::string meshObject(int id, const std::string& triangles, int vertexCount = 4)
{
    std::string s = "<object id=\"" + std::to_string(id) + "\" type=\"model\"><mesh><vertices>";
    for (int i = 0; i < vertexCount; ++i) {
        s += "<vertex x=\"" + std::to_string(i % 2) + "\" y=\"" + std::to_string(i / 2 % 2) + "\" z=\""
            + std::to_string(i / 4) + "\"/>";
    }
    return s + "</vertices><triangles>" + triangles + "</triangles></mesh></object>";
}

// Uses vertices 0, 1, 2 and 4, so meshObject needs a count of at least 5; vertex 3 goes unused.
// The faces are wound outward and enclose a volume of 1/6. The vertices first appear in the order
// 0, 2, 1, 4, which decides their numbers in the output.
const std::string kTet = "<triangle v1=\"0\" v2=\"2\" v3=\"1\"/><triangle v1=\"0\" v2=\"1\" v3=\"4\"/>"
                         "<triangle v1=\"1\" v2=\"2\" v3=\"4\"/><triangle v1=\"2\" v2=\"0\" v3=\"4\"/>";

// Filled through a reference and not copied, because log registers its own address with the
// logger. The initial -1 keeps a read that did not happen from passing for a success, which is 0.
struct Read {
    int status = -1;
    SceneData scene;
    hlvtest::LogCapture log;
};

void readPackage(const Entries& entries, Read& out)
{
    // Static, so the calls share one folder that is created on the first call and removed at
    // program exit; each call overwrites p.3mf.
    static hlvtest::TempDir dir;
    const std::string path = dir.file("p.3mf");
    writePackage(path, entries);
    out.status = ThreeMFReader().readScene(path, out.scene);
}

TEST(ThreeMf, PackageFailures)
{
    struct Case {
        const char* name;
        Entries entries;
        int status;
        const char* error;
    };
    // Each row gets one stage further before it fails: entry name, XML syntax, root element,
    // resources, build. The "no build" row must stay last, since cases.back() is read again below.
    const std::vector<Case> cases = {
        {"model part elsewhere", {{"3D/model.model", model(meshObject(1, kTet, 5))}}, 2, "3MF: Missing 3D/3dmodel.model"},
        {"bad xml", {{"3D/3dmodel.model", "<model><resources>"}}, 2, "3MF: Failed to parse XML"},
        {"no model", {{"3D/3dmodel.model", "<other/>"}}, 2, "3MF: Missing <model> root element"},
        {"no resources", {{"3D/3dmodel.model", "<model><build/></model>"}}, 2, "3MF: Missing <resources>"},
        {"no build",
            {{"3D/3dmodel.model", model("<m:texture2d id=\"5\" path=\"/t.png\"/><m:texture2dgroup id=\"6\" texid=\"5\"/>", "")},
                {"t.png", png(2, 2, 9)}},
            2, "3MF: Missing <build> element"},
    };
    for (const auto& c : cases) {
        Read r;
        readPackage(c.entries, r);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_TRUE(r.log.has(LogLevel::Error, c.error)) << c.name;
        EXPECT_TRUE(r.scene.meshes.empty()) << c.name;
        EXPECT_FALSE(r.scene.source.empty()) << c.name;
    }
    // Textures and materials are stored before the missing build is noticed, so the failed read
    // leaves one of each but no mesh.
    Read noBuild;
    readPackage(cases.back().entries, noBuild);
    EXPECT_EQ(noBuild.scene.textures.size(), 1u);
    EXPECT_EQ(noBuild.scene.materials.size(), 1u);

    hlvtest::TempDir dir;
    hlvtest::writeBytes(dir.file("junk.3mf"), "not a zip at all");
    hlvtest::LogCapture log;
    SceneData s;
    // A file that exists but is no archive gives 3 and one that cannot be opened gives 1, apart
    // from the 2 for bad content inside an archive.
    EXPECT_EQ(ThreeMFReader().readScene(dir.file("junk.3mf"), s), 3);
    EXPECT_EQ(ThreeMFReader().readScene(dir.file("none.3mf"), s), 1);
    EXPECT_TRUE(log.has(LogLevel::Error, "3MF: Cannot open file: " + dir.file("none.3mf")));
}

TEST(ThreeMf, TextureGroupsAndVertexSplitting)
{
    // Ids 10 and 12 name the same image and only one texture is expected; id 11 names an entry
    // that the package does not hold. Elements appear with and without a prefix, even within group
    // 20, and both forms must be read.
    const std::string resources =
        "<m:texture2d id=\"10\" path=\"/3D/Texture/a.png\"/>"
        "<texture2d id=\"11\" path=\"/missing.png\"/>"
        "<x:texture2d id=\"12\" path=\"/3D/Texture/a.png\"/>"
        "<m:texture2dgroup id=\"20\" texid=\"10\"><m:tex2coord u=\"0.1\" v=\"0.2\"/><tex2coord u=\"0.3\" v=\"0.4\"/>"
        "<m:tex2coord u=\"0.5\" v=\"0.6\"/></m:texture2dgroup>"
        "<texture2dgroup id=\"21\" texid=\"11\"><tex2coord u=\"1\" v=\"1\"/></texture2dgroup>"
        "<basematerials id=\"30\"><base name=\"red\" displaycolor=\"#FF0000\"/></basematerials>"
        + meshObject(1,
            "<triangle v1=\"0\" v2=\"1\" v3=\"2\" pid=\"20\" p1=\"0\" p2=\"1\" p3=\"2\"/>"
            "<triangle v1=\"2\" v2=\"1\" v3=\"3\" pid=\"20\" p1=\"0\" p2=\"9\" p3=\"2\"/>"
            "<triangle v1=\"0\" v2=\"1\" v3=\"3\" pid=\"30\" p1=\"0\"/>"
            "<triangle v1=\"3\" v2=\"1\" v3=\"7\"/>",
            10);
    Read r;
    // Both entry names differ in case from the paths asked for, so the lookup must ignore case.
    readPackage({{"3D/3DModel.MODEL", model(resources)}, {"3d/texture/A.png", png(4, 2, 200)}}, r);
    ASSERT_EQ(r.status, 0);
    const SceneData& s = r.scene;
    ASSERT_EQ(s.textures.size(), 1u);
    EXPECT_EQ(s.textures[0].uri, "/3D/Texture/a.png");
    EXPECT_EQ(s.textures[0].width, 4);
    EXPECT_TRUE(s.textures[0].embedded);
    EXPECT_TRUE(r.log.has(LogLevel::Warning, "3MF: Failed to read texture: /missing.png"));
    EXPECT_TRUE(r.log.has(LogLevel::Info, "Loaded 3MF texture: /3D/Texture/a.png (4x2)"));
    ASSERT_EQ(s.materials.size(), 2u);
    const MaterialData* textured = nullptr;
    // Group 21 still becomes a material although its image is missing, but with texture index -1.
    // The base materials of group 30 become none, hence two in all. Searching by name keeps the
    // test independent of their order.
    for (const auto& m : s.materials) {
        if (m.name == "3MF_Material_20") {
            textured = &m;
        } else {
            EXPECT_EQ(m.name, "3MF_Material_21");
            EXPECT_EQ(m.baseColorTexture, -1);
        }
    }
    ASSERT_NE(textured, nullptr);
    EXPECT_EQ(textured->baseColorTexture, 0);
    EXPECT_EQ(textured->diffuseTexture, 0);

    ASSERT_EQ(s.meshes.size(), 1u);
    const ExtendedMeshData& m = s.meshes[0];
    ASSERT_EQ(m.triangles.size(), 4u); // the one naming vertex 7 of 10 stays
    ASSERT_EQ(m.uvChannels.size(), 1u);
    // There is one UV per output vertex, so a corner whose texture index is unusable still takes
    // an entry, as vertex 4 does below.
    EXPECT_EQ(m.uvChannels[0].size(), m.vertices.size());
    // Corners: (0,uv0) (1,uv1) (2,uv2) | (2,uv0)->new (1,p9 -> none) (3,uv2) | ...
    EXPECT_FLOAT_EQ(m.uvChannels[0][0].x, 0.1f);
    EXPECT_FLOAT_EQ(m.uvChannels[0][1].y, 0.4f);
    EXPECT_FLOAT_EQ(m.uvChannels[0][3].x, 0.1f);
    EXPECT_EQ(m.vertices[3], m.vertices[2]); // position 2 with another UV: split
    EXPECT_EQ(m.uvChannels[0][4].x, 0.0f);   // p2 past the group's end
    // textured points into s.materials, so the subtraction gives its index. Triangles with pid 30
    // or without a pid get -1 instead.
    const int mat20 = textured - s.materials.data();
    EXPECT_EQ(m.triangleMaterials[0], mat20);
    EXPECT_EQ(m.triangleMaterials[1], mat20);
    EXPECT_EQ(m.triangleMaterials[2], -1);
    EXPECT_EQ(m.triangleMaterials[3], -1);
    EXPECT_EQ(m.normals.size(), m.vertices.size());
    for (const auto& t : m.triangles) {
        for (auto i : t.indices) {
            EXPECT_LT(i, m.vertices.size());
        }
    }
}

// A triangle on a vertex its object does not hold refuses the package, the
// vertices named as the file numbers them; an object the build does not
// place counts too, since the file is damaged either way.
TEST(ThreeMf, TrianglesOnMissingVerticesRefuseThePackage)
{
    // Five vertices make 0 to 4 the valid indices. Appended to the four good faces of kTet, this
    // single triangle is enough to refuse the package and keep no mesh.
    const std::string bad = "<triangle v1=\"0\" v2=\"1\" v3=\"9\"/>";
    const struct {
        const char* name;
        std::string resources;
        // The index as written in the XML: -2 has to keep its sign in the message.
        const char* named;
    } cases[] = {
        {"one triangle too many", meshObject(1, kTet + bad, 5), "9"},
        {"negative corner", meshObject(1, kTet + "<triangle v1=\"-2\" v2=\"1\" v3=\"2\"/>", 5), "-2"},
        {"in an object not built", meshObject(1, kTet, 5) + meshObject(2, bad, 5), "9"},
    };
    for (const auto& c : cases) {
        Read r;
        readPackage({{"3D/3dmodel.model", model(c.resources)}}, r);
        EXPECT_EQ(r.status, StatusBadContent) << c.name;
        EXPECT_TRUE(r.scene.meshes.empty()) << c.name;
        EXPECT_TRUE(r.log.hasPrefix(LogLevel::Error,
            std::string("The faces name vertices that the file does not hold: ") + c.named + ". In: "))
            << c.name;
    }
}

TEST(ThreeMf, UnusedVerticesAndMeshWithoutTriangles)
{
    // Vertices are numbered by first use: 5, 3, 9, 0, 1, 8 become 0 to 5, while 2, 4, 6 and 7 are
    // dropped. The last triangle (9, 1, 8) therefore comes out as (2, 4, 5).
    const std::string resources = meshObject(1, "<triangle v1=\"5\" v2=\"3\" v3=\"9\"/><triangle v1=\"3\" v2=\"0\" v3=\"1\"/>"
                                                "<triangle v1=\"9\" v2=\"1\" v3=\"8\"/>",
                                      10)
        + "<object id=\"2\"><mesh><vertices><vertex x=\"1\" y=\"2\" z=\"3\"/></vertices></mesh></object>";
    Read r;
    readPackage({{"3D/3dmodel.model", model(resources, "<build><item objectid=\"1\"/><item objectid=\"2\"/></build>")}}, r);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.scene.meshes.size(), 2u);
    EXPECT_EQ(r.scene.meshes[0].vertices.size(), 6u);
    EXPECT_EQ(r.scene.meshes[0].triangles[0].indices[0], 0u);
    EXPECT_EQ(r.scene.meshes[0].triangles[2].indices[2], 5u);
    // Dropping unused vertices does not apply to a mesh without triangles: its lone vertex is
    // kept.
    EXPECT_EQ(r.scene.meshes[1].vertices.size(), 1u);
    EXPECT_TRUE(r.scene.meshes[1].triangles.empty());
    EXPECT_TRUE(r.log.has(LogLevel::Info, "Loaded 3MF: 2 meshes, 0 materials, 0 textures"));
}

// meshes is the expected number of meshes, nodes and root nodes alike. firstVertexOfEachNode needs
// at least that many entries, in node order, because the test indexes it by node.
struct PlacementCase {
    const char* name;
    std::string resources;
    std::string build;
    std::size_t meshes;
    std::vector<Vec3f> firstVertexOfEachNode;
};

TEST(ThreeMf, ItemsComponentsAndTransforms)
{
    const std::string tet1 = meshObject(1, kTet, 5);
    const std::string tet2 = meshObject(2, kTet, 5);
    // A transform holds twelve numbers: three matrix rows, then the translation, applied to row
    // vectors. Vertex 0 of each mesh lies at the origin and comes out first, so each expected
    // point is the sum of the translations on its path: (0, 0, 7) from the component plus (1, 0,
    // 0) from the item gives (1, 0, 7).
    const std::vector<PlacementCase> cases = {
        {"two items of one object", tet1, "<build><item objectid=\"1\"/><item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 5 0 0\"/></build>",
            2, {Vec3f(0, 0, 0), Vec3f(5, 0, 0)}},
        {"rotation", tet1, "<build><item objectid=\"1\" transform=\"0 1 0 -1 0 0 0 0 1 10 0 0\"/></build>", 1,
            {Vec3f(10, 0, 0)}},
        {"components", tet1 + tet2
                + "<object id=\"3\"><components><component objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 0 0 7\"/>"
                  "<component objectid=\"2\"/><component objectid=\"99\"/></components></object>",
            "<build><item objectid=\"3\" transform=\"1 0 0 0 1 0 0 0 1 1 0 0\"/><item objectid=\"42\"/></build>", 2,
            {Vec3f(1, 0, 7), Vec3f(1, 0, 0)}},
        {"mesh with components stays a mesh",
            "<object id=\"1\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/><vertex x=\"1\" y=\"0\" z=\"0\"/>"
            "<vertex x=\"0\" y=\"1\" z=\"0\"/></vertices><triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/></triangles></mesh>"
            "<components><component objectid=\"1\"/></components></object>",
            "<build><item objectid=\"1\"/></build>", 1, {Vec3f(0, 0, 0)}},
        {"cycle", tet1
                + "<object id=\"3\"><components><component objectid=\"4\"/><component objectid=\"1\"/></components></object>"
                  "<object id=\"4\"><components><component objectid=\"3\"/><component objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 0 2 0\"/></components></object>",
            "<build><item objectid=\"3\"/></build>", 2, {Vec3f(0, 2, 0), Vec3f(0, 0, 0)}},
        {"short transform ignored", tet1, "<build><item objectid=\"1\" transform=\"1 0 0 0 1\"/></build>", 1,
            {Vec3f(0, 0, 0)}},
    };
    for (const auto& c : cases) {
        Read r;
        readPackage({{"3D/3dmodel.model", model(c.resources, c.build)}}, r);
        // Unknown ids (99 and 42), a cycle and a short transform all count as success. In the
        // cycle, 3 places 4, whose reference back to 3 is dropped; 4 then places object 1 at (0,
        // 2, 0) before 3 places it at the origin.
        ASSERT_EQ(r.status, 0) << c.name;
        const SceneData& s = r.scene;
        ASSERT_EQ(s.meshes.size(), c.meshes) << c.name;
        ASSERT_EQ(s.nodes.size(), c.meshes) << c.name;
        EXPECT_EQ(s.rootNodes.size(), c.meshes) << c.name;
        // A copy, so that s still holds the nodes as the reader wrote them for the checks below.
        SceneData moved = s;
        moved.updateWorldTransforms(); // the placement survives as the local matrix
        for (std::size_t i = 0; i < c.meshes; ++i) {
            EXPECT_TRUE(s.nodes[i].hasMatrix) << c.name;
            EXPECT_EQ(s.nodes[i].name.rfind("Object_", 0), 0u) << c.name;
            // Holds just this node and its mesh, so that vertex 0 of the flattened result belongs
            // to node i. The mesh is now alone in its list, hence meshIndex 0.
            SceneData one;
            one.meshes = {s.meshes[s.nodes[i].meshIndex]};
            one.nodes = {moved.nodes[i]};
            one.nodes[0].meshIndex = 0;
            const ExtendedMeshData flat = one.flattenToSingleMesh();
            for (int a = 0; a < 3; ++a) {
                EXPECT_NEAR(flat.vertices[0][a], c.firstVertexOfEachNode[i][a], 1e-6f) << c.name << " node " << i;
            }
        }
    }
    // The rotation maps (1, 0, 0) to (10, 1, 0).
    Read r;
    // cases[1] must stay the rotation row. Its first matrix row (0, 1, 0) plus the translation
    // (10, 0, 0) gives (10, 1, 0); a transposed matrix would give y = -1.
    readPackage({{"3D/3dmodel.model", model(tet1, cases[1].build)}}, r);
    const ExtendedMeshData flat = r.scene.flattenToSingleMesh();
    EXPECT_NEAR(flat.vertices[2].x(), 10.0f, 1e-6f); // vertex 1 of the file is output vertex 2
    EXPECT_NEAR(flat.vertices[2].y(), 1.0f, 1e-6f);
}

TEST(ThreeMf, FanOutIsCapped)
{
    // Ten levels of ten components each would place 1e10 instances.
    std::string resources = meshObject(1, kTet, 5);
    // Each level multiplies by ten: object 2 places the tetrahedron 10 times, object 3 places it
    // 100 times, and so on up to object 11.
    for (int level = 2; level <= 11; ++level) {
        resources += "<object id=\"" + std::to_string(level) + "\"><components>";
        for (int k = 0; k < 10; ++k) {
            resources += "<component objectid=\"" + std::to_string(level - 1) + "\"/>";
        }
        resources += "</components></object>";
    }
    Read r;
    readPackage({{"3D/3dmodel.model", model(resources, "<build><item objectid=\"11\"/></build>")}}, r);
    // Reaching the limit is a warning and not a failure: what was placed up to then stays in the
    // scene.
    ASSERT_EQ(r.status, 0);
    EXPECT_LE(r.scene.meshes.size(), 100000u);
    EXPECT_GT(r.scene.meshes.size(), 0u);
    EXPECT_TRUE(r.log.has(LogLevel::Warning, "3MF: Too many placed objects, skipping the rest"));
}

// Patches the uncompressed size of every entry in the local and central
// headers, as a hostile archive would announce a huge entry.
std::string withSizes(std::string zip, const char* size)
{
    // The uncompressed size starts at byte 22 of a local header and byte 24 of a central one. The
    // loop bound keeps the furthest write, i + 24 to i + 27, inside the string.
    for (std::size_t i = 0; i + 30 < zip.size(); ++i) {
        if (zip.compare(i, 4, "PK\x03\x04") == 0) {
            // size must point to four little-endian bytes. Some of them may be zero, so the copy
            // goes by count and not by terminator.
            std::memcpy(&zip[i + 22], size, 4);
        } else if (zip.compare(i, 4, "PK\x01\x02") == 0) {
            std::memcpy(&zip[i + 24], size, 4);
        }
    }
    return zip;
}

TEST(ThreeMf, OversizedEntriesAndImagesAreRefused)
{
    hlvtest::TempDir dir;
    const std::string path = dir.file("big.3mf");
    writePackage(path, {{"3D/3dmodel.model", model(meshObject(1, kTet, 5))}});
    const std::string package = hlvtest::readBytes(path);
    // Above the cap, and below it but far beyond what the compressed bytes
    // can hold: both refused without reading.
    for (const char* size : {"\xf0\xff\xff\xff", "\x00\x00\x00\x1f"}) {
        // The sizes read as 0xfffffff0, about 4 GiB, and 0x1f000000, about 496 MiB. withSizes
        // takes the archive by value, so package stays intact for the second round.
        hlvtest::writeBytes(path, withSizes(package, size));
        hlvtest::LogCapture log;
        SceneData s;
        EXPECT_EQ(ThreeMFReader().readScene(path, s), 2);
        // A refused model entry is reported in the same way as an absent one.
        EXPECT_TRUE(log.has(LogLevel::Error, "3MF: Missing 3D/3dmodel.model"));
    }

    // A PNG header announcing 20000 x 1 pixels.
    std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\0\x01\x08\x06\0\0\0\0\0\0\0", 33);
    Read r;
    readPackage({{"3D/3dmodel.model",
                     model("<m:texture2d id=\"1\" path=\"/huge.png\"/>" + meshObject(2, kTet, 5),
                         "<build><item objectid=\"2\"/></build>")},
                    {"huge.png", header}},
        r);
    // A refused texture costs only the texture; the read itself still succeeds.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.scene.textures.empty());
    EXPECT_TRUE(r.log.has(LogLevel::Warning, "3MF: Texture too large: /huge.png"));
}

TEST(ThreeMf, ReadMeshFlattens)
{
    hlvtest::TempDir dir;
    const std::string path = dir.file("m.3mf");
    writePackage(path, {{"3D/3dmodel.model", model(meshObject(1, kTet, 5),
                                                 "<build><item objectid=\"1\"/><item objectid=\"1\" transform=\"1 0 0 0 1 0 0 0 1 3 0 0\"/></build>")}});
    MeshData m;
    ASSERT_EQ(readMesh(path, m), 0);
    // Two placements of four faces each end up in one mesh. Moving a closed tetrahedron does not
    // change its volume of 1/6, so the sum stays positive as long as the outward winding survives.
    EXPECT_EQ(m.triangles.size(), 8u);
    EXPECT_GT(hlvtest::signedVolume(m), 0.0);

    const std::string empty = dir.file("e.3mf");
    // A build element that is present but empty places nothing: the status is 5 and the target
    // mesh keeps the 12 triangles of the cube.
    writePackage(empty, {{"3D/3dmodel.model", model(meshObject(1, kTet, 5), "<build/>")}});
    MeshData untouched = hlvtest::cube();
    EXPECT_EQ(ThreeMFReader().read(empty, untouched), 5);
    EXPECT_EQ(untouched.triangles.size(), 12u);
}

} // namespace
