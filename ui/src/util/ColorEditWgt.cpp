/*
 * Edits one colour through a hex field and three channel fields, with m_color as the value they
 * all show. User edits arrive by editingFinished, update m_color and emit colorChanged() when the
 * colour differs. The setters write every field but emit nothing, so an owner can call them from
 * its colorChanged() handler without a loop. Picking a single model loads its colour in the same
 * silent way.
 */
#include "util/ColorEditWgt.h"

#include "core/ModelColorSource.h"
#include "core/UiStateMgr.h"
#include "util/Utils.h"

#include <QGridLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

// Out-of-range numbers are invalid, not intermediate, so a line edit refuses the keystroke itself:
// with 0 to 1 and two decimals, 0.25 passes while 0.255 and 1.5 cannot be typed. A range starting
// at 10 would not work, as its first digit alone is already too small.
QValidator::State DoubleValidator::validate(QString& input, int&) const
{
    if (input.isEmpty())
        return Intermediate;
    bool ok = false;
    const double value = input.toDouble(&ok);
    if (!ok)
        return Invalid;
    const int dot = input.indexOf(QLatin1Char('.'));
    if (dot > 0 && input.size() - dot - 1 > decimals())
        return Invalid;
    if (value < bottom() || value > top())
        return Invalid;
    return Acceptable;
}

ColorEditWgt::ColorEditWgt(QWidget* parent)
    : QWidget(parent)
{
    m_hex.setObjectName(QStringLiteral("rgbHexInput"));
    m_alpha.setObjectName(QStringLiteral("rgbOpacityInput"));
    m_hex.setAlignment(Qt::AlignHCenter);
    // Room for the number sign and eight digits, alpha included.
    m_hex.setMaxLength(9);
    m_hexLabel.setText(QStringLiteral("HEX"));
    m_rLabel.setText(QStringLiteral("R"));
    m_gLabel.setText(QStringLiteral("G"));
    m_bLabel.setText(QStringLiteral("B"));
    m_aLabel.setText(QStringLiteral("A"));
    // Matches 0 to 255 and the empty text: 199 fits the last alternative and 255 the first, while
    // 256 fits none, as the validator needs the whole text to match.
    const QRegularExpression channel(QStringLiteral("(25[0-5]|2[0-4][0-9]|1?[0-9]{0,2})"));
    for (TsBaseLineEdit* input : {&m_r, &m_g, &m_b}) {
        input->setAlignment(Qt::AlignHCenter);
        input->setFocusPolicy(Qt::ClickFocus);
        input->setValidator(new QRegularExpressionValidator(channel, input));
    }
    for (QLabel* label : {&m_hexLabel, &m_rLabel, &m_gLabel, &m_bLabel, &m_aLabel})
        label->setAlignment(Qt::AlignHCenter);
    m_alphaValidator.setNotation(QDoubleValidator::StandardNotation);
    m_alpha.setValidator(&m_alphaValidator);
    // The alpha field and its label are not in the grid and so have no parent here; an owner that
    // wants them visible must place them first, or they open as separate windows.
    m_alpha.hide();
    m_aLabel.hide();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->addWidget(&m_hex, 0, 0);
    grid->addWidget(&m_r, 0, 1);
    grid->addWidget(&m_g, 0, 2);
    grid->addWidget(&m_b, 0, 3);
    grid->addWidget(&m_hexLabel, 1, 0);
    grid->addWidget(&m_rLabel, 1, 1);
    grid->addWidget(&m_gLabel, 1, 2);
    grid->addWidget(&m_bLabel, 1, 3);
    setStyleSheet(QStringLiteral("QWidget{border:none;}"));
    for (TsBaseLineEdit* input : {&m_r, &m_g, &m_b})
        connect(input, &QLineEdit::editingFinished, this, &ColorEditWgt::onColorChanged);
    connect(&m_hex, &QLineEdit::editingFinished, this, &ColorEditWgt::onHexColorChanged);
    if (ModelColorSource* source = ModelColorSource::get())
        connect(source, &ModelColorSource::pickedModelChanged, this, &ColorEditWgt::onPickedModelChanged);
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this,
            [this](int size, QObject*) { onFontSizeChanged(size); });
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

// Half-transparent orange 255,128,0 with alpha 128 shows as 0.50 and #80FF8000, alpha first.
void ColorEditWgt::setColor(const QColor& colour)
{
    m_color = colour;
    m_r.setText(QString::number(colour.red()));
    m_g.setText(QString::number(colour.green()));
    m_b.setText(QString::number(colour.blue()));
    m_alpha.setText(QString::number(colour.alpha() / 255.0, 'f', 2));
    m_hex.setText(colour.name(QColor::HexArgb).toUpper());
}

void ColorEditWgt::setRGBAColor(int r, int g, int b, int a)
{
    m_r.setText(QString::number(r));
    m_g.setText(QString::number(g));
    m_b.setText(QString::number(b));
    m_alpha.setText(QString::number(a / 255.0, 'g', 6));
    m_color = QColor(r, g, b, a);
    m_hex.setText(m_color.name(QColor::HexArgb).toUpper());
}

void ColorEditWgt::onFontSizeChanged(int size)
{
    const float f = Utils::fontScaleFactor(size);
    const int channel = size == 2 ? 50 : int(46 * f);
    const int hex = size == 2 ? 116 : int(92 * f);
    for (TsBaseLineEdit* input : {&m_r, &m_g, &m_b, &m_alpha})
        input->setFixedWidth(channel);
    m_hex.setFixedWidth(hex);
}

bool ColorEditWgt::setHexColor(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    // Keeps out other forms QColor would accept, such as three digits. A rejected text changes
    // neither the colour nor the fields.
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?$"));
    if (!form.match(digits).hasMatch())
        return false;
    QColor parsed(QLatin1Char('#') + digits);
    if (!parsed.isValid())
        return false;
    // Six digits say nothing about alpha, so the current one stays: FF8000 typed over a colour
    // with alpha 128 becomes #80FF8000.
    if (digits.size() == 6)
        parsed.setAlpha(m_color.isValid() ? m_color.alpha() : 255);
    setColor(parsed);
    return true;
}

void ColorEditWgt::onColorChanged()
{
    // An empty channel field reads as 0.
    const QColor next(m_r.text().toInt(), m_g.text().toInt(), m_b.text().toInt(),
                      m_color.isValid() ? m_color.alpha() : 255);
    m_hex.setText(next.name(QColor::HexArgb).toUpper());
    // editingFinished also comes when the focus leaves an unchanged field, hence the comparison.
    // An unset colour has the same name as opaque black, so without the validity test a first
    // entry of black would go unreported.
    if (next.name(QColor::HexArgb) != m_color.name(QColor::HexArgb) || !m_color.isValid()) {
        m_color = next;
        emit colorChanged();
    }
}

void ColorEditWgt::onHexColorChanged()
{
    const QColor before = m_color;
    setHexColor(m_hex.text());
    // Needed when the text was rejected: it puts the previous colour back into the hex field.
    setColor(m_color);
    if (m_color != before)
        emit colorChanged();
}

void ColorEditWgt::onPickedModelChanged()
{
    ModelColorSource* source = ModelColorSource::get();
    // With no model or several picked there is no single colour to show, so the fields stay as
    // they are.
    if (source && source->pickedModelCount() == 1)
        setColor(source->pickedModelColor());
}

#include "moc_ColorEditWgt.cpp"
