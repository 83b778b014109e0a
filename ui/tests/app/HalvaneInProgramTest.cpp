// The repair library read in a process put together as the program is: the
// program's libraries load libdraco (through Assimp), which carries a copy
// of tinygltf of its own. The library's glTF reading must stay with its own.
#include <graph_model/ModelParsers.h>

#include <graph/RenderMesh.h>
#include <halvane/halvane.h>

#include <gtest/gtest.h>

#include <link.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

int named(dl_phdr_info* info, std::size_t, void* part)
{
    return info->dlpi_name && std::strstr(info->dlpi_name, static_cast<const char*>(part)) ? 1 : 0;
}

bool loaded(const char* part)
{
    return dl_iterate_phdr(named, const_cast<char*>(part)) == 1;
}

// The program opens a GLB through Assimp, then repairs the whole file
// through the library: both readers, one process.
TEST(HalvaneInProgram, ReadsGltfAndGlbBesideDraco)
{
    for (const char* file : {"gltf2/BoxTextured-glTF-Binary/BoxTextured.glb", "gltf2/BoxTextured-glTF/BoxTextured.gltf"}) {
        const std::string path = std::string(TES_TEST_DATA_DIR "/") + file;
        std::shared_ptr<graph::RenderMesh> mesh;
        ASSERT_EQ(graph::ModelLoadParser(nullptr).loadMesh(mesh, path, nullptr, true), 0) << file;
        ASSERT_TRUE(loaded("libdraco")) << "the program's process loads Draco";
        ASSERT_TRUE(loaded("libHalvane"));
        HalvaneDiagnoseResult result{};
        EXPECT_EQ(halvane_diagnose(path.c_str(), &result), 0) << file;
        EXPECT_EQ(result.triangles, 12u) << file;
    }
}

} // namespace
