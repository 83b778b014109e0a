/*
 * Draws a grid of selectable cells under a row of tool buttons and keeps one of them chosen. A
 * left click released inside an unselected cell makes the cell emit its index.
 * ConnectWidget::onItemSelected() receives it, deselects the previous cell, remembers the new
 * index and emits the cell's text. Cell and page share the index, so a cell's index must equal its
 * position in m_cells. Cells come in through addItem(), which only lists them until refreshTable()
 * runs, or through setWgt(), which also lays them out.
 */
#include "printer/ConnectWidget.h"

#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "util/Utils.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyleOption>
#include <QVBoxLayout>

// ---- cell

TableWidgetItem::TableWidgetItem(QWidget* parent, int width, int height, const QString& title)
    : QWidget(parent)
    , text(title)
    , baseWidth(width)
    , baseHeight(height)
{
    framePen = QPen(QColor(QStringLiteral("#009ae1")), 4, Qt::NoPen);
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    const float s = scale();
    // The stored text itself is shortened, so whatever reads it later, the page's itemSelected
    // signal included, gets the elided form.
    if (fontMetrics().horizontalAdvance(text) >= 120 * s)
        text = Utils::elidedText(text, static_cast<int>(120 * s), fontMetrics(), Qt::ElideRight);
    // The string form of connect lets the parent be any widget with an onItemSelected(int) slot.
    // The link stays with this parent even after the grid layout moves the cell under another
    // widget.
    if (parent)
        connect(this, SIGNAL(itemSelected(int)), parent, SLOT(onItemSelected(int)));
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this, [this](int size, QObject*) { onFontSizeChanged(size); });
}

float TableWidgetItem::scale() const
{
    return Utils::fontScaleFactor(UiStateMgr::inst().fontSize);
}

// Selecting emits the index even when the cell was already selected, while deselecting emits
// nothing. The page relies on that silence when it clears the old cell from inside its own slot.
void TableWidgetItem::setSelected(bool on)
{
    selected = on;
    framePen.setStyle(on ? Qt::SolidLine : Qt::NoPen);
    if (on)
        emit itemSelected(index);
    update();
}

// Marks the cell as chosen without the signal, so the page is not told and its selected index has
// to be set separately, as setWgt() does.
void TableWidgetItem::initSelected()
{
    selected = true;
    framePen.setStyle(Qt::SolidLine);
}

void TableWidgetItem::updateSize(int width)
{
    // The unscaled width is kept, so a later font change scales the new width and does not bring
    // the old one back.
    baseWidth = width;
    setFixedWidth(static_cast<int>(width * scale()));
}

void TableWidgetItem::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    // Sizes are computed from the unscaled base values, so repeated font changes do not add up.
    setFixedSize(static_cast<int>(baseWidth * s), static_cast<int>(baseHeight * s));
    titleFont = font();
    titleFont.setWeight(75);
    titleFont.setPixelSize(size == 0 ? 12 : size == 1 ? 16 : 20);
    detailFont = font();
    detailFont.setPixelSize(titleFont.pixelSize() - 2);
    update();
}

// Draws the card, frame, check mark and title. The painter is left with the detail font and the
// text pen, ready for further text on the card.
void TableWidgetItem::paintGeneral(QPainter& painter)
{
    const float s = scale();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The frame pen is 4 wide and centred on the path, so an inset of 2 keeps its outer half
    // inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
    painter.fillPath(shape, backgroundColor);
    painter.setPen(framePen);
    painter.drawPath(shape);
    if (selected) {
        // The mark is 16 units wide and starts 24 from the right and bottom edges, which leaves a
        // margin of 8, all times the scale.
        const int mark = static_cast<int>(16 * s);
        painter.drawPixmap(static_cast<int>(width() - 24 * s), static_cast<int>(height() - 24 * s), mark, mark,
                           QPixmap(QStringLiteral(":/mark-checked")));
    }
    painter.setFont(titleFont);
    painter.setPen(textPen);
    painter.drawText(QRect(0, 0, width(), static_cast<int>(30 * s) - 1), Qt::AlignCenter, text);
    painter.setFont(detailFont);
}

void TableWidgetItem::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    paintGeneral(painter);
}

// Pressing only previews the frame; the choice is made on release. A cell already selected ignores
// the click, so clicking cannot deselect it.
void TableWidgetItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !selected) {
        framePen.setStyle(Qt::SolidLine);
        update();
    }
    QWidget::mousePressEvent(event);
}

void TableWidgetItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !selected) {
        // Qt sends the release to the pressed widget even when the cursor has left it, so dragging
        // off the cell cancels the click and removes the preview frame.
        if (rect().contains(event->pos())) {
            setSelected(true);
        } else {
            framePen.setStyle(Qt::NoPen);
            update();
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void TableWidgetItem::enterEvent(QEvent* event)
{
    backgroundColor = QColor(QStringLiteral("#0098e4"));
    textPen.setColor(Qt::white);
    hovered = true;
    update();
    QWidget::enterEvent(event);
}

void TableWidgetItem::leaveEvent(QEvent* event)
{
    backgroundColor = QColor(QStringLiteral("#e9f0f5"));
    textPen.setColor(Qt::black);
    hovered = false;
    update();
    QWidget::leaveEvent(event);
}

// ---- page

ConnectWidget::ConnectWidget(QWidget* parent)
    : QWidget(parent)
    , m_scan(40, 40, ":/printer-scan", ":/printer-scanHover", ":/printer-scanPress", ":/printer-scanDisable", SideBtnToolTip::ArrowTop)
    , m_refresh(40, 40, ":/printer-refresh", ":/printer-refreshHover", ":/printer-refreshPress", ":/printer-refreshDisable",
                SideBtnToolTip::ArrowTop)
    , m_assignIp(40, 40, ":/printer-assignIp", ":/printer-assignIpHover", ":/printer-assignIpPress",
                 ":/printer-assignIpDisable", SideBtnToolTip::ArrowTop)
    , m_material(40, 40, ":/printer-material", ":/printer-materialHover", ":/printer-materialPress",
                 ":/printer-materialDisable", SideBtnToolTip::ArrowTop)
{
    // The style sheet below selects by this object name, which keeps the white background from
    // applying to the child widgets.
    setObjectName(QStringLiteral("ConnectWidget"));
    setStyleSheet(QStringLiteral("QWidget#ConnectWidget{background-color:#ffffff}"));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(&m_title);
    header->addStretch();
    header->addWidget(&m_assignIp);
    header->addSpacing(10);
    header->addWidget(&m_scan);
    header->addWidget(&m_refresh);
    header->addWidget(&m_material);
    auto* top = new QVBoxLayout;
    top->setContentsMargins(10, 2, 10, 2);
    top->addLayout(header);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    top->addWidget(line);
    // The leading dot matches plain QWidget objects only, so the cells, being a subclass, are not
    // restyled.
    m_content.setStyleSheet(QStringLiteral(".QWidget{background-color:#ffffff;}"));
    m_grid = new QGridLayout(&m_content);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setStyleSheet(QStringLiteral("QScrollArea{border:none;}"));
    scroll->setWidgetResizable(true);
    // The scroll area becomes the parent of m_content, yet m_content is a member. It is destroyed
    // before the base class deletes its children and detaches itself then, so it is not deleted
    // twice.
    scroll->setWidget(&m_content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->addLayout(top);
    layout->addWidget(scroll);
    translate();
}

void ConnectWidget::translate()
{
    m_scan.setToolTip(TextMgr::get(TextId::Scan));
    m_refresh.setToolTip(TextMgr::get(TextId::Refresh));
    m_assignIp.setToolTip(TextMgr::get(TextId::AssignIP));
    m_material.setToolTip(TextMgr::get(TextId::MachineMaterial));
}

void ConnectWidget::addItem(TableWidgetItem* cell)
{
    cell->index = m_cells.size();
    m_cells.append(cell);
}

// The cells must already carry indexes that match their positions, since they are not numbered
// here. The selected index is only recorded; the cell's own look is left as it is.
void ConnectWidget::setWgt(const QVector<TableWidgetItem*>& cells, int selected)
{
    // The new list has to be in place before the grid is rebuilt, because clearGrid() uses it to
    // decide which widgets to delete.
    m_cells = cells;
    m_selectedIndex = selected;
    refreshTable();
}

void ConnectWidget::clearGrid(QWidget* keep)
{
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        QWidget* widget = item->widget();
        // Cells still listed stay alive: only the ones a new list replaced go.
        if (widget && widget != keep && !m_cells.contains(static_cast<TableWidgetItem*>(widget)))
            delete widget;
        // takeAt() hands the layout item over to the caller, so it is deleted even when its widget
        // lives on.
        delete item;
    }
}

void ConnectWidget::refreshTable()
{
    clearGrid();
    // Three cells to a row, filled from the left: cell 4 lands in row 1, column 1.
    for (int i = 0; i < m_cells.size(); ++i)
        m_grid->addWidget(m_cells[i], i / 3, i % 3);
}

void ConnectWidget::onItemSelected(int i)
{
    // A cell a later scan already dropped names nothing here.
    if (i < 0 || i >= m_cells.size())
        return;
    if (i != m_selectedIndex && m_selectedIndex >= 0 && m_selectedIndex < m_cells.size())
        m_cells[m_selectedIndex]->setSelected(false);
    m_selectedIndex = i;
    emit itemSelected(true, m_cells[i]->text);
}

void ConnectWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        translate();
    QWidget::changeEvent(event);
}

void ConnectWidget::paintEvent(QPaintEvent* event)
{
    (void)event;
    // A QWidget subclass with its own paint event has to draw this primitive itself, or the style
    // sheet background would not appear.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

#include "moc_ConnectWidget.cpp"
