/*
 * Shows the state of the printer in a window with an idle page and a printing page, and lets the
 * user pause or abort the task. Two streams feed it: status changes from UiStateMgr pick the page,
 * and print records from ComDatMgr fill the printing page and the percentage in the header. A
 * control command goes out after a confirming question and is remembered as pending until ComMgr
 * reports its result, which decides the state of the buttons. Sizes depend on font, language and
 * layout, so they are measured again after each change of these and whenever the window is shown.
 */
#include "printer/PrinterInfoWgt.h"

#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <com/ComMgr.h>

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kDateTime = QStringLiteral("yyyy-MM-dd hh:mm:ss");

int currentFontSize()
{
    return UiStateMgr::inst().fontSize;
}

} // namespace

// ---- idle page

PrinterInitWgt::PrinterInitWgt(QWidget* parent)
    : TranslateWgt(parent)
{
    m_picture.setPixmap(QPixmap(QStringLiteral(":/printer-machine")));
    m_picture.setScaledContents(true);
    m_text.setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(40);
    layout->addWidget(&m_picture);
    layout->addWidget(&m_text);
    translate();
    onFontSizeChanged(currentFontSize());
}

void PrinterInitWgt::translate()
{
    m_text.setText(TextMgr::get(TextId::ThereIsCurrentlyNoPrintData));
}

// The text is as tall as the square picture, so the two line up side by side; the picture is
// stretched to the square by its scaled contents.
void PrinterInitWgt::onFontSizeChanged(int size)
{
    const int side = static_cast<int>(240 * Utils::fontScaleFactor(size));
    m_picture.setFixedSize(side, side);
    m_text.setFixedHeight(side);
}

// ---- printing page

PrinterPrintingWgt::PrinterPrintingWgt(QWidget* parent)
    : TranslateWgt(parent)
    , m_pause(24, 24, ":/ctrl-pause", ":/ctrl-pauseHover", ":/ctrl-pausePress", ":/ctrl-pauseDisable", SideBtnToolTip::ArrowTop)
    , m_abort(24, 24, ":/ctrl-abort", ":/ctrl-abortHover", ":/ctrl-abortPress", ":/ctrl-abortDisable", SideBtnToolTip::ArrowTop)
    , m_file(400, 32, ":/printer-file", QString())
    , m_layer(200, 32, ":/printer-layer", QString())
    , m_style(200, 32, ":/printer-pattern", QString())
    , m_startTime(200, 32, ":/printer-startTime", QString())
    , m_endTime(200, 32, ":/printer-endTime", QString())
{
    m_thumbnail.setScaledContents(true);
    m_thumbnail.setStyleSheet(QStringLiteral("QLabel{border: 1px solid #f6f6f6;};"));
    // A plain grey square stands in until the first record brings an image.
    QPixmap blank(m_thumbnail.size());
    blank.fill(QColor(QStringLiteral("#f6f6f6")));
    m_thumbnail.setPixmap(blank);
    m_timeIcon.setFixedSize(32, 32);
    m_timeIcon.setPixmap(QIcon(QStringLiteral(":/printer-remainingTime")).pixmap(32, 32));
    QFont timeFont = m_time.font();
    timeFont.setPointSize(25);
    timeFont.setWeight(75);
    m_time.setFont(timeFont);
    m_time.setStyleSheet(QStringLiteral("color:black;"));
    // Hidden labels take no room in the grid, though each record still fills them.
    m_startTime.hide();
    m_endTime.hide();
    m_progress.setRange(0, 100);
    m_progress.setTextVisible(false);
    // There is no layout yet at this point, so the onFontSizeChanged() this leads to can only size
    // the single widgets. The call at the end of the constructor then takes the finished layout
    // into account.
    translate();

    auto* left = new QVBoxLayout;
    left->setSpacing(16);
    left->addSpacing(16);
    left->addWidget(&m_thumbnail);
    auto* controls = new QHBoxLayout;
    controls->addStretch();
    controls->addWidget(&m_pause);
    controls->addSpacing(12);
    controls->addWidget(&m_abort);
    controls->addStretch();
    left->addLayout(controls);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(20, 0, 0, 0);
    right->setSpacing(0);
    right->addSpacing(40);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(&m_timeIcon);
    timeRow->addWidget(&m_time);
    timeRow->addStretch();
    right->addLayout(timeRow);
    right->addSpacing(26);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(10);
    grid->addWidget(&m_file, 0, 0, 1, 2);
    grid->addWidget(&m_layer, 1, 0);
    grid->addWidget(&m_style, 1, 1);
    grid->addWidget(&m_startTime, 2, 0);
    grid->addWidget(&m_endTime, 2, 1);
    right->addLayout(grid);
    right->addSpacing(16);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    buttons->addWidget(&m_info);
    buttons->addWidget(&m_usage);
    buttons->addSpacing(20);
    right->addLayout(buttons);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->setSpacing(24);
    columns->addLayout(left);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addLayout(columns);
    layout->addWidget(&m_progress);

    connect(&m_info, &QPushButton::clicked, this, &PrinterPrintingWgt::printerInfoClicked);
    connect(&m_usage, &QPushButton::clicked, this, &PrinterPrintingWgt::printerUsageClicked);
    connect(&m_pause, &QPushButton::clicked, this, &PrinterPrintingWgt::onPauseContinue);
    connect(&m_abort, &QPushButton::clicked, this, &PrinterPrintingWgt::onAbort);
    // ComMgr reports the result to whoever is connected, whether or not this page sent the
    // command; m_pendingAction tells the page's own answers from others.
    connect(com::ComMgr::inst(), &com::ComMgr::setPrintStatusDone, this, &PrinterPrintingWgt::onSetPrintStatusDone);
    onFontSizeChanged(currentFontSize());
}

// The tooltips of the two text buttons hold the full captions, and onFontSizeChanged() measures
// and shortens from them, because a button's own text may already be cut. A changed caption
// therefore has to reach the tooltip before that call.
void PrinterPrintingWgt::translate()
{
    m_pause.setToolTip(TextMgr::get(TextId::PausePrint));
    m_abort.setToolTip(TextMgr::get(TextId::AbortPrint));
    m_info.setText(TextMgr::get(TextId::PrinterInformation));
    m_info.setToolTip(TextMgr::get(TextId::PrinterInformation));
    m_usage.setText(TextMgr::get(TextId::CustomerUsage));
    m_usage.setToolTip(TextMgr::get(TextId::CustomerUsage));
    onFontSizeChanged(currentFontSize());
}

void PrinterPrintingWgt::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    const int thumb = size == 0 ? 200 : 240;
    m_thumbnail.setFixedSize(thumb, thumb);
    m_time.setStyleSheet(QStringLiteral("color:black;font-size:%1px;").arg(size == 0 ? 20 : size == 1 ? 25 : 30));
    // Each button is as wide as its whole caption needs, never narrower
    // than 160 x s, so no language loses the end of it.
    int buttonsWidth = 0;
    for (PellPushButton* button : {&m_info, &m_usage}) {
        // Measured in the font its style sheet gives it.
        button->ensurePolished();
        // A few pixels spare: eliding measures the text a little wider.
        const int full = button->fontMetrics().horizontalAdvance(button->toolTip()) + 34;
        // With s = 1, a caption 100 pixels wide needs 134 and the button stays at 160. One of 150
        // needs 184, and the elision below then allows 154, 4 more than the text.
        const int width = std::max(static_cast<int>(160 * s), full);
        button->setFixedWidth(width);
        button->setText(Utils::elidedText(button->toolTip(), width - 30, button->fontMetrics(), Qt::ElideRight));
        buttonsWidth += width;
    }
    // Never narrower than what the layout holds: the file row and the
    // page's own margins included.
    int width = thumb + std::max(static_cast<int>(320 * s), buttonsWidth) + 40 + 24 + 20;
    if (layout()) {
        // Makes the layout add up its minimum from the button and thumbnail sizes just set, not
        // from a sum it kept.
        layout()->invalidate();
        width = std::max(width, layout()->totalMinimumSize().width());
    }
    setFixedWidth(width);
}

// Gives hours and minutes, dropping seconds without rounding: 3725.9 becomes 3725, then 1 hour and
// 125 / 60 = 2 minutes, so "01:02". Less than a minute reads "00:00", and hours may grow past two
// digits, as in "100:00" for 360000.
QString PrinterPrintingWgt::timeText(float seconds)
{
    const long long t = static_cast<long long>(seconds);
    const long long hours = t / 3600;
    const long long minutes = (t - hours * 3600) / 60;
    auto two = [](long long v) { return v <= 9 ? QStringLiteral("0%1").arg(v) : QString::number(v); };
    return QStringLiteral("%1:%2").arg(two(hours), two(minutes));
}

// Fills the page from one record. Whether the task is running or paused isn't taken from the
// record but from the cached machine status.
void PrinterPrintingWgt::onPrintingInfoUpdated(const std::shared_ptr<com::print_file_info_t>& record)
{
    if (!record)
        return;
    const int printStatus = com::ComDatMgr::inst()->machineStatus.status.printStatus;
    // Running offers pause. Paused shows the resume icon on a disabled button, so a paused task
    // can't be resumed from here. Another status leaves the button as it was.
    if (printStatus == 0) {
        m_pause.setEnabled(true);
        m_pause.setBtnIcon(":/ctrl-pause", ":/ctrl-pauseHover", ":/ctrl-pausePress", ":/ctrl-pauseDisable");
    } else if (printStatus == 1) {
        m_pause.setEnabled(false);
        m_pause.setBtnIcon(":/ctrl-resume", ":/ctrl-resumeHover", ":/ctrl-resumePress", ":/ctrl-resumeDisable");
    }
    m_fileName = record->modelId;
    m_layer.setText(QStringLiteral("%1/%2").arg(record->printedLayer).arg(record->totalLayer));
    m_style.setText(record->modeStyle);
    m_startTime.setText(record->startTime.toString(kDateTime));
    m_endTime.setText(record->endTime.toString(kDateTime));
    m_time.setText(timeText(record->estimateTime));
    // Without layers there is nothing to divide by and the bar keeps its value. Otherwise the
    // share is truncated: 2 of 3 layers give 66.
    if (record->totalLayer > 0)
        m_progress.setValue(static_cast<int>(record->printedLayer * 100.0 / record->totalLayer));
    m_thumbnail.setPixmap(record->image.isNull() ? QPixmap(QStringLiteral(":/printer-machine")) : QPixmap::fromImage(record->image));
    // If the icon label is square its two terms cancel, which leaves the text label's width less
    // 16. The name is cut in the middle, so its beginning and its ending stay readable.
    const int width = m_file.textLabel()->width() + m_file.iconLabel()->width() - m_file.iconLabel()->height() - 16;
    m_file.setText(Utils::elidedText(m_fileName, width, m_file.textLabel()->fontMetrics(), Qt::ElideMiddle));
}

// Puts the page in its state without a task. Both buttons are enabled again, which also ends the
// lock sendPrintControl() put on them after a successful abort.
void PrinterPrintingWgt::clearState()
{
    m_time.setText(QStringLiteral("00:00"));
    m_file.setText(QString());
    m_layer.setText(QStringLiteral("-/-"));
    m_progress.setValue(0);
    m_style.setText(QString());
    m_pause.setEnabled(true);
    m_abort.setEnabled(true);
}

// Asks first and returns true only if the user agreed and putCmd() accepted the command. Here 0 is
// the answer that goes ahead. An action other than PRINT_ABORT gets the pause question.
bool askAndQueuePrintControl(int action)
{
    const TextId question = action == com::PRINT_ABORT ? TextId::AreYouSureToAbortPrinting : TextId::AreYouSureToPausePrinting;
    if (PellMsgDlg::question(MainWndPtr::get(), TextMgr::get(question)) != 0)
        return false;
    // Handed over to putCmd() and not deleted here.
    auto* cmd = new com::ComSetPrintStatus;
    cmd->action = action;
    return com::ComMgr::inst()->putCmd(cmd, 3, false);
}

// The caller passes its own pending variable and buttons, so the logic isn't tied to one page. If
// the user declines or the command isn't queued, nothing changes and the buttons stay usable.
void sendPrintControl(int action, int& pending, QWidget& pause, QWidget& abort)
{
    if (!askAndQueuePrintControl(action))
        return;
    pending = action;
    // Both are locked, as a second command would overwrite the one pending value and its answer
    // could no longer be matched.
    pause.setEnabled(false);
    abort.setEnabled(false);
}

// Takes the pending action and returns it, or 0 if the answer belongs to a command this caller
// didn't send. A pause is dealt with completely here; for another action the caller must set the
// buttons and tell the user.
int takePrintControlAnswer(const com::ComRet& ret, int& pending, QWidget& pause, QWidget& abort)
{
    const int action = pending;
    // As 0 means that nothing is pending, an action with the value 0 could never get its answer.
    if (action == 0)
        return 0;
    // Cleared before a message is shown, so one command takes one answer, whether it succeeded or
    // failed.
    pending = 0;
    if (action != com::PRINT_PAUSE_CONTINUE)
        return action;
    QWidget* parent = MainWndPtr::get();
    if (ret.code != 0) {
        pause.setEnabled(true);
        abort.setEnabled(true);
        PellMsgDlg::warning(parent, TextMgr::get(TextId::PausedTaskFailed));
    } else {
        // Once paused, the task can only be aborted from here; the pause button comes back when a
        // record arrives with the status running.
        pause.setEnabled(false);
        abort.setEnabled(true);
        PellMsgDlg::information(parent, TextMgr::get(TextId::TheTaskHasBeenPausedPlease));
    }
    return action;
}

void PrinterPrintingWgt::sendControl(int action)
{
    sendPrintControl(action, m_pendingAction, m_pause, m_abort);
}

void PrinterPrintingWgt::onPauseContinue()
{
    sendControl(com::PRINT_PAUSE_CONTINUE);
}

void PrinterPrintingWgt::onAbort()
{
    sendControl(com::PRINT_ABORT);
}

// Only the abort is left to handle: 0 is someone else's answer, and a pause has already been
// reported. After a failure both buttons return, as the task goes on and may be tried again.
void PrinterPrintingWgt::onSetPrintStatusDone(com::ComRet ret)
{
    const int action = takePrintControlAnswer(ret, m_pendingAction, m_pause, m_abort);
    if (action == 0 || action == com::PRINT_PAUSE_CONTINUE)
        return;
    QWidget* parent = MainWndPtr::get();
    if (ret.code != 0) {
        m_pause.setEnabled(true);
        m_abort.setEnabled(true);
        PellMsgDlg::warning(parent, TextMgr::get(TextId::AbortedTaskFailed));
    } else {
        clearState();
        PellMsgDlg::information(parent, TextMgr::get(TextId::TheTaskHasBeenAborted));
    }
}

// ---- the window

PrinterInfoWgt::PrinterInfoWgt(QWidget* parent)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint, true, 10, 8)
    , m_detailsDlg(this)
    , m_usageDlg(this)
{
    m_detailsDlg.hide();
    m_usageDlg.hide();
    m_stateIcon.setScaledContents(true);
    // The order matters: the handlers below choose pages by index, 0 for idle and 1 for printing.
    m_pages.addWidget(&m_initPage);
    m_pages.addWidget(&m_printingPage);
    m_pages.setCurrentIndex(0);
    // Also applies the current status, so the header and page are right before the first signal
    // arrives.
    translate();

    auto* content = new QVBoxLayout;
    content->setContentsMargins(20, 6, 20, 20);
    content->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->addWidget(&m_stateIcon);
    header->addSpacing(4);
    header->addWidget(&m_stateLabel);
    header->addStretch();
    content->addLayout(header);
    content->addSpacing(10);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::Box);
    line->setFixedHeight(2);
    line->setStyleSheet(QStringLiteral("QFrame{color:#dddddd}"));
    content->addWidget(line);
    content->addWidget(&m_pages);
    mainLayout()->addLayout(content);

    connect(&UiStateMgr::inst(), &UiStateMgr::machineUsageChanged, this, &PrinterInfoWgt::onMachineUsageChanged);
    connect(&m_printingPage, &PrinterPrintingWgt::printerInfoClicked, this, &PrinterInfoWgt::onPrinterInfo);
    connect(&m_printingPage, &PrinterPrintingWgt::printerUsageClicked, this, &PrinterInfoWgt::onCustomerUsage);
    connect(&UiStateMgr::inst(), &UiStateMgr::statusChanged, this, &PrinterInfoWgt::onMachineStatusChanged);
    connect(com::ComDatMgr::inst(), &com::ComDatMgr::printingInfoUpdated, this, &PrinterInfoWgt::onPrintingInfoUpdated);
    connect(com::ComMgr::inst(), &com::ComMgr::connectChanged, this, &PrinterInfoWgt::onConnectChanged);
    // Repeated now that the layout exists, since the call made through translate() couldn't ask
    // for its minimum width.
    onFontSizeChanged(currentFontSize());
}

void PrinterInfoWgt::showEvent(QShowEvent* event)
{
    // The style sheet's fonts are only final once shown: the button widths
    // are measured again in them.
    onFontSizeChanged(currentFontSize());
    onMachineStatusChanged();
    BrtBaseDlg::showEvent(event);
}

void PrinterInfoWgt::translate()
{
    setWindowTitle(TextMgr::get(TextId::PrinterStatus));
    onFontSizeChanged(currentFontSize());
    onMachineStatusChanged();
}

// Keeps the name beside the picture, because a pixmap can't tell which resource it came from.
void PrinterInfoWgt::setStateIcon(const QString& name)
{
    m_stateIconName = name;
    m_stateIcon.setPixmap(QPixmap(name));
}

// Picks the page and, for some states, the header text from UiStateMgr's status. The colour is set
// to black first, so only the waiting state needs to set its own.
void PrinterInfoWgt::onMachineStatusChanged()
{
    m_stateLabel.setStyleSheet(QStringLiteral("QLabel{color:#000000;}"));
    switch (UiStateMgr::inst().status.printer.printStatus) {
    case -1:
        m_stateLabel.setText(TextMgr::get(TextId::StandbyWaitingForPrintingStatus));
        m_stateLabel.setStyleSheet(QStringLiteral("QLabel{color:#ffaa00;}"));
        setStateIcon(QStringLiteral(":/devState-idle"));
        m_pages.setCurrentIndex(0);
        break;
    // The text is left to onPrintingInfoUpdated(), which has the layers needed for the percentage.
    case 0: m_pages.setCurrentIndex(1); break;
    case 1:
        m_stateLabel.setText(TextMgr::get(TextId::PrintingPausedStatus));
        m_pages.setCurrentIndex(1);
        break;
    case 3:
        m_stateLabel.setText(TextMgr::get(TextId::PrintingFinishedStatus));
        m_pages.setCurrentIndex(0);
        break;
    // Unlisted states show the idle page and leave the header's text and icon as they were.
    default: m_pages.setCurrentIndex(0); break;
    }
}

// Writes the header and passes the record on to the printing page, but doesn't switch pages; that
// is left to the status handler. Without a record nothing changes.
void PrinterInfoWgt::onPrintingInfoUpdated()
{
    const com::ComDatMgr& cache = *com::ComDatMgr::inst();
    const std::shared_ptr<com::print_file_info_t>& record = cache.printingInfo.info;
    if (!record)
        return;
    // Truncated like the page's progress bar, so the two agree: 50 of 200 layers give 25. Without
    // layers this shows 0, while the bar keeps its value.
    const int percent = record->totalLayer > 0 ? static_cast<int>(record->printedLayer * 100.0 / record->totalLayer) : 0;
    const TextId state = cache.machineStatus.status.printStatus == 1 ? TextId::PrintingPausedStatus : TextId::PrintingStatus;
    // The last percent sign isn't followed by a digit, so arg() leaves it in the text.
    m_stateLabel.setText(QStringLiteral("%1...%2%").arg(TextMgr::get(state)).arg(percent));
    m_stateLabel.setStyleSheet(QStringLiteral("QLabel{color:#2ec377;}"));
    setStateIcon(QStringLiteral(":/devState-printing"));
    m_printingPage.onPrintingInfoUpdated(record);
}

// Only a lost connection matters here. The header and page go back to waiting before the window
// closes, so nothing of the interrupted task is left in them.
void PrinterInfoWgt::onConnectChanged(bool connected)
{
    if (connected)
        return;
    m_stateLabel.setText(TextMgr::get(TextId::StandbyWaitingForPrintingStatus));
    m_stateLabel.setStyleSheet(QStringLiteral("QLabel{color:#ffaa00;}"));
    setStateIcon(QStringLiteral(":/devState-idle"));
    m_pages.setCurrentIndex(0);
    close();
}

// Runs whether or not the usage dialog is open, so figures that arrive while it is showing appear
// in it at once.
void PrinterInfoWgt::onMachineUsageChanged()
{
    m_usageDlg.setMachineUsage();
}

void PrinterInfoWgt::onPrinterInfo()
{
    execInfoDialog(m_detailsDlg);
}

void PrinterInfoWgt::onCustomerUsage()
{
    // Queued before the dialog opens, because exec() doesn't return until it is closed. Its event
    // loop still delivers signals, so new figures can come in through onMachineUsageChanged();
    // until then the former ones are shown.
    com::ComMgr::inst()->putCmd(new com::ComGetMachineUsage, 3, false);
    execInfoDialog(m_usageDlg);
}

// Swaps this window for the dialog and blocks until that is closed. If the connection was lost
// meanwhile, the window stays hidden, in line with onConnectChanged(). Otherwise show() also runs
// showEvent(), which measures and reads the status again.
void PrinterInfoWgt::execInfoDialog(QDialog& dialog)
{
    hide();
    dialog.exec();
    if (UiStateMgr::inst().status.connected) {
        show();
        raise();
        activateWindow();
    }
}

void PrinterInfoWgt::onFontSizeChanged(int size)
{
    const int w = size == 0 ? 640 : size == 1 ? 700 : 760;
    const int h = size == 0 ? 400 : 440;
    resize(w, h);
    const int icon = static_cast<int>(6 * Utils::fontScaleFactor(size));
    m_stateIcon.setFixedSize(icon, icon);
    // Has to come before the width below is read, as the page fixes its own width in this call.
    m_printingPage.onFontSizeChanged(size);
    // Wide enough for the page and the margins around it.
    int width = m_printingPage.width() + 41;
    if (layout()) {
        layout()->invalidate();
        width = std::max(width, layout()->totalMinimumSize().width());
    }
    // Comes last and overrides the width given to resize() above, so that call in effect settles
    // only the height.
    setFixedWidth(width);
}

#include "moc_PrinterInfoWgt.cpp"
