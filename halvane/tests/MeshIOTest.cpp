/*
 * Exercises reading and writing of meshes and scenes by path, from the choice of a format by
 * extension to the status code and log line a caller gets. The first tests write small files into
 * a temporary directory and read them back, the round trips send scenes through glTF and through
 * an OBJ, GLB, OBJ chain, and the last tests read sample models that must be present under
 * hlvtest::dataDir(). Status 0 means success; the other codes depend on the format and the kind of
 * failure. ASSERT ends a test where later steps depend on the result, while EXPECT lets the
 * remaining checks run.
 */
#include "MeshIO.h"
#include "TestSupport.h"

#include <stb_image_write.h>

#include <filesystem>
#include <limits>

using namespace hlv;
namespace fs = std::filesystem;

namespace {

struct ExtensionCase {
    const char* path;
    const char* ext;
};

TEST(MeshFile, GetFileExtension)
{
    // The extension is the lowercased text after the last dot, so "a.tar.gz" gives "gz". Directory
    // separators play no part: "dir.old/model" gives "old/model".
    for (const auto& c : {ExtensionCase{"model.STL", "stl"}, ExtensionCase{"a.tar.gz", "gz"}, ExtensionCase{"noext", ""},
             ExtensionCase{".obj", "obj"}, ExtensionCase{"dir.old/model", "old/model"}}) {
        EXPECT_EQ(getFileExtension(c.path), c.ext) << c.path;
    }
}

// The two flags say whether the factory must return an object or null for the path, since a format
// can be readable without being writable.
struct FormatCase {
    const char* path;
    FileFormat format;
    bool reader;
    bool writer;
};

TEST(MeshFile, FactoryChoices)
{
    // 3MF has a reader but no writer. The .stl row names a file that does not exist: with no bytes
    // to look at, the format still comes out as StlBinary and both objects are created, so the
    // missing file is reported later, by the read itself.
    const std::vector<FormatCase> cases = {
        {"a.Obj", FileFormat::Obj, true, true},
        {"MODEL.GLB", FileFormat::Glb, true, true},
        {"x.gltf", FileFormat::Gltf, true, true},
        {"x.3mf", FileFormat::ThreeMf, true, false},
        {"/nonexistent/x.stl", FileFormat::StlBinary, true, true},
        {"x.ply", FileFormat::Unknown, false, false},
        {"noext", FileFormat::Unknown, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detectFileFormat(c.path), c.format) << c.path;
        EXPECT_EQ(MeshIOFactory::createReader(c.path) != nullptr, c.reader) << c.path;
        EXPECT_EQ(MeshIOFactory::createWriter(c.path) != nullptr, c.writer) << c.path;
    }
    auto obj = MeshIOFactory::createReader("a.obj");
    EXPECT_TRUE(obj->supportsMaterials());
    EXPECT_FALSE(obj->supportsHierarchy());
    auto stl = MeshIOFactory::createWriter("a.stl");
    EXPECT_FALSE(stl->supportsTextures());
    EXPECT_TRUE(MeshIOFactory::createReader("a.glb")->supportsHierarchy());
}

TEST(MeshFile, UnknownFormatsAndMissingFiles)
{
    hlvtest::LogCapture log;
    MeshData m = hlvtest::cube();
    EXPECT_EQ(readMesh("x.ply", m), 2);
    EXPECT_TRUE(log.has(LogLevel::Error, "No reader available for file: x.ply"));
    // A refused read leaves the caller's mesh alone: the cube's 12 triangles, two for each of six
    // faces, are still there.
    EXPECT_EQ(m.triangles.size(), 12u);
    EXPECT_EQ(writeMesh("x.3mf", m), 2);
    EXPECT_TRUE(log.has(LogLevel::Error, "No writer available for file: x.3mf"));
    // A missing STL or 3MF file gives 1, distinct from the 2 for a path that has no reader or
    // writer.
    EXPECT_EQ(readMesh("/nonexistent/x.stl", m), 1);
    EXPECT_TRUE(log.has(LogLevel::Error, "Cannot open file: /nonexistent/x.stl"));
    SceneData s;
    EXPECT_EQ(readScene("/nonexistent/x.3mf", s), 1);
}

TEST(MeshFile, ReadFixesWindingAndStlScene)
{
    hlvtest::TempDir dir;
    const std::string path = dir.file("in.stl");
    ASSERT_EQ(StlIO::writeBinary(path, hlvtest::cube(1.0f, Vec3f(0, 0, 0), true), "Halvane"), 0);
    MeshData m;
    ASSERT_EQ(readMesh(path, m), 0);
    // Signed volume changes sign with the winding of the triangles, so a positive value proves
    // that they face outward, which a triangle count could not show.
    EXPECT_GT(hlvtest::signedVolume(m), 0.0);

    SceneData s;
    // Stale content goes in first, to show that a successful read replaces the whole scene instead
    // of adding to it.
    s.materials.resize(3);
    s.source = "old";
    ASSERT_EQ(readScene(path, s), 0);
    EXPECT_TRUE(s.materials.empty());
    EXPECT_TRUE(s.source.empty());
    ASSERT_EQ(s.meshes.size(), 1u);
    EXPECT_EQ(s.nodes[0].name, "Mesh");
    EXPECT_GT(hlvtest::signedVolume(s.meshes[0]), 0.0);

    // The opposite rule holds on failure: the scene passed in keeps what it had.
    SceneData kept;
    kept.source = "kept";
    EXPECT_EQ(readScene(dir.file("none.stl"), kept), 1);
    EXPECT_EQ(kept.source, "kept");

    // Vertices without triangles are returned as read.
    MeshData verticesOnly;
    verticesOnly.addVertex(1, 2, 3);
    const std::string objPath = dir.file("points.obj");
    hlvtest::writeBytes(objPath, "v 1 2 3\nv 4 5 6\n");
    // Two v lines and no f line give 5, not 0, so a caller that tests for 0 does not go on with a
    // mesh that has no triangles.
    EXPECT_EQ(readMesh(objPath, verticesOnly), 5);
}

// A file from outside with a position that is NaN or infinite is refused as
// content of the wrong form, by every reader, with the reason logged; a
// scene read into is left as it was.
TEST(MeshFile, NonFinitePositionsAreRefused)
{
    hlvtest::TempDir dir;
    MeshData nanCube = hlvtest::cube(1.0f, Vec3f(0, 0, 0), true);
    nanCube.vertices[3].x() = std::numeric_limits<float>::quiet_NaN();
    MeshData infCube = hlvtest::cube(1.0f, Vec3f(0, 0, 0), true);
    // A different vertex, another axis and a negative infinity, so a check that looks at one
    // component, or compares a value with itself to find NaN, is not enough to pass.
    infCube.vertices[5].z() = -std::numeric_limits<float>::infinity();
    const std::string binary = dir.file("nan.stl");
    // The writer does not refuse such positions, which is what lets the test make its input with
    // it; the check belongs to reading.
    ASSERT_EQ(StlIO::writeBinary(binary, nanCube, "Halvane"), 0);
    const std::string infinite = dir.file("inf.stl");
    ASSERT_EQ(StlIO::writeBinary(infinite, infCube, "Halvane"), 0);
    // Beyond what a float holds: infinite once read.
    const std::string obj = dir.file("big.obj");
    // The largest float is about 3.4e38, so 1e39 overflows although a double would hold it. The
    // faces form a complete tetrahedron on four existing vertices, which leaves the coordinate as
    // the one reason to refuse.
    hlvtest::writeBytes(obj, "v 0 0 0\nv 1 0 0\nv 0 1e39 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 2 3 4\nf 3 1 4\n");
    for (const std::string& path : {binary, infinite, obj}) {
        SCOPED_TRACE(path);
        // A new capture for each path, so that a line logged for one file cannot satisfy the check
        // for the next.
        hlvtest::LogCapture log;
        MeshData m;
        EXPECT_EQ(readMesh(path, m), StatusBadContent);
        EXPECT_TRUE(log.has(LogLevel::Error, "Positions that are not finite numbers (NaN or infinite) in: " + path));
        SceneData kept;
        kept.source = "kept";
        EXPECT_EQ(readScene(path, kept), StatusBadContent);
        EXPECT_EQ(kept.source, "kept");
        EXPECT_TRUE(kept.meshes.empty());
    }
    // The single-file STL repair reads through StlIO itself.
    MeshData direct;
    // These calls bypass readMesh, so the refusal has to come from StlIO::read and cannot live in
    // the shared layer alone.
    EXPECT_EQ(StlIO::read(binary, direct), StatusBadContent);
    EXPECT_EQ(StlIO::read(infinite, direct), StatusBadContent);
}

TEST(MeshFile, StlSceneWritesFlattenedBinary)
{
    hlvtest::TempDir dir;
    hlvtest::LogCapture log;
    // A scene with nothing to write gives 5 before a file is created, and without a log line.
    EXPECT_EQ(writeScene(dir.file("e.stl"), SceneData()), 5);
    EXPECT_FALSE(fs::exists(dir.file("e.stl")));
    EXPECT_TRUE(log.lines.empty());

    SceneData s = SceneData::fromMesh(hlvtest::cube());
    // Element 12 is the x translation of the matrix. It is set directly and the node's own
    // translation stays as it was, so the result depends on the writer using worldTransform. STL
    // has no nodes, so the placement must go into the vertices: the cube's lowest x moves from 0
    // to 10.
    s.nodes[0].worldTransform.m[12] = 10;
    const std::string path = dir.file("out.stl");
    ASSERT_EQ(writeScene(path, s), 0);
    EXPECT_EQ(StlIO::detectFormat(path), StlFormat::Binary);
    MeshData back;
    ASSERT_EQ(readMesh(path, back), 0);
    Vec3f lo, hi;
    back.computeBoundingBox(lo, hi);
    EXPECT_EQ(lo.x(), 10.0f);
}

// --- round trips -------------------------------------------------------------

SceneData richScene(const std::string& texturePath)
{
    SceneData s;
    for (int k = 0; k < 2; ++k) {
        ExtendedMeshData m;
        const MeshData c = hlvtest::cube(1.0f + float(k));
        m.vertices = c.vertices;
        m.triangles = c.triangles;
        m.computeNormals();
        // One empty channel, which must exist before the loop below appends to index 0.
        m.uvChannels = {{}};
        for (const Vec3f& v : m.vertices) {
            // Dividing by the cube's size, 1 or 2, keeps the UVs between 0 and 1 on both meshes.
            // The colours take the undivided coordinates.
            m.uvChannels[0].push_back(Vec2f{v.x() / (1.0f + k), v.y() / (1.0f + k)});
            m.vertexColors.push_back(Vec4f{v.x(), v.y(), v.z(), 1.0f});
        }
        // One material index for each of the cube's 12 triangles; the length must match the
        // triangle list.
        m.triangleMaterials.assign(12, k);
        m.primitives.push_back(MeshPrimitive{{}, k});
        s.meshes.push_back(m);
    }
    TextureData tex;
    tex.name = "checker.png";
    tex.uri = texturePath;
    tex.width = 2;
    tex.height = 2;
    // Four RGBA pixels of 4 bytes, 2 * 2 * 4 = 16 values: red, green, blue and white, so exchanged
    // channels or rows would show.
    tex.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    s.textures.push_back(tex);
    MaterialData a;
    a.name = "textured";
    a.baseColorTexture = 0;
    a.diffuseTexture = 0;
    MaterialData b;
    b.name = "blue";
    b.baseColor = Vec4f{0, 0, 1, 1};
    // Diffuse starts out as white, so clearing red and green leaves (0, 0, 1), the same blue as
    // baseColor.
    b.diffuse[0] = 0;
    b.diffuse[1] = 0;
    s.materials = {a, b};
    SceneNode root;
    root.name = "root";
    root.meshIndex = 0;
    // Children are indices into s.nodes, so 1 refers to the second entry of the list filled below.
    // The child is left out of rootNodes because it is reached through its parent.
    root.children = {1};
    SceneNode child;
    child.name = "child";
    child.meshIndex = 1;
    child.translation = Vec3f(5, 0, 0);
    s.nodes = {root, child};
    s.rootNodes = {0};
    // Has to come after nodes and rootNodes are set, since it works out each placement along the
    // hierarchy: the child ends up at x = 0 + 5 = 5.
    s.updateWorldTransforms();
    return s;
}

TEST(MeshFile, GltfRoundTripsKeepEverything)
{
    hlvtest::TempDir dir;
    // The texture has no path here, just pixels, so the writer has to take the image from memory
    // for both containers.
    const SceneData s = richScene("");
    for (const char* name : {"rt.glb", "rt.gltf"}) {
        const std::string path = dir.file(name);
        ASSERT_EQ(writeScene(path, s), 0) << name;
        SceneData back;
        ASSERT_EQ(readScene(path, back), 0) << name;
        ASSERT_EQ(back.meshes.size(), 2u) << name;
        ASSERT_EQ(back.materials.size(), 2u) << name;
        ASSERT_EQ(back.textures.size(), 1u) << name;
        // Exact equality, so the image must be stored without loss.
        EXPECT_EQ(back.textures[0].pixels, s.textures[0].pixels) << name;
        EXPECT_EQ(back.materials[0].baseColorTexture, 0) << name;
        EXPECT_EQ(back.materials[1].baseColor.z, 1.0f) << name;
        EXPECT_EQ(back.materials[1].name, "blue") << name;
        ASSERT_EQ(back.nodes.size(), 2u) << name;
        EXPECT_EQ(back.nodes[1].name, "child") << name;
        EXPECT_EQ(back.nodes[1].worldTransform.m[12], 5.0f) << name;
        for (int k = 0; k < 2; ++k) {
            const ExtendedMeshData& m = back.meshes[k];
            EXPECT_EQ(m.vertices, s.meshes[k].vertices) << name;
            EXPECT_EQ(m.triangles.size(), 12u) << name;
            ASSERT_EQ(m.uvChannels.size(), 1u) << name;
            EXPECT_EQ(m.uvChannels[0].size(), m.vertices.size()) << name;
            EXPECT_EQ(m.uvChannels[0][7].x, s.meshes[k].uvChannels[0][7].x) << name;
            ASSERT_EQ(m.vertexColors.size(), m.vertices.size()) << name;
            EXPECT_EQ(m.vertexColors[5].x, s.meshes[k].vertexColors[5].x) << name;
            // glTF gives a material to a primitive, not to a triangle, so the reader has to spread
            // the index over all 12 triangles again.
            EXPECT_EQ(m.triangleMaterials, std::vector<std::int32_t>(12, k)) << name;
        }
    }
}

TEST(MeshFile, ObjGlbObjKeepsMeshesMaterialsTextures)
{
    hlvtest::TempDir dir;
    const unsigned char px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
    // The last argument is the length of a row in bytes: 2 pixels * 4 channels = 8.
    ASSERT_TRUE(stbi_write_png(dir.file("checker.png").c_str(), 2, 2, 4, px, 8));
    hlvtest::writeBytes(dir.file("in.mtl"), "newmtl skin\nKd 1 1 1\nmap_Kd checker.png\n\nnewmtl plain\nKd 0 0 1\nNs 500\n");
    // The second object uses vertices declared before the first one, since OBJ numbers them
    // through the whole file, and it has no vt. It gives a mesh of its own with a single triangle.
    hlvtest::writeBytes(dir.file("in.obj"),
        "mtllib in.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nvt 0 0\nvt 1 0\nvt 0 1\nvt 0.5 0.5\n"
        "o tet\nusemtl skin\nf 1/1 3/3 2/2\nf 1/1 2/2 4/4\nf 2/2 3/3 4/4\nf 3/3 1/1 4/4\n"
        "o tri\nusemtl plain\nf 2 3 4\n");
    SceneData first;
    ASSERT_EQ(readScene(dir.file("in.obj"), first), 0);
    ASSERT_EQ(first.meshes.size(), 2u);
    ASSERT_EQ(first.textures.size(), 1u);

    ASSERT_EQ(writeScene(dir.file("mid.glb"), first), 0);
    SceneData mid;
    ASSERT_EQ(readScene(dir.file("mid.glb"), mid), 0);
    ASSERT_EQ(writeScene(dir.file("out.obj"), mid), 0);
    SceneData last;
    ASSERT_EQ(readScene(dir.file("out.obj"), last), 0);

    ASSERT_EQ(last.meshes.size(), 2u);
    // The o name becomes the node name, travels through the GLB and is written as an o line again.
    EXPECT_EQ(last.nodes[0].name, "tet");
    EXPECT_EQ(last.nodes[1].name, "tri");
    EXPECT_EQ(last.meshes[0].triangles.size(), 4u);
    EXPECT_EQ(last.meshes[1].triangles.size(), 1u);
    // The trip must neither merge vertices nor split them, and the UV loop below relies on equal
    // counts to compare index by index.
    EXPECT_EQ(last.meshes[0].vertices.size(), first.meshes[0].vertices.size());
    ASSERT_EQ(last.materials.size(), 2u);
    EXPECT_EQ(last.materials[0].name, "skin");
    EXPECT_EQ(last.materials[1].name, "plain");
    ASSERT_EQ(last.textures.size(), 1u);
    EXPECT_EQ(last.textures[0].pixels, first.textures[0].pixels);
    EXPECT_EQ(last.materials[0].baseColorTexture, 0);
    ASSERT_EQ(last.meshes[0].uvChannels.size(), 1u);
    for (std::size_t i = 0; i < last.meshes[0].vertices.size(); ++i) {
        // OBJ reading turns v upside down and writing turns it back. One turn too many would
        // change 0 into 1, far beyond this tolerance, which is there for rounding.
        EXPECT_NEAR(last.meshes[0].uvChannels[0][i].y, first.meshes[0].uvChannels[0][i].y, 1e-6f);
    }
}

// --- real files ----------------------------------------------------------------

struct RealCase {
    const char* file;
    std::size_t meshes;
    std::size_t triangles; // of the flattened scene
    std::size_t textures;
};

TEST(MeshFile, Real3mfFiles)
{
    const std::string d = hlvtest::dataDir() + "/3mf/";
    const std::vector<RealCase> cases = {
        {"box.3mf", 1, 12, 0},
        {"cube_gears.3mf", 17, 25692, 0},
        {"cylinder.3mf", 1, 88, 0},
        {"dodeca_chain_loop_color.3mf", 1, 7680, 0},
        {"multiple_cylinders.3mf", 6, 528, 0},
        {"pyramid_vertexcolor.3mf", 1, 4, 0},
        {"rhombicuboctahedron_color.3mf", 1, 44, 0},
        {"sphere_logo.3mf", 1, 3032, 1},
        {"mustpass/MUSTPASS_Chapter2.1_PartsRelationships.3mf", 1, 12, 6},
        {"mustpass/MUSTPASS_Chapter2.2_PartNaming.3mf", 1, 12, 6},
        {"mustpass/MUSTPASS_Chapter2.3a_IgnorableMarkup.3mf", 1, 12, 0},
        {"mustpass/MUSTPASS_Chapter3.2b_UnitsMeasurementMM.3mf", 1, 12, 0},
        {"mustpass/MUSTPASS_Chapter3.2c_MultipleItemsTransform.3mf", 2, 60, 0},
        {"mustpass/MUSTPASS_Chapter3.4.1c_MustIgnoreUndefinedMetadataName.3mf", 1, 12, 6},
        {"mustpass/MUSTPASS_Chapter3.4.2_MetaData_Resources_Build.3mf", 1, 12, 1},
    };
    for (const auto& c : cases) {
        SceneData s;
        ASSERT_EQ(readScene(d + c.file, s), 0) << c.file;
        EXPECT_EQ(s.meshes.size(), c.meshes) << c.file;
        EXPECT_EQ(s.textures.size(), c.textures) << c.file;
        EXPECT_EQ(s.flattenToSingleMesh().triangles.size(), c.triangles) << c.file;
        for (const auto& t : s.textures) {
            // RGBA, 4 bytes per pixel, whatever the image held. The cast comes first so that the
            // product is worked out as size_t.
            EXPECT_EQ(t.pixels.size(), std::size_t(t.width) * t.height * 4) << c.file;
        }
    }
    for (const auto& e : fs::directory_iterator(d + "mustfail")) {
        SceneData s;
        const int status = readScene(e.path().string(), s);
        // Either outcome is accepted for these files, reading or refusing. What must hold is a
        // status from 0 to 5 and, below, no triangle index past the end of its mesh.
        EXPECT_TRUE(status == 0 || (status >= 1 && status <= 5)) << e.path();
        for (const auto& m : s.meshes) {
            for (const auto& t : m.triangles) {
                for (auto i : t.indices) {
                    ASSERT_LT(i, m.vertices.size()) << e.path();
                }
            }
        }
    }
}

TEST(MeshFile, RealGltfFiles)
{
    const std::string d = hlvtest::dataDir() + "/gltf2/";
    const std::vector<RealCase> good = {
        {"BoxTextured-glTF/BoxTextured.gltf", 1, 12, 1},
        {"BoxTextured-glTF-Binary/BoxTextured.glb", 1, 12, 1},
        {"BoxTextured-glTF-Embedded/BoxTextured.gltf", 1, 12, 1},
        {"BoxTexcoords-glTF/boxTexcoords.gltf", 1, 12, 1},
        // 75,730 triangles in its meshes (as assimp counts them), placed by
        // several nodes each.
        {"2CylinderEngine-glTF-Binary/2CylinderEngine.glb", 29, 121496, 0},
    };
    for (const auto& c : good) {
        SceneData s;
        ASSERT_EQ(readScene(d + c.file, s), 0) << c.file;
        EXPECT_EQ(s.meshes.size(), c.meshes) << c.file;
        EXPECT_EQ(s.textures.size(), c.textures) << c.file;
        EXPECT_EQ(s.flattenToSingleMesh().triangles.size(), c.triangles) << c.file;
        // Counts each mesh once, without placements, to compare with the larger number from the
        // flattened scene.
        std::size_t own = 0;
        for (const auto& m : s.meshes) {
            own += m.triangles.size();
        }
        EXPECT_EQ(own, c.meshes == 1 ? 12u : 75730u) << c.file;
        for (const auto& t : s.textures) {
            EXPECT_FALSE(t.pixels.empty()) << c.file;
        }
        // The engine model has no textures, so its materials and UVs are not looked at.
        if (c.textures) {
            EXPECT_EQ(s.materials.at(0).baseColorTexture, 0) << c.file;
            EXPECT_EQ(s.meshes[0].uvChannels.at(0).size(), s.meshes[0].vertices.size()) << c.file;
        }
    }
    for (const char* bad : {"IndexOutOfRange/IndexOutOfRange.gltf", "IndexOutOfRange/AllIndicesOutOfRange.gltf",
             "IncorrectVertexArrays/Cube.gltf", "MissingBin/BoxTextured.gltf", "RecursiveNodes/RecursiveNodes.gltf",
             "SchemaFailures/sceneWrongType.gltf", "TestNoRootNode/NoScene.gltf",
             "TestNoRootNode/SceneWithoutNodes.gltf"}) {
        SceneData s;
        const int status = readScene(d + bad, s);
        // Faces on missing vertices refuse the file as content of the wrong form.
        EXPECT_TRUE(status == 0 || status == 3 || status == StatusBadContent) << bad;
        for (const auto& m : s.meshes) {
            for (const auto& t : m.triangles) {
                for (auto i : t.indices) {
                    ASSERT_LT(i, m.vertices.size()) << bad;
                }
            }
        }
        MeshData flat;
        const int meshStatus = readMesh(d + bad, flat);
        // Flattening to one mesh can also give 5, the code for a result without triangles.
        EXPECT_TRUE(meshStatus == 0 || meshStatus == 3 || meshStatus == 5 || meshStatus == StatusBadContent) << bad;
    }
    // Infinite positions are refused as content of the wrong form.
    SceneData infinite;
    EXPECT_EQ(readScene(d + "BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb", infinite), StatusBadContent);
    EXPECT_TRUE(infinite.meshes.empty());
    MeshData flat;
    EXPECT_EQ(readMesh(d + "BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb", flat), StatusBadContent);
}

TEST(MeshFile, RealObjAndStlFilesLoadOrGiveStatus)
{
    std::size_t loaded = 0;
    for (const char* sub : {"/obj", "/stl"}) {
        for (const auto& e : fs::directory_iterator(hlvtest::dataDir() + sub)) {
            // The extension comes back in lower case, so names such as "A.OBJ" pass as well, while
            // material files and images beside the models are skipped.
            const std::string ext = getFileExtension(e.path().string());
            if (ext != "obj" && ext != "stl") {
                continue;
            }
            MeshData m;
            const int status = readMesh(e.path().string(), m);
            EXPECT_TRUE(status >= 0 && status <= 5) << e.path();
            if (status == 0) {
                ++loaded;
                for (const auto& t : m.triangles) {
                    for (auto i : t.indices) {
                        ASSERT_LT(i, m.vertices.size()) << e.path();
                    }
                }
            }
        }
    }
    // Single files may fail above, so this total keeps the test from passing when nearly
    // everything is refused.
    EXPECT_GT(loaded, 20u);

    MeshData spider;
    ASSERT_EQ(readMesh(hlvtest::dataDir() + "/stl/Spider_binary.stl", spider), 0);
    MeshData spiderAscii;
    ASSERT_EQ(readMesh(hlvtest::dataDir() + "/stl/Spider_ascii.stl", spiderAscii), 0);
    // The same model in both encodings must give the same number of triangles.
    EXPECT_EQ(spider.triangles.size(), spiderAscii.triangles.size());
    SceneData wuson;
    ASSERT_EQ(readScene(hlvtest::dataDir() + "/obj/spider.obj", wuson), 0);
    EXPECT_GT(wuson.meshes.size(), 1u);
    EXPECT_FALSE(wuson.textures.empty());
}

} // namespace
