// The estimate dialog, its spreadsheet report and the task-name dialog as
// real windows under Xvfb.
#include "ModalDriver.h"
#include "TestSupport.h"

#include "back/DataMgr.h"
#include "back/PathMgr.h"
#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "popup/EstimatePrintDlg.h"
#include "popup/EstimateSources.h"
#include "popup/EstimateTaskNameDlg.h"

#include <com/ComDatMgr.h>
#include <slice/EstimateReportResult.h>

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

std::shared_ptr<com::print_file_info_t> printerRecord(int status)
{
    auto r = std::make_shared<com::print_file_info_t>();
    r->modelName = QStringLiteral("Vase");
    r->taskStatus = status;
    r->estimateTime = 7200.0f;
    r->inkUsage = {0.004f, 12.345678f, 2.0f, 1.0f, 0.0f, 0.5f, 3.25f};
    r->volumeX = 10.0f;
    r->volumeY = 20.5f;
    r->volumeZ = 30.125f;
    r->printedLayer = 12;
    r->totalLayer = 345;
    r->wrap = 2;
    r->modeStyle = QStringLiteral("XHD");
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QPainter p(&image);
    p.fillRect(16, 16, 32, 32, Qt::yellow);
    r->image = image;
    return r;
}

QString text(EstimatePrintDlg& dlg, EstimatePrintDlg::Row row)
{
    return dlg.valueLabel(row)->text();
}

QString caption(EstimatePrintDlg& dlg, EstimatePrintDlg::Row row)
{
    return dlg.captionLabel(row)->text();
}

// One dialog is fed a series of records, so each block starts from what the previous one left in
// the widgets. Moving a block can change what the next one proves.
TEST(EstimateDialogTest, RowsFollowTheRecord)
{
    EstimatePrintDlg dlg(nullptr, true);
    EXPECT_EQ(dlg.windowTitle(), "Task Details");
    // Before any record arrives the rows already hold placeholder texts, and these two are pinned.
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowTaskName), "Default");
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowYellow), "300");

    // Local estimate: no status row, estimate captions.
    auto local = std::make_shared<com::print_file_info_t>();
    local->isEstimateJob = true;
    local->estimateType = com::ESTIMATE_REPORT;
    dlg.updatePrintInfo(local);
    // isVisible() is false for every child of a window that is not shown. Without this call the
    // two checks below would pass even if the status row were not hidden, and the later check for
    // "Waiting" would fail.
    dlg.show();
    EXPECT_FALSE(dlg.valueLabel(EstimatePrintDlg::RowStatus)->isVisible());
    EXPECT_FALSE(dlg.captionLabel(EstimatePrintDlg::RowStatus)->isVisible());
    EXPECT_EQ(caption(dlg, EstimatePrintDlg::RowTime), "Estimate Time Duration: ");
    EXPECT_EQ(caption(dlg, EstimatePrintDlg::RowTotal), "Estimate Total Ink Usage(g):");
    // Without a slice the amounts become seven zeros and the time 0.
    EXPECT_EQ(local->inkUsage.size(), 7);
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowTime), "0 H 0 M");
    // Each channel is shown as at least 0.01, and the total adds the shown values: 7 x 0.01 =
    // 0.07, although all seven amounts are zero.
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowTotal), "0.07");

    // A finished estimate has sliced all its layers, printed none: it counts
    // them as sliced.
    local->printedLayer = 0;
    local->totalLayer = 2922;
    dlg.updatePrintInfo(local);
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowLayers), "2922/2922");
    dlg.updateReportInfo(local, graph::EstimateReportResult{});
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowLayers), "2922/2922");

    // Sliced for the printer or a folder: the layers its slice has reached,
    // none before it starts.
    for (const auto type : {com::ESTIMATE_SAVE, com::ESTIMATE_SEND}) {
        local->estimateType = type;
        local->printedLayer = 0;
        dlg.updatePrintInfo(local);
        EXPECT_EQ(text(dlg, EstimatePrintDlg::RowLayers), "0/2922") << type;
        local->printedLayer = 687;
        dlg.updatePrintInfo(local);
        EXPECT_EQ(text(dlg, EstimatePrintDlg::RowLayers), "687/2922") << type;
    }

    // Send to printer: status "Waiting".
    local->estimateType = com::ESTIMATE_SEND;
    dlg.updatePrintInfo(local);
    EXPECT_TRUE(dlg.valueLabel(EstimatePrintDlg::RowStatus)->isVisible());
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowStatus), "Waiting");

    // A finished printer job.
    auto finished = printerRecord(2);
    dlg.updatePrintInfo(finished);
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowStatus), "Finished");
    EXPECT_EQ(caption(dlg, EstimatePrintDlg::RowTotal), "Total Ink Usage(g):");
    EXPECT_EQ(caption(dlg, EstimatePrintDlg::RowTime), "Print Time Duration: ");
    // The raw amount 0.004 would round to 0.00; the 0.01 floor applies to any channel, used or
    // not.
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowCyan), "0.01");
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowMagenta), "12.35");
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowYellow), "2.00");
    // The raw amounts add up to 19.099678, which would print as 19.10. The total is taken from the
    // rounded and floored rows, so the column adds up for the reader.
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowTotal), "19.12"); // 0.01 + 12.35 + 2 + 1 + 0.01 + 0.5 + 3.25
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowTime), "2 H 0 M");
    // A half in the third decimal goes up here: 30.125 becomes 30.13, where rounding halves to
    // even would give 30.12.
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowExtents), "10.00*20.50*30.13");
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowLayers), "12/345");
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowPolishing), "Close");
    EXPECT_EQ(finished->estimateTime, 7200.0f); // shown as it is

    // Status 5: only the time caption follows.
    auto five = printerRecord(5);
    // 3599.9 s is a fraction short of an hour. The dialog drops the started minute, so 59 M is
    // expected and not 1 H 0 M.
    five->estimateTime = 3599.9f;
    // Status 0 goes in first to put both captions back to their estimate wording after the
    // finished job. Only then does the next update show that status 5 changes the time caption and
    // leaves the ink caption alone.
    dlg.updatePrintInfo(printerRecord(0));
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowStatus), "Printing");
    EXPECT_EQ(caption(dlg, EstimatePrintDlg::RowTime), "Estimate Time Duration: ");
    dlg.updatePrintInfo(five);
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowStatus), "Printing");
    EXPECT_EQ(caption(dlg, EstimatePrintDlg::RowTotal), "Estimate Total Ink Usage(g):");
    EXPECT_EQ(caption(dlg, EstimatePrintDlg::RowTime), "Print Time Duration: ");
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowTime), "0 H 59 M");

    struct Polish { int code; const char* text; };
    // Code 7 stands for an unknown value: it falls back to "Open All", the same text as code 1.
    for (const Polish& c : {Polish{0, "Partially Open"}, Polish{1, "Open All"}, Polish{2, "Close"}, Polish{7, "Open All"}}) {
        auto r = printerRecord(1);
        r->wrap = c.code;
        dlg.updatePrintInfo(r);
        EXPECT_EQ(text(dlg, EstimatePrintDlg::RowPolishing), c.text) << c.code;
    }

    // A record without seven amounts leaves the ink rows alone.
    auto odd = printerRecord(1);
    // The single 5.0 would show as 5.00 if it were used. The cyan row still reading 0.01 proves
    // the text of the previous record was kept.
    odd->inkUsage = {5.0f};
    dlg.updatePrintInfo(odd);
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowCyan), "0.01");

    // The title follows setDetailsType alone here; no record is passed between the calls. Type 3
    // brings back the title the dialog had when it was constructed.
    dlg.setDetailsType(0);
    EXPECT_EQ(dlg.windowTitle(), "Slice Estimation Information");
    dlg.setDetailsType(3);
    EXPECT_EQ(dlg.windowTitle(), "Task Details");
    dlg.setDetailsType(0);
    dlg.updatePrintInfo(printerRecord(2));
    // Lets the event loop run so that pending layout and paint events are handled before the
    // window is captured.
    QTest::qWait(50);
    uitest::saveArtefact(&dlg, QStringLiteral("estimate-dialog"));
}

// Replaces the slice counters with fixed ones and follows them into the record, the value returned
// by getEstimateValue and the pass time curve. The second half feeds a report result into the same
// dialog and checks that it brings its own settings.
TEST(EstimateDialogTest, LocalJobIsEstimatedFromTheLastSlice)
{
    // This hook stands in for the last slice: dots per ink channel and a pass count for each of 20
    // pass lengths. With every pass count at zero, the time that comes out is the fixed part of
    // the estimate, 164.75 s.
    EstimateSources::inst().estimateResult = [](std::vector<std::int64_t>& dots, std::vector<int>&,
                                                 std::vector<int>& passes) {
        dots = {1000000000, 0, 0, 0, 0, 0, 0};
        passes.assign(20, 0);
    };
    EstimatePrintDlg dlg(nullptr, false);
    auto job = std::make_shared<com::print_file_info_t>();
    job->isEstimateJob = true;
    job->estimateType = com::ESTIMATE_SEND;
    // Nine amounts and a time of 99 are deliberately stale. An estimate job is recalculated, so
    // both must be replaced, the list shrinking to seven.
    job->inkUsage = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    job->estimateTime = 99.0f;
    dlg.updatePrintInfo(job);
    // The hook lives in a singleton and would leak into later tests. It can go before the checks
    // because the dialog keeps the calculated results.
    EstimateSources::inst().estimateResult = nullptr;

    ASSERT_EQ(job->inkUsage.size(), 7);
    const EstimateValue value = dlg.getEstimateValue();
    EXPECT_EQ(value.inkUsage.size(), 7u);
    EXPECT_EQ(value.inkUsage[0], job->inkUsage[0]);
    // The calculated amounts stay raw: a channel without dots is 0.0 here, and the 0.01 floor
    // belongs to the display only.
    EXPECT_EQ(value.inkUsage[1], 0.0f);
    EXPECT_EQ(job->estimateTime, 164.75f);
    // printTime is a whole number of seconds, cut from 164.75 to 164, while the record keeps the
    // fraction. The row below shows 2 M because 164.75 / 60 is 2.7, cut to 2.
    EXPECT_EQ(value.printTime, 164);
    EXPECT_EQ(dlg.passTimeCurve().size(), 20u);
    EXPECT_EQ(text(dlg, EstimatePrintDlg::RowTime), "0 H 2 M");

    // A background report runs the calculation with its own settings.
    graph::EstimateReportResult report;
    report.cmykwtsResult = {0, 0, 0, 0, 0, 0, 0};
    report.channelIntervalResult.assign(20, 0);
    // One non-zero interval isolates a single entry of the curve, so the time checked below
    // depends on index 4 only.
    report.channelIntervalResult[4] = 100;
    // The layer ratio is the nominal height over the actual one, 0.1 / 0.05 = 2, and it multiplies
    // the pass time.
    report.layerHeight = 0.1f;
    report.actualLayerHeight = 0.05f;
    report.dpiX = 720;
    auto reportRecord = std::make_shared<com::print_file_info_t>();
    dlg.updateReportInfo(reportRecord, report);
    EXPECT_EQ(dlg.getEstimateValue().layerRatio, 2);
    // The expected value is written as a widened float because the curve holds doubles made from
    // floats; the double literal 3.775 would not compare equal.
    EXPECT_EQ(dlg.passTimeCurve()[4], double(3.775f));
    // The fixed 164.75 s plus 100 passes x 3.775 s x ratio 2 = 755 s gives 919.75 s. The casts
    // repeat the precision of the calculation, since the comparison is exact.
    EXPECT_EQ(reportRecord->estimateTime, float(double(164.75f) + 100 * double(3.775f) * 2));
}

// ---- report ----

QJsonObject readWorkbook(const QString& path)
{
    // The PY delimiter is required: the regular expressions contain a closing parenthesis followed
    // by a quote, which would end a plain raw string. Column widths are read from the sheet XML,
    // where one entry can cover a range such as 5 to 8, and are spread to one value per letter.
    // The picture anchor is zero-based, so [0, 1] is cell A2.
    static const char script[] = R"PY(
import json, sys, zipfile, re, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = {}
for row in ws.iter_rows(min_row=1, max_row=40, min_col=1, max_col=10):
    for c in row:
        if c.value is not None:
            cells[c.coordinate] = c.value
drawing = ''
with zipfile.ZipFile(sys.argv[1]) as z:
    for n in z.namelist():
        if n.startswith('xl/drawings/drawing') and n.endswith('.xml'):
            drawing = z.read(n).decode()
    sheet = z.read('xl/worksheets/sheet1.xml').decode()
widths = {}
for lo, hi, w in re.findall(r'<col min="(\d+)" max="(\d+)" width="([0-9.]+)"', sheet):
    for c in range(int(lo), int(hi) + 1):
        widths['ABCDEFGHIJ'[c - 1]] = float(w)
m = re.search(r'<xdr:from><xdr:col>(\d+)</xdr:col>.*?<xdr:row>(\d+)</xdr:row>', drawing)
print(json.dumps({
  'sheets': wb.sheetnames,
  'merged': sorted(str(r) for r in ws.merged_cells.ranges),
  'widths': widths,
  'cells': cells,
  'border': ws['F2'].border.left.style,
  'titleAlign': ws['E1'].alignment.horizontal,
  'cellAlign': ws['F2'].alignment.horizontal,
  'picture': [int(m.group(1)), int(m.group(2))] if m else None,
}))
)PY";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // waitForFinished also returns false when the interpreter cannot be started. ASSERT macros
    // cannot be used in a function that returns a value, so the failure is recorded and an empty
    // object returned; callers then fail on missing keys instead of crashing.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Collects the URLs the dialog asks the desktop to open. QDesktopServices calls its handler by
// slot name, so this must be a QObject with a slot taking a QUrl, and the moc output is included
// at the end of the file.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// Fixture for the tests that write workbooks. It sets up a connected machine in the global state
// and catches file URLs, so no external program is launched.
class ReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to an
        // invalid folder.
        ASSERT_TRUE(dir.isValid());
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
        UiStateMgr& ui = UiStateMgr::inst();
        ui.machine = &DataMgr::machine(MachineTS270);
        ui.status.connected = true;
        ui.status.printer.name = QStringLiteral("Studio Printer");
        com::ComDatMgr::inst()->machineStatus.status.firmwareVer = QStringLiteral("2.1.7");
        com::ComDatMgr::inst()->machineStatus.status.updateTime = 1700000000;
    }

    void TearDown() override
    {
        // The handler points at a member of this fixture, so it has to be removed before the
        // fixture is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        EstimateSources::inst().saveFileName = nullptr;
        UiStateMgr::inst().machine = &DataMgr::machine(MachineNotConnected);
        UiStateMgr::inst().status.connected = false;
    }

    // Runs createReport with the save dialog answered by `path`.
    std::shared_ptr<uitest::SeenDialog> report(EstimatePrintDlg& dlg, const QString& path, const QString& button)
    {
        QString askedDefault;
        // The callable refers to a local variable and is valid only during this call. Each run
        // installs a new one and TearDown clears the last.
        EstimateSources::inst().saveFileName = [path, &askedDefault](const QString& filter, QWidget*,
                                                                     const QString& name) {
            EXPECT_TRUE(filter.contains("*.xlsx")) << filter.toStdString();
            askedDefault = name;
            return path;
        };
        auto seen = button.isEmpty() ? std::make_shared<uitest::SeenDialog>() : uitest::answerNextModal(button, 20000);
        dlg.createReport();
        // Also fails if the save dialog was never asked, since askedDefault would still be empty.
        EXPECT_EQ(askedDefault, dlg.record()->modelName);
        return seen;
    }

    QTemporaryDir dir;
    OpenedUrls opened;
};

TEST_F(ReportTest, EstimateLayout)
{
    EstimatePrintDlg dlg(nullptr, true);
    auto r = printerRecord(1);
    r->isEstimateJob = true;
    r->estimateType = com::ESTIMATE_REPORT;
    r->inkUsage = {0.004f, 2.0f, 0, 0, 0, 0, 0};
    r->estimateTime = 3599.6f;
    dlg.updateReportInfo(r, graph::EstimateReportResult{}); // no counters: amounts kept
    // Set again after the update so that the expected time depends on this value alone: 3599.6 s
    // is 59.99 minutes, rounded to 60 and carried to 1 H 0 M.
    r->estimateTime = 3599.6f;
    // The two dots matter: the title in E1 is the file name up to the first dot, "a" and not
    // "a.b".
    const QString path = dir.path() + "/a.b.xlsx";
    auto seen = report(dlg, path, QStringLiteral("OK"));
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->text, "Report save succeed!");
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(path));

    const QJsonObject book = readWorkbook(path);
    const QJsonObject cells = book["cells"].toObject();
    EXPECT_EQ(book["sheets"].toArray(), QJsonArray{"Report Download"});
    EXPECT_EQ(book["merged"].toArray(), QJsonArray{"E1:H1"});
    for (const char* col : {"E", "F", "G", "H"})
        EXPECT_NEAR(book["widths"].toObject()[col].toDouble(), 20.0, 0.75) << col;
    EXPECT_EQ(book["border"].toString(), "thin");
    EXPECT_EQ(book["titleAlign"].toString(), "center");
    EXPECT_EQ(book["cellAlign"].toString(), "left");
    EXPECT_EQ(book["picture"].toArray(), (QJsonArray{0, 1})); // column A, row 2

    struct Cell { const char* at; const char* value; };
    // The total in H12 is the raw sum, 0.004 + 2.0 = 2.004, whereas the channel rows below it use
    // the floor and two decimals. Unlike in the dialog, the rows therefore do not add up to the
    // total.
    const Cell expected[] = {
        {"E1", "a"},
        {"E2", "Print Information"}, {"F2", "Task Name"}, {"G2", "Vase"},
        {"F3", "Polishing Layer"}, {"G3", "Close"},
        {"F4", "Slice Layers"}, {"G4", "345/345"}, // the estimate sliced every layer
        {"F5", "Model Information"}, {"G5", "Model Size"},
        {"G6", "X Model Size(mm)"}, {"H6", "10.00"},
        {"H8", "30.13"},
        {"E10", "Estimate Information"}, {"F10", "Estimated Print Time"}, {"G10", "1 H 0 M"},
        {"F11", "Ink Estimate Usage"}, {"G11", "Ink Name"}, {"H11", "Usage"},
        {"G12", "Estimate Total Ink Usage(g)"}, {"H12", "2.004"},
        {"G13", "Cyan(g)"}, {"H13", "0.01"},
        {"G14", "Magenta(g)"}, {"H14", "2.00"},
        {"G19", "Support(g)"}, {"H19", "0.01"},
        {"E21", "Printer Information"}, {"F21", "Printer Name"}, {"G21", "Studio Printer"},
        {"F22", "Printer Type"}, {"G22", "TS270"},
        {"F23", "Ink Type"}, {"G23", "ZQ0000"},
        {"F27", "Firmware Version"}, {"G27", "2.1.7"},
        {"F28", "Update Time"},
    };
    for (const Cell& c : expected)
        EXPECT_EQ(cells[c.at].toString(), QString::fromUtf8(c.value)) << c.at;
    // The expected text is formatted with the same local-time conversion, so the check holds in
    // any time zone.
    EXPECT_EQ(cells["G28"].toString(), QDateTime::fromSecsSinceEpoch(1700000000).toString("yyyy-MM-dd hh:mm"));
    // The ink block ends in row 19 and the printer block starts in row 21, with row 20 left blank
    // between them. No section title follows in row 29.
    EXPECT_FALSE(cells.contains("F20"));
    EXPECT_FALSE(cells.contains("E29"));
    EXPECT_TRUE(cells["F24"].toString().startsWith("X Print Size(mm)"));
}

TEST_F(ReportTest, FinishedPrinterTaskLayout)
{
    EstimatePrintDlg dlg(nullptr, false);
    auto r = printerRecord(2);
    dlg.updatePrintInfo(r);
    // The connection is dropped after the dialog was filled. The report looks at the state when it
    // is written, so the status and update time cells stay empty even though SetUp supplied an
    // update time.
    UiStateMgr::inst().status.connected = false;
    UiStateMgr::inst().machine = &DataMgr::machine(MachineNotConnected);
    const QString path = dir.path() + "/done.xlsx";
    report(dlg, path, QStringLiteral("OK"));
    const QJsonObject cells = readWorkbook(path)["cells"].toObject();
    EXPECT_EQ(cells["F3"].toString(), "Print Status");
    EXPECT_FALSE(cells.contains("G3")); // not connected: no status text
    EXPECT_EQ(cells["F4"].toString(), "Print Time Duration");
    EXPECT_EQ(cells["G4"].toString(), "2 H 0 M");
    // Status and duration take rows 3 and 4, which moves polishing from row 3 to row 5. The
    // separate estimate time row is gone in return, so from the ink usage on everything sits one
    // row lower than in the estimate layout.
    EXPECT_EQ(cells["F5"].toString(), "Polishing Layer");
    EXPECT_EQ(cells["E12"].toString(), "Ink Information");
    EXPECT_EQ(cells["F12"].toString(), "Ink Usage");
    EXPECT_EQ(cells["G13"].toString(), "Total Ink Usage(g)");
    EXPECT_EQ(cells["G23"].toString(), "Not Connected");
    EXPECT_EQ(cells["F29"].toString(), "Update Time");
    EXPECT_FALSE(cells.contains("G29"));
}

TEST_F(ReportTest, TimeRoundsTheMinutesAndCarriesIntoTheHour)
{
    // The dialog truncates; the report rounds, halves away from zero, and a
    // rounded 60 is the next hour, for the estimate row and the done row.
    struct Case { float seconds; const char* report; const char* dialog; };
    // For example 7170 s is 119.5 minutes: the report rounds to 120 and writes 2 H 0 M, the dialog
    // cuts to 119 and shows 1 H 59 M. 3629 s is 60.48 minutes, so both agree on 1 H 0 M.
    const Case cases[] = {
        {3599.6f, "1 H 0 M", "0 H 59 M"}, {7170.0f, "2 H 0 M", "1 H 59 M"},
        {3630.0f, "1 H 1 M", "1 H 0 M"},  {3629.0f, "1 H 0 M", "1 H 0 M"},
        {59.4f, "0 H 1 M", "0 H 0 M"},    {0.0f, "0 H 0 M", "0 H 0 M"},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (int status : {1, 2}) {
            EstimatePrintDlg dlg(nullptr, true);
            auto r = printerRecord(status);
            r->estimateTime = c.seconds;
            dlg.updatePrintInfo(r);
            // The counter gives every combination its own file, so a failed save cannot be masked
            // by a workbook from an earlier round.
            const QString path = dir.path() + QStringLiteral("/time%1.xlsx").arg(n++);
            report(dlg, path, QStringLiteral("OK"));
            const QJsonObject cells = readWorkbook(path)["cells"].toObject();
            // Not done: the estimate row after the model rows; done: the duration row.
            const char* at = status == 2 ? "G4" : "G11";
            EXPECT_EQ(cells[at].toString(), QString::fromUtf8(c.report)) << c.seconds << " s, status " << status;
            EXPECT_EQ(text(dlg, EstimatePrintDlg::RowTime), QString::fromUtf8(c.dialog)) << c.seconds << " s";
        }
    }
}

TEST_F(ReportTest, ConnectedStatusAndFailedSave)
{
    EstimatePrintDlg dlg(nullptr, true);
    auto r = printerRecord(0);
    dlg.updatePrintInfo(r);
    const QString path = dir.path() + "/printing.xlsx";
    report(dlg, path, QStringLiteral("OK"));
    EXPECT_EQ(readWorkbook(path)["cells"].toObject()["G3"].toString(), "Printing");

    // A folder that cannot hold the file: nothing opened, no success.
    QFile blocker(dir.path() + "/not-a-folder");
    // A regular file is used as the parent folder, which fails for every user; a folder without
    // write permission would not stop root.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The successful save above has already recorded a URL, which would spoil the check for none.
    opened.urls.clear();
    auto seen = report(dlg, blocker.fileName() + "/r.xlsx", QStringLiteral("OK"));
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->text, "Report save failed!");
    EXPECT_TRUE(opened.urls.isEmpty());

    // A cancelled save dialog writes nothing and asks nothing.
    auto none = report(dlg, QString(), QString());
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST_F(ReportTest, RefusedSheetNameFallsBackToSheet1)
{
    // A translation the workbook refuses as a sheet name.
    QString& sheetName = TextMgr::inst().m_textTbl[int(TextId::ReportDownload)];
    const QString saved = sheetName;
    sheetName = QStringLiteral("Report [Download]");
    EstimatePrintDlg dlg(nullptr, true);
    dlg.updatePrintInfo(printerRecord(1));
    const QString path = dir.path() + "/refused.xlsx";
    // Output still in the stdio buffer would otherwise be flushed into the capture and mix with
    // the message looked for.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    // Calls the writer directly, without the save dialog and message box of createReport. A
    // refused sheet name is only reported on stdout; the save itself still counts as successful.
    const bool saved_ok = dlg.writeReport(path);
    const std::string out = testing::internal::GetCapturedStdout();
    // Restored before the checks, so that a failing one cannot leave the altered text to later
    // tests.
    sheetName = saved;
    EXPECT_TRUE(saved_ok);
    EXPECT_NE(out.find("Rename sheet failed!\n"), std::string::npos) << out;
    EXPECT_EQ(readWorkbook(path)["sheets"].toArray(), QJsonArray{"Sheet1"});
}

// ---- task name ----

TEST(TaskNameTest, ProposalFromTheTrayName)
{
    struct Case { std::string tray; QString proposal; };
    const QString threeByte = QString(QChar(0x4E2D));
    // The limit is 63 UTF-8 bytes after trimming and removing forbidden characters. 62 letters
    // plus a three-byte character make 65 bytes, and that character goes as a whole. Thirty
    // three-byte characters are cut to 20, that is 60 bytes, one fewer than the 21 the validator
    // accepts.
    const Case cases[] = {
        {" Part #3: a/b.c ", "Part 3 abc"},
        {QString(threeByte.repeated(30)).toStdString(), threeByte.repeated(20)},
        {std::string(62, 'a') + threeByte.toStdString(), QString(62, 'a')},
        {std::string(63, 'b'), QString(63, 'b')},
        {std::string(70, 'c'), QString(63, 'c')},
        {"", ""},
        {"[^\\/:*;,'.?\"<>|`#]+", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EstimateTaskNameDlg::proposedName(c.tray), c.proposal) << c.tray;
}

TEST(TaskNameTest, ValidatorLimitsBytesAndCharacters)
{
    ByteLengthValidator v(63);
    struct Case { QString input; QValidator::State state; };
    // Length counts UTF-8 bytes, not characters: 21 x 3 = 63 just fits, 20 x 3 + 4 = 64 does not.
    // The empty string is acceptable here because a missing name is dealt with when OK is pressed.
    const Case cases[] = {
        {QString(63, 'a'), QValidator::Acceptable},
        {QString(64, 'a'), QValidator::Invalid},
        {QString(21, QChar(0x4E2D)), QValidator::Acceptable},
        {QString(20, QChar(0x4E2D)) + "abcd", QValidator::Invalid},
        {"a.b", QValidator::Invalid},
        {"a b", QValidator::Acceptable},
        {QString("a") + QChar(0), QValidator::Invalid},
        {"", QValidator::Acceptable},
    };
    // The string looks like a regular expression but is read character by character, so the
    // brackets, the caret and the plus sign are forbidden too.
    for (const QChar bad : QString("[^\\/:*;,'.?\"<>|`#]+"))
        EXPECT_TRUE(isForbiddenNameChar(bad)) << bad.unicode();
    for (const Case& c : cases) {
        QString s = c.input;
        int pos = 3;
        EXPECT_EQ(v.validate(s, pos), c.state) << c.input.toStdString();
        // validate receives both arguments by reference and could edit them; it must only judge.
        EXPECT_EQ(pos, 3);
        EXPECT_EQ(s, c.input);
    }
    // fixup cuts at whole characters.
    struct Fix { int limit; QString in; QString out; };
    // Four bytes in UTF-8 but two QChars, so a cut made per QChar could leave half a surrogate
    // pair. With limit 6 one of two emoji survives, with limit 3 none. Zero and negative limits
    // give an empty string.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const Fix fixes[] = {
        {63, QString(64, 'a'), QString(63, 'a')},
        {63, QString(62, 'a') + QChar(0x4E2D), QString(62, 'a')},
        {6, emoji + emoji, emoji},
        {3, emoji, ""},
        {0, "abc", ""},
        {-1, "abc", ""},
        {10, "short", "short"},
    };
    for (const Fix& f : fixes) {
        ByteLengthValidator fv(f.limit);
        QString s = f.in;
        fv.fixup(s);
        EXPECT_EQ(s, f.out) << f.limit;
    }
}

// Drives one dialog object through several modal runs. The code in the callbacks runs inside
// exec(), and the message boxes open nested within it, so each answer is armed before the click
// that needs it.
TEST(TaskNameTest, TypingAndAccepting)
{
    EstimateSources::inst().currentTrayName = [] { return std::string(" Part #3: a/b.c "); };
    EstimateTaskNameDlg dlg(nullptr);
    std::shared_ptr<uitest::SeenDialog> blank, dot, blankNoDot;
    int result = -1;
    auto seen = uitest::onNextModal([&](QWidget*) {
        EXPECT_EQ(dlg.nameEdit()->text(), "Part 3 abc");
        EXPECT_TRUE(dlg.allModels()->isChecked());
        EXPECT_TRUE(dlg.selectionLabel()->isVisible());
        // Forbidden characters and the 64th byte are not taken.
        dlg.nameEdit()->clear();
        // Each key is validated on its own, so a refused character is dropped and typing goes on:
        // "abcd" remains.
        QTest::keyClicks(dlg.nameEdit(), "a/b#c.d");
        EXPECT_EQ(dlg.nameEdit()->text(), "abcd");
        dlg.nameEdit()->setText(QString(63, 'x'));
        dlg.nameEdit()->setCursorPosition(63);
        QTest::keyClicks(dlg.nameEdit(), "y");
        EXPECT_EQ(dlg.nameEdit()->text(), QString(63, 'x'));

        dlg.nameEdit()->setText("   ");
        blank = uitest::answerNextModal("OK", 20000);
        dlg.okButton()->click();
        // setText bypasses the validator, so this reaches the OK handler with a forbidden dot and
        // shows that the handler checks the name itself. The dialog stays open after both
        // refusals.
        dlg.nameEdit()->setText(".hidden");
        dot = uitest::answerNextModal("OK", 20000);
        dlg.okButton()->click();
        dlg.selectedModels()->setChecked(true);
        dlg.nameEdit()->setText(QString(63, 'x'));
        dlg.okButton()->click();
    });
    result = dlg.exec(com::ESTIMATE_REPORT);
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(dlg.windowTitle(), "Slice Estimation");
    // Both pointers are set only inside the callback, so they are checked before being
    // dereferenced.
    ASSERT_TRUE(blank && dot);
    EXPECT_EQ(blank->text, "Please enter task name!");
    EXPECT_EQ(dot->text, "The task name is invalid!");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dlg.info().taskName, QString(63, 'x'));
    EXPECT_TRUE(dlg.info().selectedModels);
    EXPECT_EQ(dlg.info().reserved, 0);

    // Sending hides the model choice, which comes back as "all".
    for (com::estimate_type_t type : {com::ESTIMATE_SEND, com::ESTIMATE_SAVE}) {
        auto again = uitest::onNextModal([&](QWidget*) {
            EXPECT_FALSE(dlg.selectionLabel()->isVisible());
            EXPECT_FALSE(dlg.allModels()->isVisible());
            EXPECT_FALSE(dlg.selectedModels()->isVisible());
            EXPECT_TRUE(dlg.allModels()->isChecked());
            dlg.okButton()->click();
        });
        EXPECT_EQ(dlg.exec(type), 1);
        EXPECT_TRUE(again->seen);
        EXPECT_EQ(dlg.windowTitle(), type == com::ESTIMATE_SEND ? "Send to Printer" : "Slice and Save");
        EXPECT_EQ(dlg.info().taskName, "Part 3 abc");
        EXPECT_FALSE(dlg.info().selectedModels);
    }
    // Closing keeps the last accepted name.
    auto closing = uitest::answerNextModal(QString(), 20000);
    // Closing returns 0 where OK returns 1. The result has to be checked before info() is used, as
    // it still describes the earlier run.
    EXPECT_EQ(dlg.exec(com::ESTIMATE_SEND), 0);
    EXPECT_EQ(dlg.info().taskName, "Part 3 abc");
    EstimateSources::inst().currentTrayName = nullptr;
}

// ---- estimate files through the dialog's slots ----

TEST(EstimateFilesTest, SlotsWriteBothFilesOnTheHubSignals)
{
    QTemporaryDir slice;
    ASSERT_TRUE(slice.isValid());
    auto job = std::make_shared<com::print_file_info_t>();
    job->totalLayer = 8;
    EstimateSources& src = EstimateSources::inst();
    src.estimateResult = [](std::vector<std::int64_t>& dots, std::vector<int>&, std::vector<int>& passes) {
        dots = {10, 20, 30, 40, 50, 60, 70};
        passes.assign(20, 1);
    };
    src.currLayer = [](int& current) { current = 3; return 8; };
    // These lambdas refer to locals of this test, so all hooks are reset right after the signals,
    // before the folder and the record go away.
    src.realSliceSavePath = [&] { return slice.path(); };
    src.realSliceEstimatePath = [&] { return slice.path() + "/cm.json"; };
    src.currentRecord = [&] { return job; };
    {
        // The inner scope closes the file, so its content is on disk before the slots read it. It
        // holds neither layerTime nor layerInterval; finding them later proves the file was
        // rewritten.
        QFile cm(slice.path() + "/cm.json");
        ASSERT_TRUE(cm.open(QIODevice::WriteOnly));
        cm.write(R"({"layerCnt":2,"passLengthIdx":[0,1],"passCnt2":[5,6],"cCnt":[1,2],"mCnt":[1,2],"yCnt":[1,2],)"
                 R"("kCnt":[1,2],"wCnt":[1,2],"tCnt":[1,2],"sCnt":[1,2]})");
    }
    EstimatePrintDlg writer(nullptr, false);
    // Differs from writer only in the second constructor argument. Its curve must stay empty,
    // which shows that such a dialog does not calculate on these signals.
    EstimatePrintDlg reportOnly(nullptr, true);
    emit MainWndPtr::inst().emitCalcPassInfo();
    emit MainWndPtr::inst().emitSaveSliceInfo();
    src = EstimateSources();

    QFile cm(slice.path() + "/cm.json");
    ASSERT_TRUE(cm.open(QIODevice::ReadOnly));
    const QJsonObject info = QJsonDocument::fromJson(cm.readAll()).object();
    EXPECT_TRUE(info.contains("layerTime"));
    EXPECT_EQ(info["layerInterval"].toInt(), 4); // 0.2 over the bundle profile's 0.05
    QFile est(slice.path() + "/estimate.json");
    ASSERT_TRUE(est.open(QIODevice::ReadOnly));
    const QJsonObject e = QJsonDocument::fromJson(est.readAll()).object();
    EXPECT_EQ(e["layerCnt"].toInt(), 8);
    // Twenty pass lengths with one pass each make 20.
    EXPECT_EQ(e["total-pass"].toInt(), 20);
    EXPECT_EQ(e["ink-cnt"].toArray()[6].toInt(), 70);
    EXPECT_EQ(writer.passTimeCurve().size(), 20u);
    EXPECT_TRUE(reportOnly.passTimeCurve().empty());
}

} // namespace

#include "EstimateDialogTest.moc"
