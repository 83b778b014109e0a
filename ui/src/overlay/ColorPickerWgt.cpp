/*
 * Edits one colour, m_color, through a saturation and brightness map, a hue slider, an opacity
 * slider, numeric inputs and favourites, and keeps these in step. m_fromInput gives the direction:
 * when false, the colour is read from the map at m_pickPos; when true, the colour is given and the
 * map is searched for a matching position. m_mapImage holds the map without the marker, which is
 * drawn on a copy. User edits emit both colorChanged and colorEdited, while following the picked
 * model emits colorChanged alone.
 */
#include "overlay/ColorPickerWgt.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/ModelColorSource.h"
#include "core/UiStateMgr.h"
#include "util/Utils.h"

#include <logging/ModelTracking.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Created without a parent; the layout it is added to hands it to the widget that layout belongs
// to.
QFrame* newRule()
{
    auto* rule = new QFrame();
    rule->setFrameShape(QFrame::HLine);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("border:1px solid #dddddd"));
    return rule;
}

// %1 is the groove's background; each slider fills in its own gradient.
const char* const kSliderGeometry =
    "QSlider{border:none;}"
    "QSlider::groove:horizontal{height:10px;border-radius:3px;margin-left:6px;margin-right:6px;background:%1;}"
    "QSlider::handle:horizontal{background:white;width:14px;height:14px;border-radius:8px;border:1px solid #cccccc;"
    "margin:-3px;}";

} // namespace

// The slots are connected after initialize(), so the starting values set there trigger none of
// them. onFontSizeChanged() comes last because it sizes the map and draws it for the first time.
ColorPickerWgt::ColorPickerWgt(QWidget* parent)
    : TranslateWgt(parent)
{
    qRegisterMetaType<MaterialColor>("MaterialColor");
    initialize();
    translate();
    setupLayout();
    connectEvent();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void ColorPickerWgt::initialize()
{
    setStyleSheet(QStringLiteral("QWidget{background-color:#f6f6f6;}"));
    m_map.setStyleSheet(QStringLiteral("QLabel{border:1px solid gray;}"));
    m_preview.setFixedSize(40, 40);
    m_hue.setObjectName(QStringLiteral("rgbHueSlider"));
    // Both ends are red: 360 is the same hue as 0, and colorMap() folds it back.
    m_hue.setRange(0, 360);
    m_hue.setValue(0);
    m_hue.setStyleSheet(QString::fromLatin1(kSliderGeometry)
                            .arg(QStringLiteral("qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #ff0000,stop:0.166 "
                                                "#ffff00,stop:0.333 #00ff00,stop:0.5 #00ffff,stop:0.666 #0000ff,"
                                                "stop:0.833 #ff00ff,stop:1 #ff0000)")));
    m_opacity.setObjectName(QStringLiteral("rgbOpacitySlider"));
    m_opacity.setRange(0, 255);
    m_opacity.setValue(255);
    m_opacity.hide();
    m_inputs.setObjectName(QStringLiteral("rgbColorInput"));
    m_semi.setObjectName(QStringLiteral("rgbSemiTransparentEffectCheckBox"));
    for (QLabel* swatch : {&m_selected, &m_actual})
        swatch->setStyleSheet(QStringLiteral("QLabel{border: 1px solid #8c9db7; border-radius:5px;}"));
    for (QLabel* caption : {&m_selectedCaption, &m_actualCaption}) {
        caption->setAlignment(Qt::AlignCenter);
        caption->setStyleSheet(QStringLiteral("QLabel{border:none;}"));
    }
    updateTransparentSliderStyle();
    m_mapImage = QPixmap(m_map.size());
    m_mapImage.fill(Qt::white);
    m_color = QColor(255, 255, 255, 255);
    m_inputs.setRGBAColor(255, 255, 255, 255);
}

void ColorPickerWgt::translate()
{
    m_selectedCaption.setText(TextMgr::get(TextId::Selected));
    m_actualCaption.setText(TextMgr::get(TextId::Actual));
    m_semi.setText(QCoreApplication::translate("def", "Semi-transparent Effect"));
}

void ColorPickerWgt::setupLayout()
{
    auto* sliders = new QVBoxLayout();
    sliders->setContentsMargins(0, 0, 0, 0);
    sliders->addWidget(&m_hue);
    sliders->addWidget(&m_opacity);
    auto* sliderRow = new QHBoxLayout();
    sliderRow->setContentsMargins(0, 0, 0, 0);
    sliderRow->addLayout(sliders);
    sliderRow->addSpacing(10);
    sliderRow->addWidget(&m_preview);
    auto* inputs = new QVBoxLayout();
    inputs->setContentsMargins(0, 0, 0, 0);
    inputs->addLayout(sliderRow);
    inputs->addSpacing(6);
    inputs->addWidget(&m_inputs);
    inputs->addWidget(&m_semi);
    auto* swatches = new QGridLayout();
    swatches->setContentsMargins(0, 0, 0, 0);
    swatches->setHorizontalSpacing(4);
    swatches->addWidget(&m_selected, 0, 0);
    swatches->addWidget(&m_actual, 0, 1);
    swatches->addWidget(&m_selectedCaption, 1, 0);
    swatches->addWidget(&m_actualCaption, 1, 1);
    auto* swatchBlock = new QVBoxLayout();
    swatchBlock->setContentsMargins(0, 0, 0, 0);
    swatchBlock->addWidget(newRule());
    swatchBlock->addLayout(swatches);
    auto* inner = new QVBoxLayout(&m_inner);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(&m_map);
    inner->addLayout(inputs);
    inner->addLayout(swatchBlock);
    // m_inner has a fixed width that follows the font size; the stretch below it takes up spare
    // height.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(newRule());
    outer->addWidget(&m_inner);
    outer->addStretch();
    m_semi.hide();
}

void ColorPickerWgt::connectEvent()
{
    // Lets eventFilter() see the releases that end a use of the slider.
    m_hue.installEventFilter(this);
    connect(&m_hue, &QSlider::valueChanged, this, &ColorPickerWgt::onColorPickerSliderChanged);
    connect(&m_opacity, &QSlider::valueChanged, this, &ColorPickerWgt::onTransparentSliderChanged);
    connect(&m_inputs, &ColorEditWgt::colorChanged, this, &ColorPickerWgt::onColorChanged);
    connect(&m_semi, &QCheckBox::clicked, this, &ColorPickerWgt::semiTransparentEffectChanged);
    // The source must exist by the time this widget is built for its selection changes to be
    // followed.
    if (ModelColorSource* source = ModelColorSource::get())
        connect(source, &ModelColorSource::pickedModelChanged, this, &ColorPickerWgt::onPickedModelChanged);
}

// At scale 1, and a size other than 2, the map is 300 by 180 and the sliders are 254 wide. The map
// is generated after the resize because it takes its dimensions from m_map.
void ColorPickerWgt::onFontSizeChanged(int size)
{
    const float f = Utils::fontScaleFactor(size);
    const int wide = int(300.0f * f) - (size == 2 ? 52 : 0);
    m_inner.setFixedWidth(wide);
    m_map.setFixedSize(wide, int(180.0f * f));
    const int slider = int(300.0f * f - 46.0f) - (size == 2 ? 52 : 0);
    for (ColorSlider* s : {&m_hue, &m_opacity})
        s->setFixedSize(slider, 16);
    for (QLabel* swatch : {&m_selected, &m_actual})
        swatch->setFixedHeight(int(30.0f * f));
    m_mapImage = m_mapImage.scaled(m_map.size());
    updateColor();
    generateColorMap();
    m_map.setPixmap(m_mapImage);
}

// Saturation grows from left to right and brightness from bottom to top; each channel is v * (s *
// pure + 1 - s). Neither reaches 1: with 180 rows the top one has v = 179/180, so its white corner
// is 253 rather than 255. updatePickPosOnMap() allows for such differences.
QImage ColorPickerWgt::colorMap(int hue, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // fromHsv() takes hues from 0 to 359, while the slider goes up to 360.
    const QColor pure = QColor::fromHsv(hue % 360, 255, 255);
    const float r = float(pure.red());
    const float g = float(pure.green());
    const float b = float(pure.blue());
    for (int y = 0; y < h; ++y) {
        const float v = float(h - 1 - y) / float(h);
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float s = float(x) / float(w);
            const float m = (1.0f - s) * v;
            line[x] = qRgba(int((v * s * r / 255.0f + m) * 255.0f), int((v * s * g / 255.0f + m) * 255.0f),
                            int((v * s * b / 255.0f + m) * 255.0f), 255);
        }
    }
    return image;
}

void ColorPickerWgt::generateColorMap()
{
    m_mapImage = QPixmap::fromImage(colorMap(m_hue.value(), m_map.width(), m_map.height()));
}

// While the box is checked the configured opacity replaces whatever alpha the colour had.
// isChecked() is also true for the partially checked state.
QColor ColorPickerWgt::withSemiAlpha(QColor colour) const
{
    if (m_semi.isChecked())
        colour.setAlphaF(ConfigMgr::semiTransparentOpacity());
    return colour;
}

// Colour changes made while the picker is not visible are not counted as use.
void ColorPickerWgt::recordUse()
{
    if (isVisible())
        ModelTracking::colorEdited(QStringLiteral("RGB"));
}

void ColorPickerWgt::mousePressEvent(QMouseEvent* event)
{
    // The position is relative to this widget, so the map's corner is subtracted: a press at (50,
    // 60) with the map at (0, 10) is map point (50, 50).
    const QPoint at = event->pos() - m_map.mapTo(this, QPoint(0, 0));
    if (at.x() >= 0 && at.y() >= 0 && at.x() < m_map.width() && at.y() < m_map.height()) {
        m_pickPos = at;
        pickColor(false);
        recordUse();
    }
    TranslateWgt::mousePressEvent(event);
}

// With fromInput false, the pixel at m_pickPos becomes the colour. With true, m_color stays and
// only the preview and marker are refreshed.
void ColorPickerWgt::pickColor(bool fromInput)
{
    // Puts the unmarked map back first; otherwise the grab could hit the white ring of the
    // previous marker.
    if (!fromInput)
        m_map.setPixmap(m_mapImage);
    const QImage pixel = m_map.grab(QRect(m_pickPos, QSize(1, 1))).toImage();
    if (pixel.isNull())
        return;
    if (!fromInput) {
        QColor picked = pixel.pixelColor(0, 0);
        // Map pixels are opaque, so the current alpha is carried over before the semi-transparent
        // setting is applied.
        picked.setAlpha(m_color.alpha());
        m_color = withSemiAlpha(picked);
        emit colorChanged();
        emit colorEdited(m_color, MaterialNone);
        m_inputs.setColor(m_color);
        updateTransparentSliderStyle();
    }
    updateColor();
    showMarker();
}

void ColorPickerWgt::showMarker()
{
    // Painting detaches this copy, so m_mapImage stays without a marker. For a pick at (50, 50)
    // the circle's box runs from (44, 44) to (55, 55).
    QPixmap marked = m_mapImage;
    QPainter painter(&marked);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRect(QPoint(m_pickPos.x() - 6, m_pickPos.y() - 6), QPoint(m_pickPos.x() + 5, m_pickPos.y() + 5)));
    painter.end();
    m_map.setPixmap(marked);
}

// Searches from the top left for the first pixel within 3 of m_color in every channel; an exact
// match may not exist, as the map's values are rounded down. For white on a 180-row map the
// corner's 253 is close enough to 255. If nothing matches, position and marker stay. After a click
// on the map the position is already known, and a search could move it to another pixel of similar
// colour.
void ColorPickerWgt::updatePickPosOnMap()
{
    if (!m_fromInput)
        return;
    const QImage image = m_mapImage.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (std::abs(qRed(line[x]) - m_color.red()) <= 3 && std::abs(qGreen(line[x]) - m_color.green()) <= 3 &&
                std::abs(qBlue(line[x]) - m_color.blue()) <= 3) {
                m_pickPos = QPoint(x, y);
                showMarker();
                return;
            }
        }
    }
}

void ColorPickerWgt::updateColor()
{
    // With the box checked the alpha is left out and the preview is opaque. Otherwise the name
    // starts with it, as in #80ff0000 for a half-transparent red.
    const QString name = m_semi.isChecked() ? m_color.name(QColor::HexRgb) : m_color.name(QColor::HexArgb);
    m_preview.setStyleSheet(QStringLiteral("QLabel{min-width:40px;max-width:40px;min-height:40px;max-height:40px;"
                                           "border-radius:20px;background:%1;}")
                                .arg(name));
    for (QLabel* swatch : {&m_selected, &m_actual})
        swatch->setStyleSheet(QStringLiteral("QLabel{border-radius:5px;background:%1;}").arg(name));
}

void ColorPickerWgt::updateTransparentSliderStyle()
{
    const QColor c = m_color;
    QString stops;
    // The alphas follow the stop positions: 0.5 of 255 gives 128.
    const int alphas[] = {0, 42, 85, 128, 170, 212, 255};
    const char* positions[] = {"0", "0.166", "0.333", "0.5", "0.666", "0.833", "1"};
    for (int i = 0; i < 7; ++i)
        stops += QStringLiteral(",stop:%1 rgba(%2,%3,%4,%5)")
                     .arg(QLatin1String(positions[i]))
                     .arg(c.red())
                     .arg(c.green())
                     .arg(c.blue())
                     .arg(alphas[i]);
    m_opacity.setStyleSheet(
        QString::fromLatin1(kSliderGeometry).arg(QStringLiteral("qlineargradient(x1:0,y1:0,x2:1,y2:0%1)").arg(stops)));
    // Without the block, setValue() would run onTransparentSliderChanged() and report an edit the
    // user did not make.
    const bool blocked = m_opacity.blockSignals(true);
    m_opacity.setValue(c.alpha());
    m_opacity.blockSignals(blocked);
}

// Shows a given colour in all controls and leaves the signals to the callers here. The hue slider
// is blocked, so its slot does not run and the map is rebuilt by hand, after setValue() because
// generateColorMap() reads the slider.
void ColorPickerWgt::setDisplayColor(const QColor& colour)
{
    const bool blocked = m_hue.blockSignals(true);
    m_fromInput = true;
    m_color = colour;
    m_inputs.setColor(colour);
    // Greys have no hue and report -1; they use the map for hue 0.
    m_hue.setValue(std::max(colour.hue(), 0));
    updateTransparentSliderStyle();
    generateColorMap();
    m_map.setPixmap(m_mapImage);
    updatePickPosOnMap();
    m_fromInput = false;
    updateColor();
    m_hue.blockSignals(blocked);
}

void ColorPickerWgt::setSemiTransparentState(Qt::CheckState state)
{
    const bool blocked = m_semi.blockSignals(true);
    // The third state is on only when it is to be shown; otherwise clicks switch between checked
    // and unchecked.
    m_semi.setTristate(state == Qt::PartiallyChecked);
    m_semi.setCheckState(state);
    m_semi.blockSignals(blocked);
    // Unless the box is unchecked, the alpha comes from the configuration, so neither the slider
    // nor the input may change it.
    m_opacity.setEnabled(state == Qt::Unchecked);
    m_inputs.setAlphaEnabled(state == Qt::Unchecked);
}

// Passes on the favourite's material style, where the other edits report MaterialNone.
void ColorPickerWgt::onFavoritesColorPicked(QColor colour, MaterialColor style)
{
    recordUse();
    m_inputs.setColor(colour);
    if (!isHidden() && m_semi.isChecked())
        colour.setAlphaF(ConfigMgr::semiTransparentOpacity());
    setDisplayColor(colour);
    emit colorEdited(colour, style);
    emit colorChanged();
}

// Only the map absorbs a change of height, between 80 and 180 times the font scale. At scale 1,
// with a size hint of 400 that includes a map of 180, a height of 340 gives a map of 120.
void ColorPickerWgt::fitToHeight(int height)
{
    const float f = Utils::fontScaleFactor(UiStateMgr::inst().fontSize);
    const int mapHeight = std::max(int(80.0f * f), std::min(int(180.0f * f), height + m_map.height() - sizeHint().height()));
    if (mapHeight == m_map.height())
        return;
    m_map.setFixedHeight(mapHeight);
    generateColorMap();
    m_map.setPixmap(m_mapImage);
    // The colour is unchanged but lies at another pixel of the resized map, so the search is
    // switched on for this call.
    m_fromInput = true;
    updatePickPosOnMap();
    m_fromInput = false;
    updateGeometry();
}

// Reached in two ways. When the user moves the slider, m_fromInput is false and the colour under
// the marker in the new hue becomes the current one. When onColorChanged() moves it, the typed
// colour is kept and the marker goes to it. Clearing the flag at the end lets the next move read
// from the map again.
void ColorPickerWgt::onColorPickerSliderChanged()
{
    generateColorMap();
    pickColor(m_fromInput);
    updatePickPosOnMap();
    m_fromInput = false;
}

// Only the alpha changes, so the map and its marker can stay as they are.
void ColorPickerWgt::onTransparentSliderChanged()
{
    m_color.setAlpha(m_opacity.value());
    emit colorChanged();
    emit colorEdited(m_color, MaterialNone);
    updateColor();
    m_inputs.setColor(m_color);
}

void ColorPickerWgt::onColorChanged()
{
    recordUse();
    m_fromInput = true;
    m_color = withSemiAlpha(m_inputs.color());
    emit colorChanged();
    emit colorEdited(m_color, MaterialNone);
    const int hue = std::max(m_color.hue(), 0);
    if (hue == m_hue.value()) {
        // the slider reports no change: place the marker at once
        generateColorMap();
        m_map.setPixmap(m_mapImage);
        updatePickPosOnMap();
        m_fromInput = false;
        updateColor();
    } else {
        // Runs onColorPickerSliderChanged() before returning, which rebuilds the map, places the
        // marker and clears m_fromInput.
        m_hue.setValue(hue);
    }
    updateTransparentSliderStyle();
}

// With no model or several picked, the colour shown last stays. colorEdited is not emitted, since
// showing a model's colour is no edit.
void ColorPickerWgt::onPickedModelChanged()
{
    ModelColorSource* source = ModelColorSource::get();
    if (!source || source->pickedModelCount() != 1)
        return;
    setDisplayColor(source->pickedModelColor());
    emit colorChanged();
}

// Counts use on release rather than on valueChanged, which can fire many times in a drag. The keys
// listed are those that move a slider. Events are only observed here and go on to the base class.
bool ColorPickerWgt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_hue) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            recordUse();
        if (event->type() == QEvent::KeyRelease) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                recordUse();
                break;
            default:
                break;
            }
        }
    }
    return TranslateWgt::eventFilter(watched, event);
}

#include "moc_ColorPickerWgt.cpp"
