#pragma once

#include "util/ColorEditWgt.h"
#include "util/ColorPushBtn.h"
#include "util/TranslateWgt.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QSlider>

// A slider the mouse wheel never moves.
class ColorSlider : public QSlider
{
public:
    using QSlider::QSlider;

protected:
    void wheelEvent(QWheelEvent*) override {}
};

// The RGB colour picker: a saturation-value map for one hue, the hue slider,
// a preview, the numeric inputs and the "Selected" and "Actual" swatches. It
// holds one current colour and reports every change; it never changes a
// model itself.
class ColorPickerWgt : public TranslateWgt
{
    Q_OBJECT

public:
    explicit ColorPickerWgt(QWidget* parent = nullptr);

    void setDisplayColor(const QColor& colour);
    void setSemiTransparentState(Qt::CheckState state);
    void fitToHeight(int height);
    void translate() override;
    void onFontSizeChanged(int size) override;
    // The map of the slider's hue at the map label's size.
    void generateColorMap();
    // The same map for a hue at any size.
    static QImage colorMap(int hue, int w, int h);

    QColor currentColor() const { return m_color; }
    QPoint pickPos() const { return m_pickPos; }
    QLabel* mapLabel() { return &m_map; }
    ColorSlider* hueSlider() { return &m_hue; }
    ColorSlider* opacitySlider() { return &m_opacity; }
    ColorEditWgt* colorInputs() { return &m_inputs; }
    QCheckBox* semiTransparentBox() { return &m_semi; }
    QWidget* innerWidget() { return &m_inner; }
    const QPixmap& mapImage() const { return m_mapImage; }

signals:
    void colorChanged();
    void colorEdited(QColor color, MaterialColor style);
    void semiTransparentEffectChanged(bool checked);

public slots:
    void onFavoritesColorPicked(QColor colour, MaterialColor style);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initialize();
    void setupLayout();
    void connectEvent();
    void pickColor(bool fromInput);
    void updatePickPosOnMap();
    void showMarker();
    void updateColor();
    void updateTransparentSliderStyle();
    void onColorPickerSliderChanged();
    void onTransparentSliderChanged();
    void onColorChanged();
    void onPickedModelChanged();
    QColor withSemiAlpha(QColor colour) const;
    void recordUse();

    QWidget m_inner;
    QLabel m_map;
    QLabel m_preview;
    ColorSlider m_hue{Qt::Horizontal};
    ColorSlider m_opacity{Qt::Horizontal};
    ColorEditWgt m_inputs;
    QCheckBox m_semi;
    QPixmap m_mapImage;
    QColor m_color{255, 255, 255, 255};
    QPoint m_pickPos{0, 0};
    bool m_fromInput = false;
    QLabel m_selected, m_actual, m_selectedCaption, m_actualCaption;
};
