#pragma once

#include "util/PanelBase.h"

#include <graph/Model.h>

#include <QCheckBox>
#include <QColor>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QPoint>

#include <map>
#include <memory>
#include <set>
#include <vector>

class CMYKEditWgt;
class ColorPickerWgt;
class ComboBox;
class FavoritesWgt;
class QScrollArea;

namespace graph {
class ModelGroup;
}

// The rounded grey box around the colour selection.
class ColorTypeWgt : public QWidget
{
public:
    explicit ColorTypeWgt(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The "Model Colour" panel: pure and semi-transparent effects, the colour
// from the printer inks, an RGB picker or CMYK inputs, the texture override
// and the filling material (with the print-wide support infill depth) of the
// picked models. A selection made only of completely picked groups is an
// assembly and is treated as a unit. Every change goes through GraphMgr.
class ModelSettingsDlg : public BrtBaseWgt
{
    Q_OBJECT

public:
    using GroupPtr = std::shared_ptr<graph::ModelGroup>;
    using GroupLists = std::map<GroupPtr, std::vector<graph::ModelPtr>>;

    explicit ModelSettingsDlg(QWidget* parent);

    // p is where the panel's top-right corner goes, in the parent's coordinates.
    void setAnchor(const QPoint& p);
    Q_INVOKABLE void adjustToContents();
    Q_INVOKABLE void onFontSizeChanged(int size) override;
    void translate() override;

    // The outermost completely picked group of each picked model, with the
    // picked models it covers (models in no such group are left out).
    static GroupLists completeSelectedGroups(const std::vector<graph::ModelPtr>& picked);
    // The hint under the title; fills `groups` (when given) with the groups of
    // an all-assembly selection.
    static QString modelColorSelectionHint(std::set<GroupPtr>* groups);

    QCheckBox* pureTransparentBox() { return &m_pure; }
    QCheckBox* expandBox() { return &m_expand; }
    QLabel* sectionLabel() { return &m_section; }
    QWidget* colorBox() { return m_colorBox; }
    ComboBox* colorTypeCombo() { return m_colorType; }
    FavoritesWgt* inkFavorites() { return m_inkFavorites; }
    FavoritesWgt* rgbFavorites() { return m_rgbFavorites; }
    FavoritesWgt* cmykFavorites() { return m_cmykFavorites; }
    ColorPickerWgt* colorPicker() { return m_picker; }
    CMYKEditWgt* cmykEditor() { return m_cmyk; }
    QCheckBox* overrideBox() { return &m_override; }
    ComboBox* fillingCombo() { return m_filling; }
    QLabel* depthLabel() { return &m_depthLabel; }
    QDoubleSpinBox* depthSpin() { return &m_depth; }
    QScrollArea* scrollArea() { return m_scrollArea; }
    int currentColorType() const { return m_currentColorType; }
    int rememberedColorType() const { return m_rememberedColorType; }
    const QPoint& anchor() const { return m_anchor; }
    // The transparent-material state last applied to each complete group.
    const std::map<GroupPtr, bool>& autoPolishGroups() const { return m_autoPolishGroups; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initialize();
    void setupLayout();
    void connectEvent();
    void scheduleFit();
    void refreshColorLayout();
    int contentHeightFor(int width);

    void onPickedModelChanged();
    void onColorTypeChanged(int type);
    void selectColorType(int type);
    void onPureTransparentEffectChanged(bool on);
    void onOverrideTexChanged(int state);
    void onTrayFavoritesBtnClicked(const QColor& colour, int material);
    void applyModelColor(const QColor& colour, int material);
    void onColorChanged();
    void onCMYKColorChanged(int material, bool fromSwatch);
    void onSemiTransparentEffectChanged(bool on);
    void onSurfaceEffectChanged();
    void onSupportFillStartDepthChanged();
    void updateSupportFillStartDepth();
    void updateAutomaticPolishing(const std::vector<graph::ModelPtr>& picked);
    void hideColorSettings();

    QCheckBox m_pure;
    QFrame m_separator;
    QCheckBox m_expand;
    QLabel m_section;
    ColorTypeWgt* m_colorBox;
    ComboBox* m_colorType;
    FavoritesWgt* m_inkFavorites;
    FavoritesWgt* m_rgbFavorites;
    ColorPickerWgt* m_picker;
    FavoritesWgt* m_cmykFavorites;
    CMYKEditWgt* m_cmyk;
    QCheckBox m_override;
    QLabel m_fillingLabel;
    ComboBox* m_filling;
    QLabel m_depthLabel;
    QDoubleSpinBox m_depth;
    QWidget* m_contentWidget = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QLayout* m_contentLayout2 = nullptr;

    int m_currentColorType = -1;
    int m_rememberedColorType = 0;
    std::set<graph::ModelPtr> m_lastPickedModels;
    std::set<GroupPtr> m_lastCompleteGroups;
    std::map<GroupPtr, bool> m_autoPolishGroups;
    std::map<graph::ModelPtr, bool> m_autoPolishModels;
    bool m_transparencyTouched = false;
    bool m_refreshing = false;
    bool m_overrideRequested = false;
    QColor m_lastColor;
    QPoint m_anchor;
    bool m_anchorValid = false;
    bool m_adjustPending = false;
};
