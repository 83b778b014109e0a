#pragma once

#include "util/TsLineEdit.h"

#include <QDoubleValidator>
#include <QLabel>
#include <QWidget>

// A number validator that accepts only complete numbers within the range
// and with at most the validator's decimals; the empty text is intermediate.
class DoubleValidator : public QDoubleValidator
{
public:
    using QDoubleValidator::QDoubleValidator;
    State validate(QString& input, int& pos) const override;
};

// The hex and RGB inputs of the colour picker; colorChanged() after the user
// typed a different colour (the owner reads color()).
class ColorEditWgt : public QWidget
{
    Q_OBJECT

public:
    explicit ColorEditWgt(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& colour);
    void setRGBAColor(int r, int g, int b, int a);
    void setAlphaEnabled(bool enabled) { m_alpha.setEnabled(enabled); }
    void onFontSizeChanged(int size);
    // Parses "#rrggbb", "rrggbb" or "#aarrggbb" into the colour; false when
    // the text is none of them.
    bool setHexColor(const QString& text);

    TsBaseLineEdit* hexInput() { return &m_hex; }
    TsBaseLineEdit* channelInput(int i) { return i == 0 ? &m_r : i == 1 ? &m_g : &m_b; }
    TsBaseLineEdit* alphaInput() { return &m_alpha; }

signals:
    void colorChanged();

private:
    void onColorChanged();
    void onHexColorChanged();
    void onPickedModelChanged();

    TsBaseLineEdit m_hex, m_r, m_g, m_b, m_alpha;
    QLabel m_hexLabel, m_rLabel, m_gLabel, m_bLabel, m_aLabel;
    DoubleValidator m_alphaValidator{0.0, 1.0, 2};
    QColor m_color;
};
