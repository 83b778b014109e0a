#include <quillon/Quillon.h>

#include <gtest/gtest.h>

#include "LoadedLibrary.h"

#include <string>

namespace {

using tes::test::isLoaded;

int solidCount(const qln_step_component& c)
{
    int n = c.solidCount;
    for (int i = 0; i < c.childCount; ++i) {
        n += solidCount(c.children[i]);
    }
    return n;
}

} // namespace

// One test: what it checks is the program's first STEP read.
TEST(QuillonLoader, OpenCascadeLoadsWithTheFirstStepReadAndReadsIt)
{
    EXPECT_TRUE(isLoaded("libquillon.so"));
    EXPECT_FALSE(isLoaded("libTKernel"));
    EXPECT_FALSE(isLoaded("libquillon_occt"));

    EXPECT_EQ(qlnLoadStep(nullptr, "UTF8", nullptr, nullptr, 0.005f, 1.0f), nullptr);
    EXPECT_TRUE(isLoaded("libquillon_occt"));
    EXPECT_TRUE(isLoaded("libTKernel"));

    const std::string path = std::string(TES_TEST_DATA_DIR) + "/step/box_cylinder.step";
    int stages = 0;
    qln_step_component* tree = qlnLoadStep(
        path.c_str(), "UTF8", [](qln_step_load_stage, float, void* user) { ++*static_cast<int*>(user); }, &stages,
        0.005f, 1.0f);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(solidCount(*tree), 2);
    EXPECT_GT(stages, 0);
    qlnFreeStep(tree);
    qlnFreeStep(nullptr);

    const std::string missing = std::string(TES_TEST_DATA_DIR) + "/step/no_such_file.step";
    EXPECT_EQ(qlnLoadStep(missing.c_str(), "UTF8", nullptr, nullptr, 0.005f, 1.0f), nullptr);
}
