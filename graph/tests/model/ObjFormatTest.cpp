/*
 * Feeds short OBJ and MTL texts and sample files through ObjFormat's load, loadMtl and save, and
 * checks the meshes, materials and load notes that result. Most tests share a fixture that writes
 * the text into a scratch folder and loads it from there, so that libraries and textures can be
 * placed beside the model. Faults and warnings are kept in load notes outside the mesh, so a test
 * that reads them clears them before it loads. The saving tests either read their output back or
 * make the save fail and look at what is left on disk.
 */
#include <graph_model/LoadNotes.h>
#include <graph_model/ObjFormat.h>
#include "TestFiles.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

using graph::model::MeshData;
using graph::model::ObjFormat;
using graph::model::PlacedMesh;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR and NUL bytes, which the UTF-16 samples need. A file that cannot be opened
// gives an empty string, not an error, so a missing sample shows up only in the checks that
// follow.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ObjFormatTest : public ::testing::Test
{
protected:
    // Returns the loader's own code: 0 when the model loads, -1 when it is refused. The tests
    // reuse one name for many texts, so only the latest text is on disk.
    int load(const std::string& name, const std::string& text, MeshData& mesh)
    {
        return ObjFormat::load(m_dir.write(name, text), mesh, nullptr, nullptr);
    }
    modeltest::Scratch m_dir;
};

// Every row is loaded into a fresh mesh and compared through its first sub-mesh, so a row must not
// name materials that would split its faces.
TEST_F(ObjFormatTest, FacesCornersAndIndices)
{
    struct Case
    {
        const char* name;
        std::string text;
        // Vertex indices from zero, three to a triangle, while the file counts from one: "f 1 2 3
        // 4" becomes 0, 1, 2 and 0, 2, 3.
        std::vector<std::uint32_t> facets;
        // How many UV indices remain: one for each facet index when the face is textured, 0 when
        // the UVs are dropped.
        std::size_t coordIndices;
    };
    const std::string four = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
    // A negative index counts back from the latest vertex: with four vertices, -3 is 4 - 3 = 1
    // from zero. "v 0 0" still takes a number, or the faces after it would shift by one. In the
    // last row UV 7 does not exist, so the first face goes and only the second one's three UV
    // indices stay.
    const Case cases[] = {
        {"quad fans", four + "f 1 2 3 4\n", {0, 1, 2, 0, 2, 3}, 0},
        {"five corners keep two triangles", four + "v 2 2 2\nf 1 2 3 4 5\n", {0, 1, 2, 0, 2, 3}, 0},
        {"two corners give nothing", four + "f 1 2\nf 1 2 3\n", {0, 1, 2}, 0},
        {"negative indices", four + "f -3 -2 -1\n", {1, 2, 3}, 0},
        {"tabs separate", "v\t0\t0\t0\nv 1 0 0\nv\t0 1\t0\nf\t1\t2\t3\n", {0, 1, 2}, 0},
        {"crlf", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", {0, 1, 2}, 0},
        {"forward reference", "f 1 2 3\nv 0 0 0\nv 1 0 0\nv 0 1 0\n", {0, 1, 2}, 0},
        {"short vertex line keeps numbering", "v 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", {0, 1, 2}, 0},
        {"textured corners", four + "vt 0 0\nvt 1 0\nvt 1 1\nf 1/1 2/2 3/3\n", {0, 1, 2}, 3},
        {"mixed corner forms drop uv", four + "vt 0 0\nf 1/1 2//1 3/1\n", {0, 1, 2}, 0},
        {"uv index past end drops face", four + "vt 0 0\nf 1/1 2/1 3/7\nf 1/1 2/1 3/1\n", {0, 1, 2}, 3},
    };
    for (const Case& c : cases) {
        MeshData mesh;
        // ASSERT here and on the next line, because the checks after them index subMeshes[0],
        // which an empty mesh does not have.
        ASSERT_EQ(load("c.obj", c.text, mesh), 0) << c.name;
        ASSERT_FALSE(mesh.subMeshes.empty()) << c.name;
        EXPECT_EQ(mesh.subMeshes[0].facets, c.facets) << c.name;
        EXPECT_EQ(mesh.subMeshes[0].coordsIndices.size(), c.coordIndices) << c.name;
        EXPECT_TRUE(mesh.indicesValid()) << c.name;
    }
    // A face without any vertex in the file is refused, not loaded as an empty mesh.
    MeshData none;
    EXPECT_EQ(load("empty.obj", "# nothing\nf 1 2 3\n", none), -1);
    EXPECT_EQ(load("wrong.stl", "v 0 0 0\n", none), -1);
    EXPECT_FALSE(ObjFormat::checkFileType("noext"));
    // The extension is matched whatever its case.
    EXPECT_TRUE(ObjFormat::checkFileType("a.OBJ"));
}

// Text behind a byte-order mark reads as the same model; a file with not
// one vertex is refused as holding no OBJ data, not left without a reason.
TEST_F(ObjFormatTest, ByteOrderMarksAndFilesWithoutObjData)
{
    using graph::model::LoadFault;
    const fs::path data = fs::path(TES_TEST_DATA_DIR) / "obj";
    const std::string plain = readText((data / "box.obj").string());
    // UTF-16 is made by hand: the mark FF FE, then each character followed by a zero byte, so 'v'
    // becomes 76 00. This holds only while box.obj is plain ASCII, where one byte is one UTF-16
    // unit.
    std::string le = "\xFF\xFE";
    for (char c : plain)
        le += std::string{c, '\0'};
    struct Case
    {
        const char* name;
        std::string path;
        // The box has 8 corners, and its 6 sides of two triangles each give 12 faces.
        std::size_t vertices;
        std::size_t faces;
    };
    // In the UTF-8 row the escape \xBF ends before 'v' because v is no hex digit. A first letter
    // from a to f would be swallowed into the escape.
    const Case cases[] = {
        // Debian's assimp test model, UTF-16 big-endian with CR LF lines.
        {"utf-16 big-endian", (data / "box_UTF16BE.obj").string(), 8, 12},
        {"utf-16 little-endian", m_dir.write("le.obj", le), 8, 12},
        {"utf-8 mark before the first vertex",
         m_dir.write("u8.obj", "\xEF\xBB\xBFv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"), 3, 1},
    };
    for (const Case& c : cases) {
        graph::model::clearLoadNotes();
        MeshData mesh;
        ASSERT_EQ(ObjFormat::load(c.path, mesh, nullptr, nullptr), 0) << c.name;
        // A mark that was skipped must leave no fault behind, even though the load itself
        // succeeds.
        EXPECT_EQ(graph::model::currentLoadNotes().fault, LoadFault::None) << c.name;
        EXPECT_TRUE(mesh.indicesValid()) << c.name;
        EXPECT_EQ(mesh.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(mesh.facetCount(), c.faces) << c.name;
    }
    // The second text holds zero bytes, so its length is given: FE FF 00 h 00 i is 6 bytes.
    // Without the length the string would end at the first zero.
    for (const std::string& text : {std::string("Dear reader,\nthis is a letter, not a model.\n"),
                                    std::string("\xFE\xFF\0h\0i", 6)}) {
        graph::model::clearLoadNotes();
        MeshData mesh;
        EXPECT_EQ(load("letter.obj", text, mesh), -1);
        EXPECT_EQ(graph::model::currentLoadNotes().fault, LoadFault::NoObjData);
    }
}

// Faces that name vertices the file does not hold refuse the file with those
// vertices, as the file numbers them, not as a file without faces, even where
// good faces stay: a model loaded without them would hold a hole.
TEST_F(ObjFormatTest, FacesOnMissingVerticesNameThem)
{
    using graph::model::LoadFault;
    // With exactly three vertices, numbers 1 to 3 are good and 4 is the first missing one.
    const std::string three = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const struct
    {
        const char* name;
        std::string text;
        // Numbers from one, in rising order, each named once: "f 1 2 3" and "f 3 4 5" without
        // vertices give 3 a single time. At most six are listed, so 4 to 12 ends in "..." after 9.
        // Index zero and an index before the first vertex together give just "0".
        const char* missing; // empty: the file loads
    } cases[] = {
        {"past the end", three + "f 4 5 6\n", "4, 5, 6"},
        {"one corner past the end", three + "f 1 2 7\n", "7"},
        {"faces without any vertex", "f 1 2 3\nf 3 4 5\n", "1, 2, 3, 4, 5"},
        {"index zero and before the first", three + "f 0 1 2\nf -9 1 2\n", "0"},
        {"many missing, the first named", three + "f 4 5 6\nf 7 8 9\nf 10 11 12\n", "4, 5, 6, 7, 8, 9, ..."},
        {"a good face beside a bad one", three + "f 4 5 6\nf 1 2 3\n", "4, 5, 6"},
        {"tetrahedron with one face too many", three + "v 0 0 1\nf 1 3 2\nf 1 2 4\nf 2 3 4\nf 3 1 4\nf 1 2 9\n", "9"},
        {"all faces good", three + "f 1 2 3\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        graph::model::clearLoadNotes();
        MeshData mesh;
        const int rc = load("missing.obj", c.text, mesh);
        // The count of one facet below fits the only row with an empty list. Another loading row
        // with more faces would need its own expected count.
        if (*c.missing == 0) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(mesh.facetCount(), 1u);
            EXPECT_EQ(graph::model::currentLoadNotes().fault, LoadFault::None);
            continue;
        }
        // Rows that also hold good faces must fail too; a partial mesh is not accepted.
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(graph::model::currentLoadNotes().fault, LoadFault::MissingVertices);
        EXPECT_EQ(graph::model::currentLoadNotes().faultDetail, c.missing);
    }
}

// A material library beside the model is read behind a byte-order mark as
// the model itself is: the colour of Debian's concave polygon comes through.
TEST_F(ObjFormatTest, MaterialLibraryBehindAByteOrderMark)
{
    const fs::path data = fs::path(TES_TEST_DATA_DIR) / "obj";
    const std::string plain = readText((data / "concave_polygon.mtl").string());
    // The big-endian twin of the library: the mark FE FF, then a zero byte before each character.
    // It relies on the library being plain ASCII.
    std::string big = "\xFE\xFF";
    for (char c : plain)
        big += std::string{'\0', c};
    const struct
    {
        const char* name;
        std::string mtl;
    } cases[] = {
        {"utf-16 little-endian (iconv)", readText((data / "concave_polygon_UTF16.mtl").string())},
        {"utf-16 big-endian", big},
        {"utf-8 mark", "\xEF\xBB\xBF" + plain},
    };
    const std::string model = readText((data / "concave_polygon.obj").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The library goes to the same path for each encoding, and before the model is loaded, so
        // that the load finds the encoding of this row.
        m_dir.write("bom/concave_polygon.mtl", c.mtl);
        graph::model::MaterialTable table;
        // The library is read twice: directly, which shows the parsed table, and then through the
        // model, which shows that its material reaches a sub-mesh.
        ASSERT_EQ(ObjFormat::loadMtl(m_dir.path("bom/concave_polygon.mtl"), table), 0);
        ASSERT_EQ(table.size(), 1u);
        ASSERT_TRUE(table.count("test"));
        MeshData mesh;
        ASSERT_EQ(load("bom/concave_polygon.obj", model, mesh), 0);
        // Which sub-mesh carries the material is left open, so the first one that has any is
        // taken. The ASSERT below must come before it is dereferenced.
        const auto coloured = std::find_if(mesh.subMeshes.begin(), mesh.subMeshes.end(),
                                           [](const auto& s) { return s.material != nullptr; });
        ASSERT_NE(coloured, mesh.subMeshes.end());
        EXPECT_EQ(coloured->colorMode, graph::model::kColorMaterial);
        EXPECT_EQ(coloured->material->name, "test");
        EXPECT_FLOAT_EQ(coloured->material->color[0], 0.141176f);
        EXPECT_FLOAT_EQ(coloured->material->color[1], 0.184314f);
        EXPECT_FLOAT_EQ(coloured->material->color[2], 0.411765f);
    }
}

TEST_F(ObjFormatTest, MaterialsTexturesAndSubMeshes)
{
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    // One odd pixel in a red picture shows which way up the texture is stored.
    img.setPixel(0, 0, qRgb(0, 0, 255)); // top-left blue
    // Writing a dummy file creates the folder; QImage::save does not create missing folders and
    // would fail.
    m_dir.write("m/tex/.keep", "");
    ASSERT_TRUE(img.save(QString::fromStdString(m_dir.path("m/tex/wood.png"))));
    // "Kd 0.5" gives red only, and green is expected as 0. The numbers after "-s" are options, so
    // the file name is "wood.png", which stands in tex/ and not beside the library.
    m_dir.write("m/mats.mtl", "newmtl A\nKd 0.5\nmap_Kd -s 1 1 1 wood.png\nnewmtl B\nKd 0 1 0\nnewmtl C\nmap_Kd /dev/zero\n");
    MeshData mesh;
    // The faces fall into five groups in file order: before any usemtl, then A, B, C and
    // "missing". Two faces in a row under one material share a sub-mesh, so seven faces give five
    // sub-meshes.
    ASSERT_EQ(load("m/model.obj", "mtllib mats.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 3\nusemtl A\n"
                                  "f 1 2 3\nf 1 2 3\nusemtl B\nf 1 2 3\nusemtl C\nf 1 2 3\nusemtl missing\nf 1 2 3\n",
                   mesh),
              0);
    ASSERT_EQ(mesh.subMeshes.size(), 5u);
    EXPECT_FALSE(mesh.subMeshes[0].material);
    ASSERT_TRUE(mesh.subMeshes[1].material);
    EXPECT_EQ(mesh.subMeshes[1].colorMode, graph::model::kColorMaterial);
    EXPECT_FLOAT_EQ(mesh.subMeshes[1].material->color[0], 0.5f);
    EXPECT_FLOAT_EQ(mesh.subMeshes[1].material->color[1], 0.f);
    const QImage& tex = mesh.subMeshes[1].material->texture;
    ASSERT_FALSE(tex.isNull());                       // found under tex/
    EXPECT_EQ(QColor(tex.pixel(0, 1)), QColor(Qt::blue)); // flipped: top row is last
    EXPECT_TRUE(mesh.subMeshes[3].material->texture.isNull()); // a device is never read
    // A material name that the library lacks still starts its own sub-mesh, but without a
    // material.
    EXPECT_FALSE(mesh.subMeshes[4].material);
}

// Debian's assimp test spider names its textures the Windows way
// (map_Kd .\SpiderTex.jpg): every material of it gets its picture.
TEST_F(ObjFormatTest, WindowsSeparatorsInLibraryAndTextureNames)
{
    const fs::path data = fs::path(TES_TEST_DATA_DIR) / "obj";
    const fs::path dir = fs::path(m_dir.path("spider"));
    // Creates the spider folder as well, which the copies below need.
    fs::create_directories(dir / "maps");
    for (const char* file : {"spider.obj", "spider.mtl", "SpiderTex.jpg", "drkwood2.jpg", "engineflare1.jpg",
                             "wal67ar_small.jpg", "wal69ar_small.jpg"})
        fs::copy_file(data / file, dir / file);
    struct Case { const char* what; const char* objFile; };
    // The library itself named through a Windows sub-folder, its textures with ".\".
    std::string inFolder = readText((data / "spider.obj").string());
    // 17 is the length of "mtllib spider.mtl". The replacement puts a backslash into the library's
    // path, which has to work as a folder separator.
    inFolder.replace(inFolder.find("mtllib spider.mtl"), 17, "mtllib maps\\spider.mtl");
    m_dir.write("spider/folder.obj", inFolder);
    std::string mtl = readText((data / "spider.mtl").string());
    // The library moves one folder down while the pictures stay, so ".\" must become "..\". Each
    // step skips the three characters just written: the new text holds ".\" at its second
    // character, and a search from the same place would find it again without end.
    for (std::size_t at = 0; (at = mtl.find(".\\", at)) != std::string::npos; at += 3)
        mtl.replace(at, 2, "..\\");
    m_dir.write("spider/maps/spider.mtl", mtl);
    for (const Case& c : {Case{"as packaged", "spider.obj"}, Case{"library in a sub-folder", "folder.obj"}}) {
        graph::model::clearLoadNotes();
        MeshData mesh;
        ASSERT_EQ(ObjFormat::load((dir / c.objFile).string(), mesh, nullptr, nullptr), 0) << c.what;
        int textured = 0, materials = 0;
        for (const auto& sub : mesh.subMeshes) {
            if (!sub.material)
                continue;
            ++materials;
            EXPECT_FALSE(sub.material->texture.isNull()) << c.what << ": " << sub.material->name;
            // The bool adds 1 for each material that has its picture.
            textured += !sub.material->texture.isNull();
        }
        // Without this, a load that lost every material would pass the next check as 0 == 0.
        EXPECT_GT(materials, 0) << c.what;
        EXPECT_EQ(textured, materials) << c.what;
        EXPECT_TRUE(graph::model::currentLoadNotes().warnings.empty()) << c.what;
    }

    // A texture that is in neither place is told, once, by the name the library gives.
    fs::remove(dir / "SpiderTex.jpg");
    // The picture is removed only after the loop, since both models above need it. The notes are
    // cleared so that the single warning counted below comes from this load.
    graph::model::clearLoadNotes();
    MeshData mesh;
    // A missing picture is a warning, not a fault: the load still returns 0.
    ASSERT_EQ(ObjFormat::load((dir / "spider.obj").string(), mesh, nullptr, nullptr), 0);
    const auto notes = graph::model::takeLoadNotes();
    ASSERT_EQ(notes.warnings.size(), 1u);
    EXPECT_EQ(notes.warnings[0].kind, graph::model::LoadWarning::MissingTexture);
    // The library's backslash is reported as a forward slash, with the leading dot kept.
    EXPECT_EQ(notes.warnings[0].detail, "./SpiderTex.jpg");
    EXPECT_EQ(notes.fault, graph::model::LoadFault::None);
}

TEST_F(ObjFormatTest, MrgbColours)
{
    MeshData mesh;
    const std::string four = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3\n";
    // Eight hex digits make one colour, and the last six are red, green and blue: ff112233 gives
    // 0x11, 0x22, 0x33. The lines add up, two colours each, until the four vertices are covered; a
    // space or a tab may follow the keyword.
    ASSERT_EQ(load("c.obj", four + "#MRGB ff112233ff445566\n#MRGB\tff778899ffaabbcc\n", mesh), 0);
    ASSERT_EQ(mesh.colors.size(), 4u);
    EXPECT_EQ(mesh.colors[0], graph::model::packRgba(0x11, 0x22, 0x33, 255));
    EXPECT_EQ(mesh.colors[3], graph::model::packRgba(0xaa, 0xbb, 0xcc, 255));
    EXPECT_EQ(mesh.subMeshes[0].colorMode, graph::model::kColorPerVertex);
    EXPECT_EQ(mesh.subMeshes[0].colorIndices, mesh.subMeshes[0].facets);
    // In turn: a space inside the digits, a colour cut short, five colours for four vertices, and
    // digits that are not hex. In each case the geometry still loads and all the colours are
    // dropped, not just the bad one.
    for (const std::string bad : {"#MRGB ff112233 ff445566\n#MRGB ff778899ffaabbcc\n", "#MRGB ff1122\n",
                                  "#MRGB ff112233ff445566ff778899ffaabbccff000000\n", "#MRGB ff11zz33\n"}) {
        MeshData m;
        ASSERT_EQ(load("c.obj", four + bad, m), 0);
        EXPECT_TRUE(m.colors.empty()) << bad;
    }
}

// OBJ with its material library and texture written out and read back:
// geometry, placement, UVs, material colour, texture and vertex colours.
TEST_F(ObjFormatTest, RoundTripWithMtlTextureAndColours)
{
    auto mesh = std::make_shared<MeshData>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->coords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto mat = std::make_shared<graph::model::MaterialData>();
    mat->color = {0.25f, 0.5f, 1.f, 1.f};
    mat->texture = QImage(8, 4, QImage::Format_ARGB32);
    mat->texture.fill(QColor(10, 200, 30));
    // A red pixel away from the corner shows a flip in either direction. Loading turns the picture
    // over, so saving must turn it the other way for it to come back at the same place.
    mat->texture.setPixel(1, 0, qRgb(255, 0, 0));
    graph::model::SubMeshData textured;
    textured.facets = {0, 1, 2};
    textured.coordsIndices = {0, 1, 2};
    textured.colorMode = graph::model::kColorMaterial;
    textured.material = mat;
    // The second sub-mesh has neither UVs nor a material. In an OBJ a usemtl holds until the next
    // one, so this checks that the first material does not spill over to it.
    graph::model::SubMeshData plain;
    plain.facets = {0, 2, 3};
    mesh->subMeshes = {textured, plain};
    bramesh::Matrix4 m = bramesh::Matrix4::identity;
    // Row 1, column 3 moves the mesh by 5 along y, so vertex 2 goes from y = 1 to 6. The placement
    // is written into the vertices.
    m[1][3] = 5.f;
    const std::string path = m_dir.path("out/model.obj");
    // The dummy file makes the folder exist before the save.
    m_dir.write("out/.keep", "");
    ASSERT_EQ(ObjFormat::save(path, {{mesh, m}}, nullptr, nullptr), 0);
    MeshData back;
    ASSERT_EQ(ObjFormat::load(path, back, nullptr, nullptr), 0);
    ASSERT_EQ(back.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(back.vertices[2].y, 6.f);
    ASSERT_EQ(back.subMeshes.size(), 2u);
    const auto& s = back.subMeshes[0];
    EXPECT_EQ(s.facets, textured.facets);
    ASSERT_EQ(s.coordsIndices.size(), 3u);
    // The UV is looked up through its index, so the test does not depend on the order in which the
    // UVs come back.
    EXPECT_FLOAT_EQ(back.coords[s.coordsIndices[2]].x, 1.f);
    ASSERT_TRUE(s.material);
    EXPECT_FLOAT_EQ(s.material->color[1], 0.5f);
    ASSERT_EQ(s.material->texture.size(), QSize(8, 4));
    EXPECT_EQ(QColor(s.material->texture.pixel(1, 0)), QColor(255, 0, 0));
    EXPECT_FALSE(back.subMeshes[1].material);

    // A library the system refuses (a folder holds its name) fails the save
    // with the system's reason.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_dir.path("out/blocked.mtl/inside"))));
    graph::model::FileFailure failure;
    EXPECT_EQ(ObjFormat::save(m_dir.path("out/blocked.obj"), {{mesh, m}}, nullptr, nullptr, &failure), -1);
    EXPECT_FALSE(failure.isDiskFull);
    EXPECT_FALSE(failure.reason.isEmpty());

    // Per-vertex colours travel in "#MRGB" lines.
    auto coloured = std::make_shared<MeshData>();
    coloured->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    coloured->colors = {graph::model::packRgba(1, 2, 3, 255), graph::model::packRgba(4, 5, 6, 255),
                        graph::model::packRgba(7, 8, 9, 255)};
    graph::model::SubMeshData c;
    // One colour index for each corner, equal to the vertex index, as the loader also builds them
    // for per-vertex colours.
    c.facets = {0, 1, 2};
    c.colorIndices = {0, 1, 2};
    c.colorMode = graph::model::kColorPerVertex;
    coloured->subMeshes = {c};
    ASSERT_EQ(ObjFormat::save(m_dir.path("out/col.obj"), {{coloured}}, nullptr, nullptr), 0);
    MeshData cb;
    ASSERT_EQ(ObjFormat::load(m_dir.path("out/col.obj"), cb, nullptr, nullptr), 0);
    EXPECT_EQ(cb.colors, coloured->colors);
}

} // namespace

// The OBJ and its library are one save: when the OBJ cannot replace its
// file after the library replaced its own (here a folder takes the OBJ's
// name while the save runs), the earlier library is put back and no new or
// temporary file is left.
TEST(ObjFormat, TheLibraryIsPutBackWhenTheObjCannotReplaceItsFile)
{
    modeltest::Scratch dir;
    auto mesh = std::make_shared<MeshData>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    auto material = std::make_shared<graph::model::MaterialData>();
    material->color = {0.5f, 0.25f, 1.f, 1.f};
    graph::model::SubMeshData sub;
    sub.facets = {0, 1, 2};
    sub.colorMode = graph::model::kColorMaterial;
    sub.material = material;
    mesh->subMeshes = {sub};
    const std::string obj = dir.write("box.obj", "earlier obj\n");
    const std::string mtl = dir.write("box.mtl", "earlier mtl\n");
    // Called while the OBJ is written, before anything replaces a file.
    const auto takeTheName = [](int, void* user) {
        const std::string& path = *static_cast<const std::string*>(user);
        if (!std::filesystem::is_directory(path)) {
            std::filesystem::remove(path);
            std::filesystem::create_directories(path + "/inside");
        }
    };
    // The callback takes a plain void pointer, so it needs a non-const copy of the path.
    std::string target = obj;
    graph::model::FileFailure failure;
    EXPECT_EQ(ObjFormat::save(obj, {{mesh}}, takeTheName, &target, &failure), -1);
    EXPECT_FALSE(failure.reason.isEmpty());
    std::ifstream in(mtl, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "earlier mtl\n");
    std::vector<std::string> names;
    // The "box.obj" expected in this list is now the folder made by the callback. Any leftover
    // temporary file would add a name and fail the comparison.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(obj).parent_path()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"box.mtl", "box.obj"}));
}
