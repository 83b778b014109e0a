#include <graph_model/MeshRecord.h>
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kModels = "/usr/share/assimp/models";

// Samples that hold no triangles (point clouds, lines) or that the library's
// own tests use as broken input; they must fail cleanly, not load.
const std::set<std::string> kKnownUnreadable = {
    // points and lines only
    "point_cloud.obj", "testline.obj", "testpoints.obj", "points.ply", "issue623.ply", "pond.0.ply",
    "Mesh_PrimitiveMode_00.gltf", "Mesh_PrimitiveMode_01.gltf", "Mesh_PrimitiveMode_02.gltf",
    "Mesh_PrimitiveMode_03.gltf", "Mesh_PrimitiveMode_07.gltf", "Mesh_PrimitiveMode_08.gltf",
    "Mesh_PrimitiveMode_09.gltf", "Mesh_PrimitiveMode_10.gltf",
    // broken on purpose, or beyond Assimp 5.2
    "AllIndicesOutOfRange.gltf", "BoxTextured.gltf" /* MissingBin */, "RecursiveNodes.gltf", "sceneWrongType.gltf",
    "NoScene.gltf", "SceneWithoutNodes.gltf", "texcoord_crash.gltf", "badArray.gltf", "badExtension.gltf",
    "badNumber.gltf", "badObject.gltf", "badString.gltf", "badUint.gltf", "box_UTF16BE.obj",
    "transparentTest.fbx", "triangle_with_empty_solid.stl"};

bool brokenOnPurpose(const fs::path& p)
{
    const std::string s = p.string();
    return kKnownUnreadable.count(p.filename().string())
        && (p.filename() != "BoxTextured.gltf" || s.find("MissingBin") != std::string::npos);
}

std::vector<fs::path> modelsIn(const std::string& folder, const std::set<std::string>& exts)
{
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(kModels / folder, ec)) {
        std::string ext = e.path().extension().string();
        for (char& c : ext) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (e.is_regular_file() && exts.count(ext)) {
            out.push_back(e.path());
        }
    }
    return out;
}

// The scene library's own sample models (Debian's assimp-testmodels) that it
// documents as readable; each gives at least one triangle record.
TEST(AssimpWrapper, DebianSampleModelsLoad)
{
    if (!fs::exists(kModels)) {
        GTEST_SKIP() << "assimp-testmodels is not installed";
    }
    const std::pair<const char*, std::set<std::string>> sets[] = {
        {"PLY", {".ply"}}, {"glTF2", {".gltf", ".glb"}}, {"FBX", {".fbx"}}, {"OBJ", {".obj"}}, {"STL", {".stl"}}};
    int loaded = 0;
    for (const auto& [folder, exts] : sets) {
        for (const fs::path& p : modelsIn(folder, exts)) {
            std::vector<mesh_t> meshes;
            const int n = AssimpWrapper::load_model(p.c_str(), meshes);
            if (brokenOnPurpose(p)) {
                EXPECT_LE(n, 0) << p;
                continue;
            }
            EXPECT_GT(n, 0) << p;
            for (const mesh_t& m : meshes) {
                EXPECT_EQ(m.num_indices % 3, 0u) << p;
                for (std::uint32_t i : m.indices) {
                    ASSERT_LT(i, m.num_vertices) << p;
                }
            }
            ++loaded;
        }
    }
    EXPECT_GT(loaded, 50);
}

TEST(AssimpWrapper, InvalidSamplesGiveErrorsNotCrashes)
{
    if (!fs::exists(kModels / "invalid")) {
        GTEST_SKIP() << "assimp-testmodels is not installed";
    }
    // Through the format router, as the program reads them: a file whose kind
    // the program never hands to the scene library must not reach it (its
    // OutOfMemory.off sample makes the library allocate about 16 GB).
    for (const auto& e : fs::directory_iterator(kModels / "invalid")) {
        std::vector<mesh_t> meshes;
        const int n = ::load_model(e.path().c_str(), meshes);
        // Refused, or (an empty face in an otherwise sound OBJ) read harmlessly.
        EXPECT_TRUE(n <= 0 || e.path().filename() == "malformed2.obj") << e.path();
        for (const mesh_t& m : meshes) {
            for (std::uint32_t i : m.indices) {
                ASSERT_LT(i, m.num_vertices) << e.path();
            }
        }
    }
}

// A glTF whose one mesh is listed by two nodes, one of them moved: each
// placement becomes its own record; the mesh is not moved twice.
TEST(AssimpWrapper, SharedMeshGetsOneCopyPerNode)
{
    modeltest::Scratch dir;
    // One triangle: three float positions then three u16 indices (+2 padding).
    const std::string buffer = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA=";
    const std::string gltf = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],
      "nodes":[{"mesh":0},{"mesh":0,"translation":[10,0,0]}],
      "meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
      "buffers":[{"byteLength":44,"uri":"data:application/octet-stream;base64,)" + buffer + R"("}],
      "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],
      "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
                   {"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}]})";
    std::vector<mesh_t> meshes;
    ASSERT_EQ(AssimpWrapper::load_model(dir.write("two.gltf", gltf).c_str(), meshes), 2);
    EXPECT_FLOAT_EQ(meshes[0].positions[1].x, 1.f);
    EXPECT_FLOAT_EQ(meshes[1].positions[1].x, 11.f);
    EXPECT_EQ(meshes[0].num_indices, 3u);
}

// Texture files named by a model resolve beside it, to regular files only.
TEST(AssimpWrapper, TexturePathsResolveToRegularFilesOnly)
{
    modeltest::Scratch dir;
    const std::string model = dir.write("m/model.obj", "v 0 0 0\n");
    dir.write("m/wood.png", "png");
    dir.write("m/tex/inner.jpg", "jpg");
    EXPECT_TRUE(utils::check_tex_file_exists(model, "wood.png"));
    EXPECT_TRUE(utils::check_tex_file_exists(model, "tex/inner.jpg"));
    EXPECT_EQ(utils::get_full_tex_filepath(model, "wood.png"), dir.path("m/wood.png"));
    EXPECT_FALSE(utils::check_tex_file_exists(model, "tex"));        // a folder
    EXPECT_FALSE(utils::check_tex_file_exists(model, "/dev/zero"));  // a device
    EXPECT_FALSE(utils::check_tex_file_exists(model, "missing.png"));
    EXPECT_EQ(utils::get_full_tex_filepath(model, "/dev/zero"), "");
    EXPECT_EQ(utils::get_image_type("a/b.png"), 2u);
    EXPECT_EQ(utils::get_image_type("b.jpeg"), 1u);
    EXPECT_EQ(utils::get_image_type("b.PNG"), 999u);
    EXPECT_EQ(utils::get_image_type("noext"), 999u);
}

TEST(AssimpWrapper, ObjMaterialTextureAndColourSets)
{
    modeltest::Scratch dir;
    dir.write("c/wood.png", "not really a png");
    dir.write("c/m.mtl", "newmtl wood\nKd 0.5 0.25 1\nmap_Kd wood.png\n");
    const std::string obj = dir.write("c/m.obj", "mtllib m.mtl\nv 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 0 1 0 0 0 1\n"
                                                 "vt 0 0\nvt 1 0\nvt 0 1\nusemtl wood\nf 1/1 2/2 3/3\n");
    std::vector<mesh_t> meshes;
    ASSERT_EQ(load_model(obj.c_str(), meshes), 1);
    const mesh_t& m = meshes[0];
    EXPECT_EQ(m.material_name, "wood");
    ASSERT_EQ(m.textures.size(), 1u);
    EXPECT_EQ(m.textures[0].source, tex_info_t::kFile);
    EXPECT_EQ(m.textures[0].full_path, dir.path("c/wood.png"));
    EXPECT_FLOAT_EQ(m.diffuse.g, 0.25f);
    EXPECT_TRUE(m.has_tex_coords[0]);
}

} // namespace
