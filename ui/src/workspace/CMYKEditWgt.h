/*
 * Declares an editor that keeps its result in color and announces it by signal. The signal carries
 * no colour, so a receiver reads it with getColor().
 */
#pragma once

#include "util/ColorPushBtn.h"
#include "util/PellPushButton.h"
#include "util/TranslateWgt.h"
#include "util/TsLineEdit.h"

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QRegExpValidator>

#include <array>

// The CMYK inputs of the model settings: whole percentages 0 to 100 turned
// into a colour, a preview and Apply. Changes no model; the owner takes the
// colour on colorChanged.
class CMYKEditWgt : public TranslateWgt
{
    Q_OBJECT

public:
    // The values index the inputs and labels and give the grid column. C to K must stay the first
    // four in this order, as setColor fills them by position.
    enum Channel { C, M, Y, K, W, ChannelCount };

    explicit CMYKEditWgt(QWidget* parent = nullptr);

    void setColor(const QColor& colour);
    QColor getColor() const { return color; }
    void setSemiTransparentState(Qt::CheckState state);
    void onFavoritesColorPicked(QColor colour, MaterialColor material);
    void translate() override;
    void onFontSizeChanged(int size) override;

    TsBaseLineEdit* input(int channel) { return &m_inputs[std::size_t(channel)]; }
    QLabel* preview() { return &m_preview; }
    PellPushButton* applyButton() { return &m_apply; }
    QCheckBox* semiBox() { return &m_semi; }

signals:
    // fromSwatch is true for a picked favourite and false for Apply, which also sends
    // MaterialNone.
    void colorChanged(MaterialColor material, bool fromSwatch = false);
    void semiTransparentEffectChanged(bool on);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void onColorChanged();
    void onApply();
    void onPickedModelChanged();

    // Held by value although the layout makes them children: members are destroyed before the
    // QWidget base deletes its children, so they have left its list by then.
    std::array<TsBaseLineEdit, ChannelCount> m_inputs;
    std::array<QLabel, ChannelCount> m_labels;
    QLabel m_preview;
    PellPushButton m_apply;
    QCheckBox m_semi;
    QRegExpValidator m_validator;
    QColor color{255, 255, 255};
    QColor srcColor;
};
