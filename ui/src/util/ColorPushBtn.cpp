/*
 * Draws small square swatch buttons in two modes, fixed by the constructor used: a free colour
 * with a context menu, or a printer ink without one. The font size sets the side, and each change
 * of it rebuilds the icon and style sheet through setStyle() or setStyle1(). The hover tip is a
 * separate widget whose text setToolTip() composes from the colour or ink and the notes. That text
 * contains translated words, so a language change composes it again.
 */
#include "util/ColorPushBtn.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QPainter>

namespace {

struct InkSwatch
{
    QColor colour;
    const char* suffix;
    TextId name;
};

// Any other value gives an invalid colour and an empty suffix. A new ink needs a case here and a
// place between MaterialSupport and MaterialClear, the range for which setToolTip() adds a name.
InkSwatch inkSwatch(MaterialColor ink)
{
    switch (ink) {
    case MaterialSupport: return {QColor(220, 220, 220), "(SU)", TextId::Support};
    case MaterialCyan: return {QColor(Qt::cyan), "(C)", TextId::Cyan};
    case MaterialMagenta: return {QColor(Qt::magenta), "(M)", TextId::Magenta};
    case MaterialYellow: return {QColor(Qt::yellow), "(Y)", TextId::Yellow};
    case MaterialBlack: return {QColor(Qt::black), "(K)", TextId::Black};
    case MaterialWhite: return {QColor(Qt::white), "(W)", TextId::White};
    case MaterialClear: return {QColor(Qt::transparent), "(CL)", TextId::Clear};
    default: return {QColor(), "", TextId::Clear};
    }
}

// A two-by-two checkerboard of s pixels.
QPixmap checkerboard(int s, const QColor& light, const QColor& dark)
{
    QPixmap pixmap(s, s);
    pixmap.fill(light);
    QPainter painter(&pixmap);
    // The second half is s - s / 2, so an odd size leaves no uncovered line: with s 25 this cell
    // is 12 wide and 13 high. The other two cells keep the light fill.
    painter.fillRect(0, s / 2, s / 2, s - s / 2, dark);
    painter.fillRect(s / 2, 0, s - s / 2, s / 2, dark);
    return pixmap;
}

// Appended to each sheet below, because setStyleSheet() replaces the whole previous sheet.
const char* const kPressedRule = "QPushButton:pressed{border:1px solid;}";

} // namespace

ColorPushBtn::ColorPushBtn(QColor colour, QString notes, QColor::Spec spec, bool)
    : m_color(colour)
    , m_spec(spec)
    , m_notes(std::move(notes))
{
    m_tip.setMinimumWidth(240);
    m_tip.setMaximumWidth(400);
    setFlat(true);
    translate();
    m_menu.addAction(&m_delete);
    m_menu.addAction(&m_addNotes);
    m_menu.addAction(&m_setDefault);
    m_menu.addAction(&m_cancelDefault);
    onUpdateBtnState();
    const int side = sideFor(UiStateMgr::inst().fontSize);
    // The size must be set before setStyle(), which tints an area of width() by height().
    setFixedSize(side, side);
    setStyle(side);
    setToolTip(m_spec);
    connect(&m_delete, &QAction::triggered, this, &ColorPushBtn::emitRemove);
    connect(&m_setDefault, &QAction::triggered, this, &ColorPushBtn::emitSetAsDefault);
    connect(&m_cancelDefault, &QAction::triggered, this, &ColorPushBtn::emitRemoveAsDefault);
    connect(&m_addNotes, &QAction::triggered, this, &ColorPushBtn::addNotes);
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this,
            [this](int size, QObject*) { onFontSizeChanged(size); });
}

// An ink button leaves m_menu without actions, which is why contextMenuEvent() turns ink mode
// away. Its colour comes from the ink table, not from the caller.
ColorPushBtn::ColorPushBtn(MaterialColor ink, QString notes)
    : m_color(inkSwatch(ink).colour)
    , m_ink(ink)
    , m_spec(QColor::Rgb)
    , m_inkMode(true)
    , m_notes(std::move(notes))
{
    m_tip.setMinimumWidth(240);
    m_tip.setMaximumWidth(400);
    setFlat(true);
    translate();
    const int side = sideFor(UiStateMgr::inst().fontSize);
    setFixedSize(side, side);
    setStyle1(side);
    setToolTip(m_spec);
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this,
            [this](int size, QObject*) { onFontSizeChanged(size); });
}

// Size 0 gives 18 pixels, 2 gives 32, and every other value 24.
int ColorPushBtn::sideFor(int fontSize)
{
    return fontSize == 0 ? 18 : fontSize == 2 ? 32 : 24;
}

void ColorPushBtn::translate()
{
    m_delete.setText(TextMgr::get(TextId::Delete));
    m_setDefault.setText(TextMgr::get(TextId::SetAsDefault));
    m_cancelDefault.setText(TextMgr::get(TextId::CancelDefault));
    m_addNotes.setText(TextMgr::get(TextId::AddNotes));
    setToolTip(m_spec);
}

// Shows exactly one of the two default actions and frames the default colour. The comparison is by
// text, alpha included, and name() writes lower case, so the configured value must have the form
// #ff00ff00. The configuration is read at the call; a default changed later shows after the next
// call.
void ColorPushBtn::onUpdateBtnState()
{
    const QString argb = m_color.name(QColor::HexArgb);
    const bool isDefault = argb == ConfigMgr::general().defaultColor;
    m_setDefault.setVisible(!isDefault);
    m_cancelDefault.setVisible(isDefault);
    if (isDefault)
        QPushButton::setStyleSheet(QStringLiteral("QPushButton{border:2px solid #0a98d6;border-radius:3px;"
                                                  "background:%1;}%2")
                                       .arg(argb, QLatin1String(kPressedRule)));
    else
        QPushButton::setStyleSheet(QStringLiteral("QPushButton{border-radius:3px;background:%1;}%2")
                                       .arg(argb, QLatin1String(kPressedRule)));
}

void ColorPushBtn::onFontSizeChanged(int fontSize)
{
    const int side = sideFor(fontSize);
    // Resized first for setStyle(): growing from 24 to 32 in the other order would tint only 24
    // pixels of the new board.
    setFixedSize(side, side);
    if (m_inkMode)
        setStyle1(side);
    else
        setStyle(side);
}

void ColorPushBtn::setStyle(int s)
{
    QPixmap pixmap = checkerboard(s, QColor(0xf0, 0xf0, 0xf0), QColor(0x96, 0x96, 0x96));
    {
        // The inner block ends the painter before the pixmap is handed to the icon.
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Painted over the board, so a translucent colour lets the squares show through and an
        // opaque one hides them.
        painter.fillRect(QRect(0, 0, width(), height()), m_color);
    }
    // Two pixels smaller than the button: a 24 pixel button has a 22 pixel icon and a one-pixel
    // rim, where the sheet's background shows the colour without its alpha.
    setIconSize(QSize(s - 2, s - 2));
    setIcon(QIcon(pixmap));
    QPushButton::setStyleSheet(QStringLiteral("QPushButton{border-radius:3px;background:%1;}%2")
                                   .arg(m_color.name(), QLatin1String(kPressedRule)));
}

void ColorPushBtn::setStyle1(int s)
{
    QString style;
    // Clear ink is fully transparent and would show nothing as a background, so it gets a board of
    // its own.
    if (m_ink == MaterialClear) {
        setIconSize(QSize(s - 2, s - 2));
        setIcon(QIcon(checkerboard(s, QColor(0xdc, 0xdc, 0xdc), QColor(0xb4, 0xb4, 0xb4))));
        style = QStringLiteral("QPushButton{border-radius:3px;background:#dcdcdc;}%1").arg(QLatin1String(kPressedRule));
    } else {
        style = QStringLiteral("QPushButton{border-radius:3px;background:%1;}%2")
                    .arg(m_color.name(QColor::HexArgb), QLatin1String(kPressedRule));
    }
    // Ink buttons mark the checked state with this border; the sheets of colour buttons have no
    // such rule.
    QPushButton::setStyleSheet(style + QStringLiteral("QPushButton:checked{border:2px solid #009ae1;}"));
}

void ColorPushBtn::setToolTip(QColor::Spec spec)
{
    // An ink tip names the ink and returns early, so neither the colour values nor the notes
    // appear in it.
    if (m_ink != MaterialNone) {
        m_tipText = TextMgr::get(TextId::PrinterInkColor) + QStringLiteral("--");
        if (m_ink >= MaterialSupport && m_ink <= MaterialClear) {
            const InkSwatch swatch = inkSwatch(m_ink);
            m_tipText += TextMgr::get(swatch.name) + QLatin1String(swatch.suffix);
        }
        m_tip.setText(m_tipText);
        m_tip.adjustSize();
        return;
    }
    if (spec == QColor::Cmyk) {
        float c, m, y, k, a;
        Utils::Rgb2Cmyk(m_color, c, m, y, k, a);
        // The fractions become whole percentages by truncation, so 0.999 shows as 99.
        m_tipText = QStringLiteral("CMYKT: %1,%2,%3,%4,%5")
                        .arg(int(c * 100.0f))
                        .arg(int(m * 100.0f))
                        .arg(int(y * 100.0f))
                        .arg(int(k * 100.0f))
                        .arg(int(a * 100.0f));
    } else if (spec == QColor::Rgb) {
        // Hue is in degrees and is -1 for greys, which have none; saturation and lightness run
        // from 0 to 255, not in percent. HEX leaves the alpha out, as the first and last lines
        // already give it.
        m_tipText = QStringLiteral("RGBA: %1,%2,%3,%4\nHEX: %5\nHSLA: %6,%7,%8,%9")
                        .arg(m_color.red())
                        .arg(m_color.green())
                        .arg(m_color.blue())
                        .arg(m_color.alpha())
                        .arg(m_color.name())
                        .arg(m_color.hslHue())
                        .arg(m_color.hslSaturation())
                        .arg(m_color.lightness())
                        .arg(m_color.alphaF(), 0, 'f', 2);
    }
    // The notes are joined to a local copy, not to m_tipText, so repeated calls do not pile them
    // up.
    const QString shown = m_notes.isEmpty()
                              ? m_tipText
                              : m_tipText + QStringLiteral("\n\n") + TextMgr::get(TextId::Notes) +
                                    QStringLiteral(": ") + m_notes;
    m_tip.setText(shown);
    // The size must be current, since enterEvent() places the tip by its width and height.
    m_tip.adjustSize();
}

void ColorPushBtn::addNotes()
{
    const QString notes = PellInputDlg::getFileNameText(
        MainWndPtr::get(), TextMgr::get(TextId::AddNotes),
        TextMgr::get(TextId::PleaseInputColorNotes) + QStringLiteral(": "), m_notes, 100, false);
    // an empty answer is a cancel (OK needs text): the notes stay
    if (notes.isEmpty())
        return;
    // Stored and shown before the signal, so a listener finds the new notes in place.
    m_notes = notes;
    setToolTip(m_spec);
    emit emitAddNotes();
}

void ColorPushBtn::enterEvent(QEvent* event)
{
    if (isEnabled()) {
        m_tip.show();
        // Centres the tip on the button and sets it directly above. A 240 pixel tip over a 24
        // pixel button starts at (24 - 240) / 2, which is 108 pixels left of the button's edge.
        m_tip.move(mapToGlobal(QPoint((width() - m_tip.width()) / 2, -m_tip.height())));
    }
    QPushButton::enterEvent(event);
}

void ColorPushBtn::leaveEvent(QEvent* event)
{
    m_tip.hide();
    QPushButton::leaveEvent(event);
}

void ColorPushBtn::hideEvent(QHideEvent* event)
{
    // Covers a button that disappears under the cursor, so its tip does not stay behind on the
    // screen.
    m_tip.hide();
    QPushButton::hideEvent(event);
}

void ColorPushBtn::contextMenuEvent(QContextMenuEvent*)
{
    if (m_inkMode || !m_menuEnabled)
        return;
    // exec() without an argument opens the menu at its current position, hence the move first. The
    // chosen action's slots run before exec() returns and the menu is a member, so a receiver that
    // removes this button must use deleteLater().
    m_menu.move(QCursor::pos());
    m_menu.exec();
}

void ColorPushBtn::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        translate();
    QPushButton::changeEvent(event);
}

#include "moc_ColorPushBtn.cpp"
