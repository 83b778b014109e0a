/*
 * Checks how colours are packed into 32 bits, what the colour table holds by default, and what the
 * material setters return. A setter stores its value in any case; its result tells whether
 * something now on display uses that value, so the setter test changes the scene step by step and
 * watches the result turn. The colour table outlives a single test, so an entry changed here has
 * to be put back.
 */
#include <gtest/gtest.h>

#include <QColor>

#include "TestScene.h"
#include "graph/Color.h"
#include "graph/ColorManager.h"
#include "graph/MaterialManagerImpl.h"
#include "graph/ModelManipulation.h"

namespace graph::test {
namespace {

// A colour and the four bytes it should pack into.
struct PackCase
{
    Color color;
    std::uint8_t r, g, b, a;
};

TEST(Color, PacksRedLowAlphaHighWithTruncation)
{
    // Each channel is multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so 127. A
    // channel of 1.5 gives 382, whose low byte is 126, and the excess must not spill into green.
    const PackCase cases[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, 255, 127, 0, 255},
        {{0.0f, 0.0f, 0.0f, 1.0f}, 0, 0, 0, 255},
        {{0.2f, 0.4f, 0.6f, 0.0f}, 51, 102, 153, 0},
        {{1.5f, 0.0f, 0.0f, 1.0f}, std::uint8_t(382 & 0xff), 0, 0, 255}, // wraps, no clamp
    };
    for (const auto& c : cases) {
        const std::uint32_t packed = c.color.getAsRGBA();
        EXPECT_EQ(packed, Color::getAsRGBA(c.r, c.g, c.b, c.a));
        std::uint8_t r, g, b, a;
        Color::getFromRGBA(packed, r, g, b, a);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(a, c.a);
    }
}

TEST(Color, UnpacksBytesOver255)
{
    Color c;
    c.setAsRGBA(Color::getAsRGBA(0, 0, 255, 128));
    EXPECT_FLOAT_EQ(c.r, 0.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 1.0f);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
    Color half(0.5f, 0.5f, 0.5f, 0.5f);
    Color back;
    back.setAsRGBA(half.getAsRGBA());
    // 0.5 packs to 127, and 127 / 255 = 0.4980392, so a round trip can lose almost one step of 1 /
    // 255.
    EXPECT_NEAR(back.r, 0.4980392f, 1e-6f); // packing is lossy by design
}

TEST(ColorManager, DefaultsAndSharedCategoryEntry)
{
    ColorManager m;
    EXPECT_EQ(m.getModelColor(ModelColorType::Normal), Color(0.4f, 0.4f, 0.7f, 1.0f));
    EXPECT_EQ(m.getModelColor(ModelColorType::Secondary), Color(0, 0, 0, 1));
    // The picked default is the normal colour plus 0.1 in red, green and blue, and the hover
    // default is the same colour plus 0.2.
    EXPECT_EQ(m.getModelPickedColor(ModelColorType::Normal), Color(0.5f, 0.5f, 0.8f, 1.0f));
    EXPECT_EQ(m.getModelHoverColor(ModelColorType::Normal), Color(0.6f, 0.6f, 0.9f, 1.0f));
    EXPECT_EQ(m.getModelFixModeColor(ModelColorState::Normal), Color(0.47f, 0.73f, 1.0f, 1.0f));
    EXPECT_EQ(m.getModelCenterColor(true), Color(0.4f, 0.4f, 0.7f, 1.0f));
    EXPECT_EQ(m.getModelErrorColor(), Color(227.0f / 255.0f, 0.0f, 33.0f / 255.0f, 1.0f));
    EXPECT_FLOAT_EQ(m.rotationBallRadius, 0.8f);
    const Color c(0.1f, 0.2f, 0.3f, 1.0f);
    // Written through the material setter and read through the category getter: both reach one
    // entry, chosen by type, state and index. The same type and index under another state stays
    // black.
    m.setModelTSColor_Material(ModelColorType::Defective, ModelColorState::PickedHovered, 15, c);
    EXPECT_EQ(m.getModelColor_Category(ModelColorType::Defective, ModelColorState::PickedHovered, 15), c);
    EXPECT_EQ(m.getModelColor_Category(ModelColorType::Defective, ModelColorState::Picked, 15), Color(0, 0, 0, 1));
}

// Stands in for a real manipulation so that a test can set the dragging mode directly.
class FakeManipulation : public ModelManipulation
{
public:
    DraggingMode draggingMode() const override { return mode; }
    void setScene(Scene*) override {}
    DraggingMode mode = DraggingMode::None;
};

class MaterialManagerTest : public SceneTest
{
};

TEST_F(MaterialManagerTest, SettersStoreAndTellWhetherTheChangeShows)
{
    MaterialManagerImpl mm;
    EXPECT_FALSE(mm.setModelColor(ModelColorType::Normal, 0.1f, 0.2f, 0.3f, 1.0f)); // empty scene
    float r, g, b, a;
    mm.getModelColor(ModelColorType::Normal, r, g, b, a);
    EXPECT_FLOAT_EQ(g, 0.2f);
    mm.setPlatformModelColor(0.3f, 0.3f, 0.3f, 1.0f); // needs no scene
    mm.getPlatformModelColor(r, g, b, a);
    EXPECT_FLOAT_EQ(r, 0.3f);

    auto model = addCube();
    EXPECT_TRUE(mm.setModelColor(ModelColorType::Normal, 0.4f, 0.4f, 0.7f, 1.0f));
    // False until a model is picked, since no visible model wears the picked colour before that;
    // the same call after addModel gives true.
    EXPECT_FALSE(mm.setPickedModelColor(ModelColorType::Normal, 0.5f, 0.5f, 0.8f, 1.0f));
    picks()->addModel(model, false);
    EXPECT_TRUE(mm.setPickedModelColor(ModelColorType::Normal, 0.5f, 0.5f, 0.8f, 1.0f));
    EXPECT_FALSE(mm.setModelOutlineColor(1, 1, 1, 1));
    scene()->showOutline(true);
    EXPECT_TRUE(mm.setModelOutlineColor(1, 1, 1, 1));
    scene()->showOutline(false);
    // The cube is not of the Secondary type, so this change shows nowhere, while the Normal entry
    // in the next call does.
    EXPECT_FALSE(mm.setModelTSColor_Material(ModelColorType::Secondary, ModelColorState::Normal, 0, QColor(Qt::red)));
    EXPECT_TRUE(mm.setModelColor_Category(ModelColorType::Normal, ModelColorState::Normal, 0, QColor(Qt::red)));
    mm.getModelTSColor_Material(ModelColorType::Normal, ModelColorState::Normal, 0, r, g, b, a);
    EXPECT_FLOAT_EQ(r, 1.0f);

    FakeManipulation manipulation;
    EXPECT_FALSE(mm.setRotationBallRadius(0.9f));
    scene()->setModelManipulation(&manipulation);
    manipulation.mode = DraggingMode::Rotating;
    EXPECT_TRUE(mm.setRotationBallRadius(0.8f));
    // The manipulation is a local object, so the scene must let go of it before the test returns.
    scene()->setModelManipulation(nullptr);
    // Put the shared table back for the other tests.
    mm.setModelColor_Category(ModelColorType::Normal, ModelColorState::Normal, 0, QColor(0, 0, 0));
}

} // namespace
} // namespace graph::test
