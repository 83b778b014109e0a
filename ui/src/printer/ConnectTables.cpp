/*
 * Shows what the connected printer offers on three pages: its ink boxes, its print patterns and
 * its print styles. Data comes in through signals from UiStateMgr, ComDatMgr and ComMgr, and the
 * slots here turn it into ink rows or table cells. Choices go the other way: selecting a pattern
 * or style cell copies UiStateMgr's status, changes its own part and hands the copy back through
 * setStatus, and a style also sets the scale ratio in GraphMgr. Cells measure and paint their own
 * texts, so a language change makes them fetch the texts and set their size again.
 */
#include "printer/ConnectTables.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "printer/StyleDlg.h"
#include "util/Utils.h"

#include <com/ComDatMgr.h>
#include <com/ComMgr.h>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Compares position by position, so the same boxes in another order count as different.
bool sameBoxes(const QVector<com::material_t>& a, const QVector<com::material_t>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].physicsIndex != b[i].physicsIndex || a[i].name != b[i].name || a[i].color != b[i].color
            || a[i].totalWeight != b[i].totalWeight || a[i].curWeight != b[i].curWeight || a[i].limitWeight != b[i].limitWeight)
            return false;
    return true;
}

// Rows of a pattern or style cell: name on the left, value on the right.
void paintRows(QPainter& painter, const QWidget& cell, float s, const QString* names, const QString* values, int count)
{
    const int left = static_cast<int>(15 * s);
    const int width = cell.width() - 2 * left;
    const int height = static_cast<int>(18 * s);
    // The row step is truncated once and then multiplied, which keeps the rows evenly spaced at
    // every scale. At scale 1 they start at y 34, 58 and 82; at 1.3 at 44, 75 and 106.
    for (int i = 0; i < count; ++i) {
        const QRect row(left, static_cast<int>(34 * s) + i * static_cast<int>(24 * s), width, height);
        painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, names[i]);
        painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, values[i]);
    }
}

} // namespace

// ---- ink page

ConnectInkWgt::ConnectInkWgt(QWidget* parent)
    : TranslateWgt(parent)
{
    // Without this attribute a QWidget subclass does not paint the style sheet background set on
    // the next line.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background:white;"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&m_title);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // One item per ink type is created here, keyed by enum value; the loop after it alone decides
    // the order on screen.
    for (int i = 0; i < 7; ++i)
        m_rows.insert(InkType(i), new InkStatusItemWgt(InkType(i), 0, false, true));
    for (InkType type : {InkYellow, InkMagenta, InkCyan, InkBlack, InkTransparent, InkSupport, InkWhite})
        row->addWidget(m_rows.value(type));
    layout->addLayout(row);
    layout->addStretch();
    updateInkItems({});
    translate();
    connect(&UiStateMgr::inst(), &UiStateMgr::materialsUpdated, this, &ConnectInkWgt::onMaterialsUpdated);
    connect(com::ComDatMgr::inst(), &com::ComDatMgr::materialBoxUpdated, this, &ConnectInkWgt::onMaterialBoxUpdated);
    connect(com::ComMgr::inst(), &com::ComMgr::connectChanged, this, &ConnectInkWgt::onConnectChanged);
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

ConnectInkWgt::~ConnectInkWgt() = default;

void ConnectInkWgt::translate()
{
    m_title.setText(TextMgr::get(TextId::InstalledInk));
}

void ConnectInkWgt::onFontSizeChanged(int size)
{
    setFixedHeight(static_cast<int>(480 * Utils::fontScaleFactor(size)));
}

// Fills all seven rows on every call, so an ink without a box falls back to a default material
// with the second argument true. An empty list therefore resets the whole page. Boxes with an
// index outside 0 to 6 are skipped, and if two boxes map to the same ink the later one wins.
void ConnectInkWgt::updateInkItems(const QVector<com::material_t>& boxes)
{
    QMap<InkType, com::material_t> byInk;
    for (const com::material_t& box : boxes)
        if (box.physicsIndex >= 0 && box.physicsIndex <= 6)
            byInk.insert(Utils::getInkType(box.physicsIndex), box);
    for (int i = 0; i < 7; ++i) {
        const auto found = byInk.find(InkType(i));
        m_rows.value(InkType(i))->updateInkValue(found != byInk.end() ? found.value() : com::material_t{}, found == byInk.end());
    }
}

// Takes over the first material whole, ink boxes included. An empty list leaves the previous
// material in place.
void ConnectInkWgt::onMaterialsUpdated()
{
    if (!UiStateMgr::inst().materials.isEmpty())
        m_material = UiStateMgr::inst().materials.first();
}

void ConnectInkWgt::onMaterialBoxUpdated()
{
    const QVector<com::material_t>& cached = com::ComDatMgr::inst()->materialBox.boxes;
    if (!sameBoxes(cached, m_material.inkBoxes))
        m_material.inkBoxes = cached;
    // The rows are refreshed even when the stored boxes were already equal, since m_material can
    // also be set without touching the rows.
    updateInkItems(cached);
}

// Only the loss of the link is handled here; after a connect the rows keep their state until the
// boxes are reported.
void ConnectInkWgt::onConnectChanged(bool connected)
{
    if (connected)
        return;
    m_material.inkBoxes.clear();
    updateInkItems({});
}

// ---- pattern cell

TableWidgetItemPattern::TableWidgetItemPattern(QWidget* parent, int width, int height, const com::precision_option_t& option)
    : TableWidgetItem(parent, width, height, option.name)
    , m_option(option)
{
    updateTexts();
    // After the base cell has taken the new size's fonts.
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this, [this] { updateTexts(); });
}

int TableWidgetItemPattern::widthFor(int labelAndVolume)
{
    return labelAndVolume >= 181 ? labelAndVolume + 40 : 210;
}

int TableWidgetItemPattern::widthFor(int labelAndVolume, float scale)
{
    // The measured texts are in scaled pixels, the base width is not: below
    // the normal size the plain rule leaves the row narrower than its texts.
    const int unscaled = static_cast<int>(std::ceil(labelAndVolume / scale)) + 40;
    // Example: texts 100 pixels wide at scale 0.5 give 210 by the plain rule but 200 + 40 = 240
    // unscaled, so 240 is used. At scale 1 the same texts give 210 against 140, and 210 stays.
    return std::max(widthFor(labelAndVolume), unscaled);
}

void TableWidgetItemPattern::updateTexts()
{
    m_layerText = TextMgr::get(TextId::LayerHeight);
    m_volumeText = TextMgr::get(TextId::PrinterVolume);
    // Measured as painted: the detail font filled in from the cell's own.
    const QFontMetrics metrics(detailFont.resolve(font()));
    updateSize(widthFor(metrics.horizontalAdvance(m_volumeText) + metrics.horizontalAdvance(m_option.volume), scale()));
}

void TableWidgetItemPattern::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        updateTexts();
    TableWidgetItem::changeEvent(event);
}

void TableWidgetItemPattern::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    paintGeneral(painter);
    const QString names[] = {m_layerText, m_volumeText};
    const QString values[] = {m_option.layerText, m_option.volume};
    paintRows(painter, *this, scale(), names, values, 2);
}

void TableWidgetItemPattern::setSelected(bool on)
{
    // Only a change from unselected to selected writes the status, so the test has to come before
    // the base class call that handles the selection. Passing this names the cell as the source of
    // the change.
    if (on && !selected) {
        DatStatus status = UiStateMgr::inst().status;
        status.precision = m_option;
        status.nozzleAreaDirty = true;
        UiStateMgr::inst().setStatus(status, this);
    }
    TableWidgetItem::setSelected(on);
}

// ---- style cell

TableWidgetItemStyle::TableWidgetItemStyle(QWidget* parent, int width, int height, const com::style_option_t& option)
    : TableWidgetItem(parent, width, height, option.styleName)
    , m_option(option)
{
    updateTexts();
}

void TableWidgetItemStyle::updateTexts()
{
    m_labels[0] = TextMgr::get(TextId::XScaleRatio);
    m_labels[1] = TextMgr::get(TextId::YScaleRatio);
    m_labels[2] = TextMgr::get(TextId::ZScaleRatio);
    updateSize(270);
}

void TableWidgetItemStyle::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        updateTexts();
    TableWidgetItem::changeEvent(event);
}

void TableWidgetItemStyle::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    paintGeneral(painter);
    const QString values[] = {QStringLiteral("%1%").arg(m_option.xScaleRatio, 0, 'f', 2),
                              QStringLiteral("%1%").arg(m_option.yScaleRatio, 0, 'f', 2),
                              QStringLiteral("%1%").arg(m_option.zScaleRatio, 0, 'f', 2)};
    paintRows(painter, *this, scale(), m_labels, values, 3);
}

void TableWidgetItemStyle::setSelected(bool on)
{
    // Unlike the pattern cell, this applies the style even if the cell is already selected. Ratios
    // are percentages here and factors in GraphMgr: 98.5 becomes 0.985.
    if (on) {
        DatStatus status = UiStateMgr::inst().status;
        status.style = m_option;
        UiStateMgr::inst().setStatus(status, this);
        GraphMgr::inst().setScaleRatio(static_cast<float>(m_option.xScaleRatio / 100.0),
                                       static_cast<float>(m_option.yScaleRatio / 100.0),
                                       static_cast<float>(m_option.zScaleRatio / 100.0));
    }
    TableWidgetItem::setSelected(on);
}

// ---- pattern page

ConnectWidgetPattern::ConnectWidgetPattern(QWidget* parent)
    : ConnectWidget(parent)
{
    scanButton()->hide();
    assignIpButton()->hide();
    materialButton()->hide();
    translate();
}

void ConnectWidgetPattern::translate()
{
    ConnectWidget::translate();
    titleLabel()->setText(TextMgr::get(TextId::Pattern));
}

void ConnectWidgetPattern::refreshTable()
{
    clearGrid();
    // Fills row by row: the fifth cell, index 4, lands in row 2, column 0.
    for (int i = 0; i < m_cells.size(); ++i)
        grid()->addWidget(m_cells[i], i / 2, i % 2);
}

// ---- style page

ConnectWidgetStyle::ConnectWidgetStyle(QWidget* parent)
    : ConnectWidget(parent)
    , m_add(210, 132, ":/option-add", ":/option-addHover", ":/option-addHover", ":/option-addDisable")
{
    scanButton()->hide();
    assignIpButton()->hide();
    materialButton()->hide();
    translate();
    connect(&m_add, &QPushButton::clicked, this, &ConnectWidgetStyle::onAddClicked);
    connect(&UiStateMgr::inst(), &UiStateMgr::stylesChanged, this, &ConnectWidgetStyle::onStylesChanged);
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this, [this](int size, QObject*) { onFontSizeChanged(size); });
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    refreshTable();
}

void ConnectWidgetStyle::translate()
{
    ConnectWidget::translate();
    titleLabel()->setText(TextMgr::get(TextId::Style));
}

void ConnectWidgetStyle::onFontSizeChanged(int size)
{
    // Only the height follows the font size; the width stays 210.
    m_add.setFixedSize(210, static_cast<int>(132 * Utils::fontScaleFactor(size)));
}

void ConnectWidgetStyle::refreshTable()
{
    // The add button is a member and goes back into the grid below, so it is passed to clearGrid.
    clearGrid(&m_add);
    const int count = m_cells.size();
    for (int i = 0; i < count; ++i) {
        const int at = count - 1 - i;  // the newest style first
        grid()->addWidget(m_cells[at], i / 2, i % 2);
    }
    // The button takes the slot after the last cell: with three styles they fill (0,0), (0,1) and
    // (1,0), and the button gets (1,1).
    grid()->addWidget(&m_add, count / 2, count % 2);
}

// The dialog's result is not read; the cells are rebuilt when UiStateMgr emits stylesChanged.
void ConnectWidgetStyle::onAddClicked()
{
    auto* editor = new StyleDlg(this);
    editor->exec();
}

void ConnectWidgetStyle::onStylesChanged()
{
    const QVector<TableWidgetItem*> old = m_cells;
    m_cells.clear();
    m_selectedIndex = -1;
    // Listeners learn that nothing is selected before the new cells exist; a match found below
    // selects again.
    emit itemSelected(false, QString());
    const UiStateMgr& state = UiStateMgr::inst();
    // Without a connected printer no cells are made and the page shows just the add button.
    if (state.status.printer.machineId != MachineNotConnected) {
        const QVector<com::style_option_t> styles = state.material().styles;
        for (int i = 0; i < styles.size(); ++i) {
            auto* cell = new TableWidgetItemStyle(this, 270, 132, styles[i]);
            addItem(cell);
        }
        // The current style is found again by name, as the cells are new objects. Selecting it
        // writes the listed values back to the status and GraphMgr, so a style changed under the
        // same name takes effect at once.
        for (TableWidgetItem* cell : std::as_const(m_cells))
            if (static_cast<TableWidgetItemStyle*>(cell)->option().styleName == state.status.style.styleName)
                cell->setSelected(true);
    }
    refreshTable();
}

#include "moc_ConnectTables.cpp"
