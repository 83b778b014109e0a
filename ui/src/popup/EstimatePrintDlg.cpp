#include "popup/EstimatePrintDlg.h"

#include "back/DataMgr.h"
#include "back/PathMgr.h"
#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "popup/EstimateSources.h"
#include "util/FileSaveDlg.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <com/ComDatMgr.h>
#include <logging/PrivateTempDir.h>
#include <slice/EstimateReportResult.h>

#include <xlsxwriter.h>

#include <QBuffer>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

namespace {

QString selectedModelName()
{
    const DatMachine* machine = UiStateMgr::inst().machine;
    return machine && machine->id != MachineNotConnected ? machine->name : QString();
}

QString inkText(float amount)
{
    return amount < 0.01f ? QStringLiteral("0.01") : QString::number(double(amount), 'f', 2);
}

QString unitSuffix()
{
    return QStringLiteral("(%1)").arg(TextMgr::get(TextId::G));
}

int truncInt(float v)
{
    return std::isfinite(v) && std::fabs(v) < 2.0e9f ? int(v) : 0;
}

QString hoursMinutes(int h, int m)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(h)
        .arg(TextMgr::get(TextId::HAlt))
        .arg(m)
        .arg(TextMgr::get(TextId::MAlt));
}

// The dialog truncates the minutes.
QString timeText(float seconds)
{
    const int h = truncInt(seconds / 3600.0f);
    return hoursMinutes(h, truncInt((seconds - float(h * 3600)) / 60.0f));
}

// The report rounds them, halves away from zero; a rounded 60 is the next hour.
QString reportTimeText(float seconds)
{
    int h = truncInt(seconds / 3600.0f);
    const float rest = (seconds - float(h * 3600)) / 60.0f;
    int m = std::isfinite(rest) && std::fabs(rest) < 2.0e9f ? int(std::lround(rest)) : 0;
    if (m >= 60) {
        h += m / 60;
        m %= 60;
    }
    return hoursMinutes(h, m);
}

QString polishingText(int code)
{
    if (code == 0)
        return TextMgr::get(TextId::PartiallyOpen);
    if (code == 2)
        return TextMgr::get(TextId::Close);
    return TextMgr::get(TextId::OpenAll);
}

// A local job has printed nothing yet: it counts its layers as sliced. A
// finished estimate has sliced every layer; a job sliced for the printer or
// a folder counts those its slice has reached, which the slice orchestrator
// keeps in the record. A printer's task counts them printed.
QString layersText(const com::print_file_info_t& r)
{
    const bool slicing = r.estimateType == com::ESTIMATE_SEND || r.estimateType == com::ESTIMATE_SAVE;
    return QStringLiteral("%1/%2").arg(r.isEstimateJob && !slicing ? r.totalLayer : r.printedLayer).arg(r.totalLayer);
}

const TextId kInkCaption[estimate::kInkCount] = {TextId::Cyan,  TextId::Magenta, TextId::Yellow, TextId::Black,
                                                 TextId::White, TextId::Clear,   TextId::Support};

} // namespace

EstimatePrintDlg::EstimatePrintDlg(QWidget* parent, bool reportOnly)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
{
    m_detailsType = 1;
    initialize();
    translate();
    setupLayout();
    connect(&m_report, &QPushButton::clicked, this, &EstimatePrintDlg::createReport);
    if (!reportOnly) {
        connect(&MainWndPtr::inst(), &MainWndPtr::emitSaveSliceInfo, this, &EstimatePrintDlg::saveRealSliceResult);
        connect(&MainWndPtr::inst(), &MainWndPtr::emitCalcPassInfo, this, &EstimatePrintDlg::calcPassInfo);
        // The slice of the job it shows goes on while it is open.
        connect(&MainWndPtr::inst(), &MainWndPtr::emitSliceLayersReached, this, [this] {
            if (m_record)
                m_value[RowLayers].setText(layersText(*m_record));
        });
    }
}

void EstimatePrintDlg::initialize()
{
    m_value[RowTaskName].setText(TextMgr::get(TextId::Default));
    m_value[RowTime].setText(QStringLiteral("3 H 45 M"));
    m_value[RowTotal].setText(QStringLiteral("1000"));
    const char* inks[] = {"100", "100", "300", "100", "100", "100", "100"};
    for (int i = 0; i < estimate::kInkCount; ++i)
        m_value[RowCyan + i].setText(QLatin1String(inks[i]));
    m_value[RowPattern].setText(QStringLiteral("XHD"));
    m_value[RowLayers].setText(QStringLiteral("1235"));
    m_value[RowExtents].setText(QStringLiteral("20*30*50mm/inch"));
    for (QLabel& caption : m_caption)
        caption.setStyleSheet(QStringLiteral("color: #999999"));
    m_picture.setStyleSheet(QStringLiteral("border: 1px solid black"));
    m_picture.setScaledContents(true);
    m_value[RowTaskName].setObjectName(QStringLiteral("estimateTaskName"));
    for (QFrame& line : m_separators) {
        line.setFrameShape(QFrame::HLine);
        line.setFixedHeight(1);
        line.setStyleSheet(QStringLiteral("border:1px solid #dddddd"));
    }
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void EstimatePrintDlg::setupLayout()
{
    auto* row = new QHBoxLayout();
    row->setContentsMargins(20, 20, 30, 20);
    row->setSpacing(8);
    auto* left = new QVBoxLayout();
    left->addWidget(&m_picture);
    left->addStretch(1);
    row->addLayout(left);
    row->addSpacing(20);

    auto* rows = new QVBoxLayout();
    rows->setSpacing(8);
    const auto pair = [this, rows](Row r, int indent) {
        QBoxLayout* line = Utils::newWgtsLayout1(&m_caption[r], &m_value[r], 8, QBoxLayout::LeftToRight);
        if (indent > 0)
            line->setContentsMargins(indent, 0, 0, 0);
        rows->addLayout(line);
    };
    pair(RowTaskName, 0);
    rows->addWidget(&m_separators[0]);
    pair(RowStatus, 0);
    pair(RowTime, 0);
    rows->addWidget(&m_separators[1]);
    pair(RowTotal, 0);
    for (int i = RowCyan; i <= RowSupport; ++i)
        pair(Row(i), 12);
    rows->addWidget(&m_separators[2]);
    pair(RowExtents, 0);
    pair(RowLayers, 0);
    pair(RowPolishing, 0);
    pair(RowPattern, 0);
    rows->addWidget(&m_separators[3]);

    auto* right = new QVBoxLayout();
    right->setSpacing(32);
    right->addLayout(rows);
    right->addLayout(Utils::newCenterWgtsLayout(&m_report, QBoxLayout::LeftToRight));
    row->addLayout(right, 1);
    mainLayout()->addLayout(row);
    setMinimumWidth(600);
}

QString EstimatePrintDlg::totalCaption(const QString& base) const
{
    return base + unitSuffix() + QStringLiteral(":");
}

QString EstimatePrintDlg::timeCaption() const
{
    const bool done = m_record && !m_record->isEstimateJob && (m_record->taskStatus == 2 || m_record->taskStatus == 5);
    return TextMgr::get(done ? TextId::PrintTimeDuration : TextId::EstimateTimeDuration) + QStringLiteral(": ");
}

void EstimatePrintDlg::translate()
{
    setWindowTitle(TextMgr::get(m_detailsType == 0 ? TextId::SliceEstimationInformation : TextId::TaskDetails));
    m_caption[RowTaskName].setText(TextMgr::get(TextId::TaskName) + QStringLiteral(":"));
    m_caption[RowStatus].setText(TextMgr::get(TextId::PrintStatus));
    m_caption[RowTime].setText(timeCaption());
    const bool finished = m_record && m_record->taskStatus >= 2 && m_record->taskStatus <= 4;
    m_caption[RowTotal].setText(
        totalCaption(TextMgr::get(finished ? TextId::TotalInkUsage : TextId::EstimateTotalInkUsage)));
    for (int i = 0; i < estimate::kInkCount; ++i)
        m_caption[RowCyan + i].setText(TextMgr::get(kInkCaption[i]) + unitSuffix());
    m_caption[RowExtents].setText(TextMgr::get(TextId::Extents) + QStringLiteral("(mm):"));
    m_caption[RowLayers].setText(TextMgr::get(TextId::SliceLayers) + QStringLiteral(":"));
    m_caption[RowPolishing].setText(TextMgr::get(TextId::PolishingLayer) + QStringLiteral(": "));
    m_caption[RowPattern].setText(TextMgr::get(TextId::Pattern) + QStringLiteral(":"));
    m_report.setText(TextMgr::get(TextId::ReportDownload));
}

void EstimatePrintDlg::onFontSizeChanged(int size)
{
    const float f = Utils::fontScaleFactor(size);
    m_picture.setFixedSize(int(200 * f), int(200 * f));
    m_report.setMinimumWidth(int(80 * f));
}

void EstimatePrintDlg::showEvent(QShowEvent* event)
{
    BrtBaseDlg::showEvent(event);
}

void EstimatePrintDlg::setDetailsType(DetailsType type)
{
    m_detailsType = type;
    setWindowTitle(TextMgr::get(type == 0 ? TextId::SliceEstimationInformation : TextId::TaskDetails));
}

int EstimatePrintDlg::exec()
{
    if (m_record)
        m_value[RowPattern].setText(m_record->modeStyle);
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    return QDialog::exec();
}

void EstimatePrintDlg::normaliseRecord()
{
    m_record->inkUsage.resize(estimate::kInkCount);
    m_record->estimateTime = 0.0f;
}

void EstimatePrintDlg::updatePrintInfo(std::shared_ptr<com::print_file_info_t> record)
{
    m_record = std::move(record);
    if (m_record && m_record->isEstimateJob)
        updateEstimate();
    updateValue();
}

void EstimatePrintDlg::updateReportInfo(std::shared_ptr<com::print_file_info_t> record,
                                        const graph::EstimateReportResult& report)
{
    m_record = std::move(record);
    if (!m_record)
        return;
    normaliseRecord();
    std::vector<std::int32_t> intervals(report.channelIntervalResult.begin(), report.channelIntervalResult.end());
    estimateCalculate(report.cmykwtsResult, intervals, &report);
    updateValue();
}

void EstimatePrintDlg::updateEstimate()
{
    if (!m_record)
        return;
    normaliseRecord();
    std::vector<std::int64_t> dots;
    std::vector<int> channel;
    std::vector<int> intervals;
    if (EstimateSources::inst().estimateResult)
        EstimateSources::inst().estimateResult(dots, channel, intervals);
    estimateCalculate(dots, std::vector<std::int32_t>(intervals.begin(), intervals.end()));
}

void EstimatePrintDlg::estimateCalculate(const std::vector<std::int64_t>& dots,
                                         const std::vector<std::int32_t>& intervals,
                                         const graph::EstimateReportResult* report)
{
    estimate::Result result;
    if (!estimate::calculate(PathMgr::inst().engineDir, dots, intervals, report, selectedModelName(), result))
        return;
    if (m_record) {
        if (m_record->inkUsage.size() < estimate::kInkCount)
            m_record->inkUsage.resize(estimate::kInkCount);
        for (int i = 0; i < estimate::kInkCount; ++i)
            m_record->inkUsage[i] = result.amounts[std::size_t(i)];
        m_record->estimateTime = result.time;
    }
    m_estimate = result.value;
    m_curve = result.curve;
}

std::vector<double> EstimatePrintDlg::min2FitCurve(int dpi)
{
    return estimate::passTimeCurve(PathMgr::inst().engineDir, dpi);
}

int EstimatePrintDlg::getInkLayerRepeat(QSettings& calibration, const QString& name)
{
    return estimate::inkLayerRepeat(calibration, name, selectedModelName());
}

void EstimatePrintDlg::updateValue()
{
    if (!m_record)
        return;
    const com::print_file_info_t& r = *m_record;
    m_value[RowTaskName].setText(r.modelName);
    m_value[RowTime].setText(timeText(r.estimateTime));
    if (r.inkUsage.size() == estimate::kInkCount) {
        float total = 0.0f;
        for (int i = 0; i < estimate::kInkCount; ++i) {
            const QString text = inkText(r.inkUsage[i]);
            m_value[RowCyan + i].setText(text);
            total += text.toFloat();
        }
        m_value[RowTotal].setText(QString::number(double(total), 'f', 2));
    }
    m_value[RowExtents].setText(QStringLiteral("%1*%2*%3")
                                    .arg(double(r.volumeX), 0, 'f', 2)
                                    .arg(double(r.volumeY), 0, 'f', 2)
                                    .arg(double(r.volumeZ), 0, 'f', 2));
    m_value[RowLayers].setText(layersText(r));
    m_value[RowPolishing].setText(polishingText(r.wrap));
    m_value[RowPattern].setText(r.modeStyle);
    m_picture.setPixmap(QPixmap::fromImage(r.image.convertToFormat(QImage::Format_ARGB32)));

    const bool hideStatus = r.isEstimateJob && (r.estimateType == com::ESTIMATE_REPORT ||
                                                r.estimateType == com::ESTIMATE_SAVE);
    m_caption[RowStatus].setVisible(!hideStatus);
    m_value[RowStatus].setVisible(!hideStatus);
    if (!hideStatus) {
        TextId status = TextId::WaitingQueue;
        TextId total = TextId::EstimateTotalInkUsage;
        bool known = true;
        if (!r.isEstimateJob) {
            switch (r.taskStatus) {
            case 0: status = TextId::PrintingQueue; break;
            case 1: status = TextId::WaitingQueue; break;
            case 2: status = TextId::FinishedQueue; total = TextId::TotalInkUsage; break;
            case 3:
            case 4: status = TextId::AbortedQueue; total = TextId::TotalInkUsage; break;
            default: known = false; break;
            }
        }
        if (known) {
            m_value[RowStatus].setText(TextMgr::get(status));
            m_caption[RowTotal].setText(totalCaption(TextMgr::get(total)));
        }
    }
    m_caption[RowTime].setText(timeCaption());
}

void EstimatePrintDlg::saveRealSliceResult()
{
    const EstimateSources& src = EstimateSources::inst();
    std::vector<std::int64_t> dots;
    std::vector<int> channel;
    std::vector<int> intervals;
    if (src.estimateResult)
        src.estimateResult(dots, channel, intervals);
    int current = 0;
    const int layers = src.currLayer ? src.currLayer(current) : 1;
    const QString folder = src.realSliceSavePath ? src.realSliceSavePath() : QString();
    estimate::writeEstimateJson(PathMgr::inst().engineDir, dots,
                                std::vector<std::int32_t>(intervals.begin(), intervals.end()), layers, folder,
                                selectedModelName(), m_curve);
}

void EstimatePrintDlg::calcPassInfo()
{
    const EstimateSources& src = EstimateSources::inst();
    const QString path = src.realSliceEstimatePath ? src.realSliceEstimatePath() : QString();
    const com::print_file_info_ptr_t job = src.currentRecord ? src.currentRecord() : nullptr;
    std::vector<double> curve;
    estimate::extendPassInfo(PathMgr::inst().engineDir, path, job ? job->totalLayer : 0, selectedModelName(), curve);
    if (!curve.empty())
        m_curve = curve;
}

void EstimatePrintDlg::createReport()
{
    if (!m_record)
        return;
    const QString filter = Utils::toQtFilter(QStringList{QStringLiteral("xlsx")});
    QString path;
    if (EstimateSources::inst().saveFileName) {
        path = EstimateSources::inst().saveFileName(filter, MainWndPtr::get(), m_record->modelName);
    } else {
        FileSaveDlg dlg(MainWndPtr::get(), TextMgr::get(TextId::SelectAPathForSavingFile), QDir::homePath(),
                        filter);
        dlg.selectFile(m_record->modelName);
        if (dlg.exec() == QDialog::Accepted)
            path = dlg.getSelectedFile();
    }
    if (path.isEmpty())
        return;
    if (!writeReport(path)) {
        PellMsgDlg::critical(MainWndPtr::get(), TextMgr::get(TextId::ReportSaveFailed));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    PellMsgDlg::information(MainWndPtr::get(), TextMgr::get(TextId::ReportSaveSucceed));
}

bool EstimatePrintDlg::writeReport(const QString& path) const
{
    if (!m_record)
        return false;
    const com::print_file_info_t& r = *m_record;
    float sum = 0.0f;
    for (float amount : r.inkUsage)
        sum += amount;
    const DatStatus status = UiStateMgr::inst().status;
    float area[3] = {0, 0, 0};
    UiStateMgr::inst().getPrintAreaSize(area);
    const com::machine_status_t& cached = com::ComDatMgr::inst()->machineStatus.status;

    QByteArray tmpDir = QFile::encodeName(tes::log::privateTempPath());
    lxw_workbook_options options{};
    options.tmpdir = tmpDir.isEmpty() ? nullptr : tmpDir.data();
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book)
        return false;
    const QByteArray sheetName = TextMgr::get(TextId::ReportDownload).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.constData());
    if (!sheet) {
        std::puts("Rename sheet failed!");
        std::fflush(stdout);
        sheet = workbook_add_worksheet(book, nullptr);
    }
    if (!sheet) {
        workbook_close(book);
        return false;
    }
    lxw_format* centred = workbook_add_format(book);
    lxw_format* left = workbook_add_format(book);
    for (lxw_format* f : {centred, left}) {
        format_set_font_color(f, LXW_COLOR_BLACK);
        format_set_border(f, LXW_BORDER_THIN);
    }
    format_set_align(centred, LXW_ALIGN_CENTER);
    format_set_align(left, LXW_ALIGN_LEFT);

    QByteArray png;
    if (!r.image.isNull()) {
        QImage picture = r.image;
        picture.setDotsPerMeterX(4724);
        picture.setDotsPerMeterY(4724);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        worksheet_insert_image_buffer(sheet, 1, 0, reinterpret_cast<const unsigned char*>(png.constData()),
                                      std::size_t(png.size()));
    }
    const QByteArray title = QFileInfo(path).baseName().toUtf8();
    worksheet_merge_range(sheet, 0, 4, 0, 7, title.constData(), centred);
    worksheet_write_string(sheet, 0, 4, title.constData(), centred);

    lxw_row_t row = 1;
    const auto line = [&](const QString& e, const QString& f, const QString& g, const QString& h) {
        const QString cells[4] = {e, f, g, h};
        for (int c = 0; c < 4; ++c)
            worksheet_write_string(sheet, row, lxw_col_t(4 + c), cells[c].toUtf8().constData(), left);
        ++row;
    };
    const QString none;
    const bool done = r.taskStatus == 2 || r.taskStatus == 5;
    QString statusText;
    if (status.connected && r.taskStatus >= 0 && r.taskStatus <= 4) {
        const TextId ids[] = {TextId::PrintingQueue, TextId::WaitingQueue, TextId::FinishedQueue, TextId::AbortedQueue,
                              TextId::AbortedQueue};
        statusText = TextMgr::get(ids[r.taskStatus]);
    }
    const QString time = reportTimeText(r.estimateTime);

    line(TextMgr::get(TextId::PrintInformation2), TextMgr::get(TextId::TaskName), r.modelName, none);
    if (r.estimateType != com::ESTIMATE_REPORT) {
        line(none, TextMgr::get(TextId::PrintStatus2), statusText, none);
        if (done)
            line(none, TextMgr::get(TextId::PrintTimeDuration), time, none);
    }
    line(none, TextMgr::get(TextId::PolishingLayer), polishingText(r.wrap), none);
    line(none, TextMgr::get(TextId::SliceLayers), layersText(r), none);
    const QString modelSize = TextMgr::get(TextId::ModelSize2);
    line(none, TextMgr::get(TextId::ModelInformation), modelSize, none);
    const auto two = [](float v) { return QString::number(double(v), 'f', 2); };
    line(none, none, QStringLiteral("X %1(mm)").arg(modelSize), two(r.volumeX));
    line(none, none, QStringLiteral("Y %1(mm)").arg(modelSize), two(r.volumeY));
    line(none, none, QStringLiteral("Z %1(mm)").arg(modelSize), two(r.volumeZ));
    line(none, none, none, none);
    if (done) {
        line(TextMgr::get(TextId::InkInformation), TextMgr::get(TextId::InkUsage), TextMgr::get(TextId::InkName),
             TextMgr::get(TextId::Usage));
    } else {
        line(TextMgr::get(TextId::EstimateInformation2), TextMgr::get(TextId::EstimatedPrintTime), time, none);
        line(none, TextMgr::get(TextId::InkEstimateUsage), TextMgr::get(TextId::InkName), TextMgr::get(TextId::Usage));
    }
    const bool finished = r.taskStatus >= 2 && r.taskStatus <= 4;
    line(none, none, TextMgr::get(finished ? TextId::TotalInkUsage : TextId::EstimateTotalInkUsage) + QStringLiteral("(g)"),
         QString::number(double(sum), 'g', 6));
    for (int i = 0; i < estimate::kInkCount; ++i)
        line(none, none, TextMgr::get(kInkCaption[i]) + QStringLiteral("(g)"),
             i < r.inkUsage.size() ? inkText(r.inkUsage[i]) : QString());
    line(none, none, none, none);
    line(TextMgr::get(TextId::PrinterInformation), TextMgr::get(TextId::PrinterName), status.printer.name, none);
    const DatMachine* machine = UiStateMgr::inst().machine;
    line(none, TextMgr::get(TextId::PrinterType3),
         machine && machine->id != MachineNotConnected ? machine->name : TextMgr::get(TextId::NotConnected), none);
    line(none, TextMgr::get(TextId::InkType), QStringLiteral("ZQ0000"), none);
    const QString printSize = TextMgr::get(TextId::PrintSize);
    line(none, QStringLiteral("X %1(mm)").arg(printSize), two(area[0]), none);
    line(none, QStringLiteral("Y %1(mm)").arg(printSize), two(area[1]), none);
    line(none, QStringLiteral("Z %1(mm)").arg(printSize), two(area[2]), none);
    line(none, TextMgr::get(TextId::FirmwareVersion), cached.firmwareVer, none);
    line(none, TextMgr::get(TextId::UpdateTime),
         status.connected
             ? QDateTime::fromSecsSinceEpoch(cached.updateTime).toString(QStringLiteral("yyyy-MM-dd hh:mm"))
             : QString(),
         none);

    worksheet_set_column(sheet, 4, 7, 20, nullptr);
    return workbook_close(book) == LXW_NO_ERROR;
}

#include "moc_EstimatePrintDlg.cpp"
