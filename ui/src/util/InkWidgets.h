#pragma once

#include "util/TranslateWgt.h"
#include "util/Utils.h"

#include <com/ComTypes.h>

#include <QLabel>
#include <QPixmap>

// Warning and full weights of the inks, in grams.
class InkWeightPolicy
{
public:
    // 20 for the colour inks, 30 for the others.
    static double warningWeight(InkType type);
    // 150 for the colour inks, 250 for the others.
    static double fullWeight(InkType type);
};

// One ink box as a glass cylinder filled to a percentage, with the warning
// level marked and a warning icon at or below it.
class InkWeightWgt : public TranslateWgt
{
public:
    InkWeightWgt(InkType type, float barScale, bool limitMarker, bool iconColumn, QWidget* parent = nullptr);

    // 0 to 100 inclusive; anything else is refused.
    bool setValue(double percent);
    bool setLimitValue(double percent);
    void setEmpty(bool empty);
    void setLayoutScale(double scale);
    int baseWidth() const;
    // The widget's fixed width at a layout scale.
    int widthAt(double scale) const;
    void onFontSizeChanged(int size) override;

    double value() const { return m_value; }
    double limitValue() const { return m_limit; }
    bool isEmpty() const { return m_empty; }
    // Whether the bar shows the warning.
    bool warns() const { return m_limitMarker && m_value <= m_limit && !m_empty; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int barWidth(double scale) const;
    int iconSize(double scale) const;

    InkType m_type;
    double m_value = 0.0;
    double m_limit = 70.0;
    bool m_empty = false;
    float m_barScale;
    bool m_limitMarker;
    bool m_iconColumn;
    double m_layoutScale = 1.0;
    const float m_widthFactor = 0.5f;
    const float m_sizeFactor = 0.75f;
    int m_top, m_bottom, m_left, m_right;
    QPixmap m_border, m_borderEmpty, m_borderFull, m_glassBottom, m_glassMiddle, m_glassTop;
    QPixmap m_inkBottom, m_inkMiddle, m_inkTop, m_warn;
};

// One column of the ink overview: name, a thin bar for the box's limit
// weight, a full bar for its current weight, the weight and a selection mark.
class InkStatusItemWgt : public TranslateWgt
{
public:
    InkStatusItemWgt(InkType type, int decimals, bool compact, bool unit, QWidget* parent = nullptr);

    void updateInkValue(const com::material_t& box, bool empty);
    void translate() override;
    void onFontSizeChanged(int size) override;
    void setLayoutScale(double scale);
    int baseColumnWidth() const;
    // The ink name's width, in a compact row with a gap to its neighbours:
    // the column never gets narrower (it does not scale).
    int captionWidth() const;
    // The column's least width at a layout scale: its name, or its bars with
    // the weight below them.
    int columnWidth(double scale) const;

    QLabel* nameLabel() { return &m_name; }
    QLabel* valueLabel() { return &m_value; }
    QLabel* selectLabel() { return &m_select; }
    InkWeightWgt* thinBar() { return &m_thin; }
    InkWeightWgt* fullBar() { return &m_full; }

private:
    QLabel m_name;
    InkWeightWgt m_thin;
    InkWeightWgt m_full;
    QLabel m_value;
    QLabel m_select;
    InkType m_type;
    int m_decimals;
    bool m_compact;
    bool m_unit;
    double m_layoutScale = 1.0;
};
