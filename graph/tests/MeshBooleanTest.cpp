#include <gtest/gtest.h>

#include "graph/MeshBoolean.h"
#include "graph/RenderMesh.h"
#include "graph/Simple3DObject.h"

namespace graph {
namespace {

class CountingEngine : public MeshBooleanEngine
{
public:
    std::shared_ptr<RenderMesh> subtractForSlice(const std::shared_ptr<RenderMesh>& target,
                                                 const std::pair<std::shared_ptr<RenderMesh>, bramesh::Matrix4>&) override
    {
        ++calls;
        return std::make_shared<RenderMesh>(target->name());
    }
    int calls = 0;
};

int s_hookCalls = 0;

TEST(MeshBoolean, ForwardsToTheInstalledEngineUntilShutdown)
{
    auto target = Simple3DObject::makeCubic(1);
    target->setName("part");
    const auto tool = std::make_pair(Simple3DObject::makeCubic(0.5f), bramesh::Matrix4::identity);
    EXPECT_EQ(MeshBoolean::subtractForSlice(target, tool), nullptr); // no engine yet

    auto engine = std::make_shared<CountingEngine>();
    MeshBoolean::init(engine);
    const auto cut = MeshBoolean::subtractForSlice(target, tool);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->name(), "part");
    EXPECT_EQ(MeshBoolean::subtractForSlice(std::make_shared<RenderMesh>(), tool), nullptr); // no vertices
    EXPECT_EQ(engine->calls, 1);

    MeshBoolean::setShutdownHook([] { ++s_hookCalls; });
    MeshBoolean::uninit();
    EXPECT_EQ(s_hookCalls, 1);
    EXPECT_EQ(MeshBoolean::subtractForSlice(target, tool), nullptr);
    EXPECT_EQ(engine->calls, 1);
}

} // namespace
} // namespace graph
