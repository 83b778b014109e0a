/*
 * Takes one process through a fixed run of STEP reads: a null path, a good file, a missing file,
 * two malformed ones, then the good file again. The order carries the meaning, because the first
 * library checks hold only before the first qlnLoadStep call, and the last read has to follow a
 * refusal. A refusal is judged by its null tree together with the text qlnLastError returns right
 * after it. Trees that were read go back through qlnFreeStep.
 */
#include <quillon/Quillon.h>

#include <gtest/gtest.h>

#include "LoadedLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using tes::test::isLoaded;

// Recursion ends at a component without children, where the loop runs zero times. A root with no
// solids and two children of one each gives 0 + 1 + 1 = 2.
int solidCount(const qln_step_component& c)
{
    int n = c.solidCount;
    for (int i = 0; i < c.childCount; ++i) {
        n += solidCount(c.children[i]);
    }
    return n;
}

// A folder of this test's own under the private temporary folder.
std::string scratchFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillon-test-XXXXXX";
    // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer; on
    // failure the empty result trips the caller's assertion.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

} // namespace

// One test: what it checks is the program's first STEP read.
TEST(QuillonLoader, OpenCascadeLoadsWithTheFirstStepReadAndReadsIt)
{
    EXPECT_TRUE(isLoaded("libquillon.so"));
    EXPECT_FALSE(isLoaded("libTKernel"));
    EXPECT_FALSE(isLoaded("libquillon_occt"));

    // A call without a path yields no tree, yet it is enough to bring both libraries in.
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

    EXPECT_STREQ(qlnLastError(), "");

    // A refusal says why, as the user may be told it.
    const std::string missing = std::string(TES_TEST_DATA_DIR) + "/step/no_such_file.step";
    EXPECT_EQ(qlnLoadStep(missing.c_str(), "UTF8", nullptr, nullptr, 0.005f, 1.0f), nullptr);
    EXPECT_STREQ(qlnLastError(), "the file cannot be opened as STEP text");

    const std::string folder = scratchFolder();
    ASSERT_FALSE(folder.empty());
    const struct
    {
        const char* name;
        const char* text;
        const char* reason;
    } refused[] = {
        {"garbage.step", "this is not a step file\nsome garbage text here ;;; ((\nmore\n",
         "Undefined Parsing: Line 2: Incorrect syntax: unexpected TYPE, expecting STEP"},
        {"nothing.step", "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n",
         "Undefined Parsing: Line 6: Incorrect syntax: unexpected ENDSEC, expecting ENTITY"},
    };
    for (const auto& r : refused) {
        const std::string file = folder + "/" + r.name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the loader opens the file.
        std::ofstream(file, std::ios::binary) << r.text;
        EXPECT_EQ(qlnLoadStep(file.c_str(), "UTF8", nullptr, nullptr, 0.005f, 1.0f), nullptr) << r.name;
        EXPECT_STREQ(qlnLastError(), r.reason) << r.name;
        std::remove(file.c_str());
    }
    // rmdir takes an empty folder only, hence the removal of each file inside the loop.
    rmdir(folder.c_str());
    // A tree read after a refusal leaves no reason behind.
    tree = qlnLoadStep(path.c_str(), "UTF8", nullptr, nullptr, 0.005f, 1.0f);
    ASSERT_NE(tree, nullptr);
    EXPECT_STREQ(qlnLastError(), "");
    qlnFreeStep(tree);
}
