/*
 * Passes colours between callers that use loose float channels or QColor and the ColorManager
 * singleton, which stores them. Setters build a Color and store it, and getters split the stored
 * one into the caller's references. Where a setter returns a bool, it tells whether the new colour
 * concerns something present right now, such as a model, a selection or a hovered object. The
 * colour is stored either way, so false does not mean failure. Nothing here triggers a redraw.
 */
#include "graph/MaterialManagerImpl.h"

#include <QColor>

#include "graph/ColorManager.h"
#include "graph/ModelManipulation.h"
#include "graph/PickContainer.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "GraphInstances.h"

namespace graph {

namespace {

ColorManager* colors() { return Singleton<ColorManager>::getInstance(); }
using instances::scene;
bool hasModel() { return !scene()->models().empty(); }
// Asks the pick container and not the scene, so it is false while models exist but none is picked.
bool hasPicked() { return !Singleton<PickContainer>::getInstance()->getModel().empty(); }
// Any hovered object counts, whatever its kind.
bool hasHover() { return Singleton<PickContainer>::getInstance()->hoverObject() != nullptr; }

// Copies the channels as stored, without clamping or rounding.
void split(const Color& c, float& r, float& g, float& b, float& a)
{
    r = c.r;
    g = c.g;
    b = c.b;
    a = c.a;
}

Color fromQColor(const QColor& c)
{
    // QColor gives its channels as fractions from 0 to 1, so no scaling by 255 is needed.
    return Color(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
}

// Category colours of type 1 show with a hovered object, the others with any
// model in the scene.
bool categoryShows(const ModelColorType& type)
{
    return type == ModelColorType::Secondary ? hasHover() : hasModel();
}

} // namespace

MaterialManagerImpl::~MaterialManagerImpl() = default;

bool MaterialManagerImpl::setModelColor(const ModelColorType& type, float r, float g, float b, float a)
{
    colors()->setModelColor(type, Color(r, g, b, a));
    // False only says that the scene has no models; the colour is stored and applies to models
    // added later.
    return hasModel();
}

void MaterialManagerImpl::getModelColor(const ModelColorType& type, float& r, float& g, float& b, float& a)
{
    split(colors()->getModelColor(type), r, g, b, a);
}

bool MaterialManagerImpl::setPickedModelColor(const ModelColorType& type, float r, float g, float b, float a)
{
    colors()->setModelPickedColor(type, Color(r, g, b, a));
    // Depends on the selection: with models in the scene but none picked, the result is false.
    return hasPicked();
}

void MaterialManagerImpl::getPickedModelColor(const ModelColorType& type, float& r, float& g, float& b, float& a)
{
    split(colors()->getModelPickedColor(type), r, g, b, a);
}

bool MaterialManagerImpl::setModelHoverColor(const ModelColorType& type, float r, float g, float b, float a)
{
    colors()->setModelHoverColor(type, Color(r, g, b, a));
    // Depends on hovering alone, not on the number of models.
    return hasHover();
}

void MaterialManagerImpl::getModelHoverColor(const ModelColorType& type, float& r, float& g, float& b, float& a)
{
    split(colors()->getModelHoverColor(type), r, g, b, a);
}

bool MaterialManagerImpl::setPickedModelHoverColor(const ModelColorType& type, float r, float g, float b, float a)
{
    colors()->setPickedModelHoverColor(type, Color(r, g, b, a));
    // Checks for a hovered object but not whether it is picked, so true can also come back for an
    // unpicked one.
    return hasHover();
}

void MaterialManagerImpl::getPickedModelHoverColor(const ModelColorType& type, float& r, float& g, float& b, float& a)
{
    split(colors()->getPickedModelHoverColor(type), r, g, b, a);
}

bool MaterialManagerImpl::setModelCenterColor(bool key, float r, float g, float b, float a)
{
    // The key selects one of two separate centre colours, so setting one leaves the other as it
    // was.
    colors()->setModelCenterColor(key, Color(r, g, b, a));
    return hasModel();
}

void MaterialManagerImpl::getModelCenterColor(bool key, float& r, float& g, float& b, float& a)
{
    split(colors()->getModelCenterColor(key), r, g, b, a);
}

bool MaterialManagerImpl::setModelCenterPickedColor(bool key, float r, float g, float b, float a)
{
    colors()->setModelCenterPickedColor(key, Color(r, g, b, a));
    // Answers by the presence of models, unlike setPickedModelColor, so it can be true with
    // nothing picked.
    return hasModel();
}

void MaterialManagerImpl::getModelCenterPickedColor(bool key, float& r, float& g, float& b, float& a)
{
    split(colors()->getModelCenterPickedColor(key), r, g, b, a);
}

bool MaterialManagerImpl::setModelCenterHoverColor(bool key, float r, float g, float b, float a)
{
    colors()->setModelCenterHoverColor(key, Color(r, g, b, a));
    // Here too the presence of a model decides, not a hovered object.
    return hasModel();
}

void MaterialManagerImpl::getModelCenterHoverColor(bool key, float& r, float& g, float& b, float& a)
{
    split(colors()->getModelCenterHoverColor(key), r, g, b, a);
}

bool MaterialManagerImpl::setModelOutlineColor(float r, float g, float b, float a)
{
    colors()->setModelOutlineColor(Color(r, g, b, a));
    // The outline must also be switched on in the scene; with it off, the colour is stored and the
    // result is false.
    return hasModel() && scene()->isOutlineShown();
}

void MaterialManagerImpl::getModelOutlineColor(float& r, float& g, float& b, float& a)
{
    split(colors()->getModelOutlineColor(), r, g, b, a);
}

bool MaterialManagerImpl::setSteepSurfaceColor(float r, float g, float b, float a)
{
    colors()->setSteepSurfaceColor(Color(r, g, b, a));
    // Same pattern as the outline: a model must be present and the steep display switched on.
    return hasModel() && scene()->isSteepShown();
}

void MaterialManagerImpl::getSteepSurfaceColor(float& r, float& g, float& b, float& a)
{
    split(colors()->getSteepSurfaceColor(), r, g, b, a);
}

bool MaterialManagerImpl::setTouchFloorSurfaceColor(float r, float g, float b, float a)
{
    colors()->setTouchFloorSurfaceColor(Color(r, g, b, a));
    // No display switch is consulted here; a model in the scene is enough.
    return hasModel();
}

void MaterialManagerImpl::getTouchFloorSurfaceColor(float& r, float& g, float& b, float& a)
{
    split(colors()->getTouchFloorSurfaceColor(), r, g, b, a);
}

bool MaterialManagerImpl::setModelErrorColor(float r, float g, float b, float a)
{
    colors()->setModelErrorColor(Color(r, g, b, a));
    // True with any model in the scene, whether or not one is in an error state.
    return hasModel();
}

void MaterialManagerImpl::getModelErrorColor(float& r, float& g, float& b, float& a)
{
    split(colors()->getModelErrorColor(), r, g, b, a);
}

bool MaterialManagerImpl::setModelFixModeColor(const ModelColorState& state, float r, float g, float b, float a)
{
    // Each state has its own slot, so a caller that wants one colour throughout must set every
    // state.
    colors()->setModelFixModeColor(state, Color(r, g, b, a));
    return hasModel();
}

void MaterialManagerImpl::getModelFixModeColor(const ModelColorState& state, float& r, float& g, float& b, float& a)
{
    split(colors()->getModelFixModeColor(state), r, g, b, a);
}

void MaterialManagerImpl::setPlatformModelColor(float r, float g, float b, float a)
{
    // From here to the hole colours, the values are plain members of ColorManager written
    // directly. These setters return nothing, so the caller has to decide on its own whether to
    // redraw.
    colors()->platformModelColor = Color(r, g, b, a);
}

void MaterialManagerImpl::getPlatformModelColor(float& r, float& g, float& b, float& a)
{
    split(colors()->platformModelColor, r, g, b, a);
}

void MaterialManagerImpl::setLeftWallColor(float r, float g, float b, float a)
{
    // The left and right walls have separate colours; setting one does not affect the other.
    colors()->leftWallColor = Color(r, g, b, a);
}

void MaterialManagerImpl::getLeftWallColor(float& r, float& g, float& b, float& a)
{
    split(colors()->leftWallColor, r, g, b, a);
}

void MaterialManagerImpl::setRightWallColor(float r, float g, float b, float a)
{
    colors()->rightWallColor = Color(r, g, b, a);
}

void MaterialManagerImpl::getRightWallColor(float& r, float& g, float& b, float& a)
{
    split(colors()->rightWallColor, r, g, b, a);
}

void MaterialManagerImpl::setHoleColor(float r, float g, float b, float a)
{
    // The hole colours come in four separate values: normal, hovered, picked, and picked while
    // hovered. Setting one does not derive the others.
    colors()->holeColor = Color(r, g, b, a);
}

void MaterialManagerImpl::getHoleColor(float& r, float& g, float& b, float& a)
{
    split(colors()->holeColor, r, g, b, a);
}

void MaterialManagerImpl::setHoleHoverColor(float r, float g, float b, float a)
{
    colors()->holeHoverColor = Color(r, g, b, a);
}

void MaterialManagerImpl::getHoleHoverColor(float& r, float& g, float& b, float& a)
{
    split(colors()->holeHoverColor, r, g, b, a);
}

void MaterialManagerImpl::setHolePickedColor(float r, float g, float b, float a)
{
    colors()->holePickedColor = Color(r, g, b, a);
}

void MaterialManagerImpl::getHolePickedColor(float& r, float& g, float& b, float& a)
{
    split(colors()->holePickedColor, r, g, b, a);
}

void MaterialManagerImpl::setPickedHoleHoverColor(float r, float g, float b, float a)
{
    // Kept apart from holeHoverColor, so a picked hole under the cursor can look different from an
    // unpicked one.
    colors()->pickedHoleHoverColor = Color(r, g, b, a);
}

void MaterialManagerImpl::getPickedHoleHoverColor(float& r, float& g, float& b, float& a)
{
    split(colors()->pickedHoleHoverColor, r, g, b, a);
}

void MaterialManagerImpl::getModelTSColor_Material(const ModelColorType& type, const ModelColorState& state, const int& index,
                                        float& r, float& g, float& b, float& a)
{
    // Reads the table that the Category functions below also use, so a colour set through them is
    // returned here as well.
    split(colors()->getModelTSColor_Material(type, state, index), r, g, b, a);
}

bool MaterialManagerImpl::setModelTSColor_Material(const ModelColorType& type, const ModelColorState& state, const int& index,
                                        const QColor& color)
{
    // type, state and index together name one entry; index must stay below the manager's category
    // count to remain within its type.
    colors()->setModelTSColor_Material(type, state, index, fromQColor(color));
    // With models in the scene but nothing hovered, type Secondary gives false and the other types
    // give true.
    return categoryShows(type);
}

void MaterialManagerImpl::getModelColor_Category(const ModelColorType& type, const ModelColorState& state, const int& index,
                                        float& r, float& g, float& b, float& a)
{
    split(colors()->getModelColor_Category(type, state, index), r, g, b, a);
}

bool MaterialManagerImpl::setModelColor_Category(const ModelColorType& type, const ModelColorState& state, const int& index,
                                        const QColor& color)
{
    // Overwrites the entry that setModelTSColor_Material writes for the same type, state and
    // index.
    colors()->setModelColor_Category(type, state, index, fromQColor(color));
    return categoryShows(type);
}

bool MaterialManagerImpl::setRotationBallRadius(float radius)
{
    // The radius is stored as passed, with no range check, so the caller has to supply a sensible
    // value.
    colors()->rotationBallRadius = radius;
    const ModelManipulation* manipulation = scene()->modelManipulation();
    // True only during a rotation drag. Without a manipulation object the null test gives false
    // before the mode is read.
    return manipulation && manipulation->draggingMode() == DraggingMode::Rotating;
}

} // namespace graph
