/*
 * Builds small glTF documents as text, writes them to a temporary directory, reads them back
 * through GlbReader and compares the scene, the status and the log lines with what is expected. A
 * test first adds its data to a GltfDoc, which hands back accessor numbers, and then puts these
 * numbers into the JSON of primitives, meshes and nodes. Most tests go through load(), which
 * leaves its results in a Loaded; those that patch the finished JSON or write broken files call
 * the reader themselves. Log texts are compared literally, so rewording a message in the reader
 * breaks tests here.
 */
#include "GlbIO.h"
#include "GltfTestSupport.h"
#include "MeshIO.h"
#include "TestSupport.h"

#include <stb_image_write.h>
#include <tiny_gltf.h>

using namespace hlv;
using hlvtest::GltfDoc;

namespace {

// Four corners of a unit square at z = 0, and one triangle at z = 1 wound so that its computed
// normal is (0, 0, 1). As they differ in vertex count, 4 against 3, a wrong index offset between
// primitives shows up.
const std::vector<float> kQuad = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const std::vector<float> kTri = {0, 0, 1, 1, 0, 1, 0, 1, 1};

// Writes one primitive object. A negative argument leaves its key out altogether, so the reader
// sees a missing member and not the number -1: prim(attr("POSITION", 0), 1) gives
// {"attributes":{"POSITION":0},"indices":1}.
std::string prim(const std::string& attrs, int indices = -1, int material = -1, int mode = -1)
{
    std::string s = "{\"attributes\":{" + attrs + "}";
    if (indices >= 0) {
        s += ",\"indices\":" + std::to_string(indices);
    }
    if (material >= 0) {
        s += ",\"material\":" + std::to_string(material);
    }
    if (mode >= 0) {
        s += ",\"mode\":" + std::to_string(mode);
    }
    return s + "}";
}

std::string attr(const char* name, int accessor)
{
    return std::string("\"") + name + "\":" + std::to_string(accessor);
}

// What one load leaves behind. The status starts at -1 so that it cannot pass for success before
// load() has set it, and the log capture is a member so that it is already listening when the
// reader runs.
struct Loaded {
    int status = -1;
    SceneData scene;
    hlvtest::LogCapture log;
};

// Made on first use and shared by the tests, which puts img.png beside the t.gltf that names it by
// a relative uri.
hlvtest::TempDir& scratch()
{
    static hlvtest::TempDir dir;
    return dir;
}

void load(const GltfDoc& doc, Loaded& out, const std::string& name = "t.gltf")
{
    const std::string path = scratch().file(name);
    hlvtest::writeBytes(path, doc.json());
    out.status = GlbReader().readScene(path, out.scene);
}

// Quad and triangle become one mesh of 4 + 3 vertices. The second primitive's indices 0, 1, 2 move
// up by the four vertices before them and become 4, 5, 6, whatever integer width they were stored
// in.
TEST(GltfReader, TwoPrimitivesConcatenate)
{
    GltfDoc d;
    const int p0 = d.positions(kQuad);
    const int i0 = d.add(std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}, 5123, "SCALAR", 6);
    const int p1 = d.positions(kTri);
    const int i1 = d.add(std::vector<std::uint8_t>{0, 1, 2}, 5121, "SCALAR", 3);
    d.meshes = {"{\"primitives\":[" + prim(attr("POSITION", p0), i0, 0) + "," + prim(attr("POSITION", p1), i1, 1) + "]}"};
    d.nodes = {"{\"mesh\":0,\"name\":\"n\"}"};
    d.extra = ",\"materials\":[{\"name\":\"a\"},{\"name\":\"b\"}]";
    Loaded l;
    load(d, l);
    ASSERT_EQ(l.status, 0);
    const ExtendedMeshData& m = l.scene.meshes.at(0);
    EXPECT_EQ(m.vertices.size(), 7u);
    ASSERT_EQ(m.triangles.size(), 3u);
    EXPECT_EQ(m.triangles[2].indices[0], 4u);
    EXPECT_EQ(m.triangles[2].indices[2], 6u);
    // One entry per triangle, not per primitive: the quad gives two for material 0, the triangle
    // one for material 1.
    EXPECT_EQ(m.triangleMaterials, (std::vector<std::int32_t>{0, 0, 1}));
    // The file stores no normals, so these seven were computed by the reader.
    EXPECT_EQ(m.normals.size(), 7u);
    EXPECT_EQ(l.scene.generator, "TinyGLTF");
    EXPECT_TRUE(l.log.has(LogLevel::Info, "Loaded GLB: 1 meshes, 2 materials, 1 nodes"));
    EXPECT_TRUE(l.log.has(LogLevel::Info, "    prim[0] mat=0 attrs=[POSITION(type=5126)]"));
    EXPECT_TRUE(l.log.has(LogLevel::Info, "  mesh[0]: 7 verts, 3 tris, uvCh=0 vtxColor=0 triMatIdx=3"));
}

// The mesh member is a function because the accessors have to be added to the case's own document
// before their numbers can be written into the primitive.
struct PrimitiveCase {
    const char* name;
    std::function<std::string(GltfDoc&)> mesh; // returns the primitives list
    std::size_t vertices;
    std::size_t triangles;
    const char* warning; // expected warning, or null
};

// Damage of these kinds costs a primitive or its indices but never the load: the status stays 0
// and the mesh stays in the scene, if need be empty.
TEST(GltfReader, PrimitiveTable)
{
    const std::vector<PrimitiveCase> cases = {
        {"non-indexed 8 vertices",
            [](GltfDoc& d) {
                // Without indices, consecutive vertices form triangles: 8 / 3 gives two, and the
                // last two vertices stay in the mesh unused, with no warning.
                return prim(attr("POSITION", d.positions({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 2, 2, 2, 3,
                                                    3, 3})));
            },
            8, 2, nullptr},
        {"triangle strip skipped",
            [](GltfDoc& d) {
                // The two positions() calls may run in either order, which does no harm because
                // each primitive carries the number its own call returned.
                return prim(attr("POSITION", d.positions(kQuad)), -1, -1, 5) + "," + prim(attr("POSITION", d.positions(kTri)));
            },
            3, 1, "Skipping non-triangle primitive"},
        {"seven indices",
            [](GltfDoc& d) {
                const int p = d.positions(kQuad);
                // Seven indices make two whole triangles; the trailing 1 is dropped.
                return prim(attr("POSITION", p), d.add(std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 1}, 5125, "SCALAR", 7));
            },
            4, 2, "Index count is not divisible by 3, truncating trailing indices"},
        {"index type not scalar",
            [](GltfDoc& d) {
                const int p = d.positions(kQuad);
                // The same twelve bytes as three scalars would be valid; only the declared type is
                // wrong. The vertices stay but no triangle is made: the reader does not fall back
                // to reading the four vertices as unindexed, which would give one.
                return prim(attr("POSITION", p), d.add(std::vector<std::uint32_t>{0, 1, 2}, 5125, "VEC3", 1));
            },
            4, 0, "Invalid index accessor type (expected SCALAR), skipping primitive indices"},
        {"index component float",
            [](GltfDoc& d) {
                const int p = d.positions(kQuad);
                return prim(attr("POSITION", p), d.add(std::vector<float>{0, 1, 2}, 5126, "SCALAR", 3));
            },
            4, 0, "Unsupported index componentType, skipping primitive indices"},
        {"index range past buffer",
            [](GltfDoc& d) {
                const int p = d.positions(kQuad);
                // The offset of 400 lies far beyond the data added here, 48 bytes of positions and
                // 12 of indices.
                return prim(attr("POSITION", p), d.add(std::vector<std::uint32_t>{0, 1, 2}, 5125, "SCALAR", 3, "",
                                                    ",\"byteOffset\":400"));
            },
            4, 0, "Index accessor out of bounds, skipping primitive indices"},
        {"position not float vec3",
            [](GltfDoc& d) { return prim(attr("POSITION", d.add(kQuad, 5126, "VEC2", 6))); }, 0, 0,
            "Unsupported POSITION accessor format, expected FLOAT VEC3"},
        {"position out of bounds",
            [](GltfDoc& d) { return prim(attr("POSITION", d.add(kTri, 5126, "VEC3", 30))); }, 0, 0,
            "POSITION accessor out of bounds, skipping primitive"},
        {"position accessor index invalid", [](GltfDoc& d) { d.positions(kTri); return prim(attr("POSITION", 7)); }, 0,
            0, "Invalid POSITION bufferView index, skipping primitive"},
        {"no position", [](GltfDoc& d) { return prim(attr("NORMAL", d.positions(kTri))); }, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        GltfDoc d;
        d.meshes = {"{\"primitives\":[" + c.mesh(d) + "]}"};
        d.nodes = {"{\"mesh\":0}"};
        Loaded l;
        load(d, l);
        ASSERT_EQ(l.status, 0) << c.name;
        ASSERT_EQ(l.scene.meshes.size(), 1u) << c.name;
        const ExtendedMeshData& m = l.scene.meshes[0];
        EXPECT_EQ(m.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(m.triangles.size(), c.triangles) << c.name;
        // The material list runs parallel to the triangles, also when both are empty.
        EXPECT_EQ(m.triangleMaterials.size(), c.triangles) << c.name;
        for (const auto& t : m.triangles) {
            for (auto i : t.indices) {
                EXPECT_LT(i, m.vertices.size()) << c.name;
            }
        }
        if (c.warning) {
            EXPECT_TRUE(l.log.has(LogLevel::Warning, c.warning)) << c.name;
        } else {
            // A null warning means that the load must log no warning at all, not merely that the
            // text is unchecked.
            EXPECT_EQ(l.log.count(LogLevel::Warning), 0) << c.name;
        }
    }
}

// Indices past a primitive's vertices refuse the file, named as the
// accessor gives them: dropped, their triangles would leave holes.
TEST(GltfReader, IndicesBeyondTheVerticesRefuseTheFile)
{
    GltfDoc d;
    const int p0 = d.positions(kTri);
    const int i0 = d.add(std::vector<std::uint32_t>{0, 1, 2}, 5125, "SCALAR", 3);
    const int p1 = d.positions(kQuad);
    // The quad has vertices 0 to 3, so 4 and 9 are out of range. The message must name them as
    // stored, not as 7 and 12, which they would be after adding the three vertices of the first
    // primitive.
    const int i1 = d.add(std::vector<std::uint32_t>{0, 1, 2, 0, 2, 4, 9, 0, 1}, 5125, "SCALAR", 9);
    d.meshes = {"{\"primitives\":[" + prim(attr("POSITION", p0), i0) + "," + prim(attr("POSITION", p1), i1) + "]}"};
    d.nodes = {"{\"mesh\":0}"};
    Loaded l;
    load(d, l);
    EXPECT_EQ(l.status, StatusBadContent);
    // The first primitive is valid, yet nothing of it is handed over.
    EXPECT_TRUE(l.scene.meshes.empty());
    EXPECT_TRUE(l.log.hasPrefix(LogLevel::Error, "The faces name vertices that the file does not hold: 4, 9. In: "));
}

// Stored normals survive only if all primitives of the mesh bring them. The second mesh has one
// primitive without, so the normals of the whole mesh are computed anew, including those of the
// primitive that had its own.
TEST(GltfReader, NormalsKeptOrRecomputed)
{
    GltfDoc d;
    const int p0 = d.positions(kTri);
    // The length of 5 tells a stored normal from a computed one, which has length 1.
    const int n0 = d.add(std::vector<float>{0, 0, 5, 0, 0, 5, 0, 0, 5}, 5126, "VEC3", 3);
    const int p1 = d.positions(kTri);
    d.meshes = {"{\"primitives\":[" + prim(attr("POSITION", p0) + "," + attr("NORMAL", n0)) + "]}",
        "{\"primitives\":[" + prim(attr("POSITION", p0) + "," + attr("NORMAL", n0)) + "," + prim(attr("POSITION", p1))
            + "]}"};
    d.nodes = {"{\"mesh\":0}"};
    Loaded l;
    load(d, l);
    ASSERT_EQ(l.status, 0);
    EXPECT_EQ(l.scene.meshes[0].normals[0], Vec3f(0, 0, 5)); // as stored
    ASSERT_EQ(l.scene.meshes[1].normals.size(), 6u);
    EXPECT_EQ(l.scene.meshes[1].normals[0], Vec3f(0, 0, 1)); // recomputed
}

// Four primitives of three vertices each, so vertices 0, 3, 6 and 9 are the first of each. A
// primitive without UVs or colours must still fill its slots, with zeros or the default colour;
// otherwise the values of later primitives would slide onto the wrong vertices.
TEST(GltfReader, ColoursAndUvsStayOnTheirVertices)
{
    GltfDoc d;
    const int plain = d.positions(kTri);
    const int withUv = d.positions(kTri);
    const int uv = d.add(std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, 5126, "VEC2", 3);
    // Integer colours are scaled by the largest value of their type: 128 / 255 is 0.50196 and, in
    // the next line, 32768 / 65535 is 0.50001. Three-component colours get an alpha of 1.
    const int c8 = d.add(std::vector<std::uint8_t>{255, 128, 0, 0, 0, 0, 0, 0, 0}, 5121, "VEC3", 3);
    const int c16 = d.add(std::vector<std::uint16_t>{65535, 0, 0, 32768, 0, 0, 0, 0, 0, 0, 0, 0}, 5123, "VEC4", 3);
    const int cBad = d.add(std::vector<std::uint8_t>{1, 2, 3}, 5121, "VEC3", 3); // too short
    d.meshes = {"{\"primitives\":[" + prim(attr("POSITION", plain)) + ","
        + prim(attr("POSITION", withUv) + "," + attr("TEXCOORD_0", uv) + "," + attr("COLOR_0", c8)) + ","
        + prim(attr("POSITION", plain) + "," + attr("COLOR_0", c16)) + ","
        + prim(attr("POSITION", plain) + "," + attr("COLOR_0", cBad)) + "]}"};
    d.nodes = {"{\"mesh\":0}"};
    Loaded l;
    load(d, l);
    ASSERT_EQ(l.status, 0);
    const ExtendedMeshData& m = l.scene.meshes[0];
    ASSERT_EQ(m.vertices.size(), 12u);
    ASSERT_EQ(m.uvChannels.size(), 1u);
    ASSERT_EQ(m.uvChannels[0].size(), 12u);
    EXPECT_EQ(m.uvChannels[0][0].x, 0.0f);
    EXPECT_FLOAT_EQ(m.uvChannels[0][3].x, 0.1f);
    EXPECT_EQ(m.uvChannels[0][6].x, 0.0f);
    ASSERT_EQ(m.vertexColors.size(), 12u);
    EXPECT_EQ(m.vertexColors[0].x, kDefaultVertexColor.x);
    EXPECT_FLOAT_EQ(m.vertexColors[3].x, 1.0f);
    EXPECT_NEAR(m.vertexColors[3].y, 0.50196f, 1e-5f);
    EXPECT_EQ(m.vertexColors[3].w, 1.0f);
    EXPECT_FLOAT_EQ(m.vertexColors[6].x, 1.0f);
    EXPECT_NEAR(m.vertexColors[6].w, 0.50001f, 1e-5f);
    EXPECT_EQ(m.vertexColors[9].x, kDefaultVertexColor.x); // out-of-range COLOR_0 skipped
}

// One document covers many rules at once, so its indices depend on each other: a mesh, node,
// texture or material put in between shifts the numbers checked below.
TEST(GltfReader, MaterialsNodesAndScenes)
{
    GltfDoc d;
    const int p = d.positions(kTri);
    d.meshes = {"{\"primitives\":[" + prim(attr("POSITION", p)) + "]}", "{\"primitives\":[]}"};
    // Node 0 carries both a matrix and a translation; the matrix wins and the translation reads
    // back as zero. Its child, node 1, adds 2 along y to the matrix's 5 along x, seen in elements
    // 12 and 13 of the world transform.
    d.nodes = {"{\"mesh\":0,\"matrix\":[1,0,0,0,0,1,0,0,0,0,1,0,5,0,0,1],\"translation\":[9,9,9],\"children\":[1]}",
        "{\"mesh\":0,\"translation\":[0,2,0]}", "{\"mesh\":0,\"rotation\":[0,0,0,1,7]}"};
    // The default scene is number 1, so the root is node 0; a reader that took the first scene
    // would give node 2.
    d.scenes = "[{\"nodes\":[2]},{\"nodes\":[0]}]";
    const unsigned char px[4] = {1, 2, 3, 255};
    // The image must be on disk before load(), as the reader opens it while reading the document.
    ASSERT_TRUE(stbi_write_png(scratch().file("img.png").c_str(), 1, 1, 4, px, 4));
    d.extra = ",\"scene\":1,\"images\":[{\"uri\":\"img.png\"}],\"textures\":[{\"source\":0},{\"source\":5}],"
              "\"materials\":["
              "{\"name\":\"m\",\"alphaMode\":\"MASK\",\"alphaCutoff\":0.3,\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":1},"
              "\"baseColorFactor\":[1,0,0,1]}},"
              "{\"alphaMode\":\"BLEND\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}},"
              "{\"alphaMode\":\"blend\",\"doubleSided\":true}]";
    Loaded l;
    load(d, l);
    ASSERT_EQ(l.status, 0);
    const SceneData& s = l.scene;
    ASSERT_EQ(s.materials.size(), 3u);
    EXPECT_EQ(s.materials[0].alphaMode, Mask);
    EXPECT_FLOAT_EQ(s.materials[0].alphaCutoff, 0.3f);
    EXPECT_EQ(s.materials[0].baseColorTexture, -1); // texture 1 names a missing image
    EXPECT_EQ(s.materials[0].metallic, 1.0f);       // glTF default
    EXPECT_EQ(s.materials[1].alphaMode, Blend);
    EXPECT_EQ(s.materials[1].alphaCutoff, 0.5f);
    EXPECT_EQ(s.materials[1].baseColorTexture, 0);
    EXPECT_EQ(s.materials[1].diffuseTexture, 0);
    // The mode names are case-sensitive: "blend" is not "BLEND" and falls back to opaque.
    EXPECT_EQ(s.materials[2].alphaMode, Opaque);
    EXPECT_TRUE(s.materials[2].doubleSided);
    // The document lists two textures but just one image, and one entry with pixels comes out.
    ASSERT_EQ(s.textures.size(), 1u);
    EXPECT_EQ(s.textures[0].pixels, (std::vector<std::uint8_t>{1, 2, 3, 255}));
    EXPECT_EQ(s.textures[0].uri, "img.png");
    EXPECT_FALSE(s.textures[0].embedded);
    EXPECT_EQ(s.meshes.size(), 2u); // the empty mesh keeps its index
    EXPECT_EQ(s.rootNodes, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(s.nodes[0].hasMatrix);
    EXPECT_EQ(s.nodes[0].translation, Vec3f(0, 0, 0));
    EXPECT_EQ(s.nodes[1].worldTransform.m[12], 5.0f);
    EXPECT_EQ(s.nodes[1].worldTransform.m[13], 2.0f);
    EXPECT_EQ(s.nodes[2].rotation[3], 1.0f); // five numbers: ignored
    EXPECT_TRUE(l.log.hasPrefix(LogLevel::Info, "  node[0] \"\" mesh=0 children=[1,] T=(0.000000,0.000000,0.000000)"));
    bool hasMatrixLine = false;
    for (const auto& [lvl, t] : l.log.lines) {
        // Checks both ends of the line and leaves the middle open. " HAS_MATRIX" is 11 characters
        // long, and the size test keeps the subtraction from wrapping on shorter lines.
        hasMatrixLine = hasMatrixLine || (t.rfind("  node[0]", 0) == 0 && t.size() > 11 && t.substr(t.size() - 11) == " HAS_MATRIX");
    }
    EXPECT_TRUE(hasMatrixLine);
}

// With no default scene, or one out of range, the first scene in the list is taken, here the one
// with node 1. Without scenes there are no roots, although the nodes are still in the file.
TEST(GltfReader, SceneChoiceAndUnplacedMeshes)
{
    struct Case {
        const char* name;
        std::string scenes;
        std::string extra;
        std::vector<std::int32_t> roots;
    };
    const std::vector<Case> cases = {
        {"no default scene", "[{\"nodes\":[1]},{\"nodes\":[0]}]", "", {1}},
        {"default scene out of range", "[{\"nodes\":[1]}]", ",\"scene\":4", {1}},
        {"no scenes", "", "", {}},
    };
    for (const auto& c : cases) {
        GltfDoc d;
        const int p = d.positions(kTri);
        d.meshes = {"{\"primitives\":[" + prim(attr("POSITION", p)) + "]}"};
        d.nodes = {"{\"mesh\":0}", "{\"mesh\":0}"};
        d.scenes = c.scenes;
        d.extra = c.extra;
        Loaded l;
        load(d, l);
        ASSERT_EQ(l.status, 0) << c.name;
        EXPECT_EQ(l.scene.rootNodes, c.roots) << c.name;
    }

    GltfDoc unplaced;
    const int p = unplaced.positions(kTri);
    unplaced.meshes = {"{\"primitives\":[" + prim(attr("POSITION", p)) + "]}"};
    unplaced.scenes = "";
    hlvtest::TempDir dir;
    const std::string path = dir.file("u.gltf");
    hlvtest::writeBytes(path, unplaced.json());
    // Starts as a cube so that the empty result proves that read() replaced the old content. A
    // mesh that no node places adds nothing to the flat mesh, and that still counts as success.
    MeshData m = hlvtest::cube();
    EXPECT_EQ(GlbReader().read(path, m), 0);
    EXPECT_TRUE(m.vertices.empty());
}

// tinygltf hands a buffer-view image to the decoder without checking the
// view against its buffer; the reader decodes such images itself, after a
// range check, so a view reaching past the buffer fails the load cleanly.
TEST(GltfReader, ImageViewPastItsBufferFailsTheLoad)
{
    std::string png;
    const unsigned char px[4] = {1, 2, 3, 255};
    // The encoder passes its output to the callback, which appends it to the string behind ctx, so
    // no image file is needed.
    stbi_write_png_to_func([](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &png, 1, 1, 4, px, 4);
    struct Case {
        const char* name;
        std::size_t extra; // bytes the view claims beyond the image
        int status;
    };
    for (const Case& c : {Case{"inside", 0, 0}, Case{"past the end", 4096, 3}}) {
        GltfDoc d;
        const int p = d.positions(kTri);
        // Added as an accessor only to get the PNG bytes into the buffer with a view of their own;
        // no primitive refers to it, so its component type does not matter.
        const int img = d.add(std::vector<char>(png.begin(), png.end()), 5121, "SCALAR", png.size());
        d.meshes = {"{\"primitives\":[" + prim(attr("POSITION", p)) + "]}"};
        d.nodes = {"{\"mesh\":0}"};
        // The image names the view behind accessor img; widen that view.
        std::string json = d.json();
        // The closing brace ties the match to the full number, so a size of 70 would not match
        // 700. The positions' view has 36 bytes, less than even the smallest PNG, and cannot be
        // hit by mistake.
        const std::string needle = "\"byteLength\":" + std::to_string(png.size()) + "}";
        const std::size_t at = json.find(needle);
        ASSERT_NE(at, std::string::npos);
        json.replace(at, needle.size(), "\"byteLength\":" + std::to_string(png.size() + c.extra) + "}");
        // The last character of the document is the root object's closing brace, so inserting just
        // before it adds a top-level member.
        json.insert(json.size() - 1, ",\"images\":[{\"bufferView\":" + std::to_string(img) + ",\"mimeType\":\"image/png\"}]");
        const std::string path = scratch().file("view.gltf");
        hlvtest::writeBytes(path, json);
        hlvtest::LogCapture log;
        SceneData s;
        EXPECT_EQ(GlbReader().readScene(path, s), c.status) << c.name;
        if (c.status == 0) {
            ASSERT_EQ(s.textures.size(), 1u);
            EXPECT_EQ(s.textures[0].pixels, (std::vector<std::uint8_t>{1, 2, 3, 255}));
            EXPECT_TRUE(s.textures[0].embedded);
        } else {
            EXPECT_TRUE(log.hasPrefix(LogLevel::Error, "TinyGLTF: ")) << c.name;
        }
    }
}

// Draco streams are not handed to a decoder: the file is refused, marked
// as required or only used by one primitive.
TEST(GltfReader, DracoCompressedPrimitiveIsRefused)
{
    // The POSITION accessor holds ordinary data in both rounds, so the refusal comes from the
    // extension on the primitive and not from unreadable positions.
    for (const bool required : {true, false}) {
        GltfDoc d;
        const int p = d.positions(kTri);
        // Written by hand because prim() has no place for an extensions member beside the
        // attributes.
        const std::string draco = "\"extensions\":{\"KHR_draco_mesh_compression\":{\"bufferView\":0,"
                                  "\"attributes\":{\"POSITION\":0}}}";
        d.meshes = {"{\"primitives\":[{\"attributes\":{" + attr("POSITION", p) + "}," + draco + "}]}"};
        d.nodes = {"{\"mesh\":0}"};
        std::string json = d.json();
        json.insert(json.size() - 1, std::string(",\"extensionsUsed\":[\"KHR_draco_mesh_compression\"]") +
                                         (required ? ",\"extensionsRequired\":[\"KHR_draco_mesh_compression\"]" : ""));
        const std::string path = scratch().file("draco.gltf");
        hlvtest::writeBytes(path, json);
        hlvtest::LogCapture log;
        SceneData s;
        s.source = "kept";
        // Status 2 sets this refusal apart from the 3 that a failed parse gives, and the source
        // set before the call shows that the scene is left as it was.
        EXPECT_EQ(GlbReader().readScene(path, s), 2) << required;
        EXPECT_EQ(s.source, "kept");
        EXPECT_TRUE(log.hasPrefix(LogLevel::Error, "Draco-compressed glTF geometry is not supported: ")) << required;
    }
}

TEST(GltfReader, LoadFailureKeepsScene)
{
    hlvtest::TempDir dir;
    struct Case {
        const char* name;
        std::string file;
        std::string bytes;
    };
    for (const Case& c : {Case{"bad json", "a.gltf", "{not json"}, Case{"no version", "b.gltf", "{\"asset\":{}}"},
             Case{"glb garbage", "c.GLB", "glTF\x02\0\0\0garbage"}, Case{"missing", "none.gltf", ""}}) {
        const std::string path = dir.file(c.file);
        // Empty bytes stand for a file that does not exist: nothing is written, and the test's own
        // directory makes sure that no other test has left one of that name.
        if (!c.bytes.empty()) {
            hlvtest::writeBytes(path, c.bytes);
        }
        hlvtest::LogCapture log;
        SceneData s;
        s.source = "kept";
        // Broken syntax, a missing version, a bad binary file and a missing file all end in the
        // same status and the same message prefix, with the caller's scene unchanged.
        EXPECT_EQ(GlbReader().readScene(path, s), 3) << c.name;
        EXPECT_EQ(s.source, "kept") << c.name;
        EXPECT_TRUE(log.hasPrefix(LogLevel::Error, "TinyGLTF: ")) << c.name;
    }
}

} // namespace
