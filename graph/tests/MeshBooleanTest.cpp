/*
 * Walks MeshBoolean through its static lifecycle: without init a subtraction answers null, between
 * init and uninit it yields a mesh, and after uninit it answers null again.
 */
#include <gtest/gtest.h>

#include "graph/MeshBoolean.h"
#include "graph/RenderMesh.h"
#include "graph/Simple3DObject.h"

namespace graph {
namespace {

TEST(MeshBoolean, EnginesOnlyBetweenInitAndUninit)
{
    auto target = Simple3DObject::makeCubic(1);
    target->setName("part");
    const auto tool = std::make_pair(Simple3DObject::makeCubic(4.0f), bramesh::Matrix4::identity);

    // The handle is static and outlives a test, so the test first forces the state without an
    // engine.
    MeshBoolean::uninit();
    EXPECT_EQ(MeshBoolean::s_hModule, nullptr);
    EXPECT_EQ(MeshBoolean::subtractForSlice(target, tool), nullptr); // no engine

    ASSERT_TRUE(MeshBoolean::init("ignored"));
    EXPECT_NE(MeshBoolean::s_hModule, nullptr);
    // Null means the subtraction could not be done; a mesh with 0 facets is a valid result.
    const auto cut = MeshBoolean::subtractForSlice(target, tool);
    ASSERT_NE(cut, nullptr); // the tool holds the whole target: empty, not failed
    EXPECT_EQ(cut->name(), "part");
    EXPECT_EQ(cut->facetCount(), 0u);
    EXPECT_EQ(MeshBoolean::subtractForSlice(std::make_shared<RenderMesh>(), tool), nullptr); // no vertices

    MeshBoolean::uninit();
    EXPECT_EQ(MeshBoolean::s_hModule, nullptr);
    EXPECT_EQ(MeshBoolean::subtractForSlice(target, tool), nullptr);
}

} // namespace
} // namespace graph
