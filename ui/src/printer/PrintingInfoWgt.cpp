/*
 * Shows the job the printer is working on and lets the user pause or abort it. Each machine status
 * update chooses between the job view and the no-task line and, when needed, requests the job
 * record and the ink boxes, whose arrival com::ComDatMgr signals. Record, printed layers and box
 * weights together drive the ink warning, so a change to one of them recalculates it. Pause and
 * abort go through shared control functions, with m_pendingAction linking a command to its answer.
 */
#include "printer/PrintingInfoWgt.h"

#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "printer/JobDetails.h"
#include "printer/PrinterInfoWgt.h"
#include "util/InkWidgets.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <com/ComMgr.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

ImgWgt::ImgWgt(int width, int height, const QString& image)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-image: url(%1)").arg(image));
    setFixedSize(width, height);
}

PrintingInfoWgt::PrintingInfoWgt()
    : m_icon(36, 40, QStringLiteral(":/side-printing"))
    , m_details(36, 40, ":/side-details", ":/side-detailsHover", ":/side-detailsPress")
{
    m_header.setAttribute(Qt::WA_StyledBackground);
    m_header.setStyleSheet(QStringLiteral("background-color:#e8f6fc;"));
    m_header.hide();
    m_name.setFixedWidth(140);
    m_time.setFixedWidth(80);
    m_time.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_time.setStyleSheet(QStringLiteral("color:#009ae1;"));
    m_warning.setPixmap(QPixmap(QStringLiteral(":/ink2-warn-1")));
    m_warning.setScaledContents(true);
    m_warning.hide();
    m_noTask.setIndent(10);
    m_noTask.setStyleSheet(QStringLiteral("background-color:#f7f7f7; color:#999999;"));
    m_pause.hide();
    m_abort.hide();
    translate();

    auto* header = new QHBoxLayout(&m_header);
    header->setContentsMargins(10, 0, 0, 0);
    header->setSpacing(0);
    header->addWidget(&m_icon);
    header->addWidget(&m_name);
    header->addStretch();
    header->addWidget(&m_time);
    header->addSpacing(10);
    header->addWidget(&m_details);
    header->addWidget(&m_warning);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    layout->addWidget(&m_header);
    layout->addWidget(&m_noTask);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(16);
    buttons->addWidget(&m_pause);
    buttons->addWidget(&m_abort);
    layout->addLayout(buttons);

    com::ComDatMgr* cache = com::ComDatMgr::inst();
    connect(&m_details, &QPushButton::clicked, this, &PrintingInfoWgt::onShowDetails);
    connect(cache, &com::ComDatMgr::machineStatusUpdated, this, &PrintingInfoWgt::onMachineStatusUpdated);
    connect(cache, &com::ComDatMgr::printingInfoUpdated, this, &PrintingInfoWgt::onPrintingInfoUpdated);
    connect(cache, &com::ComDatMgr::materialBoxUpdated, this, &PrintingInfoWgt::updateInkShortageWarning);
    connect(com::ComMgr::inst(), &com::ComMgr::setPrintStatusDone, this, &PrintingInfoWgt::onSetPrintStatusDone);
    connect(&m_pause, &QPushButton::clicked, this, &PrintingInfoWgt::onPausePrint);
    connect(&m_abort, &QPushButton::clicked, this, &PrintingInfoWgt::onAbortPrint);
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void PrintingInfoWgt::translate()
{
    m_noTask.setText(TextMgr::get(TextId::NoPrintingTask));
    m_pause.setText(TextMgr::get(TextId::PausePrint));
    m_pause.setToolTip(TextMgr::get(TextId::PausePrint));
    m_abort.setText(TextMgr::get(TextId::AbortPrint));
    m_abort.setToolTip(TextMgr::get(TextId::AbortPrint));
    updateInkShortageWarning();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

// Leftover seconds are dropped, not rounded: 59 gives "0 M", 3599.9 gives "59 M" and 3600 gives "1
// H 0 M".
QString PrintingInfoWgt::timeText(float seconds)
{
    const long long t = static_cast<long long>(seconds);
    const long long minutes = (t % 3600) / 60;
    if (t >= 3600 || t <= -3600)
        return QStringLiteral("%1 H %2 M").arg(t / 3600).arg(minutes);
    return QStringLiteral("%1 M").arg(minutes);
}

// Status 0 is a running job and 1 a paused one; other values clear the panel, the kept record and
// the printing name in UiStateMgr. m_hasJob is set before the final onFontSizeChanged(), which
// picks the panel height from it.
void PrintingInfoWgt::onMachineStatusUpdated()
{
    const com::machine_status_t& status = com::ComDatMgr::inst()->machineStatus.status;
    const int p = status.printStatus;
    if (p != 0 && p != 1) {
        m_header.hide();
        m_noTask.show();
        m_pause.hide();
        m_abort.hide();
        m_warning.hide();
        m_warning.setToolTip(QString());
        m_printingInfo.reset();
        m_hasJob = false;
        UiStateMgr::inst().setPrintingName(QString());
    } else {
        // Asks for data on a flagged change or when the header was not showing yet, so this test
        // must come before m_header.show(). isVisible() is also false while a parent is hidden,
        // and then each update asks again.
        if ((status.chgFlag & 3) != 0 || !m_header.isVisible()) {
            com::ComMgr::inst()->putCmd(new com::ComGetPrintingInfo, 3, false);
            com::ComMgr::inst()->putCmd(new com::ComGetMaterialBox, 3, false);
        }
        m_header.show();
        m_pause.show();
        m_abort.show();
        m_noTask.hide();
        if (p == 0) {
            m_pause.setEnabled(true);
        } else {
            // The old state is read before the button is disabled, so the warning comes on the
            // step from running to paused; the next paused status finds the button already
            // disabled. No warning appears while the panel itself is visible.
            const bool wasEnabled = m_pause.isEnabled();
            m_pause.setEnabled(false);
            if (wasEnabled && !isVisible())
                PellMsgDlg::warning(MainWndPtr::get(), TextMgr::get(TextId::PrintingHasBeenPausedPleaseCheck));
        }
        m_hasJob = true;
        updateInkShortageWarning();
    }
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void PrintingInfoWgt::onPrintingInfoUpdated()
{
    const std::shared_ptr<com::print_file_info_t>& record = com::ComDatMgr::inst()->printingInfo.info;
    if (!record) {
        m_printingInfo.reset();
        updateInkShortageWarning();
        return;
    }
    m_name.setText(Utils::elidedText(record->modelName, m_name.width(), m_name.fontMetrics(), Qt::ElideMiddle));
    m_name.setToolTip(record->modelName);
    UiStateMgr::inst().setPrintingName(record->modelName);
    m_printingInfo = record;
    // m_printingInfo shares its object with the cache, so these resets reach other holders of the
    // record too.
    m_printingInfo->isEstimateJob = false;
    m_printingInfo->isEstimateDone = false;
    m_printingInfo->estimateType = 0;
    m_time.setText(timeText(record->estimateTime));
    updateInkShortageWarning();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

// Scales each ink's need by the share of layers still to print and adds the ink's warning weight
// as a reserve. With 50 of 200 layers done, remaining is 150 / 200 = 0.75; a need of 40 becomes
// 30, and a reserve of 5 makes x = 35. A box whose curWeight is 35 is then reported, as equality
// counts, and reaching limitWeight is enough as well.
QStringList PrintingInfoWgt::shortInks(const com::machine_status_t& status, const QVector<com::material_t>& boxes,
                                       const com::print_file_info_t* job)
{
    QStringList out;
    // The size test also protects the loop below, which reads inkUsage from 0 to 6.
    if ((status.printStatus != 0 && status.printStatus != 1) || !job || job->inkUsage.size() != 7)
        return out;
    const int total = status.totalLayers;
    const int printed = status.printedLayers;
    double remaining = 1.0;
    if (total > 0) {
        // The printed count is held between 0 and total, which keeps remaining between 0 and 1.
        // With total at 0 the whole job counts as still to print.
        const int done = printed <= 0 ? 0 : std::min(printed, total);
        remaining = double(total - done) / total;
    }
    for (int i = 0; i < 7; ++i) {
        const double need = job->inkUsage[i];
        if (need <= 0.01)
            continue;
        // Boxes are matched by ink type, not by position, and the first match is used. An ink
        // without a box is not listed.
        const auto box = std::find_if(boxes.begin(), boxes.end(),
                                      [i](const com::material_t& b) { return Utils::getInkType(b.physicsIndex) == InkType(i); });
        if (box == boxes.end())
            continue;
        const double x = need * remaining + InkWeightPolicy::warningWeight(InkType(i));
        if (x >= box->curWeight || x >= box->limitWeight)
            out.append(Utils::inkName(InkType(i)));
    }
    return out;
}

void PrintingInfoWgt::updateInkShortageWarning()
{
    const com::ComDatMgr& cache = *com::ComDatMgr::inst();
    const QStringList lacking = shortInks(cache.machineStatus.status, cache.materialBox.boxes, m_printingInfo.get());
    m_warning.setVisible(!lacking.isEmpty());
    m_warning.setToolTip(QString());
}

void PrintingInfoWgt::onShowDetails()
{
    if (!m_printingInfo) {
        std::printf("printing information is null!\n");
        std::fflush(stdout);
        // A new request is queued before the failure message, so a later click can find the
        // record.
        com::ComMgr::inst()->putCmd(new com::ComGetPrintingInfo, 3, false);
        PellMsgDlg::warning(MainWndPtr::get(), TextMgr::get(TextId::GetTaskDetailsFailed));
        return;
    }
    jobdetails::show(m_printingInfo);
}

void PrintingInfoWgt::sendControl(int action)
{
    sendPrintControl(action, m_pendingAction, m_pause, m_abort);
}

void PrintingInfoWgt::onPausePrint()
{
    sendControl(com::PRINT_PAUSE_CONTINUE);
}

void PrintingInfoWgt::onAbortPrint()
{
    sendControl(com::PRINT_ABORT);
}

// A pause answer is already settled by takePrintControlAnswer(), so only an abort gets past the
// first test. Sending it disabled both buttons, and they are enabled again whether it worked or
// not; ret.code only chooses the message.
void PrintingInfoWgt::onSetPrintStatusDone(com::ComRet ret)
{
    const int action = takePrintControlAnswer(ret, m_pendingAction, m_pause, m_abort);
    if (action == 0 || action == com::PRINT_PAUSE_CONTINUE)
        return;
    QWidget* parent = MainWndPtr::get();
    m_pause.setEnabled(true);
    m_abort.setEnabled(true);
    emit MainWndPtr::inst().emitShowPrintingWgt(false);
    if (ret.code != 0)
        PellMsgDlg::warning(parent, TextMgr::get(TextId::AbortedTaskFailed));
    else
        PellMsgDlg::information(parent, TextMgr::get(TextId::TheTaskHasBeenAborted));
}

// QLabel leaves mouse presses to its parent, so a click on the name or the time arrives here,
// while the push buttons keep theirs.
void PrintingInfoWgt::mousePressEvent(QMouseEvent* event)
{
    if (m_header.isVisible() && QRect(0, 0, m_header.width(), m_header.height()).contains(event->pos()))
        emit MainWndPtr::inst().emitShowPrintingWgt(true);
}

// Has to run after a change of text, font or job state. Captions and name are cut from their full
// sources, TextMgr and the tooltip, and not from the shown text, so letters cut earlier can come
// back. At scale 1 and size 0 the panel is 108 high with a job and 58 without.
void PrintingInfoWgt::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    const int icon = static_cast<int>(24 * s);
    m_warning.setFixedSize(icon, icon);
    const int jobHeight = size == 0 ? 108 : size == 1 ? 98 : 88;
    setFixedHeight(static_cast<int>((m_hasJob ? jobHeight : 58) * s));
    // The estimate is never cut: 80 pixels, more at a larger font or for a
    // long estimate.
    const int estimate = m_time.fontMetrics().horizontalAdvance(m_time.text());
    m_time.setFixedWidth(std::max({80, static_cast<int>(80 * s), estimate}));
    const int textWidth = static_cast<int>(130 * s);
    m_abort.setText(Utils::elidedText(TextMgr::get(TextId::AbortPrint), textWidth, m_abort.fontMetrics(), Qt::ElideRight));
    m_pause.setText(Utils::elidedText(TextMgr::get(TextId::PausePrint), textWidth, m_pause.fontMetrics(), Qt::ElideRight));
    m_name.setText(Utils::elidedText(m_name.toolTip(), m_name.width(), m_name.fontMetrics(), Qt::ElideMiddle));
}

#include "moc_PrintingInfoWgt.cpp"
