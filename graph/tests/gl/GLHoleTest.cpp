/*
 * Draws a hole and checks its colour at the centre of the picture for the hole editing mode, the
 * normal view and a hidden hole. The fixture replaces the hole colour in the shared ColorManager
 * with pure red, so any green or blue must come from somewhere else. Each case builds a hole,
 * switches the scene to its mode, clears, renders and reads pixels.
 */
#include <gtest/gtest.h>

#include "GLDrawFixture.h"
#include "graph/ColorManager.h"
#include "graph/HoleStructure.h"
#include "graph/ShaderManager.h"

using namespace graph;
using namespace graph::test;

namespace {

class GLHoles : public GLDrawTest
{
protected:
    void SetUp() override
    {
        GLDrawTest::SetUp();
        auto& colours = *Singleton<ColorManager>::getInstance();
        // The ColorManager is a singleton that outlives the test, so the former colour is kept
        // here and put back in TearDown().
        saved = colours.holeColor;
        colours.holeColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    }
    void TearDown() override
    {
        Singleton<ColorManager>::getInstance()->holeColor = saved;
        GLDrawTest::TearDown();
    }

    // A square hole 300 wide facing the camera, its face 2 in front of the
    // origin.
    static std::shared_ptr<HoleStructure> facingHole()
    {
        auto hole = std::make_shared<HoleStructure>();
        HoleParam p;
        p.shape = 1;
        p.size = 300.0f;
        p.depth = 10.0f;
        hole->setParam(p);
        hole->setPosition({0, 0, 0});
        hole->setNormal({0, -1, 0});
        return hole;
    }

    Color saved;
};

TEST_F(GLHoles, DrawnInTheHoleColourWhileEditingHoles)
{
    struct Case
    {
        const char* name;
        // The scene's mode at the moment of drawing; the hole itself is always built in HoleEdit.
        RenderMode mode;
        bool visible;
        // False covers two outcomes that look alike on the black background: a hole drawn black
        // and one not drawn.
        bool red;
    };
    const Case cases[] = {
        {"hole editing", RenderMode::HoleEdit, true, true},
        {"normal view: black", RenderMode::Normal, true, false},
        {"hidden", RenderMode::HoleEdit, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Singleton<Scene>::getInstance()->setRenderMode(RenderMode::HoleEdit, true);
        auto hole = facingHole();
        Singleton<Scene>::getInstance()->setRenderMode(c.mode, true);
        hole->setVisible(c.visible);
        ctx->clear();
        hole->render(false, 1.0f);
        const Color p = at(128, 128);
        if (c.red) {
            // A low bound, as shading darkens the red.
            EXPECT_GT(p.r, 0.1f);
        } else {
            EXPECT_LT(p.r, 0.02f);
        }
        // The material is the hole colour alone, not the program's default.
        EXPECT_LT(p.g, 0.02f);
        EXPECT_LT(p.b, 0.02f);
        // Outside the hole nothing is drawn.
        EXPECT_TRUE(near(at(5, 5), Color(0, 0, 0, 1), 0.02f));
    }
}

} // namespace
