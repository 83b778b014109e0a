/*
 * Styles a combo box through one generated style sheet and reshapes Qt's own popup to match. The
 * constructor finds the popup container once and strips its frame and spacers; showPopup then only
 * has to move and resize it. A change of the UI font size rebuilds the style sheet, while the row
 * backgrounds come from the delegate, because the sheet keeps the items transparent.
 */
#include "util/ComboBox.h"

#include "core/UiStateMgr.h"
#include "util/Utils.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSpacerItem>
#include <QStyleOptionComboBox>
#include <QStylePainter>

// Starts each row as a rounded rectangle and squares off the corners that touch a neighbour. Of
// three rows, the first stays round at the top, the second nowhere and the third at the bottom; a
// single row keeps all four round corners. The base class then draws the text over the fill.
void ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(r, 4, 4);
    if (index.row() != 0)
        path.addRect(r.x(), r.y(), r.width(), 4);
    // bottom() is the last pixel inside the rectangle: for y 0 and height 32 it is 31, so the
    // strip covers 28 to 31.
    if (index.row() != index.model()->rowCount(index.parent()) - 1)
        path.addRect(r.x(), r.bottom() - 3, r.width(), 4);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path.simplified(),
                      option.state.testFlag(QStyle::State_Selected) ? QColor(QStringLiteral("#00a3ec")) : Qt::white);
    painter->restore();
    QStyledItemDelegate::paint(painter, option, index);
}

ComboBox::ComboBox(const QString& borderColor, const QString& hoverBorderColor)
    : m_border(borderColor)
    , m_hoverBorder(hoverBorderColor)
{
    tesInitImages();
    updateStyleSheet(UiStateMgr::inst().fontSize);
    setItemDelegate(new ItemDelegate(this));
    // view() creates the popup container if there is none yet, so the search for the QFrame child
    // has to come after it.
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_container = findChild<QFrame*>();
    if (m_container) {
        m_container->setAttribute(Qt::WA_TranslucentBackground);
        m_container->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    }
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    if (m_container && m_container->layout()) {
        QLayout* layout = m_container->layout();
        // Empties the container's spacers so that they add no gap around the list; spacerItem() is
        // null for items that hold a widget.
        for (int i = 0; i < layout->count(); ++i) {
            if (QSpacerItem* spacer = layout->itemAt(i)->spacerItem())
                spacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        }
        layout->invalidate();
    }
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this,
            [this](int size, QObject*) { updateStyleSheet(size); });
}

// The sizes are truncated to whole pixels: a factor of 1.25 gives a height of 40 and an arrow
// width of 30.
void ComboBox::updateStyleSheet(int fontSize)
{
    const float f = Utils::fontScaleFactor(fontSize);
    comboBoxStyleSheet(int(32.0f * f), int(24.0f * f));
}

// The order of the arg calls matters. The first fills %1 and %2 together; each later one fills the
// lowest number left, so height goes to both %3 places, arrowWidth to %4 and height - 2 to %5.
void ComboBox::comboBoxStyleSheet(int height, int arrowWidth)
{
    setStyleSheet(QStringLiteral(
                      "QComboBox{padding-left:7px;padding-right:1px;border:1px solid %1;border-radius:4px;height:%3px;"
                      "combobox-popup:0;}"
                      "QComboBox:hover{border-color:%2;}"
                      "QComboBox:disabled{background-color:#f0f1f2;}"
                      "QComboBox::drop-down{border-color:#cccccc;margin:1px;width:%4px;height:%5px;"
                      "subcontrol-origin:padding;subcontrol-position:right center;image:url(:/comboBox-arrow);}"
                      "QComboBox::drop-down:hover{image:url(:/comboBox-arrowHover);}"
                      "QComboBox::drop-down:pressed{image:url(:/comboBox-arrowPress);}"
                      "QComboBox::drop-down:disabled{image:url(:/comboBox-arrowDisable);}"
                      "QComboBox QAbstractItemView{background:transparent;margin:0px;border:1px solid #cccccc;"
                      "border-radius:4px;outline:0px;}"
                      "QComboBox QAbstractItemView::item{padding-left:7px;padding-right:7px;color:#000000;"
                      "background:transparent;height:%3px;}")
                      .arg(m_border, m_hoverBorder)
                      .arg(height)
                      .arg(arrowWidth)
                      .arg(height - 2));
}

void ComboBox::showPopup()
{
    // The base call places the popup by its own rules, so the move and resize must follow it.
    QComboBox::showPopup();
    if (!m_container)
        return;
    m_container->move(mapToGlobal(QPoint(0, height() + 2)));
    m_container->resize(width(), m_container->height());
}

// The event is not ignored either, so it does not pass on to a parent such as a scroll area.
void ComboBox::wheelEvent(QWheelEvent*) {}

void ComboBox::paintEvent(QPaintEvent* event)
{
    // The base painter must be finished before a second one opens on the same widget.
    QComboBox::paintEvent(event);
    if (isEditable() || currentIndex() >= 0 || placeholderText().isEmpty())
        return;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    QPainter painter(this);
    painter.setClipRect(field);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QString text = fontMetrics().elidedText(placeholderText(), Qt::ElideRight, field.width());
    // visualAlignment moves the text to the right edge in right-to-left layouts.
    painter.drawText(field, QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter), text);
}
