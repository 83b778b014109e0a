/*
 * Builds a side panel that shows one print job's state, progress and figures above a row of
 * remaining ink amounts. Job data and ink boxes are read from the com::ComDatMgr cache whenever
 * its signals fire, and a lost connection resets both parts to their empty look. Whatever changes
 * the content's needs raises a layout request, which the panel catches and turns into a queued fit
 * of its own size. That fit first closes the vertical gaps, in the panel and in the overview by
 * one shared scale, then fixes the width and lets the scroll area take what still does not fit.
 * The ink row works separately: it shrinks its bars to the width it is given.
 */
#include "printer/PrintTaskInfoWgt.h"

#include "back/TextMgr.h"
#include "core/UiStateMgr.h"

#include <com/ComDatMgr.h>
#include <com/ComMgr.h>

#include <QFontMetrics>
#include <QFrame>
#include <QEvent>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The line has no parent here; the layout it is added to gives it one, and with it an owner.
QFrame* rule()
{
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:#dddddd;border:none;"));
    return line;
}

QString withColon(TextId id)
{
    return TextMgr::get(id) + QStringLiteral(":");
}

// The order is the order on screen: each value is the index into m_names and m_values and the row
// in the grid. A new row also changes the 6 in the constructor's loop and the 5 row gaps in
// gapsTotal.
enum Row { RowName, RowPattern, RowWrap, RowTime, RowLayers, RowSize };

// The panel's gaps below its title, around the overview and above the ink rows.
constexpr int kPanelGaps[5] = {10, 16, 30, 16, 20};
// A low panel closes its gaps up to this share before it scrolls.
constexpr double kLeastGapScale = 0.3;

} // namespace

// Both the spacers and the totals used for fitting go through this rounding, so a computed height
// matches the gaps really set. For example, 16 at scale 0.3 is 4.8 and becomes 5.
int PrintTaskOverviewWgt::gap(int size, double scale)
{
    return static_cast<int>(std::lround(size * scale));
}

PrintTaskOverviewWgt::PrintTaskOverviewWgt(QWidget* parent)
    : TranslateWgt(parent)
{
    // The pointers are kept so that setGapScale can resize the spacers later; the layout owns them
    // once they are added.
    for (int i = 0; i < 3; ++i)
        m_gaps[i] = new QSpacerItem(0, kGaps[i], QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(&m_state);
    header->addWidget(&m_percent);
    header->addStretch();
    header->addWidget(&m_layers);
    layout->addLayout(header);
    layout->addSpacerItem(m_gaps[0]);
    m_progress.setRange(0, 100);
    m_progress.setTextVisible(false);
    m_progress.setStyleSheet(QStringLiteral("QProgressBar{background:#d8d8d8;border:none;border-radius:3px;}"
                                            "QProgressBar::chunk{background:#009ae1;border-radius:3px;}"));
    m_progress.setFixedHeight(6);
    layout->addWidget(&m_progress);
    layout->addSpacerItem(m_gaps[1]);
    layout->addWidget(rule());
    layout->addSpacerItem(m_gaps[2]);
    m_grid = new QGridLayout;
    m_grid->setVerticalSpacing(kRowGap);
    for (int i = 0; i < 6; ++i) {
        m_names[i].setStyleSheet(QStringLiteral("color:#999999;"));
        m_values[i].setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->addWidget(&m_names[i], i, 0);
        m_grid->addWidget(&m_values[i], i, 1);
    }
    layout->addLayout(m_grid);
    connect(com::ComDatMgr::inst(), &com::ComDatMgr::printingInfoUpdated, this, &PrintTaskOverviewWgt::onPrintingInfoUpdated);
    connect(com::ComDatMgr::inst(), &com::ComDatMgr::machineStatusUpdated, this, &PrintTaskOverviewWgt::onMachineStatusUpdated);
    // Gives every value label its dash before a job arrives, so that the panel never starts with
    // blank rows.
    clearStatus();
    translate();
}

int PrintTaskOverviewWgt::gapsTotal(double scale)
{
    // Six grid rows have five gaps between them. Each gap is rounded before it is summed, as in
    // the layout; rounding the sum instead could differ by some pixels.
    int total = 5 * gap(kRowGap, scale);
    for (int g : kGaps)
        total += gap(g, scale);
    return total;
}

// Must apply the same set of gaps that gapsTotal counts, or the panel's fit works with a wrong
// height.
void PrintTaskOverviewWgt::setGapScale(double scale)
{
    for (int i = 0; i < 3; ++i)
        m_gaps[i]->changeSize(0, gap(kGaps[i], scale), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_grid->setVerticalSpacing(gap(kRowGap, scale));
    // A spacer does not tell its layout about changeSize, so without this the old gaps would stay
    // in the cached geometry.
    layout()->invalidate();
}

// Seconds left over are dropped, not rounded: 5430 gives "1 H 30 M" and 59 gives "0 H 0 M".
QString PrintTaskOverviewWgt::hoursMinutes(float seconds)
{
    const long long t = static_cast<long long>(seconds);
    return QStringLiteral("%1 H %2 M").arg(t / 3600).arg((t % 3600) / 60);
}

int PrintTaskOverviewWgt::percent(int printed, int total)
{
    // A job without layers has made no progress (rather than a division by 0).
    if (total <= 0)
        return 0;
    // The cast cuts the fraction off, so 199 of 200 layers, 99.5 percent, shows as 99.
    return static_cast<int>(static_cast<float>(printed) * 100.0f / static_cast<float>(total));
}

// Hides the percent and layer labels rather than emptying them; updateTaskOverview shows them
// again with the next job.
void PrintTaskOverviewWgt::clearStatus()
{
    m_state.setText(TextMgr::get(TextId::NoProgress));
    m_percent.hide();
    m_layers.hide();
    m_progress.setValue(0);
    for (QLabel& value : m_values) {
        value.setText(QStringLiteral("-"));
        value.setToolTip(QString());
    }
}

// Fills the header, the bar and the six values from one job. A null job leaves the display as it
// was.
void PrintTaskOverviewWgt::updateTaskOverview(const com::print_file_info_ptr_t& task)
{
    if (!task)
        return;
    // Kept so that a change of language or font size can redraw the job without new data from the
    // printer.
    m_task = task;
    // Both labels are shown before the switch, because clearStatus may have hidden them and the
    // finished case hides the layers label again.
    m_percent.show();
    m_layers.show();
    const int p = percent(task->printedLayer, task->totalLayer);
    const QString layersWord = TextMgr::get(TextId::Layers);
    const QString printedOfTotal = QStringLiteral("%1/%2").arg(task->printedLayer).arg(task->totalLayer);
    // Waiting and finished jobs get a fixed 0 and 100 percent whatever their printed layer count
    // says; printing and aborted jobs show the computed share. An unlisted state keeps the
    // previous header and layer texts, while the other rows are still refreshed.
    switch (task->taskStatus) {
    case com::FILE_STATE_PRINTING:
        // The job's own state does not tell a pause from printing; that comes from the printer's
        // cached status, where 1 selects the paused text.
        m_state.setText(withColon(com::ComDatMgr::inst()->machineStatus.status.printStatus == 1 ? TextId::PrintingPausedStatus
                                                                                                : TextId::PrintingStatus));
        m_percent.setText(QStringLiteral("%1%").arg(p));
        m_layers.setText(QStringLiteral("%1 %2").arg(printedOfTotal, layersWord));
        m_progress.setValue(p);
        m_values[RowLayers].setText(printedOfTotal);
        break;
    case com::FILE_STATE_WAITING:
        m_state.setText(withColon(TextId::WaitingQueue));
        m_percent.setText(QStringLiteral("0%"));
        m_layers.setText(QStringLiteral("0/%1 %2").arg(task->totalLayer).arg(layersWord));
        m_progress.setValue(0);
        m_values[RowLayers].setText(QStringLiteral("0/%1").arg(task->totalLayer));
        break;
    case com::FILE_STATE_FINISHED:
        m_state.setText(withColon(TextId::FinishedQueue));
        m_percent.setText(QStringLiteral("100%"));
        m_layers.hide();
        m_progress.setValue(100);
        m_values[RowLayers].setText(printedOfTotal);
        break;
    case com::FILE_STATE_ABORTED:
        m_state.setText(withColon(TextId::AbortedQueue));
        m_percent.setText(QStringLiteral("%1%").arg(p));
        m_layers.setText(QStringLiteral("%1 %2").arg(printedOfTotal, layersWord));
        m_progress.setValue(p);
        m_values[RowLayers].setText(printedOfTotal);
        break;
    default: break;
    }

    // The name has to share 480 scaled pixels with the title column, measured by the size row's
    // title. At scale 1, with a title of 120 and a name of 330, the sum with the 40 spare is 490,
    // so the name is cut to 480 - 120 - 50 = 310 pixels. The cut is in the middle, which keeps
    // both ends readable, and the tooltip holds the full name.
    const float s = Utils::fontScaleFactor(UiStateMgr::inst().fontSize);
    const int nameWidth = m_values[RowName].fontMetrics().horizontalAdvance(task->modelName);
    const int sizeTitleWidth = m_names[RowSize].fontMetrics().horizontalAdvance(m_names[RowSize].text());
    QString name = task->modelName;
    if (nameWidth + sizeTitleWidth + 40 > 480.0f * s)
        name = Utils::elidedText(name, static_cast<int>(480.0f * s - sizeTitleWidth - 50), m_values[RowName].fontMetrics(),
                                 Qt::ElideMiddle);
    m_values[RowName].setText(name);
    m_values[RowName].setToolTip(task->modelName);
    m_values[RowPattern].setText(task->modeStyle);
    // Any wrap value other than 0 and 2 is shown as fully open.
    m_values[RowWrap].setText(TextMgr::get(task->wrap == 0   ? TextId::PartiallyOpen
                                           : task->wrap == 2 ? TextId::Close
                                                             : TextId::OpenAll));
    m_values[RowTime].setText(hoursMinutes(task->estimateTime));
    m_values[RowSize].setText(QStringLiteral("%1*%2*%3")
                                  .arg(double(task->volumeX), 0, 'f', 2)
                                  .arg(double(task->volumeY), 0, 'f', 2)
                                  .arg(double(task->volumeZ), 0, 'f', 2));
}

void PrintTaskOverviewWgt::translate()
{
    m_names[RowName].setText(withColon(TextId::TaskName));
    m_names[RowPattern].setText(withColon(TextId::Pattern));
    m_names[RowWrap].setText(withColon(TextId::PolishingLayer));
    m_names[RowTime].setText(withColon(TextId::EstimatedPrintTime));
    m_names[RowLayers].setText(withColon(TextId::PrintLayers));
    m_names[RowSize].setText(QStringLiteral("%1(x*y*z)(mm):").arg(TextMgr::get(TextId::ModelSize2)));
    // Comes after the titles are set, because the redraw measures the size row's title to decide
    // how far the name is shortened.
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void PrintTaskOverviewWgt::onFontSizeChanged(int size)
{
    (void)size;
    if (m_task)
        updateTaskOverview(m_task);
}

void PrintTaskOverviewWgt::onPrintingInfoUpdated()
{
    const com::ComDatMgr& cache = *com::ComDatMgr::inst();
    // With a status of 2 or more the job on show is left alone, even if the cache has changed.
    if (cache.machineStatus.status.printStatus < 2)
        updateTaskOverview(cache.printingInfo.info);
}

void PrintTaskOverviewWgt::onMachineStatusUpdated()
{
    // A hidden overview is not cleared by this signal.
    if (isVisible() && com::ComDatMgr::inst()->machineStatus.status.printStatus == -1)
        clearStatus();
}

// ---- ink rows

InkRemainingWgt::InkRemainingWgt(QWidget* parent)
    : TranslateWgt(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Creates a row for each key 0 to 6, so the lookups by InkType elsewhere can use the result
    // without a null check. This relies on the seven names listed below having exactly these
    // values.
    for (int i = 0; i < 7; ++i)
        m_rows.insert(InkType(i), new InkStatusItemWgt(InkType(i), 1, true, false));
    // The printer's own channel order.
    for (InkType type : {InkYellow, InkMagenta, InkCyan, InkBlack, InkTransparent, InkSupport, InkWhite})
        layout->addWidget(m_rows.value(type));
    layout->addStretch();
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("background:transparent;"));
    // Shows all inks as empty until the first box data arrives.
    updateRemainingInk({}, true);
    connect(com::ComDatMgr::inst(), &com::ComDatMgr::materialBoxUpdated, this, &InkRemainingWgt::onMaterialBoxChanged);
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

InkRemainingWgt::~InkRemainingWgt() = default;

// Builds the map anew each time, so an ink whose box has gone falls back to the empty look. Boxes
// with an index outside 0 to 6 are skipped, and if two boxes give the same ink type the later one
// wins.
void InkRemainingWgt::onMaterialBoxChanged()
{
    QMap<InkType, com::material_t> boxes;
    for (const com::material_t& box : com::ComDatMgr::inst()->materialBox.boxes)
        if (box.physicsIndex >= 0 && box.physicsIndex <= 6)
            boxes.insert(Utils::getInkType(box.physicsIndex), box);
    updateRemainingInk(boxes, false);
}

// Every row is written on each call: an ink missing from the map is set to empty, and allEmpty
// does this for all rows whatever the map holds.
void InkRemainingWgt::updateRemainingInk(const QMap<InkType, com::material_t>& boxes, bool allEmpty)
{
    for (int i = 0; i < 7; ++i) {
        const auto found = boxes.find(InkType(i));
        if (found != boxes.end() && !allEmpty)
            m_rows.value(InkType(i))->updateInkValue(found.value(), false);
        else
            m_rows.value(InkType(i))->updateInkValue(com::material_t{}, true);
    }
}

// A new connection changes nothing here; the rows fill again with the next box update.
void InkRemainingWgt::onConnectChanged(bool connected)
{
    if (!connected)
        updateRemainingInk({}, true);
}

void InkRemainingWgt::onFontSizeChanged(int size)
{
    (void)size;
    // The cyan row stands for all seven: its height becomes the height of the whole strip.
    setFixedHeight(m_rows.value(InkCyan)->sizeHint().height());
    applyLayoutScale();
}

void InkRemainingWgt::resizeEvent(QResizeEvent* event)
{
    TranslateWgt::resizeEvent(event);
    applyLayoutScale();
}

// Asks for the width at a scale that need not be the current one, so applyLayoutScale can try
// scales before it sets one.
int InkRemainingWgt::neededWidth(double scale) const
{
    int total = 0;
    for (InkStatusItemWgt* row : std::as_const(m_rows))
        total += row->columnWidth(scale);
    return total;
}

int InkRemainingWgt::leastWidth() const
{
    return neededWidth(kLeastScale);
}

QSize InkRemainingWgt::minimumSizeHint() const
{
    // The rows shrink to what the width allows: the least is what they need
    // with their bars at the least scale, not what they take now.
    return QSize(leastWidth(), TranslateWgt::minimumSizeHint().height());
}

// The first guess is the plain ratio, cut down to hundredths: 433 pixels for columns of 500 give
// 0.86. As names and weights do not shrink with the bars, that may still be too wide, and the
// scale then falls in steps of 0.01 until the columns fit or the least scale is reached.
void InkRemainingWgt::applyLayoutScale()
{
    int sum = 0;
    for (InkStatusItemWgt* row : std::as_const(m_rows))
        sum += row->baseColumnWidth();
    // Guards the division below and skips a strip that has no width yet.
    if (sum < 1 || width() <= 0)
        return;
    // Only the bars shrink; a column stays as wide as its ink name and the
    // weight below it, so the scale is lowered until the columns fit.
    double scale = std::floor(std::min(1.0, double(width()) / sum) * 100.0) / 100.0;
    while (scale > kLeastScale && neededWidth(scale) > width())
        scale -= 0.01;
    // Runs on every resize, so an unchanged scale returns here and spares the rows a new layout.
    if (scale <= 0.0 || qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    for (InkStatusItemWgt* row : std::as_const(m_rows))
        row->setLayoutScale(scale);
}

// ---- the panel

PrintTaskInfoWgt::PrintTaskInfoWgt(QWidget* parent)
    : SideBaseWgt(parent)
{
    // The side page paints nothing itself: without the styled background
    // its texts would lie over the tray.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("PrintTaskInfoWgt{background:white;border-radius:3px;}"));
    const QString titleStyle = QStringLiteral("color:#009ae1;font-weight:bold;");
    m_title.setStyleSheet(titleStyle);
    m_inkTitle.setStyleSheet(titleStyle);
    // On a low screen the panel is shorter than what it shows: then it scrolls.
    // A panel lower than what it shows first closes its gaps up, and
    // scrolls only when even that is not enough; one with less room beside
    // the queue than its values need scrolls sideways.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the size of the viewport; otherwise it would keep its own size and
    // not fill the panel.
    m_scroll->setWidgetResizable(true);
    m_content = new QWidget(m_scroll);
    m_content->setObjectName(QStringLiteral("taskInfoContent"));
    m_scroll->setWidget(m_content);
    // The panel's own white with its rounded corners shows through.
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget, #taskInfoContent {background:transparent;}"));
    outer->addWidget(m_scroll);
    for (int i = 0; i < 5; ++i)
        m_gaps[i] = new QSpacerItem(0, kPanelGaps[i], QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->setSpacing(0);
    // The titles, the overview and the ink strip are members handed over by address. They become
    // children of m_content, but are destroyed with the panel's members before the base class
    // deletes its child widgets, so none is deleted twice.
    layout->addWidget(&m_title);
    layout->addSpacerItem(m_gaps[0]);
    layout->addWidget(rule());
    layout->addSpacerItem(m_gaps[1]);
    layout->addWidget(&m_overview);
    layout->addSpacerItem(m_gaps[2]);
    layout->addWidget(rule());
    layout->addSpacerItem(m_gaps[3]);
    layout->addWidget(&m_inkTitle);
    layout->addSpacerItem(m_gaps[4]);
    layout->addWidget(&m_inks);
    layout->addStretch();
    m_content->installEventFilter(this);
    connect(com::ComMgr::inst(), &com::ComMgr::connectChanged, this, &PrintTaskInfoWgt::onConnectChanged);
    translate();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

int PrintTaskInfoWgt::gapsTotal(double scale)
{
    int total = PrintTaskOverviewWgt::gapsTotal(scale);
    for (int g : kPanelGaps)
        total += PrintTaskOverviewWgt::gap(g, scale);
    return total;
}

// Picks the largest gap scale that fits the height, applies it, and returns true if the content
// must scroll even so. With 500 pixels of fixed content and 200 of gaps, a height of 600 gives
// 0.5. A height of 540 would need 0.2, is held at 0.3, takes 560 and so scrolls.
bool PrintTaskInfoWgt::fitGaps(int height)
{
    QLayout* layout = m_content->layout();
    // What the panel shows apart from its gaps, then the gaps at the share
    // that fits.
    const int fixedPart = layout->minimumSize().height() - gapsTotal(m_gapScale);
    double scale = 1.0;
    if (fixedPart + gapsTotal(1.0) > height)
        scale = std::max(kLeastGapScale, double(height - fixedPart) / gapsTotal(1.0));
    scale = std::floor(scale * 100.0) / 100.0;
    // Each gap rounds on its own.
    while (scale > kLeastGapScale && fixedPart + gapsTotal(scale) > height)
        scale -= 0.01;
    // Changing the gaps can raise another layout request and so another fit; skipping an equal
    // scale lets that sequence come to rest.
    if (!qFuzzyCompare(scale, m_gapScale)) {
        m_gapScale = scale;
        for (int i = 0; i < 5; ++i)
            m_gaps[i]->changeSize(0, PrintTaskOverviewWgt::gap(kPanelGaps[i], scale), QSizePolicy::Minimum,
                                  QSizePolicy::Fixed);
        m_overview.setGapScale(scale);
        layout->invalidate();
    }
    return fixedPart + gapsTotal(scale) > height;
}

void PrintTaskInfoWgt::fitContent()
{
    // Width: 480 pixels at the font's scale where its values and its ink
    // columns, bars shrunk to the least, fit; else as wide as they need, but
    // never wider than its room: beyond that it scrolls sideways.
    const QMargins margins = m_content->layout()->contentsMargins();
    const int inner = std::max({m_overview.minimumSizeHint().width(), m_inks.leastWidth(), m_title.sizeHint().width(),
                                m_inkTitle.sizeHint().width()}) +
                      margins.left() + margins.right();
    const int least = static_cast<int>(480.0f * Utils::fontScaleFactor(UiStateMgr::inst().fontSize));
    // A room of 0 or less means no limit.
    const int room = m_room > 0 ? m_room : std::numeric_limits<int>::max();
    const int vbar = m_scroll->verticalScrollBar()->sizeHint().width();
    const int hbar = m_scroll->horizontalScrollBar()->sizeHint().height();
    // A sideways bar takes its height from the rows, which may then have to
    // scroll down as well.
    bool sideways = false;
    int width = least;
    // The first pass assumes no sideways bar. With a least width of 480, an inner width of 500 and
    // a room of 490, the width is capped at 490 and the content is too wide, so the second pass
    // repeats the fit with the bar's height taken off. Less height can only add a vertical bar and
    // widen the need, so the answer stays sideways and two passes are enough.
    for (int pass = 0; pass < 2; ++pass) {
        const bool scrolls = fitGaps(height() - (sideways ? hbar : 0));
        const int needed = inner + (scrolls ? vbar : 0);
        width = std::min(std::max(least, needed), room);
        if ((needed > width) == sideways)
            break;
        sideways = needed > width;
    }
    // The second test catches a panel that happens to have the right width but is not yet fixed to
    // it.
    if (width != this->width() || minimumWidth() != maximumWidth())
        setFixedWidth(width);
}

void PrintTaskInfoWgt::setRoom(int width)
{
    if (width == m_room)
        return;
    m_room = width;
    fitContent();
}

bool PrintTaskInfoWgt::eventFilter(QObject* watched, QEvent* event)
{
    // A new value or language changes what the panel needs.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &PrintTaskInfoWgt::fitContent, Qt::QueuedConnection);
    return SideBaseWgt::eventFilter(watched, event);
}

void PrintTaskInfoWgt::resizeEvent(QResizeEvent* event)
{
    SideBaseWgt::resizeEvent(event);
    // The fit sets the width itself, so reacting to a change of width as well would start it again
    // for nothing.
    if (event->size().height() != event->oldSize().height())
        fitContent();
}

void PrintTaskInfoWgt::translate()
{
    m_title.setText(TextMgr::get(TextId::PrintTaskOverview));
    m_inkTitle.setText(QStringLiteral("%1(g)").arg(TextMgr::get(TextId::InkRemaining)));
    // Queued, so the fit measures the new texts after the caller of translate has finished.
    QMetaObject::invokeMethod(this, &PrintTaskInfoWgt::fitContent, Qt::QueuedConnection);
}

// The fit reads the font size from UiStateMgr, not from the argument, so the new size must be
// stored there before this is called.
void PrintTaskInfoWgt::onFontSizeChanged(int size)
{
    (void)size;
    fitContent();
}

// On a new connection nothing is filled in here; the overview and the inks wait for their own data
// signals.
void PrintTaskInfoWgt::onConnectChanged(bool connected)
{
    if (connected)
        return;
    m_overview.clearStatus();
    m_inks.onConnectChanged(false);
}

#include "moc_PrintTaskInfoWgt.cpp"
