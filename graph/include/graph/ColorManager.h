/*
 * Holds the colours that drawing looks up by model type, state, category index or a bool key, next
 * to single colours that need no key. Setters replace an entry and getters hand out const
 * references. Nothing here is locked or atomic, so a write must not overlap a read from another
 * thread.
 */
#pragma once

// The process-wide table of display colours (Singleton<ColorManager>). Keys
// are not range-checked: callers keep type in 0..2, state in 0..3, index in
// 0..15. Written by the facade on the GUI thread and read while drawing.

#include "graph/Color.h"
#include "graph/Types.h"

namespace graph {

class ColorManager
{
public:
    static constexpr int kCategoryCount = 16;

    ColorManager();

    // Plain, picked, hovered and picked-and-hovered colours sit in four separate tables with one
    // entry per type, so a change of look needs a set in each.
    void setModelColor(const ModelColorType& type, const Color& c);
    const Color& getModelColor(const ModelColorType& type) const;
    void setModelPickedColor(const ModelColorType& type, const Color& c);
    const Color& getModelPickedColor(const ModelColorType& type) const;
    void setModelHoverColor(const ModelColorType& type, const Color& c);
    const Color& getModelHoverColor(const ModelColorType& type) const;
    void setPickedModelHoverColor(const ModelColorType& type, const Color& c);
    const Color& getPickedModelHoverColor(const ModelColorType& type) const;

    // Both pairs address the same entry of the category table.
    void setModelTSColor_Material(const ModelColorType& type, const ModelColorState& state, int index, const Color& c);
    // Because the entry is shared, a colour set through the Category setter also shows up here,
    // and the last write wins.
    const Color& getModelTSColor_Material(const ModelColorType& type, const ModelColorState& state, int index) const;
    void setModelColor_Category(const ModelColorType& type, const ModelColorState& state, int index, const Color& c);
    const Color& getModelColor_Category(const ModelColorType& type, const ModelColorState& state, int index) const;

    void setModelCenterColor(bool key, const Color& c);
    const Color& getModelCenterColor(bool key) const;
    void setModelCenterPickedColor(bool key, const Color& c);
    const Color& getModelCenterPickedColor(bool key) const;
    void setModelCenterHoverColor(bool key, const Color& c);
    const Color& getModelCenterHoverColor(bool key) const;

    // The inline getters below return the member itself, so a kept reference follows later sets;
    // copy the colour to hold on to the old value.
    void setModelOutlineColor(const Color& c) { m_outlineColor = c; }
    const Color& getModelOutlineColor() const { return m_outlineColor; }
    void setSteepSurfaceColor(const Color& c) { m_steepSurfaceColor = c; }
    const Color& getSteepSurfaceColor() const { return m_steepSurfaceColor; }
    void setTouchFloorSurfaceColor(const Color& c) { m_touchFloorSurfaceColor = c; }
    const Color& getTouchFloorSurfaceColor() const { return m_touchFloorSurfaceColor; }
    void setModelErrorColor(const Color& c) { m_errorColor = c; }
    const Color& getModelErrorColor() const { return m_errorColor; }
    const Color& getModelTranspaeentWrapColor() const { return m_transparentWrapColor; }

    // Keyed by state alone, so models of different types share these colours.
    void setModelFixModeColor(const ModelColorState& state, const Color& c);
    const Color& getModelFixModeColor(const ModelColorState& state) const;

    // Written directly, without setters; the new value is there for the next read.
    Color platformModelColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color leftWallColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color rightWallColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color holeColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color holeHoverColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color holePickedColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color pickedHoleHoverColor{0.0f, 0.0f, 0.0f, 1.0f};
    float rotationBallRadius = 0.8f;

private:
    // Flattens the three keys into one position in m_categoryColor. As the keys are not checked,
    // an index of 16 can land on another key's entry instead of failing.
    static int categoryIndex(const ModelColorType& type, const ModelColorState& state, int index);

    // Entries without an initialiser start as Color's default, opaque black (0, 0, 0, 1), before
    // the constructor body runs.
    Color m_modelColor[kModelColorTypeCount];
    Color m_pickedColor[kModelColorTypeCount];
    Color m_hoverColor[kModelColorTypeCount];
    Color m_pickedHoverColor[kModelColorTypeCount];
    // One entry for each combination of keys: 4 states, 3 types and 16 indices make 192.
    Color m_categoryColor[kModelColorStateCount * kModelColorTypeCount * kCategoryCount];
    Color m_fixModeColor[kModelColorStateCount];
    // Two entries, one for each value of the bool key.
    Color m_centerColor[2];
    Color m_centerPickedColor[2];
    Color m_centerHoverColor[2];
    Color m_outlineColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_steepSurfaceColor{1.0f, 0.0f, 0.0f, 1.0f};
    Color m_touchFloorSurfaceColor{0.0f, 0.0f, 1.0f, 1.0f};
    Color m_errorColor;
    Color m_transparentWrapColor;
};

} // namespace graph
