/*
 * Declares an abstract interface through which callers read and write display colours without
 * depending on how the table is stored. It holds no state; an implementing class must override
 * every pure virtual method before it can be instantiated. Colours are addressed by model type, by
 * type with state and index, by a bool key, by state alone, or by the method itself where one
 * colour serves the whole scene. Getters hand back four floats through reference parameters and
 * return nothing, so a caller gets no signal about a failed lookup.
 */
#pragma once

// The facade's view of the display colour table with plain float components.
// Each setter stores the colour and tells whether the change shows at once,
// so that the caller can ask for a redraw.

#include "graph/Types.h"

// A forward declaration is enough because QColor appears here only by reference; code that builds
// one to pass in must include the Qt header itself.
class QColor;

namespace graph {

class MaterialManager
{
public:
    // Virtual so that deleting an implementation through a pointer to this interface runs the
    // derived destructor.
    virtual ~MaterialManager() = default;

    virtual bool setModelColor(const ModelColorType& type, float r, float g, float b, float a) = 0;
    // The outputs are non-const float references: the caller needs four float variables, and a
    // double or a temporary will not compile. The method is not const, so a const manager cannot
    // be read.
    virtual void getModelColor(const ModelColorType& type, float& r, float& g, float& b, float& a) = 0;
    virtual bool setPickedModelColor(const ModelColorType& type, float r, float g, float b, float a) = 0;
    virtual void getPickedModelColor(const ModelColorType& type, float& r, float& g, float& b, float& a) = 0;
    virtual bool setModelHoverColor(const ModelColorType& type, float r, float g, float b, float a) = 0;
    virtual void getModelHoverColor(const ModelColorType& type, float& r, float& g, float& b, float& a) = 0;
    virtual bool setPickedModelHoverColor(const ModelColorType& type, float r, float g, float b, float a) = 0;
    virtual void getPickedModelHoverColor(const ModelColorType& type, float& r, float& g, float& b, float& a) = 0;
    virtual void getModelTSColor_Material(const ModelColorType& type, const ModelColorState& state, const int& index,
                                          float& r, float& g, float& b, float& a) = 0;
    // Takes a QColor while the matching getter yields floats, so writing back a colour just read
    // needs a conversion such as QColor::fromRgbF(r, g, b, a).
    virtual bool setModelTSColor_Material(const ModelColorType& type, const ModelColorState& state, const int& index,
                                          const QColor& color) = 0;
    virtual void getModelColor_Category(const ModelColorType& type, const ModelColorState& state, const int& index,
                                        float& r, float& g, float& b, float& a) = 0;
    virtual bool setModelColor_Category(const ModelColorType& type, const ModelColorState& state, const int& index,
                                        const QColor& color) = 0;
    // The key picks between two separate colours, so changing both takes two calls, one with true
    // and one with false.
    virtual bool setModelCenterColor(bool key, float r, float g, float b, float a) = 0;
    virtual void getModelCenterColor(bool key, float& r, float& g, float& b, float& a) = 0;
    virtual bool setModelCenterPickedColor(bool key, float r, float g, float b, float a) = 0;
    virtual void getModelCenterPickedColor(bool key, float& r, float& g, float& b, float& a) = 0;
    virtual bool setModelCenterHoverColor(bool key, float r, float g, float b, float a) = 0;
    virtual void getModelCenterHoverColor(bool key, float& r, float& g, float& b, float& a) = 0;
    virtual bool setModelOutlineColor(float r, float g, float b, float a) = 0;
    virtual void getModelOutlineColor(float& r, float& g, float& b, float& a) = 0;
    virtual bool setSteepSurfaceColor(float r, float g, float b, float a) = 0;
    virtual void getSteepSurfaceColor(float& r, float& g, float& b, float& a) = 0;
    virtual bool setTouchFloorSurfaceColor(float r, float g, float b, float a) = 0;
    virtual void getTouchFloorSurfaceColor(float& r, float& g, float& b, float& a) = 0;
    virtual bool setModelErrorColor(float r, float g, float b, float a) = 0;
    virtual void getModelErrorColor(float& r, float& g, float& b, float& a) = 0;
    // Takes a length rather than a colour, yet answers with a bool like the colour setters above.
    virtual bool setRotationBallRadius(float radius) = 0;
    // Returns void, as do the wall and hole setters below, so a caller learns nothing here about
    // whether to redraw and must decide that itself.
    virtual void setPlatformModelColor(float r, float g, float b, float a) = 0;
    virtual void getPlatformModelColor(float& r, float& g, float& b, float& a) = 0;
    virtual void setLeftWallColor(float r, float g, float b, float a) = 0;
    virtual void getLeftWallColor(float& r, float& g, float& b, float& a) = 0;
    virtual void setRightWallColor(float r, float g, float b, float a) = 0;
    virtual void getRightWallColor(float& r, float& g, float& b, float& a) = 0;
    virtual void setHoleColor(float r, float g, float b, float a) = 0;
    virtual void getHoleColor(float& r, float& g, float& b, float& a) = 0;
    virtual void setHoleHoverColor(float r, float g, float b, float a) = 0;
    virtual void getHoleHoverColor(float& r, float& g, float& b, float& a) = 0;
    virtual void setHolePickedColor(float r, float g, float b, float a) = 0;
    virtual void getHolePickedColor(float& r, float& g, float& b, float& a) = 0;
    virtual void setPickedHoleHoverColor(float r, float g, float b, float a) = 0;
    virtual void getPickedHoleHoverColor(float& r, float& g, float& b, float& a) = 0;
    // Selected by state alone, with no model type or index, so one colour per state is shared by
    // all model types.
    virtual bool setModelFixModeColor(const ModelColorState& state, float r, float g, float b, float a) = 0;
    virtual void getModelFixModeColor(const ModelColorState& state, float& r, float& g, float& b, float& a) = 0;
};

} // namespace graph
