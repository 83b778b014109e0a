/*
 * Declares the concrete colour access that callers reach through the MaterialManager interface,
 * mostly as setter and getter pairs. Setters take a colour as four floats or a QColor, and getters
 * write four floats through references. The first methods pick an entry by model type, some adding
 * a state and an index; later ones use a bool, a state alone or no key. As the object has no
 * fields, what one instance sets lives outside it and does not end with it.
 */
#pragma once

// MaterialManager over the ColorManager singleton; holds no data.

#include "graph/MaterialManager.h"

namespace graph {

// Every method here overrides one of the base interface, so a changed signature must be changed
// there too, or the override no longer compiles.
class MaterialManagerImpl : public MaterialManager
{
public:
    ~MaterialManagerImpl() override;

    // The plain, picked, hover and picked-hover setters share one signature, so calling the wrong
    // one compiles without complaint; check the name when copying a call.
    bool setModelColor(const ModelColorType& type, float r, float g, float b, float a) override;
    // Returns nothing, so a caller gets no sign of a failed lookup. The four outputs must be
    // separate float variables, since they are non-const references.
    void getModelColor(const ModelColorType& type, float& r, float& g, float& b, float& a) override;
    bool setPickedModelColor(const ModelColorType& type, float r, float g, float b, float a) override;
    void getPickedModelColor(const ModelColorType& type, float& r, float& g, float& b, float& a) override;
    bool setModelHoverColor(const ModelColorType& type, float r, float g, float b, float a) override;
    void getModelHoverColor(const ModelColorType& type, float& r, float& g, float& b, float& a) override;
    bool setPickedModelHoverColor(const ModelColorType& type, float r, float g, float b, float a) override;
    void getPickedModelHoverColor(const ModelColorType& type, float& r, float& g, float& b, float& a) override;
    void getModelTSColor_Material(const ModelColorType& type, const ModelColorState& state, const int& index,
                                  float& r, float& g, float& b, float& a) override;
    // Takes a QColor while its getter yields floats. Build the argument from unit-range floats
    // with QColor::fromRgbF: the integer constructor counts to 255, so QColor(1, 0, 0) is almost
    // black, not red.
    bool setModelTSColor_Material(const ModelColorType& type, const ModelColorState& state, const int& index,
                                  const QColor& color) override;
    void getModelColor_Category(const ModelColorType& type, const ModelColorState& state, const int& index,
                                float& r, float& g, float& b, float& a) override;
    bool setModelColor_Category(const ModelColorType& type, const ModelColorState& state, const int& index,
                                const QColor& color) override;
    // A bool key tells at most two entries apart. An integer passed here converts silently, so 1
    // and 2 both become true and reach the same entry.
    bool setModelCenterColor(bool key, float r, float g, float b, float a) override;
    void getModelCenterColor(bool key, float& r, float& g, float& b, float& a) override;
    bool setModelCenterPickedColor(bool key, float r, float g, float b, float a) override;
    void getModelCenterPickedColor(bool key, float& r, float& g, float& b, float& a) override;
    bool setModelCenterHoverColor(bool key, float r, float g, float b, float a) override;
    void getModelCenterHoverColor(bool key, float& r, float& g, float& b, float& a) override;
    bool setModelOutlineColor(float r, float g, float b, float a) override;
    void getModelOutlineColor(float& r, float& g, float& b, float& a) override;
    bool setSteepSurfaceColor(float r, float g, float b, float a) override;
    void getSteepSurfaceColor(float& r, float& g, float& b, float& a) override;
    bool setTouchFloorSurfaceColor(float r, float g, float b, float a) override;
    void getTouchFloorSurfaceColor(float& r, float& g, float& b, float& a) override;
    bool setModelErrorColor(float r, float g, float b, float a) override;
    void getModelErrorColor(float& r, float& g, float& b, float& a) override;
    // The one setter in this class without a matching getter, and the one that takes a single
    // number instead of a colour.
    bool setRotationBallRadius(float radius) override;
    // From here to the picked-hole hover pair the setters return void, unlike the bool setters
    // above, so callers cannot test a result.
    void setPlatformModelColor(float r, float g, float b, float a) override;
    void getPlatformModelColor(float& r, float& g, float& b, float& a) override;
    void setLeftWallColor(float r, float g, float b, float a) override;
    void getLeftWallColor(float& r, float& g, float& b, float& a) override;
    void setRightWallColor(float r, float g, float b, float a) override;
    void getRightWallColor(float& r, float& g, float& b, float& a) override;
    void setHoleColor(float r, float g, float b, float a) override;
    void getHoleColor(float& r, float& g, float& b, float& a) override;
    void setHoleHoverColor(float r, float g, float b, float a) override;
    void getHoleHoverColor(float& r, float& g, float& b, float& a) override;
    void setHolePickedColor(float r, float g, float b, float a) override;
    void getHolePickedColor(float& r, float& g, float& b, float& a) override;
    void setPickedHoleHoverColor(float r, float g, float b, float a) override;
    void getPickedHoleHoverColor(float& r, float& g, float& b, float& a) override;
    // Keyed by state alone: the model type plays no part, so models of different types in the same
    // state share this colour.
    bool setModelFixModeColor(const ModelColorState& state, float r, float g, float b, float a) override;
    void getModelFixModeColor(const ModelColorState& state, float& r, float& g, float& b, float& a) override;
};

} // namespace graph
