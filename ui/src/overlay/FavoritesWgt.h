/*
 * Declares one swatch grid class for three colour types, with the type chosen at construction. The
 * owner reports colour and type changes through the public methods and receives the user's actions
 * as signals.
 */
#pragma once

#include "util/ColorPushBtn.h"
#include "util/ImgPushBtn.h"
#include "util/TranslateWgt.h"

#include <QGridLayout>
#include <QLabel>
#include <QVector>

// 0 the tray materials, 1 the RGB favourites, 2 the CMYK favourites.
enum ColorType : int { ColorTypeMaterial = 0, ColorTypeRgb = 1, ColorTypeCmyk = 2 };

// A titled grid of colour swatches: the tray materials or one favourites
// list, kept in step with the settings file after every change.
class FavoritesWgt : public TranslateWgt
{
    Q_OBJECT

public:
    FavoritesWgt(ColorType type, QWidget* parent = nullptr);

    void translate() override;
    void setTitle(const QString& title) { m_title.setText(title); }
    void adjustSize();
    void updateBtnState();
    void addNewColor(const QColor& colour);
    void updateAddBtnState(const QColor& colour, bool favClicked);
    // Only current is used; previous is ignored.
    void onColorTypeChanged(ColorType previous, ColorType current);
    void setSelectedMaterial(MaterialColor material);
    void setEnable(bool enabled);

    // For favourites, the pointers last only until the next rebuild, which replaces the swatches.
    const QVector<ColorPushBtn*>& swatches() const { return m_swatches; }
    ImgPushBtn* addButton() { return &m_add; }
    QLabel* titleLabel() { return &m_title; }

signals:
    void emitAddFavorites();
    void emitBtnChanged(int type);
    void emitClicked(QColor color, MaterialColor style);
    // Sent after a default colour is set as well as after it is removed.
    void emitCancelDefault();

private:
    void initialize();
    void setupLayout();
    void colorBtnConnectEvent(ColorPushBtn* swatch);
    void updateModelColor(ColorPushBtn* swatch);
    void onRemoveBtn(ColorPushBtn* swatch);
    void onSetAsDefault(ColorPushBtn* swatch);
    void onRemoveAsDefault();
    void onAddNotes(ColorPushBtn* swatch);
    void refreshDefaultMarks();
    void updateColorBtn(const QColor& colour, bool add, bool hideAdd, const ColorPushBtn* removed = nullptr);
    void layoutSwatches();
    ColorPushBtn* newSwatch(const QColor& colour, const QString& notes);
    void syncGroup();

    QLabel m_title;
    ImgPushBtn m_add;
    QGridLayout* m_grid;
    QVector<ColorPushBtn*> m_swatches;
    ColorType m_type;
    // The type last reported by onColorTypeChanged(), as opposed to the type this widget shows. It
    // decides whether the add button stays hidden after a removal.
    ColorType m_currentType = ColorTypeMaterial;
    // True while m_add occupies cell 0, so a rebuild knows to take it out first.
    bool m_addInGrid = false;
};
