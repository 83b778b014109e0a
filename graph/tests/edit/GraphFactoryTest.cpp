// The factory hands out working managers.

#include <memory>

#include "EditFixture.h"
#include "graph/EditManagerImpl.h"
#include "graph/GraphFactory.h"
#include "graph/MaterialManagerImpl.h"

namespace graph::test {
namespace {

// Checks that both factory products have the expected concrete types, then takes the edit manager
// through one initialise, add and undo round, with the scene as the witness.
class GraphFactoryTest : public EditTest
{
};

TEST_F(GraphFactoryTest, CreatesTheEditAndMaterialManagers)
{
    GraphFactory factory;
    std::unique_ptr<EditManager> edit(factory.createEditManager());
    std::unique_ptr<MaterialManager> material(factory.createMaterialManager());
    // ASSERT ends the test here on a null or foreign manager, so the calls below always have a
    // real object.
    ASSERT_NE(dynamic_cast<EditManagerImpl*>(edit.get()), nullptr);
    ASSERT_NE(dynamic_cast<MaterialManagerImpl*>(material.get()), nullptr);
    EXPECT_TRUE(edit->initialize(QStringLiteral("/nowhere")));
    auto m = addBox("m", {0, 0, 0}, {10, 10, 10}, false);
    EXPECT_TRUE(edit->addModel({m}, false));
    EXPECT_TRUE(edit->canUndo());
    EXPECT_TRUE(edit->undo());
    EXPECT_TRUE(scene()->models().empty());
}

} // namespace
} // namespace graph::test
