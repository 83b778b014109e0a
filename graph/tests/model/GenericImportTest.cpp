/*
 * Feeds GenericImport from two sides: hand-built mesh_t records go straight to convert, and files
 * on disk go through load. The record tests check how vertices, colours, texture coordinates and
 * textures of several records end up in one MeshData, and which texture faults stop an import. The
 * file tests check the extension filter, the size check and the reason left in the load notes when
 * a file is refused. Those notes outlive a load, so the tests that read them clear them first.
 */
#include <graph_model/GenericImport.h>
#include <graph_model/LoadNotes.h>
#include "TestFiles.h"

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

using graph::model::GenericImport;
using graph::model::MeshData;
using graph::model::Progress;

namespace {

// One triangle with a vertex at each corner; the thickness lifts the third vertex off the z = 0
// plane, so the default record is not flat.
mesh_t triangleRecord(float thickness = 1.f)
{
    mesh_t r;
    r.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, thickness}};
    r.num_vertices = 3;
    r.indices = {0, 1, 2};
    r.num_indices = 3;
    return r;
}

TEST(GenericImport, RecordsBecomeSubMeshes)
{
    mesh_t plain = triangleRecord();
    mesh_t coloured = triangleRecord();
    // A fourth vertex and a second triangle give this record a vertex count of its own, so the
    // offsets of the records after it cannot come out right by assuming three.
    coloured.positions.push_back({5, 5, 5});
    coloured.indices = {0, 1, 2, 1, 3, 2};
    // The colours sit in channel 1 with channel 0 left unset, so an import that looked at the
    // first channel alone would miss them. The texture coordinates in channel 2 below do the same.
    coloured.has_colors[1] = true;
    coloured.colors[1] = {{1, 0, 0, 1}, {0.5f, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    mesh_t named = triangleRecord();
    named.material_name = "steel";
    named.diffuse = {0.2f, 0.3f, 0.4f, 1};
    mesh_t textured = triangleRecord();
    textured.material_name = "wood";
    textured.has_tex_coords[2] = true;
    textured.tex_coords[2] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    tex_info_t raw;
    raw.source = tex_info_t::kEmbedded;
    raw.width = 2;
    raw.height = 1;
    raw.data = {255, 0, 0, 255, 0, 0, 255, 255}; // B G R A: blue, then red
    textured.textures = {raw};
    textured.num_textures = 1;

    MeshData mesh;
    std::vector<int> seen;
    // A lambda without captures converts to a plain function pointer, so the vector has to travel
    // through the user pointer and be cast back.
    Progress progress([](int p, void* u) { static_cast<std::vector<int>*>(u)->push_back(p); }, &seen);
    ASSERT_EQ(GenericImport::convert({plain, coloured, named, textured}, mesh, progress), 0);
    ASSERT_EQ(mesh.subMeshes.size(), 4u);
    // The records give 3 + 4 + 3 + 3 vertices; convert appends them and merges none, although the
    // records repeat the same positions.
    EXPECT_EQ(mesh.vertices.size(), 13u);
    EXPECT_TRUE(mesh.indicesValid());
    EXPECT_EQ(mesh.subMeshes[0].colorMode, graph::model::kColorUniform);
    EXPECT_EQ(mesh.subMeshes[1].colorMode, graph::model::kColorPerVertex);
    // Indices are shifted by the vertices already stored: the plain record takes 0 to 2, so this
    // record's 0, 1, 2, 1, 3, 2 become 3, 4, 5, 4, 6, 5.
    EXPECT_EQ(mesh.subMeshes[1].facets, (std::vector<std::uint32_t>{3, 4, 5, 4, 6, 5}));
    // The colour list does not run parallel to the vertices. The plain record adds nothing to it,
    // so entry 1 is this record's second colour, while the vertex it belongs to is number 4.
    EXPECT_EQ(mesh.colors[1], graph::model::packRgba(127, 0, 0, 255)); // 0.5 packs as 127
    EXPECT_EQ(mesh.subMeshes[2].colorMode, graph::model::kColorMaterial);
    EXPECT_FLOAT_EQ(mesh.subMeshes[2].material->color[1], 0.3f);
    EXPECT_TRUE(mesh.subMeshes[2].material->texture.isNull());
    const auto& tex = mesh.subMeshes[3].material->texture;
    ASSERT_EQ(tex.size(), QSize(2, 1));
    EXPECT_EQ(QColor(tex.pixel(0, 0)), QColor(0, 0, 255)); // raw texels become the image
    EXPECT_EQ(QColor(tex.pixel(1, 0)), QColor(255, 0, 0));
    EXPECT_EQ(mesh.subMeshes[3].coordsIndices.size(), 3u);
}

TEST(GenericImport, SharedTexturesAndFailures)
{
    QImage img(3, 3, QImage::Format_RGB32);
    img.fill(Qt::green);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    auto withPng = [&](const std::string& mat) {
        mesh_t r = triangleRecord();
        r.material_name = mat;
        r.has_tex_coords[0] = true;
        r.tex_coords[0] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        tex_info_t t;
        t.source = tex_info_t::kEmbedded;
        // For a compressed image the width holds the byte count and the height keeps its default,
        // unlike the raw texels of the test above, where both are counted in pixels.
        t.width = static_cast<std::uint32_t>(png.size());
        t.data.assign(png.begin(), png.end());
        r.textures = {t};
        return r;
    };
    MeshData mesh;
    Progress quiet(nullptr, nullptr);
    ASSERT_EQ(GenericImport::convert({withPng("a"), withPng("b")}, mesh, quiet), 0);
    EXPECT_NE(mesh.subMeshes[0].material, mesh.subMeshes[1].material);
    // Copies of a QImage share their pixels and their cache key. Equal keys therefore show that
    // both materials hold one decoded image, although the materials themselves are separate.
    EXPECT_EQ(mesh.subMeshes[0].material->texture.cacheKey(), mesh.subMeshes[1].material->texture.cacheKey());

    mesh_t broken = withPng("c");
    // Embedded bytes that do not decode as an image fail the whole import, whereas the external
    // file that cannot be found, further down, only leaves its material without a texture.
    broken.textures[0].data.assign(10, 0x42);
    broken.textures[0].width = 10;
    MeshData m2;
    EXPECT_EQ(GenericImport::convert({broken}, m2, quiet), -1);

    mesh_t missing = withPng("d");
    // Resetting the entry drops the embedded bytes, so the path is all the import has to go by.
    missing.textures[0] = tex_info_t{};
    missing.textures[0].path = "nowhere.png";
    MeshData m3;
    EXPECT_EQ(GenericImport::convert({missing}, m3, quiet), 0);
    EXPECT_TRUE(m3.subMeshes[0].material->texture.isNull());
}

TEST(GenericImport, FilesAndSizeCheck)
{
    modeltest::Scratch dir;
    EXPECT_FALSE(GenericImport::isSupportedFile("model.3ds"));
    EXPECT_FALSE(GenericImport::isSupportedFile("model"));
    EXPECT_TRUE(GenericImport::isSupportedFile("MODEL.PLY"));
    // The two boxes differ only in their third size: 0.005 is refused and 0.0091 accepted, so the
    // limit lies between them.
    const std::string thin = dir.write("thin.wrl", "#VRML V2.0 utf8\nShape { geometry Box { size 10 10 0.005 } }\n");
    const std::string ok = dir.write("ok.wrl", "#VRML V2.0 utf8\nShape { geometry Box { size 10 10 0.0091 } }\n");
    MeshData mesh;
    // Refused with a result of its own, and the reason in the log.
    testing::internal::CaptureStdout();
    EXPECT_EQ(GenericImport::load(thin, mesh, nullptr, nullptr, false), GenericImport::kFlatOrTooSmall);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("flat or too small to print"), std::string::npos) << said;
    // The last argument lifts the size check: the box just refused now loads.
    EXPECT_EQ(GenericImport::load(thin, mesh, nullptr, nullptr, true), 0);
    EXPECT_EQ(GenericImport::load(ok, mesh, nullptr, nullptr, false), 0);
    // The mesh already held the 12 triangles of the thin box. Still counting 12, not 24, shows
    // that load replaces what the mesh held.
    EXPECT_EQ(mesh.facetCount(), 12u);
    EXPECT_EQ(GenericImport::load(dir.write("none.ply", "ply\nformat ascii 1.0\nend_header\n"), mesh, nullptr,
                                  nullptr, false), -1);
    // Debian's assimp-testmodels: a texture beside a glTF, one embedded in
    // a GLB, and one as a data URI.
    for (const char* file : {"BoxTextured-glTF/BoxTextured.gltf", "BoxTextured-glTF-Binary/BoxTextured.glb",
                             "BoxTextured-glTF-Embedded/BoxTextured.gltf"}) {
        const QString path = QString("/usr/share/assimp/models/glTF2/") + file;
        // The skip returns from the test at once, but the checks above have run by then and their
        // failures still count.
        if (!QFile::exists(path)) {
            GTEST_SKIP() << "assimp-testmodels is not installed";
        }
        MeshData box;
        ASSERT_EQ(GenericImport::load(path.toStdString(), box, nullptr, nullptr, false), 0) << file;
        ASSERT_FALSE(box.subMeshes.empty()) << file;
        ASSERT_TRUE(box.subMeshes[0].material) << file;
        // All three ways of storing the texture must lead to the same decoded image.
        EXPECT_EQ(box.subMeshes[0].material->texture.size(), QSize(211, 211)) << file;
        EXPECT_EQ(box.facetCount(), 12u) << file;
    }
}

// A reader that refuses a file gives its own reason; "no faces" is kept for
// files that read and hold none.
TEST(GenericImport, RefusalsCarryTheReadersReason)
{
    using graph::model::LoadFault;
    namespace fs = std::filesystem;
    const fs::path data(TES_TEST_DATA_DIR);
    modeltest::Scratch dir;
    // Reads in binary so that no byte is translated, then keeps the front part; a file shorter
    // than the count comes back whole.
    const auto firstBytes = [](const fs::path& path, std::size_t count) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        return bytes.substr(0, count);
    };
    struct Case
    {
        const char* name;
        std::string path;
        LoadFault fault;
        const char* reason; // a part of the reason the user is shown
    };
    // The scratch files are written while this table is built, so the directory, the data path and
    // the lambda must be declared before it, and the directory must live until the loop ends.
    const Case cases[] = {
        {"glTF cut short", dir.write("cut.gltf", firstBytes(data / "gltf2/BoxTextured-glTF/BoxTextured.gltf", 3000)),
         LoadFault::ReaderRefused, "No suitable reader found"},
        {"glTF without its .bin", (data / "gltf2/MissingBin/BoxTextured.gltf").string(), LoadFault::ReaderRefused,
         "could not open referenced file \"BoxTextured0.bin\""},
        {"glTF of the wrong schema", (data / "gltf2/SchemaFailures/sceneWrongType.gltf").string(),
         LoadFault::ReaderRefused, "Member \"scene\" was not of type \"uint\""},
        {"glTF 1.0 binary", (data / "gltf1/BoxTextured-glTF-Binary/BoxTextured.glb").string(),
         LoadFault::ReaderRefused, "No suitable reader found"},
        {"FBX the tokenizer refuses", dir.write("cut.fbx", firstBytes(data / "fbx/box.fbx", 100)),
         LoadFault::ReaderRefused, "FBX-Tokenize"},
        {"VRML without a shape", dir.write("none.wrl", "#VRML V2.0 utf8\n"), LoadFault::NoFaces, ""},
        {"VRML face on a missing point",
         dir.write("hole.wrl", "#VRML V2.0 utf8\nShape { geometry Box { size 1 1 1 } }\n"
                               "Shape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0, 0 0 1] }\n"
                               "coordIndex [0 2 1 -1 0 1 3 -1 1 2 3 -1 2 0 3 -1 0 1 9 -1] } }\n"),
         LoadFault::MissingVertices, "9"},
        // The scene library refuses it itself, naming the face.
        {"PLY face on a missing vertex",
         dir.write("hole.ply", "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
                               "property float z\nelement face 5\nproperty list uchar int vertex_indices\nend_header\n"
                               "0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 1 2 3\n3 2 0 3\n3 0 1 9\n"),
         LoadFault::ReaderRefused, "aiMesh::mFaces[4]::mIndices[2] is out of range"},
    };
    for (const Case& c : cases) {
        graph::model::clearLoadNotes();
        MeshData mesh;
        testing::internal::CaptureStdout();
        EXPECT_EQ(GenericImport::load(c.path, mesh, nullptr, nullptr, false), -1) << c.name;
        // The text is thrown away, but the call is needed: it ends the capture, and GoogleTest
        // allows only one capture of stdout at a time.
        testing::internal::GetCapturedStdout();
        const graph::model::LoadNotes& notes = graph::model::currentLoadNotes();
        EXPECT_EQ(notes.fault, c.fault) << c.name;
        EXPECT_NE(notes.faultDetail.find(c.reason), std::string::npos) << c.name << ": " << notes.faultDetail;
        // The detail must be a single line, even where the reader's own message runs over several.
        EXPECT_EQ(notes.faultDetail.find('\n'), std::string::npos) << c.name;
    }
    // The good file beside them still loads.
    graph::model::clearLoadNotes();
    MeshData box;
    EXPECT_EQ(GenericImport::load((data / "fbx/box.fbx").string(), box, nullptr, nullptr, false), 0);
    EXPECT_EQ(graph::model::currentLoadNotes().fault, LoadFault::None);
    EXPECT_EQ(box.facetCount(), 12u);
}

// Reasons are cut to their first line and a readable length, never inside a
// UTF-8 sequence.
TEST(GenericImport, ShortReasons)
{
    using graph::model::shortReason;
    EXPECT_EQ(shortReason("  FBX-Tokenize (offset 0x1f) bad  \n at byte 12\n"), "FBX-Tokenize (offset 0x1f) bad");
    EXPECT_EQ(shortReason(""), "");
    // The two bytes of the accented letter are numbers 200 and 201. A plain cut at 200 bytes would
    // split them, so the letter is dropped whole and 199 bytes remain before the dots.
    const std::string longText = std::string(199, 'a') + "\xC3\xA9" + std::string(50, 'b');
    const std::string cut = shortReason(longText);
    EXPECT_EQ(cut, std::string(199, 'a') + "...");
    // Exactly 200 bytes pass unchanged, so the limit is inclusive and the dots are not counted in
    // it.
    EXPECT_EQ(shortReason(std::string(200, 'x')), std::string(200, 'x'));
}

} // namespace
