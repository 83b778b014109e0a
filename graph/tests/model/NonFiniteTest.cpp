// Positions that are NaN or infinite, in every mesh format the program reads:
// the file is refused with that reason, whichever reader takes it.

#include "TestFiles.h"
#include <graph_model/GenericImport.h>
#include <graph_model/LoadNotes.h>
#include <graph_model/ObjFormat.h>
#include <graph_model/StlFormat.h>
#include <graph_model/ThreeMfFormat.h>

#include <QByteArray>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Named: the test sources build as one unit.
namespace nonfinitetest {

using graph::model::LoadFault;
using graph::model::MeshData;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const std::filesystem::path kData = std::filesystem::path(TES_TEST_DATA_DIR);

// The bytes go out in the machine's own order. The callers write formats that store little-endian
// floats, so their files are right on a little-endian host. Copying with memcpy keeps a NaN or an
// infinity bit for bit.
void putFloats(std::string& out, std::initializer_list<float> values)
{
    for (const float v : values) {
        char bytes[4];
        std::memcpy(bytes, &v, 4);
        out.append(bytes, 4);
    }
}

// A binary STL of a tetrahedron whose first corner is `x, y, z`.
std::string binaryStl(float x, float y, float z)
{
    // Spaces fill the 80-byte header, so it cannot start with "solid", the word that opens an
    // ASCII STL.
    std::string out(80, ' ');
    // The count has to match the records below: 80 + 4 + 4 * 50 = 284 bytes for the whole file.
    const std::uint32_t count = 4;
    out.append(reinterpret_cast<const char*>(&count), 4);
    const float p[4][3] = {{x, y, z}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    // Corner 0 belongs to three of the four facets, so the value under test is written three
    // times. The corner order makes each facet face outward when the first corner is the origin.
    const int tri[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
    for (const auto& t : tri) {
        // The normal stays zero and finite, so the corners alone carry the value under test.
        putFloats(out, {0, 0, 0});
        for (const int c : t)
            putFloats(out, {p[c][0], p[c][1], p[c][2]});
        // Two attribute bytes close each 50-byte record (12 floats and these). Without them every
        // later facet would be read two bytes off.
        out.append(2, '\0');
    }
    return out;
}

// The coordinate comes in as text, so that "nan" or "-inf" stands in the file as spelled and the
// reader's own number parsing is what gets tested.
std::string asciiStl(const std::string& x)
{
    return "solid t\nfacet normal 0 0 0\nouter loop\nvertex " + x +
           " 0 0\nvertex 10 0 0\nvertex 0 10 0\nendloop\nendfacet\nendsolid t\n";
}

// A binary PLY triangle whose first corner has `x`.
std::string binaryPly(float x)
{
    // The header promises three vertices of three floats, 36 bytes, and one face of a count byte
    // and three ints, 13 bytes. A change here needs the same change in the data below.
    std::string out = "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                      "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n";
    putFloats(out, {x, 0, 0, 10, 0, 0, 0, 10, 0});
    // The list length is a single uchar, the byte 3, not the digit '3'.
    out.push_back('\3');
    for (const std::int32_t i : {0, 1, 2})
        out.append(reinterpret_cast<const char*>(&i), 4);
    return out;
}

// A glTF triangle, its positions in a data URI buffer, the first corner at `x`.
std::string gltfTriangle(float x)
{
    // Nine floats make 36 bytes, the figure both "byteLength" entries state. The primitive has no
    // index accessor, so its three corners are taken in stored order.
    std::string buffer;
    putFloats(buffer, {x, 0, 0, 10, 0, 0, 0, 10, 0});
    const std::string data = QByteArray::fromStdString(buffer).toBase64().toStdString();
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
           R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
           R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)"
           R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
           R"("buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,)" +
           data + R"("}]})";
}

// Each test gets its own scratch folder. Its write() hands back the path of the file, which the
// tables below pass on to the readers.
class NonFinitePositions : public ::testing::Test
{
protected:
    modeltest::Scratch m_dir;
};

// Both tables write their files while they are being initialised; the loops then only read. The
// first table must fail with the stated fault, the second must load, which shows that the bad
// number and not the file's layout caused the refusal.
TEST_F(NonFinitePositions, AreRefusedByEveryReader)
{
    using Read = std::function<int(const std::string&, MeshData&)>;
    const Read stl = [](const std::string& p, MeshData& m) {
        return graph::model::StlFormat::load(p, m, nullptr, nullptr);
    };
    const Read obj = [](const std::string& p, MeshData& m) {
        return graph::model::ObjFormat::load(p, m, nullptr, nullptr);
    };
    const Read generic = [](const std::string& p, MeshData& m) {
        return graph::model::GenericImport::load(p, m, nullptr, nullptr, false);
    };
    // The triangles below are flat: once finite, only the size check refuses them.
    const Read anySize = [](const std::string& p, MeshData& m) {
        // The last argument is the sole difference from `generic`. It is needed for the PLY and
        // glTF triangles, whose corners all have z = 0; the VRML body has a corner at z = 10 and
        // passes without it.
        return graph::model::GenericImport::load(p, m, nullptr, nullptr, true);
    };
    // This reader fills a list of placed meshes, so the first one is copied out to fit the common
    // signature. A refused file may leave the list empty, and front() must not be called then.
    const Read threeMf = [](const std::string& p, MeshData& m) {
        std::vector<graph::model::PlacedMesh> placed;
        const int rc = graph::model::ThreeMfFormat::load(p, placed, nullptr, nullptr);
        if (!placed.empty())
            m = *placed.front().mesh;
        return rc;
    };
    // Faces count vertices from 1. With "v nan 0 0" put in front, the bad vertex becomes number 1
    // and faces use it; with "v inf 0 0" put behind, it is number 5 and no face names it. Both
    // must be refused.
    const std::string tetra = "v 0 0 0\nv 10 0 0\nv 0 10 0\nv 0 0 10\nf 1 3 2\nf 1 2 4\nf 2 3 4\nf 3 1 4\n";
    const std::string vrml = "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point "
                             "[X 0 0, 10 0 0, 0 10 0, 0 0 10] } coordIndex [0 2 1 -1 0 1 3 -1 1 2 3 -1] } }\n";
    // The text is taken by value, so one template serves several files. The search is
    // case-sensitive and skips the small x in "IndexedFaceSet". The value "1e39" is a finite
    // number as text but exceeds the largest float, about 3.4e38.
    const auto with = [](std::string text, const std::string& value) {
        text.replace(text.find('X'), 1, value);
        return text;
    };
    const struct
    {
        const char* name;
        std::string path;
        Read read;
        LoadFault fault;
        std::string detail;
    } cases[] = {
        {"binary STL, NaN", m_dir.write("nan.stl", binaryStl(kNan, 0, 0)), stl, LoadFault::NonFiniteCoordinates, ""},
        {"binary STL, infinity", m_dir.write("inf.stl", binaryStl(0, -kInf, 0)), stl,
         LoadFault::NonFiniteCoordinates, ""},
        {"ASCII STL, nan", m_dir.write("nan-a.stl", asciiStl("nan")), stl, LoadFault::NonFiniteCoordinates, ""},
        {"ASCII STL, inf", m_dir.write("inf-a.stl", asciiStl("-inf")), stl, LoadFault::NonFiniteCoordinates, ""},
        {"OBJ, nan", m_dir.write("nan.obj", "v nan 0 0\n" + tetra), obj, LoadFault::NonFiniteCoordinates, ""},
        {"OBJ, an unused vertex at inf", m_dir.write("inf.obj", tetra + "v inf 0 0\n"), obj,
         LoadFault::NonFiniteCoordinates, ""},
        {"PLY, NaN", m_dir.write("nan.ply", binaryPly(kNan)), generic, LoadFault::NonFiniteCoordinates, ""},
        {"glTF, infinity", m_dir.write("inf.gltf", gltfTriangle(kInf)), generic, LoadFault::NonFiniteCoordinates, ""},
        {"GLB sample with infinities", (kData / "gltf2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb").string(),
         generic, LoadFault::NonFiniteCoordinates, ""},
        {"VRML, beyond a float", m_dir.write("big.wrl", with(vrml, "1e39")), generic,
         LoadFault::NonFiniteCoordinates, ""},
        {"3MF, NaN in the placement", (kData / "nonfinite/nan_transform.3mf").string(), threeMf,
         LoadFault::NonFiniteCoordinates, ""},
        {"3MF, a placement beyond a float", (kData / "nonfinite/overflow_transform.3mf").string(), threeMf,
         LoadFault::NonFiniteCoordinates, ""},
        // lib3mf refuses these itself, with its own words.
        {"3MF, nan", (kData / "nonfinite/nan_vertex.3mf").string(), threeMf, LoadFault::ReaderRefused,
         "Invalid Model Coordinates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The notes live outside the mesh, so a fault left by the previous row could otherwise
        // satisfy the checks of this one.
        graph::model::clearLoadNotes();
        MeshData mesh;
        // Any non-zero code counts as a refusal. The checks are EXPECT, so one failing format does
        // not hide the rows after it.
        EXPECT_NE(c.read(c.path, mesh), 0);
        EXPECT_EQ(graph::model::currentLoadNotes().fault, c.fault);
        EXPECT_EQ(graph::model::currentLoadNotes().faultDetail, c.detail);
    }
    // The same files with finite positions load.
    const struct
    {
        std::string path;
        Read read;
    } sound[] = {
        {m_dir.write("ok.stl", binaryStl(0, 0, 0)), stl},
        {m_dir.write("ok-a.stl", asciiStl("0")), stl},
        {m_dir.write("ok.obj", tetra), obj},
        {m_dir.write("ok.ply", binaryPly(0)), anySize},
        {m_dir.write("ok.gltf", gltfTriangle(0)), anySize},
        {m_dir.write("ok.wrl", with(vrml, "0")), generic},
    };
    for (const auto& s : sound) {
        SCOPED_TRACE(s.path);
        graph::model::clearLoadNotes();
        MeshData mesh;
        EXPECT_EQ(s.read(s.path, mesh), 0);
        // A reader that returned 0 with an empty mesh would pass the finiteness check with nothing
        // to look at, so facets are required as well.
        EXPECT_GT(mesh.facetCount(), 0u);
        EXPECT_TRUE(graph::model::positionsFinite(mesh));
    }
}

} // namespace nonfinitetest
