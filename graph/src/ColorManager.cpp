/*
 * Stores the display colours in arrays that are indexed directly by the enum values or flags the
 * callers pass. Those values must therefore lie within the arrays. The getters return references
 * into the same storage, so a reference taken earlier shows what a later setter writes. The
 * Material and Category accessors work on one shared table.
 */
#include "graph/ColorManager.h"

namespace graph {

namespace {
int idx(const ModelColorType& t) { return static_cast<int>(t); }
int idx(const ModelColorState& s) { return static_cast<int>(s); }
} // namespace

ColorManager::ColorManager()
{
    // In the tables indexed by type or state, only slot 0 gets its colour here; the other slots
    // keep their initial value until a setter runs.
    m_modelColor[0] = Color(0.4f, 0.4f, 0.7f, 1.0f);
    m_pickedColor[0] = Color(0.5f, 0.5f, 0.8f, 1.0f);
    m_hoverColor[0] = Color(0.6f, 0.6f, 0.9f, 1.0f);
    m_pickedHoverColor[0] = Color(0.6f, 0.6f, 0.9f, 1.0f);
    m_fixModeColor[0] = Color(0.47f, 0.73f, 1.0f, 1.0f);
    m_centerColor[0] = Color(0.5f, 0.5f, 0.5f, 1.0f);
    // Slot 1 of the three centre tables starts with the same values as the model, picked and hover
    // colours above.
    m_centerColor[1] = Color(0.4f, 0.4f, 0.7f, 1.0f);
    m_centerPickedColor[0] = Color(0.6f, 0.6f, 0.7f, 1.0f);
    m_centerPickedColor[1] = Color(0.5f, 0.5f, 0.8f, 1.0f);
    m_centerHoverColor[0] = Color(0.7f, 0.7f, 0.8f, 1.0f);
    m_centerHoverColor[1] = Color(0.6f, 0.6f, 0.9f, 1.0f);
    // Byte values written as fractions: this is 227, 0, 33.
    m_errorColor = Color(227.0f / 255.0f, 0.0f, 33.0f / 255.0f, 1.0f);
    m_transparentWrapColor = Color(1.0f, 215.0f / 255.0f, 0.0f, 1.0f);
}

int ColorManager::categoryIndex(const ModelColorType& type, const ModelColorState& state, int index)
{
    // State-major, as the facade fills it.
    return 48 * idx(state) + kCategoryCount * idx(type) + index;
}

void ColorManager::setModelColor(const ModelColorType& t, const Color& c) { m_modelColor[idx(t)] = c; }
const Color& ColorManager::getModelColor(const ModelColorType& t) const { return m_modelColor[idx(t)]; }
void ColorManager::setModelPickedColor(const ModelColorType& t, const Color& c) { m_pickedColor[idx(t)] = c; }
const Color& ColorManager::getModelPickedColor(const ModelColorType& t) const { return m_pickedColor[idx(t)]; }
void ColorManager::setModelHoverColor(const ModelColorType& t, const Color& c) { m_hoverColor[idx(t)] = c; }
const Color& ColorManager::getModelHoverColor(const ModelColorType& t) const { return m_hoverColor[idx(t)]; }
void ColorManager::setPickedModelHoverColor(const ModelColorType& t, const Color& c) { m_pickedHoverColor[idx(t)] = c; }
const Color& ColorManager::getPickedModelHoverColor(const ModelColorType& t) const { return m_pickedHoverColor[idx(t)]; }

void ColorManager::setModelTSColor_Material(const ModelColorType& t, const ModelColorState& s, int i, const Color& c)
{
    // Same entry as setModelColor_Category uses, so the last write through either setter is what
    // both getters return.
    m_categoryColor[categoryIndex(t, s, i)] = c;
}
const Color& ColorManager::getModelTSColor_Material(const ModelColorType& t, const ModelColorState& s, int i) const
{
    return m_categoryColor[categoryIndex(t, s, i)];
}
void ColorManager::setModelColor_Category(const ModelColorType& t, const ModelColorState& s, int i, const Color& c)
{
    m_categoryColor[categoryIndex(t, s, i)] = c;
}
const Color& ColorManager::getModelColor_Category(const ModelColorType& t, const ModelColorState& s, int i) const
{
    return m_categoryColor[categoryIndex(t, s, i)];
}

// The flag picks the slot: false is 0, true is 1.
void ColorManager::setModelCenterColor(bool k, const Color& c) { m_centerColor[k ? 1 : 0] = c; }
const Color& ColorManager::getModelCenterColor(bool k) const { return m_centerColor[k ? 1 : 0]; }
void ColorManager::setModelCenterPickedColor(bool k, const Color& c) { m_centerPickedColor[k ? 1 : 0] = c; }
const Color& ColorManager::getModelCenterPickedColor(bool k) const { return m_centerPickedColor[k ? 1 : 0]; }
void ColorManager::setModelCenterHoverColor(bool k, const Color& c) { m_centerHoverColor[k ? 1 : 0] = c; }
const Color& ColorManager::getModelCenterHoverColor(bool k) const { return m_centerHoverColor[k ? 1 : 0]; }

void ColorManager::setModelFixModeColor(const ModelColorState& s, const Color& c) { m_fixModeColor[idx(s)] = c; }
const Color& ColorManager::getModelFixModeColor(const ModelColorState& s) const { return m_fixModeColor[idx(s)]; }

} // namespace graph
