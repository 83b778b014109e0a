/*
 * Shows the progress of the general, slice and layer-send workers in one panel. Signals of the
 * task managers drive it: a start slot reveals the worker's row, updates fill its label and bar,
 * and the stop slot hides the row, and the panel too once nothing else is in use. Repairs run on
 * the general worker but show the painted card in place of the general row, and a successful one
 * leaves the card up until a timer removes it. Every visibility change is followed by
 * updateStatusGeometry, which reads the hidden flags. Two flags note a running slice-to-queue or
 * layer send, so that a lost connection can abort it.
 */
#include "overlay/StatusBar.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "print/EstimateReportMgr.h"
#include "print/SendTasks.h"
#include "print/SliceDlgAid.h"
#include "print/TaskAbortMgr.h"
#include "print/TaskSavePrx.h"
#include "print/TaskSliceToQueue.h"
#include "task/TaskLoadFile.h"
#include "task/TaskMgr.h"
#include "task/TaskRepairModel.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <com/ComCmd.h>
#include <com/ComMgr.h>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <typeinfo>

namespace {

// Shared by the tool icon and the filled part of the bar, so both stay the same blue.
const QColor kProgressColor(QStringLiteral("#00a6df"));

const TaskRepairModel* asRepair(const TaskBase* task)
{
    // Yields null for a null task as well as for another type, so callers can test the result
    // alone. Subclasses pass too, unlike with exactly().
    return dynamic_cast<const TaskRepairModel*>(task);
}

bool isRepair(const TaskBase* task)
{
    // The type alone does not decide: a TaskRepairModel whose isRepairTask() is false is shown in
    // the general row like other tasks.
    const TaskRepairModel* repair = asRepair(task);
    return repair && repair->isRepairTask();
}

// Compares the dynamic type, so an object of a class derived from T does not match. The null test
// must come first, because typeid on a dereferenced null pointer throws std::bad_typeid.
template <typename T, typename B>
bool exactly(const B* task)
{
    return task && typeid(*task) == typeid(T);
}

// The slice slots all begin with this filter. A task type left out at the start is therefore left
// out at the stop too, and cannot take down a row that belongs to another task.
bool servedSlice(const TaskSliceBase* task)
{
    return exactly<TaskSavePrx>(task) || exactly<TaskSliceToQueue>(task) || exactly<TaskEstimateReport>(task);
}

void say(const char* line)
{
    std::printf("%s\n", line);
    // Flushed at once, so the line appears even when stdout is a buffered pipe or file.
    std::fflush(stdout);
}

} // namespace

// --- repair card ----------------------------------------------------------------------

RepairProgressWgt::RepairProgressWgt(QWidget* parent)
    : QWidget(parent)
{
    m_text.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_percent.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Plain text keeps QLabel from reading markup into a step text that happens to contain angle
    // brackets.
    m_text.setTextFormat(Qt::PlainText);
    m_percent.setTextFormat(Qt::PlainText);
    // Gives the card its first size and places the labels, which no layout does.
    setScaleFactor(1.0);
}

// Takes the card's design size of 670 x 96 and multiplies every measure by the scale: at 1.5 the
// card is 1005 x 144, the text starts at x 183 and the font is 30px. The labels are placed here in
// scaled pixels, while paintEvent works in design units under the same factor, so a position
// changed in one place must be changed in the other.
void RepairProgressWgt::setScaleFactor(double scale)
{
    m_scale = scale;
    auto s = [scale](double k) { return qRound(k * scale); };
    setFixedSize(s(670), s(96));
    m_text.setGeometry(s(122), s(22), s(414), s(30));
    m_percent.setGeometry(s(546), s(22), s(80), s(30));
    const QString sheet =
        QStringLiteral("QLabel{background:transparent;border:none;color:#444444;font-size:%1px;font-weight:normal;}")
            .arg(s(20));
    m_text.setStyleSheet(sheet);
    m_percent.setStyleSheet(sheet);
    update();
}

void RepairProgressWgt::setProgress(const QString& text, int percent, bool success)
{
    m_success = success;
    // Until success the value is held within 0 to 99, so the card cannot read 100% while the
    // repair is still running: an incoming 100 shows as 99 and -5 as 0. With success the passed
    // percent is ignored.
    m_progress = success ? 100 : std::clamp(percent, 0, 99);
    m_text.setText(text);
    m_text.setToolTip(text);
    m_percent.setText(QString::number(m_progress) + QLatin1Char('%'));
    // The accessible name and description carry the step text and the percentage, since the card
    // itself is only a painted surface to a screen reader.
    setAccessibleName(text);
    setAccessibleDescription(m_percent.text());
    update();
}

// Draws in the unscaled 670 x 96 units in layers: frame, icon disc, then check mark or tool, and
// last the bar. Text is left to the two child labels on top.
void RepairProgressWgt::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on the coordinates are design units, so nothing below may multiply by m_scale
    // again.
    p.scale(m_scale, m_scale);
    p.setPen(QPen(QColor(QStringLiteral("#bcbcbc")), 1));
    p.setBrush(Qt::white);
    // The half-unit inset centres the one-unit outline on the pixels at scale 1 and keeps it
    // inside the widget, from 0.5 to 669.5.
    p.drawRoundedRect(QRectF(0.5, 0.5, 669, 95), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(m_success ? QStringLiteral("#d7ffed") : QStringLiteral("#e3f5fb")));
    p.drawEllipse(QRectF(44, 18, 60, 60));
    if (m_success) {
        p.setBrush(QColor(QStringLiteral("#39c580")));
        p.drawEllipse(QRectF(58, 32, 32, 32));
        QPen check(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(check);
        p.setBrush(Qt::NoBrush);
        // The check mark is centred on the green disc: its x runs from 68 to 80 around 74, its y
        // from 44 to 52 around 48.
        const QPointF points[] = {{68, 48}, {72, 52}, {80, 44}};
        p.drawPolyline(points, 3);
    } else {
        // Saved so that the shift for the icon ends with restore() and the bar below is drawn in
        // card coordinates again.
        p.save();
        // Moves the origin so that the two tool shapes, drawn on a grid of roughly 30 x 30, sit in
        // the middle of the disc centred at (74, 48).
        p.translate(59, 33);
        p.setPen(Qt::NoPen);
        p.setBrush(kProgressColor);
        QPainterPath one;
        one.moveTo(3, 2);
        for (const QPointF& pt : {QPointF(7, 4), QPointF(8, 7), QPointF(18, 17), QPointF(20, 16), QPointF(28, 24)})
            one.lineTo(pt);
        one.quadTo(30, 27, 27, 29);
        one.quadTo(26, 30, 24, 28);
        for (const QPointF& pt : {QPointF(16, 20), QPointF(17, 18), QPointF(7, 8), QPointF(4, 7), QPointF(2, 3)})
            one.lineTo(pt);
        one.closeSubpath();
        QPainterPath two;
        two.moveTo(27, 1);
        two.cubicTo(20, -1, 15, 4, 17, 11);
        two.lineTo(3, 24);
        two.cubicTo(-1, 28, 3, 32, 7, 28);
        two.lineTo(20, 15);
        two.cubicTo(27, 17, 32, 11, 29, 5);
        two.lineTo(24, 10);
        two.lineTo(20, 6);
        two.closeSubpath();
        p.drawPath(one);
        p.drawPath(two);
        // The dot has the colour of the disc behind the tool, which makes it look like a hole in
        // the handle.
        p.setBrush(QColor(QStringLiteral("#e3f5fb")));
        p.drawEllipse(QRectF(3.8, 24.8, 2.4, 2.4));
        p.restore();
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(QStringLiteral("#d9dee8")));
    p.drawRoundedRect(QRectF(122, 64, 504, 9), 4.5, 4.5);
    // At 0 nothing is filled and the empty track remains.
    if (m_progress > 0) {
        // The track is 504 units wide, so 25 percent fills 126.
        const double w = m_progress * 504.0 / 100.0;
        // The corner radius shrinks with a narrow fill, so it does not exceed half its width: at 1
        // percent the fill is 5.04 wide and the radius 2.52, while from 2 percent on it is the
        // full 4.5.
        const double r = std::min(9.0, w) * 0.5;
        p.setBrush(kProgressColor);
        p.drawRoundedRect(QRectF(122, 64, w, 9), r, r);
    }
}

// --- status bar -----------------------------------------------------------------------

namespace {

// The order is normal, hover, press, disable, the order in which the constructor hands them to
// each abort button.
const QString kAbort[4] = {QStringLiteral(":/ctrl-abort"), QStringLiteral(":/ctrl-abortHover"),
                           QStringLiteral(":/ctrl-abortPress"), QStringLiteral(":/ctrl-abortDisable")};

} // namespace

// The steps depend on their order: the widgets get sizes and hidden states, are then put into
// layouts, and only then can signals reach them. The theme slot is called by hand at the end
// because its signal reports later changes only, not the current theme.
StatusBar::StatusBar(QWidget* parent)
    : QWidget(parent)
    , m_generalAbort(24, 24, kAbort[0], kAbort[1], kAbort[2], kAbort[3])
    , m_sliceAbort(24, 24, kAbort[0], kAbort[1], kAbort[2], kAbort[3])
    , m_sendAbort(24, 24, kAbort[0], kAbort[1], kAbort[2], kAbort[3])
{
    initialize();
    setupLayout();
    connectEvent();
    onUiThemeTypeChanged();
}

// Sets the fixed sizes and hides everything, so the panel stays out of sight until a start slot
// calls show().
void StatusBar::initialize()
{
    setFixedSize(700, 100);
    // The frame has the size of its bar and stays in the layout when the bar is hidden, so the
    // label does not jump when the first percentage brings the bar up.
    for (QWidget* frame : {&m_generalFrame, &m_sliceFrame, &m_sendFrame})
        frame->setFixedSize(664, 6);
    for (QLabel* label : {&m_generalLabel, &m_sliceLabel, &m_sendLabel})
        label->setAlignment(Qt::AlignCenter);
    for (QProgressBar* bar : {&m_generalBar, &m_sliceBar, &m_sendBar}) {
        bar->setFixedSize(664, 6);
        bar->setTextVisible(false);
        // With this range the percent values of the tasks go into the bars unconverted.
        bar->setRange(0, 100);
        bar->hide();
    }
    for (ImgPushBtn* button : {&m_generalAbort, &m_sliceAbort, &m_sendAbort})
        button->hide();
    hide();
    m_generalRow.hide();
    m_repair.hide();
    // The card starts at the current font size here; later changes arrive through the
    // fontSizeChanged handler in connectEvent.
    m_repair.setScaleFactor(Utils::fontScaleFactor(UiStateMgr::inst().fontSize));
    m_sliceRow.hide();
    m_sendRow.hide();
    // Single shot, so one successful repair leads to one removal of the card.
    m_hideTimer.setSingleShot(true);
}

// Builds the same tree for each worker: label over bar frame in a column, with the abort button to
// the right. The widths add up to the panel's 700: 664 for the bar, 12 of space and 24 for the
// button. Adding the widgets to layouts also gives them their parents.
void StatusBar::setupLayout()
{
    struct Row
    {
        QWidget* row;
        QLabel* label;
        ImgPushBtn* abort;
        QWidget* frame;
        QProgressBar* bar;
    };
    for (const Row& r : {Row{&m_generalRow, &m_generalLabel, &m_generalAbort, &m_generalFrame, &m_generalBar},
                         Row{&m_sliceRow, &m_sliceLabel, &m_sliceAbort, &m_sliceFrame, &m_sliceBar},
                         Row{&m_sendRow, &m_sendLabel, &m_sendAbort, &m_sendFrame, &m_sendBar}}) {
        auto* frame = new QVBoxLayout(r.frame);
        frame->setContentsMargins(0, 0, 0, 0);
        frame->addWidget(r.bar);
        auto* column = new QVBoxLayout();
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        column->addWidget(r.label);
        column->addWidget(r.frame);
        column->addStretch(1);
        auto* row = new QHBoxLayout(r.row);
        row->setContentsMargins(0, 0, 0, 0);
        row->addLayout(column);
        row->addSpacing(12);
        row->addWidget(r.abort);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // updateStatusGeometry adds the same 10 for each shown row, so the two numbers must change
    // together.
    layout->setSpacing(10);
    // The card comes first because it takes the place of the general row; onTaskStarted shows one
    // of the two and hides the other.
    layout->addWidget(&m_repair, 0, Qt::AlignHCenter);
    layout->addWidget(&m_generalRow);
    layout->addWidget(&m_sliceRow);
    layout->addWidget(&m_sendRow);
    // Takes up the spare height, so the shown rows stay at the top of the panel.
    layout->addStretch(1);
}

void StatusBar::connectEvent()
{
    // The abort managers must follow the workers before the buttons are used.
    TaskAbortMgr::inst();
    TaskSliceAbortMgr::inst();
    TaskSendLayerAbortMgr::inst();
    connect(&m_generalAbort, &QPushButton::clicked, this, [] { TaskAbortMgr::inst().abortAll(); });
    // This button does not abort directly as the other two do: it serves two slice workers, and
    // onSliceAbort must pick one.
    connect(&m_sliceAbort, &QPushButton::clicked, this, &StatusBar::onSliceAbort);
    connect(&m_sendAbort, &QPushButton::clicked, this, [] { TaskSendLayerAbortMgr::inst().abortAll(); });
    TaskMgr& general = TaskMgr::inst();
    connect(&general, &TaskMgr::taskErrored, this, &StatusBar::onTaskErrored);
    connect(&general, &TaskMgr::taskStarted, this, &StatusBar::onTaskStarted);
    connect(&general, &TaskMgr::taskFinished, this, &StatusBar::onTaskFinished);
    connect(&general, &TaskMgr::taskStoped, this, &StatusBar::onTaskStoped);
    connect(&general, &TaskMgr::taskUpdated, this, &StatusBar::onTaskUpdated);
    // Repair updates have their own signal but share the slot, which tells the tasks apart by
    // type.
    connect(&general, &TaskMgr::taskUpdatedRepair, this, &StatusBar::onTaskUpdated);
    // The card's new size goes into the size of the panel, so the geometry must be computed after
    // the rescale.
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this, [this](int size) {
        m_repair.setScaleFactor(Utils::fontScaleFactor(size));
        updateStatusGeometry();
    });
    connect(&UiStateMgr::inst(), &UiStateMgr::uiThemeTypeChanged, this, &StatusBar::onUiThemeTypeChanged);
    TaskSliceMgr& slice = TaskSliceMgr::inst();
    connect(&slice, &TaskSliceMgr::taskErrored, this, &StatusBar::onTaskSliceErrored);
    connect(&slice, &TaskSliceMgr::taskStarted, this, &StatusBar::onTaskSliceStarted);
    connect(&slice, &TaskSliceMgr::taskStoped, this, &StatusBar::onTaskSliceStoped);
    connect(&slice, &TaskSliceMgr::taskUpdated, this, &StatusBar::onTaskSliceUpdated);
    // The report worker is a second TaskSliceMgr. It feeds the same slots and so the same slice
    // row as the one above.
    TaskSliceMgr* report = TaskSliceMgr::reportInst();
    connect(report, &TaskSliceMgr::taskStarted, this, &StatusBar::onTaskSliceStarted);
    connect(report, &TaskSliceMgr::taskStoped, this, &StatusBar::onTaskSliceStoped);
    connect(report, &TaskSliceMgr::taskUpdated, this, &StatusBar::onTaskSliceUpdated);
    TaskSendLayerMgr& send = TaskSendLayerMgr::inst();
    connect(&send, &TaskSendLayerMgr::taskErrored, this, &StatusBar::onTaskSendLayersErrored);
    connect(&send, &TaskSendLayerMgr::taskStarted, this, &StatusBar::onTaskSendLayersStarted);
    connect(&send, &TaskSendLayerMgr::taskStoped, this, &StatusBar::onTaskSendLayersStoped);
    connect(&send, &TaskSendLayerMgr::taskUpdated, this, &StatusBar::onTaskSendLayersUpdated);
    connect(com::ComMgr::inst(), &com::ComMgr::connectChanged, this, &StatusBar::onConnectChanged);
    // Ends the display of a successful repair. The panel is closed only if no worker row is in use
    // by then. isHidden() is asked rather than isVisible(), since it tells whether the row itself
    // was hidden, whatever the state of the panel around it.
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        m_repair.hide();
        updateStatusGeometry();
        if (m_generalRow.isHidden() && m_sliceRow.isHidden() && m_sendRow.isHidden())
            hide();
    });
}

// Works out the panel's size from what is shown, so callers must change the visibility of rows and
// card first. Without the card the size is 700 x 100. With it, each shown row adds its height hint
// and the spacing: at scale 1 the card alone gives 96, raised to 100, and a slice row with a hint
// of 40 makes it 146. An enlarged card can also widen the panel beyond 700.
void StatusBar::updateStatusGeometry()
{
    if (m_repair.isHidden()) {
        setFixedSize(700, 100);
        return;
    }
    int h = m_repair.height();
    for (QWidget* row : {&m_generalRow, &m_sliceRow, &m_sendRow})
        if (!row->isHidden())
            h += row->sizeHint().height() + 10;
    setFixedSize(std::max(700, m_repair.width()), std::max(100, h));
}

void StatusBar::onTaskStarted(TaskBase* task)
{
    // A previous repair may have succeeded less than 1.5 seconds ago; its pending timeout would
    // otherwise hide the card of the task starting now.
    m_hideTimer.stop();
    m_repairFinished = false;
    const bool repair = isRepair(task);
    // Exactly one of card and general row is visible while a general task runs.
    m_repair.setVisible(repair);
    m_generalRow.setVisible(!repair);
    if (repair)
        m_repair.setProgress(TextMgr::get(TextId::RepairingModel), 0, false);
    updateStatusGeometry();
    show();
    m_generalLabel.setText(task->description());
    m_generalAbort.setVisible(task->canAbort());
    // The general bar shows at 0 from the start, whereas the slice and send bars wait for their
    // first percentage.
    m_generalBar.setValue(0);
    m_generalBar.show();
}

void StatusBar::onTaskUpdated(TaskBase* task, TaskStatus status)
{
    if (isRepair(task)) {
        // A negative percent means that no percentage is known. For a repair the whole update is
        // then dropped, text included, while other tasks below still get their text and merely
        // leave the bar alone.
        if (status.percent >= 0)
            m_repair.setProgress(status.text, status.percent, false);
        return;
    }
    // Text narrower than 655 pixels is shown as it is; longer text is cut with an ellipsis at the
    // right to 654, which stays within the 664 of the bar.
    const QFontMetrics metrics(m_generalLabel.font());
    m_generalLabel.setText(metrics.horizontalAdvance(status.text) < 655
                               ? status.text
                               : Utils::elidedText(status.text, 654, metrics, Qt::ElideRight));
    if (status.percent >= 0) {
        m_generalBar.show();
        m_generalBar.setValue(status.percent);
    }
}

void StatusBar::onTaskFinished(TaskBase* task)
{
    // Only notes the success. The green card is shown by onTaskStoped, so the finished signal has
    // to come before the stopped one for a repair to count as successful.
    m_repairFinished = isRepair(task);
}

// Ends a general task in one of two ways: a repair that finished swaps to the green card and
// lingers, everything else disappears at once.
void StatusBar::onTaskStoped(TaskBase* task)
{
    if (isRepair(task) && m_repairFinished) {
        // Used up here, so the next stop needs a finished signal of its own.
        m_repairFinished = false;
        m_generalRow.hide();
        m_repair.setProgress(TextMgr::get(TextId::RepairSuccessful), 100, true);
        m_repair.show();
        updateStatusGeometry();
        show();
        m_generalAbort.hide();
        // The card stays for 1.5 seconds; the timer handler then hides it, and the panel if it is
        // idle.
        m_hideTimer.start(1500);
        return;
    }
    m_generalLabel.clear();
    m_generalAbort.hide();
    m_generalRow.hide();
    m_repair.hide();
    updateStatusGeometry();
    // The general row and the card were hidden just above, so only the other two rows can still
    // keep the panel open.
    if (m_sliceRow.isHidden() && m_sendRow.isHidden())
        hide();
}

void StatusBar::onTaskErrored(TaskBase* task, TaskError error)
{
    // An error clears the success mark, so the stop that follows removes the card instead of
    // turning it green. Errors of a TaskRepairModel that is not a repair task end here without a
    // dialog.
    if (exactly<TaskRepairModel>(task)) {
        m_repairFinished = false;
        if (!asRepair(task)->isRepairTask())
            return;
    }
    // The load controller lists a run's refusals in one dialog after the
    // run, beside its other after-load dialogs, never over them.
    if (const auto* load = dynamic_cast<const TaskLoadFile*>(task); load && load->refusalsShownByOwner())
        return;
    PellMsgDlg::critical(MainWndPtr::get(), error.text);
}

// Theme 0 gets black text and theme 1 white; for another value the present style stays.
void StatusBar::onUiThemeTypeChanged()
{
    const int theme = UiStateMgr::inst().uiThemeType;
    if (theme == 0)
        m_generalLabel.setStyleSheet(QStringLiteral("QLabel{color:black}"));
    else if (theme == 1)
        m_generalLabel.setStyleSheet(QStringLiteral("QLabel{color:white}"));
}

// Opens the slice row for both slice workers. For a TaskSliceToQueue it also sets the flag by
// which onConnectChanged knows that there is something to abort.
void StatusBar::onTaskSliceStarted(TaskSliceBase* task)
{
    if (!servedSlice(task))
        return;
    if (exactly<TaskSliceToQueue>(task))
        m_sliceToQueue = true;
    show();
    m_sliceRow.show();
    updateStatusGeometry();
    m_sliceLabel.setText(task->description());
    m_sliceAbort.setVisible(task->canAbort());
    // Hidden until an update brings a percentage of 0 or more.
    m_sliceBar.hide();
}

void StatusBar::onTaskSliceUpdated(TaskSliceBase* task, TaskStatus status)
{
    if (!servedSlice(task))
        return;
    if (exactly<TaskEstimateReport>(task)) {
        m_sliceLabel.setText(status.text);
    } else {
        int current = 0;
        // The layer numbers are added only when the count is at least 11 and the step is not the
        // one named by SliceEstimation2. Both are shown one higher than reported: current 4 with
        // count 99 reads 5/100.
        const int count = GraphMgr::inst().getCurrLayer(current);
        if (count < 11 || status.text == TextMgr::get(TextId::SliceEstimation2))
            m_sliceLabel.setText(status.text);
        else
            m_sliceLabel.setText(QStringLiteral("%1  %2").arg(
                status.text,
                QStringLiteral("%1: %2/%3").arg(TextMgr::get(TextId::LayerNumber)).arg(current + 1).arg(count + 1)));
    }
    const int p = status.percent;
    if (p >= 0) {
        m_sliceBar.show();
        m_sliceBar.setValue(p);
    }
    if (p >= 11) {
        SliceDlgAid& aid = SliceDlgAid::inst();
        // From 11 percent on, each update of a real slice to queue sets the request flag and
        // queues another query for the machine's usage.
        if (aid.isRealSliceToQueue()) {
            aid.sendInfo.queueRequested = true;
            com::ComMgr::inst()->putCmd(new com::ComGetMachineUsage(), 3, false);
        } else if (p >= 51 && aid.sendInfo.sendLayers) {
            // From 51 percent on, when layers are to be sent as well, the label goes back to the
            // bare step text without the layer numbers set above.
            m_sliceLabel.setText(status.text);
        }
    }
}

void StatusBar::onTaskSliceStoped(TaskSliceBase* task)
{
    if (!servedSlice(task))
        return;
    if (exactly<TaskSliceToQueue>(task))
        m_sliceToQueue = false;
    say("StatusBar::onTaskSliceStoped: slice to queue stoped!");
    m_sliceLabel.clear();
    m_sliceAbort.hide();
    m_sliceRow.hide();
    updateStatusGeometry();
    // The card is asked too, because a successful repair may still be lingering on its timer; that
    // timer then closes the panel.
    if (m_generalRow.isHidden() && m_sendRow.isHidden() && m_repair.isHidden()) {
        hide();
        say("hide statusbar");
    }
}

// Writes a log line and opens no dialog. The row is left to onTaskSliceStoped.
void StatusBar::onTaskSliceErrored(TaskSliceBase* task, TaskError)
{
    if (!servedSlice(task))
        return;
    say("===========slice to queue errored!");
}

// One button serves both slice workers. When the report worker is idle the click goes to the slice
// abort manager at once; when it is busy, the report is what gets aborted, after a question.
void StatusBar::onSliceAbort()
{
    TaskSliceMgr* report = TaskSliceMgr::reportInst();
    if (!report->isBusy()) {
        TaskSliceAbortMgr::inst().abortAll(true);
        return;
    }
    if (!report->canAbortTask())
        return;
    // Answer 0 is the one that goes ahead. isBusy() is asked again because the report may have
    // ended while the question was open.
    if (PellMsgDlg::question(MainWndPtr::get(), TextMgr::get(TextId::SliceEstimationIsInProgressAre)) == 0 &&
        report->isBusy())
        report->abortTask();
}

void StatusBar::onTaskSendLayersStarted(TaskSendLayerBase* task)
{
    if (!exactly<TaskSendLayerFiles>(task))
        return;
    // Tells onConnectChanged that a layer send is running; cleared in onTaskSendLayersStoped.
    m_layerSend = true;
    show();
    m_sendRow.show();
    updateStatusGeometry();
    m_sendLabel.setText(task->description());
    m_sendAbort.setVisible(task->canAbort());
    m_sendBar.hide();
}

void StatusBar::onTaskSendLayersUpdated(TaskSendLayerBase* task, TaskStatus status)
{
    if (!exactly<TaskSendLayerFiles>(task))
        return;
    m_sendLabel.setText(QStringLiteral("%1 %2%").arg(status.text).arg(status.percent));
    // The bar, hidden at the start, appears with the first percentage of 0 or more.
    if (status.percent >= 0) {
        m_sendBar.show();
        m_sendBar.setValue(status.percent);
    }
}

void StatusBar::onTaskSendLayersStoped(TaskSendLayerBase* task)
{
    if (!exactly<TaskSendLayerFiles>(task))
        return;
    m_layerSend = false;
    m_sendLabel.clear();
    m_sendAbort.hide();
    m_sendRow.hide();
    updateStatusGeometry();
    if (m_generalRow.isHidden() && m_sliceRow.isHidden() && m_repair.isHidden())
        hide();
}

// Unlike slice errors, these are put before the user in a dialog.
void StatusBar::onTaskSendLayersErrored(TaskSendLayerBase* task, TaskError error)
{
    if (!exactly<TaskSendLayerFiles>(task))
        return;
    PellMsgDlg::critical(MainWndPtr::get(), error.text);
}

// Acts on a lost connection only. Of the two flags the slice to queue is looked at first, and the
// layer send only when that is not running.
void StatusBar::onConnectChanged(bool connect)
{
    if (connect)
        return;
    if (m_sliceToQueue) {
        // The reason is set before the abort starts, so it is in place for whatever the abort sets
        // off.
        SliceDlgAid::inst().setAbortType(AbortDisconnected);
        TaskSliceAbortMgr::inst().abortAll(false);
        say("Machine disconnect while slice to queue!");
    } else if (m_layerSend) {
        SliceDlgAid::inst().setAbortType(AbortDisconnected);
        TaskSendLayerAbortMgr::inst().abortAll(false);
        say("Machine disconnect while send local to queue!");
    }
}

void StatusBar::enterEvent(QEvent* event)
{
    // Takes the top cursor off the application's override stack, so a cursor set elsewhere does
    // not stay over the panel and its buttons. With an empty stack the call does nothing.
    QGuiApplication::restoreOverrideCursor();
    QWidget::enterEvent(event);
}

#include "moc_StatusBar.cpp"
