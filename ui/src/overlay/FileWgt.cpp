/*
 * Runs the side panel from which models are checked and then sliced for the printer, sliced to a
 * local path or estimated in a report. sliceCheck() stands before all three. Sending has two
 * halves: onAddToQueue() asks the printer about the task name, and onAddToQueueStart() begins
 * slicing when the answer arrives, with m_waiting linking them. Sending and saving leave
 * m_estimateType and m_saveName behind for onShowEstimate(), which runs on emitEstimateSlice. The
 * slicing itself is reached through hooks in AppLinks.
 */
#include "overlay/FileWgt.h"

#include "back/PathMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "dialogs/TsInputDirDlg.h"
#include "overlay/AppLinks.h"
#include "overlay/MainWndPtr.h"
#include "overlay/TrayWgt.h"
#include "popup/EstimateCalc.h"
#include "popup/EstimatePrintDlg.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <com/ComMgr.h>
#include <common/ConfigParser.h>
#include <common/SlicerConfig.h>
#include <logging/ModelTracking.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdio>
#include <sstream>

namespace {

// Compared in single precision, as the sizes are: a build of exactly
// 180.001 mm must pass.
constexpr float kMaxWidth = 180.001f;
constexpr float kMaxDepth = 120.001f;
constexpr float kMaxHeight = 100.001f;
// The limit itself is allowed: 14500 layers pass and 14501 are refused.
constexpr int kMaxLayers = 14500;

QWidget* mainWnd()
{
    return MainWndPtr::get();
}

// The default slicer profile: built-in defaults, then whatever the shipped
// file sets.
Ambrine::slicer_config_t slicerProfile()
{
    Ambrine::ConfigParser parser;
    Ambrine::slicer_config_t cfg;
    std::istringstream none;
    parser.load(none, cfg);
    try {
        // The file is read into a copy that starts from the defaults. If the load throws part way,
        // cfg still holds the untouched defaults, and the failure is not reported.
        Ambrine::slicer_config_t fromFile = cfg;
        parser.load(Utils::joinPath(PathMgr::inst().engineDir, QStringLiteral("ambrine.cfg")), fromFile);
        cfg = fromFile;
    } catch (const std::exception&) {
    }
    return cfg;
}

graph::ModelPtrs modelSet(bool pickedOnly)
{
    graph::ModelPtrs models;
    if (pickedOnly)
        GraphMgr::inst().getPickedModelList(models);
    else
        GraphMgr::inst().getModelList(models);
    return models;
}

// Answer 0 counts as consent and every other value as refusal.
bool yes(int answer)
{
    return answer == 0;
}

QString secs()
{
    return QString::number(QDateTime::currentSecsSinceEpoch());
}

} // namespace

QString FileWgt::sendFolder(const QString& temp, QString taskName, const QString& secs)
{
    // The folder lies directly in the temporary folder whatever the name
    // holds; it is removed recursively later.
    taskName.replace(QLatin1Char('/'), QLatin1Char('_'));
    taskName.replace(QLatin1Char('\\'), QLatin1Char('_'));
    taskName.remove(QChar(0));
    // A name of "../a" has become ".._a" by now and ends as "___a", so it cannot lead out of the
    // temporary folder.
    taskName.replace(QStringLiteral(".."), QStringLiteral("__"));
    // The two-argument arg() fills both markers in one pass, so a task name that itself contains
    // "%2" is not expanded again.
    return temp + QDir::separator() + QStringLiteral("%1_%2").arg(taskName, secs);
}

// --- checks ---------------------------------------------------------------------------

bool FileWgt::sliceCheck(bool pickedOnly)
{
    // Returns true only if no test refuses and the user agrees to each question asked. The tests
    // run in order and the first refusal ends them, so at most one refusal is shown per attempt.
    GraphMgr& graph = GraphMgr::inst();
    if (pickedOnly && graph.getPickedModelCnt() == 0) {
        PellMsgDlg::warning(mainWnd(), TextMgr::get(TextId::PleaseSelectModelFirst));
        return false;
    }
    if (!pickedOnly && graph.getModelCnt() == 0) {
        PellMsgDlg::warning(mainWnd(), TextMgr::get(TextId::PleaseLoadTheModelFirst));
        return false;
    }
    // Asked without pickedOnly, unlike the size tests below, so the selection does not narrow this
    // check.
    if (graph.hasSlc()) {
        PellMsgDlg::warning(mainWnd(), TextMgr::get(TextId::SLCModelIsNotAllowTo));
        return false;
    }
    if (graph.errorModelSize(pickedOnly)) {
        PellMsgDlg::error(mainWnd(), TextMgr::get(TextId::ThereAreModelsWithTooSmall2));
        return false;
    }
    // errorModelSize() above refuses outright, whereas this finding only asks and the user may go
    // on.
    if (graph.invalidModelSize(pickedOnly) &&
        !yes(PellMsgDlg::question(mainWnd(), TextMgr::get(TextId::ThereAreModelsWithTooSmall))))
        return false;
    return confirmSlice(pickedOnly);
}

bool FileWgt::confirmSlice(bool pickedOnly)
{
    GraphMgr& graph = GraphMgr::inst();
    const graph::ModelPtrs models = modelSet(pickedOnly);
    if (models.empty())
        return false;
    const Ambrine::slicer_config_t cfg = slicerProfile();
    const DatStatus& status = UiStateMgr::inst().status;
    const double raftHeight = cfg.raft.layerCnt * status.precision.layerHeight;

    float mn[3], mx[3];
    graph.getModelAabb(models, mn, mx);
    // The ratios are percentages, so 100 becomes 1.0. With the profile's own scaling enabled the
    // two multiply: a ratio of 102 and a scaleX of 1.01 give 1.0302, and a model 175 mm wide then
    // counts as about 180.29 mm and is oversize.
    float xy[2] = {static_cast<float>(status.style.xScaleRatio) * 0.01f,
                   static_cast<float>(status.style.yScaleRatio) * 0.01f};
    float z = static_cast<float>(status.style.zScaleRatio) * 0.01f;
    if (cfg.size.enable) {
        xy[0] *= cfg.size.scaleX;
        xy[1] *= cfg.size.scaleY;
        z *= cfg.size.scaleZ;
    }
    const float H = (mx[2] - mn[2]) * z;
    float W = (mx[0] - mn[0]) * xy[0];
    float D = (mx[1] - mn[1]) * xy[1];
    // Compensation adds a length to width and depth, not a factor, and leaves the height alone. A
    // ratio of 100 with x = 0.2 adds 100 * 0.2 * 0.01 = 0.2 mm to W.
    if (cfg.ContourCompensate.enable) {
        W = static_cast<float>(W + status.style.xScaleRatio * cfg.ContourCompensate.x * 0.01);
        D = static_cast<float>(D + status.style.yScaleRatio * cfg.ContourCompensate.y * 0.01);
    }
    const bool oversize = W > kMaxWidth || D > kMaxDepth || H > kMaxHeight;
    // Exceeding the build size is a question, not a refusal. The dialog opens only when oversize
    // is true, because && stops before it otherwise.
    if (oversize &&
        !yes(PellMsgDlg::question(mainWnd(), TextMgr::get(TextId::TheAdjustedModelSizeXX)
                                                 .arg(W, 0, 'f', 2)
                                                 .arg(D, 0, 'f', 2)
                                                 .arg(H, 0, 'f', 2))))
        return false;

    const float zScale = cfg.size.enable ? cfg.size.scaleZ : 1.0f;
    const int layers = graph.getSliceLayerCnt(models, zScale, cfg.support.overlayMarginZ, cfg.raft.layerCnt,
                                              cfg.precision.layerHeight, 0.0f);
    // Unlike the size, the layer limit cannot be overridden by the user.
    if (layers > kMaxLayers) {
        PellMsgDlg::error(mainWnd(), TextMgr::get(TextId::TheTotalSliceLayerCountExceeds).arg(layers));
        return false;
    }
    graph.getModelAabb(models, mn, mx);
    // The top of the common box is tested, not its bottom, so models that lie only partly below
    // the platform pass.
    if (mx[2] <= 0.001f) {
        PellMsgDlg::error(mainWnd(), TextMgr::get(TextId::TheModelIsLocatedBelowThe));
        return false;
    }
    const bool inPlatform = graph.isModelInPlatform(models);
    // An oversize build has already been confirmed above, so the user is not asked a second time
    // about models off the platform.
    if (!oversize && !inPlatform &&
        !yes(PellMsgDlg::question(mainWnd(), TextMgr::get(TextId::ModelsAreOffThePlatformAre))))
        return false;
    float area[3];
    UiStateMgr::inst().getPrintAreaSize(area);
    // Concerns only models inside the platform. With a print height of 100, a raft of 0.5 and a
    // top at 99.8 add up to 100.3 and bring up the question.
    if (inPlatform && raftHeight + static_cast<double>(mx[2]) > area[2] &&
        !yes(PellMsgDlg::question(mainWnd(), TextMgr::get(TextId::OverHeightedAfterAddingRaftAre))))
        return false;
    return true;
}

// --- the panel ------------------------------------------------------------------------

FileWgt::FileWgt(QWidget* parent)
    : SideBaseWgt(parent)
    , m_trays(new TrayWgt(this))
    , m_estimateDlg(new EstimatePrintDlg(parent, false))
    , m_reportDlg(new EstimatePrintDlg(parent, true))
{
    AppLinks& links = AppLinks::inst();
    // The part list comes from a hook that may be unset, so the layout and onFontSizeChanged()
    // both have to cope without it.
    if (links.createPartList)
        m_partList = links.createPartList(this);
    m_titleRow.setFixedHeight(41);
    auto* title = new QHBoxLayout(&m_titleRow);
    title->setContentsMargins(0, 0, 0, 0);
    title->addWidget(&m_projName);
    title->addStretch();
    m_importRow.setFixedHeight(51);
    auto* import = new QHBoxLayout(&m_importRow);
    import->setContentsMargins(0, 0, 0, 0);
    import->addWidget(&m_addModel);
    import->addStretch();
    m_trayHeading.setFixedHeight(41);
    for (QFrame& line : m_lines) {
        line.setFrameShape(QFrame::HLine);
        line.setFixedHeight(1);
        line.setStyleSheet(QStringLiteral("border: 1px solid #bfbfbf;"));
    }
    // Qt paints a style sheet background on a plain QWidget subclass only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget{background-color:white;border-radius:3px;}"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 0);
    layout->setSpacing(4);
    layout->addWidget(&m_titleRow);
    layout->addWidget(&m_lines[0]);
    layout->addWidget(&m_importRow);
    layout->addWidget(&m_lines[1]);
    if (m_partList)
        layout->addWidget(m_partList);
    layout->addWidget(&m_lines[2]);
    layout->addWidget(&m_trayHeading);
    layout->addWidget(m_trays);
    layout->addWidget(&m_estimate);
    layout->addWidget(&m_lines[3]);
    layout->addSpacing(8);
    m_buttonRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_buttonRow->setContentsMargins(8, 0, 8, 0);
    m_buttonRow->setSpacing(10);
    m_buttonRow->addWidget(&m_send);
    m_buttonRow->addWidget(&m_save);
    layout->addLayout(m_buttonRow);
    layout->addSpacing(16);
    translate();

    connect(&links, &AppLinks::estimateReportBusyChanged, this, [this] { updateBtnEnableState(); });
    connect(&links, &AppLinks::estimateReportReady, this,
            [this](std::shared_ptr<com::print_file_info_t> info, graph::EstimateReportResult result) {
                // exec() blocks until the dialog is closed, so the web page signal and the report
                // data must come before it.
                emit MainWndPtr::inst().emitShowWebPage(false);
                m_reportDlg->updateReportInfo(info, result);
                m_reportDlg->setDetailsType(static_cast<DetailsType>(0));
                m_reportDlg->exec();
            });
    connect(&m_addModel, &QPushButton::clicked, this, [] {
        if (AppLinks::inst().loadModelFileDialog)
            AppLinks::inst().loadModelFileDialog();
    });
    connect(&m_estimate, &QPushButton::clicked, this, [this] { onEstimate(); });
    connect(&m_send, &QPushButton::clicked, this, [this] { onAddToQueue(); });
    connect(&m_save, &QPushButton::clicked, this, [this] { onSaveToLocal(); });
    GraphMgr& graph = GraphMgr::inst();
    connect(&graph, &GraphMgr::projStateUpdated, this, [this] { updateProjName(); });
    // The braced list works only because these three signals have the same member pointer type.
    for (auto signal : {&GraphMgr::currentTrayChanged, &GraphMgr::trayModelChanged, &GraphMgr::trayCntChanged})
        connect(&graph, signal, this, [this] { updateBtnEnableState(); });
    connect(&graph, &GraphMgr::modelCountChanged, this, [this] { updateBtnEnableState(); });
    connect(&links, &AppLinks::taskStarted, this, [this] { updateBtnEnableState(); });
    connect(&links, &AppLinks::taskStoped, this, [this] { updateBtnEnableState(); });
    connect(&links, &AppLinks::printWorkersChanged, this, [this] { updateBtnEnableState(); });
    connect(&UiStateMgr::inst(), &UiStateMgr::statusChanged, this, [this] { updateBtnEnableState(); });
    connect(
        &MainWndPtr::inst(), &MainWndPtr::emitHideFileWgt, this,
        [this](bool hide) {
            // The signal says whether to hide, so the cover appears on false. raise() puts it
            // above the panel's other children.
            m_cover.setVisible(!hide);
            m_cover.raise();
        },
        Qt::DirectConnection);
    // The second stage of sending and saving: the estimate dialog opens when this signal arrives,
    // not when the button is clicked.
    connect(&MainWndPtr::inst(), &MainWndPtr::emitEstimateSlice, this, [this] { onShowEstimate(); });
    connect(com::ComMgr::inst(), &com::ComMgr::getPrintFileDetailsDone, this,
            [this](com::ComRetPrintingInfo answer) { onAddToQueueStart(answer); });
    updateBtnEnableState();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    m_cover.setAttribute(Qt::WA_TranslucentBackground);
    m_cover.setStyleSheet(QStringLiteral("QWidget{background:rgba(255, 255, 255, 0)}"));
    m_cover.move(0, 0);
    m_cover.hide();
    m_estimateDlg->hide();
}

FileWgt::~FileWgt()
{
    // The dialogs were given the panel's parent, not the panel, so they would not be deleted as
    // its children.
    delete m_estimateDlg.data();
    delete m_reportDlg.data();
}

void FileWgt::translate()
{
    updateProjName();
    m_addModel.setText(TextMgr::get(TextId::AddModel));
    m_trayHeading.setText(TextMgr::get(TextId::Trays));
    m_send.setToolTip(TextMgr::get(TextId::SendToPrinter));
    m_save.setToolTip(TextMgr::get(TextId::SliceAndSave));
    m_estimate.setText(TextMgr::get(TextId::CreateEstimateReport));
    // New captions can change whether the two buttons fit beside each other, so the layout is
    // worked out again.
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void FileWgt::onFontSizeChanged(int size)
{
    // Sizes 0 and 1 give 300 and 340 pixels, and any other value gives 420. The panel itself is 16
    // pixels wider than its contents.
    const int W = size == 0 ? 300 : size == 1 ? 340 : 420;
    setFixedWidth(W + 16);
    m_trays->setFixedWidth(W);
    if (m_partList && AppLinks::inst().adjustPartList)
        AppLinks::inst().adjustPartList(m_partList, W);
    // Whole captions: stacked when the two do not fit beside each other
    // (long in some languages).
    m_send.setText(TextMgr::get(TextId::SendToPrinter));
    m_save.setText(TextMgr::get(TextId::SliceAndSave));
    if (m_buttonRow) {
        // Polishing applies the style sheet and font first; without it, sizeHint() could measure
        // the captions in the wrong font.
        m_send.ensurePolished();
        m_save.ensurePolished();
        const QMargins outer = layout() ? layout()->contentsMargins() : QMargins();
        const QMargins row = m_buttonRow->contentsMargins();
        // At font size 1 this is 340 + 16 - 12 - 12 - 8 - 8 = 316 pixels, which both captions and
        // the 10 pixel gap must fit into to stay in one row.
        const int available = W + 16 - outer.left() - outer.right() - row.left() - row.right();
        const bool besideEachOther =
            m_send.sizeHint().width() + m_buttonRow->spacing() + m_save.sizeHint().width() <= available;
        m_buttonRow->setDirection(besideEachOther ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }
}

void FileWgt::updateBtnEnableState()
{
    AppLinks& links = AppLinks::inst();
    const bool models = GraphMgr::inst().getModelCnt() != 0;
    // A busy hook that is unset counts as not busy.
    const bool sliceBusy = links.sliceBusy && links.sliceBusy();
    const bool sendBusy = links.sendLayerBusy && links.sendLayerBusy();
    const DatStatus& status = UiStateMgr::inst().status;
    m_addModel.setEnabled(!links.isGeneralBusy());
    // Sending needs a configured and connected printer on top of what saving needs.
    m_send.setEnabled(status.configured && status.connected && !sliceBusy && !sendBusy && models);
    m_save.setEnabled(!sliceBusy && !sendBusy && models);
    m_estimate.setEnabled(!(links.estimateReportBusy && links.estimateReportBusy()) && models);
}

void FileWgt::updateProjName()
{
    GraphMgr& graph = GraphMgr::inst();
    // arg() fills the lowest markers in order, so %2 takes the name and %3 the star. A changed
    // project "part.v2.xyz" shows as "part.v2*", since completeBaseName() cuts only the last
    // suffix.
    if (graph.isProjNew())
        m_projName.setText(TextMgr::get(TextId::NewProject));
    else
        m_projName.setText(QStringLiteral("%2%3").arg(QFileInfo(graph.getProjectName()).completeBaseName(),
                                                      graph.isDirty() ? QStringLiteral("*") : QString()));
}

void FileWgt::onAddToQueue()
{
    ModelTracking::transparencyAction(static_cast<ModelCheckEvent>(24), false);
    if (!sliceCheck(false))
        return;
    // Only a result of 1 goes on; any other leaves the state of an earlier send or save as it was.
    if (m_taskName.exec(com::ESTIMATE_SEND) != 1)
        return;
    m_info = m_taskName.info();
    m_estimateType = com::ESTIMATE_SEND;
    m_saveName = m_info.taskName;
    com::ComMgr& link = *com::ComMgr::inst();
    // The connection may have dropped while the dialogs were open, so the button's enabled state
    // is not enough. The type and name are reset, which makes onShowEstimate() do nothing further.
    if (!link.isConnect()) {
        m_estimateType = 0;
        m_saveName.clear();
        PellMsgDlg::warning(mainWnd(), TextMgr::get(TextId::AbnormalPrinterConnection));
        return;
    }
    const int printStatus = com::ComDatMgr::inst()->machineStatus.status.printStatus;
    // A clash with the job named in printingName is refused here, without asking the printer, when
    // the status is 0 or 1.
    if ((printStatus == 0 || printStatus == 1) && m_info.taskName == UiStateMgr::inst().printingName) {
        PellMsgDlg::critical(mainWnd(), TextMgr::get(TextId::TheTaskNameIsOverlapWith));
        return;
    }
    auto record = std::make_shared<com::print_file_info_t>();
    record->taskId = 0;
    auto* query = new com::ComGetPrintFileDetails(record, m_info.taskName, true);
    if (link.putCmd(query, 3, false)) {
        // No slicing has begun yet; onAddToQueueStart() decides once the answer arrives.
        m_waiting = true;
        return;
    }
    // The link refused the query: the name could not be checked, so
    // nothing is started.
    m_waiting = false;
    m_estimateType = 0;
    m_saveName.clear();
    PellMsgDlg::warning(mainWnd(), TextMgr::get(TextId::AbnormalPrinterConnection));
}

void FileWgt::onAddToQueueStart(com::ComRetPrintingInfo answer)
{
    // Answers that arrive while no send is waiting are dropped. One with enable false is skipped
    // without ending the wait, so a later answer can still start the slice.
    if (!m_waiting || !answer.enable)
        return;
    if (answer.code != 0) {
        m_waiting = false;
        std::printf("Slice aborted before add to queue!\n");
        std::fflush(stdout);
        PellMsgDlg::warning(mainWnd(), TextMgr::get(TextId::QueryTaskNameFailed));
        return;
    }
    // An answer without a record, or with a record of status 4, is no name clash. Any other record
    // needs the user's consent.
    if (answer.info && answer.info->status != 4 &&
        !yes(PellMsgDlg::question(mainWnd(), TextMgr::get(TextId::TheFileNameIsOverlapWith)))) {
        m_waiting = false;
        return;
    }
    m_waiting = false;
    startSendSlice();
}

void FileWgt::startSendSlice()
{
    AppLinks::SliceRequest request;
    const QString temp = PathMgr::inst().tempDir;
    // The time is read once so that both folders carry the same suffix: a task "part" at
    // 1700000000 gets Estimate_1700000000 and part_1700000000.
    const QString now = secs();
    request.workFolder = temp + QDir::separator() + QStringLiteral("Estimate_%1").arg(now);
    request.secondPath = sendFolder(temp, m_info.taskName, now);
    request.taskName = m_info.taskName;
    request.sendLayers = true;
    request.estimateType = com::ESTIMATE_SEND;
    // The field serves as a flag here, and only the value 1 turns the option on.
    request.whiteToTransparent = m_info.reserved == 1;
    if (AppLinks::inst().startSlice)
        AppLinks::inst().startSlice(request);
}

void FileWgt::onSaveToLocal()
{
    ModelTracking::transparencyAction(static_cast<ModelCheckEvent>(23), false);
    if (!sliceCheck(false))
        return;
    AppLinks& links = AppLinks::inst();
    QString path;
    {
        // The inner block destroys the dialog before slicing is started.
        TsInputDirDlg dialog(mainWnd());
        if (dialog.exec() != QDialog::Accepted)
            return;
        path = dialog.path();
    }
    if (path.isEmpty())
        return;
    // Holds a whole path here but a task name when sending; onShowEstimate() tells them apart by
    // m_estimateType.
    m_saveName = path;
    m_estimateType = com::ESTIMATE_SAVE;
    AppLinks::SliceRequest request;
    request.workFolder = PathMgr::inst().tempDir + QDir::separator() + QStringLiteral("Estimate_%1").arg(secs());
    request.secondPath = path;
    // baseName() stops at the first dot, so a path ending in "part.v2" gives the task name "part".
    request.taskName = QFileInfo(path).baseName();
    request.estimateType = com::ESTIMATE_SAVE;
    if (links.startSlice)
        links.startSlice(request);
}

void FileWgt::onEstimate()
{
    AppLinks& links = AppLinks::inst();
    // A second report is turned away before the name dialog opens.
    if (links.estimateReportBusy && links.estimateReportBusy())
        return;
    ModelTracking::transparencyAction(static_cast<ModelCheckEvent>(22), false);
    if (m_taskName.exec(com::ESTIMATE_REPORT) != 1)
        return;
    const EstimateInfo info = m_taskName.info();
    // The check has to follow the dialog, because the dialog decides whether only the selected
    // models are meant.
    if (sliceCheck(info.selectedModels) && links.startEstimateReport)
        links.startEstimateReport(info.taskName, info.selectedModels, info.reserved == 1);
}

void FileWgt::onShowEstimate()
{
    emit MainWndPtr::inst().emitShowWebPage(false);
    // The type is 0 after a query that could not be sent, and then there is nothing to estimate.
    if (m_estimateType != com::ESTIMATE_SEND && m_estimateType != com::ESTIMATE_SAVE)
        return;
    AppLinks& links = AppLinks::inst();
    std::shared_ptr<com::print_file_info_t> record =
        links.currentPrintFile ? links.currentPrintFile() : std::make_shared<com::print_file_info_t>();
    const bool send = m_estimateType == com::ESTIMATE_SEND;
    record->modelName = send ? m_saveName : QFileInfo(m_saveName).baseName();
    record->estimateType = m_estimateType;
    // Only a sent task is stamped with the current time; for a saved one the record's createTime
    // is left as it is.
    if (send)
        record->createTime = QDateTime::currentDateTime();
    m_estimateDlg->updatePrintInfo(record);
    GraphMgr::inst().clearCurrLayer();
    // Called before exec(), which does not return until the dialog is closed. The estimate value
    // is read after updatePrintInfo() has given the dialog its record.
    if (links.realStartSlice)
        links.realStartSlice(m_estimateDlg->getEstimateValue(), send);
    m_estimateDlg->exec();
}

void FileWgt::resizeEvent(QResizeEvent* event)
{
    // Matches the frame in paintEvent(), which takes its size from the cover.
    m_cover.setFixedSize(width() + 12, height() - 4);
    SideBaseWgt::resizeEvent(event);
}

void FileWgt::paintEvent(QPaintEvent*)
{
    // The dashed frame belongs to the cover state. The cover is translucent, so what the panel
    // paints beneath it shows through.
    if (!m_cover.isVisible())
        return;
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    QPen pen(QColor(QStringLiteral("#00a0e9")), 2, Qt::DashLine);
    painter.setPen(pen);
    // The frame starts 6 pixels left of the panel and is 12 wider, so its sides fall outside and
    // only the top and bottom lines show. A panel of 356 by 800 draws from x = -6 to 362 and from
    // y = 2 to 798.
    painter.drawRect(QRect(QPoint(-6, 2), m_cover.size()));
}
