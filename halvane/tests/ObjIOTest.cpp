/*
 * Checks the OBJ reader and writer on small texts written to a temporary directory, both directly
 * and through readMesh and writeMesh. The reader tests cover how corners become vertices, how
 * faces on missing vertices are refused, and how MTL values and texture paths turn into materials.
 * The writer tests compare the produced text, where one numbering runs through all objects.
 */
#include "MeshIO.h"
#include "ObjIO.h"
#include "TestSupport.h"

#include <stb_image_write.h>

using namespace hlv;

namespace {

// Writes an opaque image of a single colour. It returns void because ASSERT_TRUE needs that; on
// failure the test is marked failed, but the caller still carries on.
void writePng(const std::string& path, int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> px;
    for (int i = 0; i < w * h; ++i) {
        px.insert(px.end(), {r, g, b, 255});
    }
    ASSERT_TRUE(stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4));
}

// Unit cube of six quads, each with one normal for its four corners. A position is thus used with
// three different normals, which decides the vertex counts expected below.
const char* kCube = R"(v 0 0 0
v 1 0 0
v 0 1 0
v 1 1 0
v 0 0 1
v 1 0 1
v 0 1 1
v 1 1 1
vn 0 0 -1
vn 0 0 1
vn 0 -1 0
vn 0 1 0
vn -1 0 0
vn 1 0 0
o cube
f 1//1 3//1 4//1 2//1
f 5//2 6//2 8//2 7//2
f 1//3 2//3 6//3 5//3
f 3//4 7//4 8//4 4//4
f 1//5 5//5 7//5 3//5
f 2//6 4//6 8//6 6//6
)";

// Turns kCube into a file of positions alone by dropping the vn lines and cutting the normal from
// each corner: "f 1//1 3//1 4//1 2//1" becomes "f 1 3 4 2 ".
std::string withoutNormals(std::string text)
{
    std::string out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // A match at position 0 means that the line starts with "vn".
        if (line.rfind("vn", 0) == 0) {
            continue;
        }
        std::string clean;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/') {
                // Stops on the space after the corner, or at the end of the line. The space is
                // added by hand because the loop's own ++i then steps over the one in the text.
                while (i < line.size() && line[i] != ' ') {
                    ++i;
                }
                clean += ' ';
                continue;
            }
            clean += line[i];
        }
        out += clean + "\n";
    }
    return out;
}

TEST(ObjReader, CubeWithAndWithoutNormals)
{
    hlvtest::TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        std::size_t vertices;
    };
    // A vertex is a distinct pair of position and normal: 6 faces * 4 corners = 24 with normals,
    // and the 8 shared positions without.
    for (const Case& c : {Case{"per-face normals", kCube, 24}, Case{"positions only", withoutNormals(kCube), 8}}) {
        const std::string path = dir.file("cube.obj");
        hlvtest::writeBytes(path, c.text);
        SceneData s;
        ASSERT_EQ(ObjReader().readScene(path, s), 0) << c.name;
        ASSERT_EQ(s.meshes.size(), 1u) << c.name;
        EXPECT_EQ(s.meshes[0].vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(s.meshes[0].triangles.size(), 12u) << c.name; // quads triangulated
        // The reader supplies a normal for each vertex even when the file has none.
        EXPECT_EQ(s.meshes[0].normals.size(), c.vertices) << c.name;
        EXPECT_EQ(s.nodes[0].name, "cube") << c.name;
        EXPECT_EQ(s.source, path);
        EXPECT_TRUE(s.generator.empty());
        MeshData m;
        ASSERT_EQ(readMesh(path, m), 0);
        // The exact volume is 1; a face wound the wrong way would pull the sum below the limit.
        EXPECT_GT(hlvtest::signedVolume(m), 0.99) << c.name;
    }
}

TEST(ObjReader, ObjectsUvsAndBadFaces)
{
    hlvtest::TempDir dir;
    const std::string path = dir.file("two.obj");
    hlvtest::writeBytes(path, "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.5 0.25\n"
                              "o first\nf 1/1 2/1 3/1\n"
                              "o second\nf 3 2 1\n");
    hlvtest::LogCapture log;
    SceneData s;
    ASSERT_EQ(ObjReader().readScene(path, s), 0);
    ASSERT_EQ(s.meshes.size(), 2u);
    EXPECT_EQ(s.nodes[0].name, "first");
    EXPECT_EQ(s.nodes[1].name, "second");
    EXPECT_EQ(s.rootNodes, (std::vector<std::int32_t>{0, 1}));
    ASSERT_EQ(s.meshes[0].uvChannels.size(), 1u);
    // The reader turns v upside down: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(s.meshes[0].uvChannels[0][0].y, 0.75f);
    // The second mesh still has a UV channel, filled with zeros where a face names no vt.
    EXPECT_EQ(s.meshes[1].uvChannels[0][0].x, 0.0f); // no vt on this face
    for (const auto& mesh : s.meshes) {
        for (const auto& t : mesh.triangles) {
            for (auto i : t.indices) {
                EXPECT_LT(i, mesh.vertices.size());
            }
        }
    }
    EXPECT_TRUE(log.has(LogLevel::Info, "Loaded OBJ: 2 meshes, 0 materials"));

    // Written back as the file had it, so a read-write round trip keeps
    // the texture upright.
    const std::string out = dir.file("two_out.obj");
    ASSERT_EQ(ObjWriter().writeScene(out, s), 0);
    EXPECT_NE(hlvtest::readBytes(out).find("vt 0.5 0.25\n"), std::string::npos);
    SceneData again;
    ASSERT_EQ(ObjReader().readScene(out, again), 0);
    EXPECT_FLOAT_EQ(again.meshes[0].uvChannels[0][0].y, 0.75f);
}

// A face on a vertex the file does not hold refuses the file, with the
// vertices named as the file numbers them: read without the face, the model
// would hold a hole the user never made.
TEST(ObjReader, FacesOnMissingVerticesRefuseTheFile)
{
    const std::string tet = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 2 3 4\nf 3 1 4\n";
    // The tetrahedron has four vertices, so 5 and up are missing. A negative index counts back
    // from the latest vertex, with -1 meaning 4; -9 falls before the first and is reported as 0.
    // The last case has nine missing vertices, and the message lists six before it ends in "...".
    const struct {
        const char* name;
        std::string text;
        const char* named;
    } cases[] = {
        {"one face too many", tet + "f 1 2 9\n", "9"},
        {"in a later object", tet + "o other\nf 5 6 7\nf 1 2 3\n", "5, 6, 7"},
        {"before the first", tet + "f -9 1 2\n", "0"},
        {"many", tet + "f 5 6 7\nf 8 9 10\nf 11 12 13\n", "5, 6, 7, 8, 9, 10, ..."},
    };
    hlvtest::TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file("bad.obj");
        hlvtest::writeBytes(path, c.text);
        hlvtest::LogCapture log;
        SceneData s;
        EXPECT_EQ(ObjReader().readScene(path, s), StatusBadContent) << c.name;
        EXPECT_TRUE(s.meshes.empty()) << c.name;
        EXPECT_TRUE(log.has(LogLevel::Error,
            std::string("The faces name vertices that the file does not hold: ") + c.named + ". In: " + path))
            << c.name;
        MeshData mesh;
        EXPECT_EQ(readMesh(path, mesh), StatusBadContent) << c.name;
    }
}

TEST(ObjReader, MissingFileIsStatus3)
{
    hlvtest::LogCapture log;
    SceneData s;
    s.source = "kept";
    // A missing OBJ gives 3, where a missing STL gives 1, and the scene passed in is not touched.
    EXPECT_EQ(ObjReader().readScene("/nonexistent/a.obj", s), 3);
    EXPECT_EQ(s.source, "kept");
    MeshData m;
    EXPECT_EQ(readMesh("/nonexistent/a.obj", m), 3);
}

struct MaterialCase {
    const char* name;
    std::string mtl;
    bool textured;
    // Expected as 1 - Ns / 1000, held at 0 from below: 250 gives 0.75, 2000 would give -1 and
    // becomes 0, and a file without Ns gives 1 - 0.001 = 0.999.
    float roughness;
    // Kd with d as alpha. Once a texture has loaded the colour becomes white, so that it does not
    // tint the image; when loading fails, Kd and d stay.
    Vec4f baseColor;
};

TEST(ObjReader, MaterialsAndTextures)
{
    hlvtest::TempDir dir;
    // The folder must exist before the image is written, as stbi_write_png does not create it.
    std::filesystem::create_directories(dir.path() / "tex");
    writePng(dir.file("tex/a.png"), 2, 2, 255, 0, 0);
    writePng(dir.file("b.png"), 3, 1, 0, 255, 0);
    // The texture rows cover a path relative to the OBJ, an option in front of the name, and a
    // path from another machine, where the part after the last separator is looked for beside the
    // OBJ.
    const std::vector<MaterialCase> cases = {
        {"Ns 0", "Kd 1 0 0\nNs 0\nd 0.5\n", false, 1.0f, {1, 0, 0, 0.5f}},
        // tinyobjloader's Ns without a statement is 1.
        {"Ns 250", "Kd 1 0 0\nNs 250\n", false, 0.75f, {1, 0, 0, 1}},
        {"Ns 2000", "Kd 1 0 0\nNs 2000\n", false, 0.0f, {1, 0, 0, 1}},
        {"texture found", "Kd 1 0 0\nmap_Kd tex/a.png\n", true, 0.999f, {1, 1, 1, 1}},
        {"dot slash word", "Kd 1 0 0\nmap_Kd -bm 1 ./b.png\n", true, 0.999f, {1, 1, 1, 1}},
        {"after last separator", "Kd 1 0 0\nmap_Kd C:\\textures\\b.png\n", true, 0.999f, {1, 1, 1, 1}},
        {"texture missing", "Kd 1 0 0\nd 0.25\nmap_Kd nothere.png\n", false, 0.999f, {1, 0, 0, 0.25f}},
    };
    for (const auto& c : cases) {
        hlvtest::writeBytes(dir.file("m.mtl"), std::string("newmtl red\n") + c.mtl);
        const std::string path = dir.file("m.obj");
        hlvtest::writeBytes(path, "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n");
        hlvtest::LogCapture log;
        SceneData s;
        ASSERT_EQ(ObjReader().readScene(path, s), 0) << c.name;
        ASSERT_EQ(s.materials.size(), 1u) << c.name;
        const MaterialData& m = s.materials[0];
        EXPECT_EQ(m.name, "red");
        EXPECT_FLOAT_EQ(m.roughness, c.roughness) << c.name;
        EXPECT_FLOAT_EQ(m.baseColor.x, c.baseColor.x) << c.name;
        EXPECT_FLOAT_EQ(m.baseColor.y, c.baseColor.y) << c.name;
        EXPECT_FLOAT_EQ(m.baseColor.w, c.baseColor.w) << c.name;
        EXPECT_EQ(s.textures.size(), c.textured ? 1u : 0u) << c.name;
        // -1 stands for no texture; 0 is a valid index, the first entry of s.textures.
        EXPECT_EQ(m.baseColorTexture, c.textured ? 0 : -1) << c.name;
        EXPECT_EQ(m.diffuseTexture, m.baseColorTexture) << c.name;
        if (c.textured) {
            EXPECT_EQ(s.textures[0].pixels.size(), std::size_t(s.textures[0].width * s.textures[0].height * 4));
            EXPECT_TRUE(log.hasPrefix(LogLevel::Info, "Loaded texture: ")) << c.name;
        }
        if (std::string(c.name) == "texture missing") {
            // A texture that cannot be loaded is logged as an error, yet the model itself still
            // reads with status 0.
            EXPECT_TRUE(log.has(LogLevel::Error, "Failed to load texture: " + dir.file("nothere.png")));
        }
        ASSERT_EQ(s.meshes[0].triangleMaterials.size(), 1u);
        EXPECT_EQ(s.meshes[0].triangleMaterials[0], 0);
        ASSERT_EQ(s.meshes[0].primitives.size(), 1u);
        EXPECT_EQ(s.meshes[0].primitives[0].materialIndex, 0);
    }
}

TEST(ObjWriter, OffsetsNamesAndMaterials)
{
    hlvtest::TempDir dir;
    SceneData s;
    ExtendedMeshData a;
    // Four vertices for a triangle that uses three. The spare one is written and counted too,
    // giving 4 + 3 = 7 in the header and making 5 the first number of the second mesh.
    for (int i = 0; i < 4; ++i) {
        a.addVertex(float(i), 0, 0);
    }
    a.addTriangle(0, 1, 2);
    a.computeNormals();
    ExtendedMeshData b;
    for (int i = 0; i < 3; ++i) {
        b.addVertex(0, float(i), 0);
    }
    b.addTriangle(0, 1, 2);
    b.computeNormals();
    s.meshes = {a, b};
    SceneNode n;
    // The single node points at the second mesh, so the first has no node to take a name from.
    n.meshIndex = 1;
    n.translation = Vec3f(10, 0, 0);
    n.worldTransform.m[12] = 10;
    s.nodes = {n};
    const std::string path = dir.file("w.obj");
    ASSERT_EQ(ObjWriter().writeScene(path, s), 0);
    const std::string text = hlvtest::readBytes(path);
    EXPECT_EQ(text.rfind("# Halvane OBJ Export\n# Vertices: 7\n# Triangles: 2\n\n", 0), 0u);
    EXPECT_NE(text.find("o Object_0\n"), std::string::npos);
    EXPECT_NE(text.find("o Object_1\n"), std::string::npos); // unnamed node
    EXPECT_NE(text.find("f 5//5 6//6 7//7\n"), std::string::npos);
    // OBJ output keeps the mesh's own coordinates: with the node's placement applied, this vertex
    // would read "v 10 2 0".
    EXPECT_NE(text.find("v 0 2 0\n"), std::string::npos); // not moved
    EXPECT_EQ(text.find("mtllib"), std::string::npos);
    // Without materials there is neither an mtllib line nor an MTL file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("w.mtl")));

    // With an unnamed material and a texture reference.
    s.materials.resize(1);
    s.textures.resize(1);
    // No pixels and no path are set, so map_Kd has to come from this name.
    s.textures[0].name = "skin.png";
    s.materials[0].diffuseTexture = 0;
    // The primitive ties the mesh to material 0; adding a material to the scene does not assign it
    // to a mesh.
    s.meshes[0].primitives.push_back(MeshPrimitive{{}, 0});
    ASSERT_EQ(ObjWriter().writeScene(path, s), 0);
    const std::string again = hlvtest::readBytes(path);
    EXPECT_NE(again.find("mtllib w.mtl\n"), std::string::npos);
    EXPECT_NE(again.find("usemtl \n"), std::string::npos);
    const std::string mtl = hlvtest::readBytes(dir.file("w.mtl"));
    EXPECT_EQ(mtl.rfind("# Halvane MTL Export\n\nnewmtl Material\nKa 0.2 0.2 0.2\nKd 1 1 1\nKs 0 0 0\nNs 0\nd 1\nillum 2\n"
                        "map_Kd skin.png\n",
                  0),
        0u);

    ASSERT_EQ(writeMesh(dir.file("m.obj"), hlvtest::cube()), 0);
    EXPECT_NE(hlvtest::readBytes(dir.file("m.obj")).find("o Mesh\n"), std::string::npos);
}

TEST(ObjWriter, CannotCreate)
{
    hlvtest::LogCapture log;
    // The parent directory does not exist and is not created by the writer, hence 4, the code for
    // a file that cannot be opened for writing.
    EXPECT_EQ(writeMesh("/nonexistent/dir/x.obj", hlvtest::cube()), 4);
    EXPECT_TRUE(log.has(LogLevel::Error, "Failed to open file for writing: /nonexistent/dir/x.obj"));
}

} // namespace
