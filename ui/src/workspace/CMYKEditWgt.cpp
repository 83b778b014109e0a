/*
 * Turns typed CMYK percentages into a colour with a preview, and fills the fields back from a
 * colour given by the owner, a favourite or the single picked model. These paths meet in
 * onColorChanged, which reads the fields and writes color, the value getColor() returns. Editing a
 * field changes just the preview; colorChanged goes out on Apply or on a favourite. srcColor keeps
 * the last colour set from outside, because its opacity has no field of its own.
 */
#include "workspace/CMYKEditWgt.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "util/Utils.h"

#include <logging/ModelTracking.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

CMYKEditWgt::CMYKEditWgt(QWidget* parent)
    : TranslateWgt(parent)
    , m_validator(QRegExp(QStringLiteral("^(\\d|[1-9]\\d|100)$")))
{
    m_semi.setObjectName(QStringLiteral("cmykSemiTransparentEffectCheckBox"));
    m_semi.setVisible(false);
    m_preview.setStyleSheet(QStringLiteral("QLabel{border: 1px solid #f6f6f6; border-radius:5px;}"));
    translate();
    setStyleSheet(QStringLiteral("QWidget{border:none;}"));
    for (auto& in : m_inputs) {
        in.setText(QStringLiteral("0"));
        in.setAlignment(Qt::AlignHCenter);
        // Whole numbers from 0 to 100 without leading zeros: 7, 42 and 100 pass, 07 and 101 do
        // not. QLineEdit holds editingFinished back while its text is not acceptable, so emptying
        // a field does not by itself recompute the colour.
        in.setValidator(&m_validator);
    }
    for (auto& label : m_labels)
        label.setAlignment(Qt::AlignHCenter);
    // W takes no input and has no part in the colour: setColor does not fill it and onColorChanged
    // does not read it.
    m_inputs[W].setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::Box);
    line->setFixedHeight(1);
    layout->addWidget(line);
    auto* grid = new QGridLayout();
    for (int i = 0; i < ChannelCount; ++i) {
        grid->addWidget(&m_inputs[std::size_t(i)], 0, i);
        grid->addWidget(&m_labels[std::size_t(i)], 1, i);
    }
    layout->addLayout(grid);
    layout->addWidget(&m_semi);
    layout->addLayout(Utils::newWgtsLayout(&m_preview, 10, &m_apply, QBoxLayout::LeftToRight));

    for (auto& in : m_inputs)
        connect(&in, &QLineEdit::editingFinished, this, &CMYKEditWgt::onColorChanged);
    connect(&m_apply, &QPushButton::clicked, this, &CMYKEditWgt::onApply);
    connect(&m_semi, &QCheckBox::clicked, this, &CMYKEditWgt::semiTransparentEffectChanged);
    connect(&GraphMgr::inst(), &GraphMgr::pickedModelChanged, this, &CMYKEditWgt::onPickedModelChanged);
    onColorChanged();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void CMYKEditWgt::translate()
{
    static const char* const letters[ChannelCount] = {"C", "M", "Y", "K", "W"};
    for (int i = 0; i < ChannelCount; ++i)
        m_labels[std::size_t(i)].setText(QString::fromLatin1(letters[i]));
    m_apply.setText(TextMgr::get(TextId::Apply));
    m_semi.setText(QCoreApplication::translate("def", "Semi-transparent Effect"));
}

void CMYKEditWgt::onFontSizeChanged(int size)
{
    const float f = Utils::fontScaleFactor(size);
    m_apply.setMinimumSize(int(60.0f * f), int(32.0f * f));
    m_preview.setMinimumHeight(int(32.0f * f));
    m_inputs[C].setMinimumWidth(int(40.0f * f));
    setFixedWidth(int(300.0f * f) - (size == 2 ? 52 : 0));
}

void CMYKEditWgt::setColor(const QColor& colour)
{
    // Stored before the fields are filled, since onColorChanged below takes the opacity from it.
    srcColor = colour;
    float c, m, y, k, a;
    Utils::Rgb2Cmyk(colour, c, m, y, k, a);
    const float values[4] = {c, m, y, k};
    // Fills C, M, Y and K with rounded percentages, so 0.347 becomes 35. The colour is then
    // computed from the rounded fields and may differ slightly from the one passed in.
    for (int i = 0; i < 4; ++i)
        m_inputs[std::size_t(i)].setText(QString::number(int(std::lround(double(values[i]) * 100.0))));
    onColorChanged();
}

void CMYKEditWgt::setSemiTransparentState(Qt::CheckState state)
{
    const QSignalBlocker block(&m_semi);
    // The third state is open just while a mixed state is shown; otherwise a click switches
    // between on and off.
    m_semi.setTristate(state == Qt::PartiallyChecked);
    m_semi.setCheckState(state);
}

void CMYKEditWgt::onFavoritesColorPicked(QColor colour, MaterialColor material)
{
    // A favourite with a material clears the semi-transparent box first, because the colour
    // computed below takes its opacity from that box.
    if (material != MaterialNone) {
        const QSignalBlocker block(&m_semi);
        m_semi.setTristate(false);
        m_semi.setChecked(false);
    }
    if (isVisible())
        ModelTracking::colorEdited(QStringLiteral("CMYK"));
    setColor(colour);
    onColorChanged();
    emit colorChanged(material, true);
}

void CMYKEditWgt::onApply()
{
    if (isVisible())
        ModelTracking::colorEdited(QStringLiteral("CMYK"));
    emit colorChanged(MaterialNone, false);
}

void CMYKEditWgt::onColorChanged()
{
    const float hundredth = 0.01f;
    const float c = float(m_inputs[C].text().toInt()) * hundredth;
    const float m = float(m_inputs[M].text().toInt()) * hundredth;
    const float y = float(m_inputs[Y].text().toInt()) * hundredth;
    const float k = float(m_inputs[K].text().toInt()) * hundredth;
    const bool semi = m_semi.checkState() != Qt::Unchecked;
    // With the box checked or mixed the configured opacity wins; otherwise the source colour's own
    // is kept, which is opaque until setColor has run.
    const float alpha = semi ? ConfigMgr::semiTransparentOpacity() : float(srcColor.alphaF());
    color = Utils::Cmyk2Rgb(c, m, y, k, alpha);
    // The semi-transparent colour is previewed without its alpha, as #RRGGBB; otherwise the alpha
    // is written in front, as #AARRGGBB.
    m_preview.setStyleSheet(QStringLiteral("QLabel{border-radius:5px;background:%1;}")
                                .arg(color.name(semi ? QColor::HexRgb : QColor::HexArgb)));
}

void CMYKEditWgt::onPickedModelChanged()
{
    GraphMgr& graph = GraphMgr::inst();
    // With none or several models picked there is no single colour to show, so the fields keep
    // what they had.
    if (graph.getPickedModelCnt() != 1)
        return;
    graph::ModelPtrs picked;
    graph.getPickedModelList(picked);
    if (picked.empty())
        return;
    setColor(graph.getModelColor(picked.front()));
    onColorChanged();
}

void CMYKEditWgt::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // The base handler ignores the press, so accepting must come after it; this keeps the click
    // from reaching the parent widget.
    event->accept();
}

#include "moc_CMYKEditWgt.cpp"
