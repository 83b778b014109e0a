// The repair library read in a process put together as the program is: the
// program's libraries load libdraco (through Assimp), which carries a copy
// of tinygltf of its own. The library's glTF reading must stay with its own.
#include <graph_model/ModelParsers.h>

#include <graph/RenderMesh.h>
#include <halvane/halvane.h>

#include "LoadedLibrary.h"
#include "common/LibraryEntry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using tes::test::isLoaded;

// The program opens a GLB through Assimp, then reads the whole file through
// the library, loaded as the program loads it on its first repair (local to
// itself, after Draco): both readers, one process.
TEST(HalvaneInProgram, ReadsGltfAndGlbBesideDraco)
{
    using Diagnose = int (*)(const char*, HalvaneDiagnoseResult*);
    Diagnose diagnose = nullptr;
    for (const char* file : {"gltf2/BoxTextured-glTF-Binary/BoxTextured.glb", "gltf2/BoxTextured-glTF/BoxTextured.gltf"}) {
        const std::string path = std::string(TES_TEST_DATA_DIR "/") + file;
        std::shared_ptr<graph::RenderMesh> mesh;
        ASSERT_EQ(graph::ModelLoadParser(nullptr).loadMesh(mesh, path, nullptr, true), 0) << file;
        ASSERT_TRUE(isLoaded("libdraco")) << "the program's process loads Draco";
        if (!diagnose) {
            EXPECT_FALSE(isLoaded("libHalvane")) << "the program loads the library on its first repair";
            diagnose = reinterpret_cast<Diagnose>(common::libraryEntry("libHalvane.so", "halvane_diagnose"));
            ASSERT_NE(diagnose, nullptr);
        }
        HalvaneDiagnoseResult result{};
        EXPECT_EQ(diagnose(path.c_str(), &result), 0) << file;
        EXPECT_EQ(result.triangles, 12u) << file;
    }
}

} // namespace
