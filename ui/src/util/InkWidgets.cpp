/*
 * Draws ink levels as glass tubes put together from image pieces, and combines two tubes with a
 * name, a number and a selection mark into a column. The column turns weights in grams into
 * percentages of the full weight given by InkWeightPolicy, and the tubes work in percentages only.
 * Layout scale changes widths, while a tube's height is fixed. A tube's setValue clears its empty
 * mark, so setEmpty has to be called after it.
 */
#include "util/InkWidgets.h"

#include "core/UiStateMgr.h"

#include <QDebug>
#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Relies on the enum keeping the colour inks in one unbroken run from InkCyan to InkBlack.
bool isColourInk(InkType type)
{
    return type >= InkCyan && type <= InkBlack;
}

// Rounds halves upwards for negative values too: 2.5 gives 3 and -2.5 gives -2.
int roundHalfUp(double v)
{
    return int(std::floor(v + 0.5));
}

// Equal within a relative tolerance of 1e-12.
bool fuzzyEqual(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

QPixmap loadPiece(const QString& path, const char* failure)
{
    QPixmap pixmap(path);
    if (pixmap.isNull() && failure)
        qDebug() << failure;
    return pixmap;
}

// Skips a piece that failed to load or has no area, so paintEvent need not check for either.
void drawPiece(QPainter& painter, const QPixmap& piece, const QRectF& target)
{
    if (piece.isNull() || target.width() <= 0 || target.height() <= 0)
        return;
    painter.drawPixmap(target.toRect(), piece.scaled(target.size().toSize(), Qt::IgnoreAspectRatio,
                                                     Qt::SmoothTransformation));
}

} // namespace

double InkWeightPolicy::warningWeight(InkType type)
{
    return isColourInk(type) ? 20.0 : 30.0;
}

double InkWeightPolicy::fullWeight(InkType type)
{
    return isColourInk(type) ? 150.0 : 250.0;
}

InkWeightWgt::InkWeightWgt(InkType type, float barScale, bool limitMarker, bool iconColumn, QWidget* parent)
    : TranslateWgt(parent)
    , m_type(type)
    , m_barScale(barScale)
    , m_limitMarker(limitMarker)
    , m_iconColumn(iconColumn)
{
    tesInitImages();
    m_border = loadPiece(QStringLiteral(":/ink3d-border"), "failed to load the border image.");
    m_borderEmpty = loadPiece(QStringLiteral(":/ink3d-border_empty"), "failed to load the empty border image.");
    m_borderFull = loadPiece(QStringLiteral(":/ink3d-border_full"), "failed to load the full border image.");
    m_glassBottom = loadPiece(QStringLiteral(":/ink3d-bottom"), "failed to load the bottom image.");
    m_glassMiddle = loadPiece(QStringLiteral(":/ink3d-middle"), "failed to load the middle image.");
    m_glassTop = loadPiece(QStringLiteral(":/ink3d-top"), "failed to load the top image.");
    m_top = int(22 * m_sizeFactor);
    m_bottom = int(10 * m_sizeFactor);
    m_left = m_right = int(16 * m_widthFactor * m_barScale);
    m_warn = QPixmap(QStringLiteral(":/ink2-warn-1"));
    static const char letters[] = "cmykwts";
    // The letter's position must match the value of the InkType; values outside 0 to 6 use the
    // nearest end.
    const QString base = QStringLiteral(":/ink3d-%1_").arg(QLatin1Char(letters[std::clamp(int(type), 0, 6)]));
    m_inkBottom = loadPiece(base + QStringLiteral("bottom"), "failed to load the bottom image.");
    // Each ink piece is loaded only if the one before it was, so a missing set logs one message
    // instead of three.
    if (!m_inkBottom.isNull())
        m_inkMiddle = loadPiece(base + QStringLiteral("middle"), "failed to load the middle image.");
    if (!m_inkMiddle.isNull())
        m_inkTop = loadPiece(base + QStringLiteral("top"), "failed to load the top image.");
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

// At scale 1 a bar scale of 1.0 gives 34 pixels and 0.2 gives 7, from 6.8.
int InkWeightWgt::barWidth(double scale) const
{
    return roundHalfUp(0.5 * 68 * double(m_barScale) * scale);
}

int InkWeightWgt::iconSize(double scale) const
{
    return roundHalfUp(0.75 * 24 * scale);
}

int InkWeightWgt::widthAt(double scale) const
{
    return barWidth(scale) + (m_iconColumn ? iconSize(scale) : 0);
}

// Equals widthAt(1.0): the 18 is iconSize at scale 1, so the two must change together.
int InkWeightWgt::baseWidth() const
{
    return roundHalfUp(34 * double(m_barScale)) + (m_iconColumn ? 18 : 0);
}

// The font size is ignored; the width follows the layout scale and the height stays at 150.
void InkWeightWgt::onFontSizeChanged(int)
{
    setFixedSize(widthAt(m_layoutScale), roundHalfUp(0.75 * 200));
}

bool InkWeightWgt::setValue(double percent)
{
    // Written as a negated range so that NaN is refused as well. A refused value leaves the old
    // level and the empty mark as they were.
    if (!(percent >= 0.0 && percent <= 100.0))
        return false;
    m_value = percent;
    m_empty = false;
    update();
    return true;
}

bool InkWeightWgt::setLimitValue(double percent)
{
    m_limit = percent;
    update();
    return true;
}

void InkWeightWgt::setEmpty(bool empty)
{
    m_empty = empty;
    update();
}

void InkWeightWgt::setLayoutScale(double scale)
{
    if (!(scale > 0.0) || fuzzyEqual(scale, m_layoutScale))
        return;
    m_layoutScale = scale;
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    update();
}

// Paints from back to front: body, ink bottom, ink, empty glass, ink surface, top, then the
// warning icon and the limit marker. With an icon column the tube sits at the right edge and the
// icon at the left; without one the icon lies over the tube.
void InkWeightWgt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int H = height();
    const int W = barWidth(m_layoutScale);
    const int N = iconSize(m_layoutScale);
    const int x0 = m_iconColumn ? width() - W : 0;
    const int L = roundHalfUp(m_left * m_layoutScale);
    const int R = roundHalfUp(m_right * m_layoutScale);
    const int IW = W - L - R;
    const int T = m_top;
    const int B = m_bottom;
    const bool warn = warns();

    // The comparison with exactly 100 works because the column computes grams * 100 / full, which
    // gives exactly 100 for a full box.
    const QPixmap& body = m_value == 100.0 ? m_borderFull : (warn && !m_iconColumn) ? m_borderEmpty : m_border;
    drawPiece(painter, body, QRectF(x0, 0, W, H));
    drawPiece(painter, m_value == 0.0 ? m_glassBottom : m_inkBottom,
              QRectF(x0 + L, int(float(H - B) - 2.25f), IW, 2));
    // E is the height the ink can fill, less 2.25 at each end. F is the filled part in whole
    // pixels: if E were 121.5, a value of 50 would give 60.
    const float E = float(H - T - B) - 4.5f;
    const int F = int(m_value * double(E) / 100.0);
    if (F > 0)
        drawPiece(painter, m_inkMiddle, QRectF(x0 + L, int(float(H - B) - 2.25f - float(F)), IW, F));
    // At 100 the remainder is below one pixel and truncates to 0, so drawPiece leaves it out.
    if (E != float(F))
        drawPiece(painter, m_glassMiddle, QRectF(x0 + L, int(float(T) + 2.25f), IW, int(E - float(F))));
    if (F > 0 && E > float(F))
        drawPiece(painter, m_inkTop, QRectF(x0 + L, int(float(H - B) - 2.25f - float(F) - 2.25f), IW, 4));
    drawPiece(painter, m_value == 100.0 ? m_inkTop : m_glassTop, QRectF(x0 + L, T, IW, 4));
    if (warn) {
        const int x = m_iconColumn ? 0 : x0 + W - (roundHalfUp(2 * m_layoutScale) + N);
        drawPiece(painter, m_warn, QRectF(x, roundHalfUp(0.75 * 170), N, N));
    }
    if (m_limitMarker) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor(0, 0, 0, 60), 1);
        pen.setDashPattern({5, 3});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A higher limit puts the marker nearer the top: 100 gives T, 0 gives T + int(E).
        const QRectF marker(x0 + L, T + int((100.0 - m_limit) * double(E) / 100.0), IW, 4.5);
        // Angles are in sixteenths of a degree; starting at 180 and running 180 draws the lower
        // half of the ellipse, like the near rim of a liquid surface.
        painter.drawArc(marker, 180 * 16, 180 * 16);
        if (warn && m_iconColumn) {
            painter.save();
            painter.setPen(QPen(Qt::red, 1));
            // The half-pixel inset centres the one-pixel pen on pixels, which keeps the straight
            // sides sharp.
            painter.drawRoundedRect(QRectF(x0 + 0.5, 0.1 * H + 0.5, W - 1, 0.96 * H - 0.1 * H - 1), W * 0.5,
                                    W * 0.5);
            painter.restore();
        }
    }
}

InkStatusItemWgt::InkStatusItemWgt(InkType type, int decimals, bool compact, bool unit, QWidget* parent)
    : TranslateWgt(parent)
    , m_thin(type, 0.2f, true, true)
    , m_full(type, 1.0f, true, false)
    , m_type(type)
    , m_decimals(decimals)
    , m_compact(compact)
    , m_unit(unit)
{
    m_name.setAlignment(Qt::AlignCenter);
    m_value.setAlignment(Qt::AlignCenter);
    m_select.setPixmap(QPixmap(QStringLiteral(":/ink-select")));
    m_select.setScaledContents(true);
    // The layout makes the member widgets children of this one. They are still destroyed as
    // members, before the base class deletes its remaining children, so nothing is deleted twice.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(&m_name);
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(4);
    grid->setAlignment(Qt::AlignHCenter);
    grid->addWidget(&m_thin, 0, 0, Qt::AlignBottom | Qt::AlignRight);
    grid->addWidget(&m_full, 0, 1, Qt::AlignBottom | Qt::AlignLeft);
    grid->addWidget(&m_value, 1, 1, Qt::AlignCenter);
    column->addLayout(grid);
    column->addSpacing(8);
    column->addWidget(&m_select, 0, Qt::AlignCenter);
    if (!compact)
        column->addStretch(1);
    if (compact)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The warning level is 13.3 percent for a colour ink (20 of 150 g) and 12 for the others (30
    // of 250 g).
    const double level = InkWeightPolicy::warningWeight(type) * 100.0 / InkWeightPolicy::fullWeight(type);
    for (InkWeightWgt* bar : {&m_thin, &m_full}) {
        bar->setLimitValue(level);
        bar->setValue(0);
        bar->setEmpty(true);
    }
    m_value.setText(QStringLiteral("0g"));
    translate();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

// The wide tube shows the current weight and the thin one the limit weight, both against the same
// full weight and warning level.
void InkStatusItemWgt::updateInkValue(const com::material_t& box, bool empty)
{
    const double full = InkWeightPolicy::fullWeight(m_type);
    const double warning = InkWeightPolicy::warningWeight(m_type);
    // Keeps the percentages within 0 to 100, since setValue would refuse others and leave the old
    // level showing. For a cyan ink 180 g becomes 150; negative weights and NaN become 0.
    const auto limited = [full](double grams) {
        const double v = std::min(grams, full);
        return v > 0.0 ? v : 0.0;
    };
    const double current = limited(box.curWeight);
    const double limit = limited(box.limitWeight);
    m_full.setLimitValue(warning * 100.0 / full);
    m_full.setValue(current * 100.0 / full);
    m_full.setEmpty(empty);
    m_thin.setLimitValue(warning * 100.0 / full);
    m_thin.setValue(limit * 100.0 / full);
    m_thin.setEmpty(empty);
    QString text;
    if (empty)
        text = QStringLiteral("-");
    else if (m_decimals > 0)
        text = QString::number(box.curWeight, 'f', m_decimals);
    else
        text = QString::number(qint64(current));
    if (m_unit && !empty)
        text += QLatin1Char('g');
    m_value.setText(text);
}

void InkStatusItemWgt::translate()
{
    m_name.setText(Utils::inkName(m_type));
    // The column may squeeze its bars, never the ink's name.
    m_name.ensurePolished();
    m_name.setMinimumWidth(captionWidth());
}

// A compact column gets no fixed height, only the minimum size policy set in the constructor.
void InkStatusItemWgt::onFontSizeChanged(int size)
{
    const float f = Utils::fontScaleFactor(size);
    m_select.setFixedSize(int(25 * f), int(25 * f));
    if (!m_compact)
        setFixedHeight(int(400 * f));
}

void InkStatusItemWgt::setLayoutScale(double scale)
{
    if (!(scale > 0.0) || fuzzyEqual(scale, m_layoutScale))
        return;
    m_layoutScale = scale;
    m_thin.setLayoutScale(scale);
    m_full.setLayoutScale(scale);
}

int InkStatusItemWgt::captionWidth() const
{
    // Applies a pending style first, so that the width is measured with the final font.
    m_name.ensurePolished();
    // Compact columns stand side by side without spacing: a name as wide as
    // its column would run into its neighbour's.
    const int gap = m_compact ? 2 * m_name.fontMetrics().horizontalAdvance(QLatin1Char(' ')) : 0;
    return m_name.sizeHint().width() + gap;
}

// The number shares a grid column with the wide tube, so the wider of the two counts. The result
// can therefore change with the text shown.
int InkStatusItemWgt::columnWidth(double scale) const
{
    const int bars = m_thin.widthAt(scale) + std::max(m_value.minimumSizeHint().width(), m_full.widthAt(scale));
    return std::max(captionWidth(), bars);
}

// The width of the tubes and number at scale 1, without the name that columnWidth also takes into
// account.
int InkStatusItemWgt::baseColumnWidth() const
{
    return m_thin.baseWidth() + std::max(m_value.minimumSizeHint().width(), m_full.baseWidth());
}
