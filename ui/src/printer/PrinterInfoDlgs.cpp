/*
 * Builds the dialogs for the software agreement, the printer's details and its usage counters,
 * with two text helpers that turn raw status into what the rows show. The two value dialogs lay
 * out a grid of label members once and pair captions with values by row number alone, so
 * translate() and the setter of each must agree on the row order. Details are read from the
 * ComDatMgr cache at each exec(), while usage figures appear only when setMachineUsage() is
 * called. The agreement is opened from the details dialog and loads its page in translate().
 */
#include "printer/PrinterInfoDlgs.h"

#include "back/ConfigMgr.h"
#include "back/PathMgr.h"
#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "util/Utils.h"

#include <com/ComDatMgr.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

constexpr Qt::WindowFlags kFlags = Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

float scale()
{
    return Utils::fontScaleFactor(UiStateMgr::inst().fontSize);
}

// The grid has no parent yet; the addLayout call in the constructors hands it to the dialog's
// layout.
QGridLayout* valueGrid()
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 10, 16, 16);
    grid->setHorizontalSpacing(30);
    grid->setVerticalSpacing(16);
    return grid;
}

// Places pointers to labels that the dialog holds by value. As members they are destroyed before
// the dialog's widget base, so they leave its child list before it deletes its children.
template <std::size_t N>
void addRows(QGridLayout* grid, std::array<QLabel, N>& captions, std::array<QLabel, N>& values)
{
    for (std::size_t i = 0; i < N; ++i) {
        captions[i].setStyleSheet(QStringLiteral("color: #999999"));
        values[i].setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(&captions[i], int(i), 0);
        grid->addWidget(&values[i], int(i), 1);
    }
}

} // namespace

// Cuts the text at its first space and its last dot, so the version between them may hold dots of
// its own. In the header's example the space is at 5 and the last dot at 11: the version is the 5
// characters from 6, the date the rest from 12.
PrinterVersionText parsePrinterVersion(const com::machine_status_t& status)
{
    const QString v = status.printerVer.trimmed();
    const int a = v.indexOf(QLatin1Char(' '));
    const int b = v.lastIndexOf(QLatin1Char('.'));
    PrinterVersionText out;
    // All three parts must be non-empty. A missing space or dot gives -1 and fails here too, which
    // leads to the fallback below.
    if (a > 0 && b > a + 1 && b < v.size() - 1) {
        out.type = v.left(a).trimmed();
        out.version = v.mid(a + 1, b - a - 1).trimmed();
        const QString tail = v.mid(b + 1).trimmed();
        out.date = tail;
        // isDigit() also accepts digits of other scripts, hence the extra bound to ASCII. A tail
        // that is not six such digits is shown as it stands.
        bool digits = tail.size() == 6;
        for (const QChar c : tail)
            digits = digits && c.isDigit() && c.unicode() < 128;
        if (digits) {
            // The year has two digits and counts from 2000, so 230213 becomes 2023-02-13. An
            // impossible date such as 231345 (month 13) keeps the raw tail.
            const QDate date(2000 + tail.left(2).toInt(), tail.mid(2, 2).toInt(), tail.mid(4, 2).toInt());
            if (date.isValid())
                out.date = date.toString(QStringLiteral("yyyy-MM-dd"));
        }
        return out;
    }
    // The fallback gives the untrimmed text and, unlike the parsed form, a date with hours and
    // minutes in local time.
    out.type = status.printerVer;
    out.version = status.uiVer;
    out.date = QDateTime::fromSecsSinceEpoch(status.updateTime).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    return out;
}

// Hours are not folded into days. 3725 gives 1 hour, (3725 - 3600) / 60 = 2 minutes and 3725 % 60
// = 5 seconds: "1:2:5".
QString usageTimeText(unsigned long long seconds)
{
    const unsigned long long hours = seconds / 3600;
    return QStringLiteral("%1:%2:%3").arg(hours).arg((seconds - hours * 3600) / 60).arg(seconds % 60);
}

// ---- agreement

PrinterInfoLicenseDlg::PrinterInfoLicenseDlg(QWidget* parent)
    : BrtBaseDlg(parent, kFlags, true, 10, 8)
{
    m_browser.setReadOnly(true);
    // A clicked link must not replace the agreement with another page.
    m_browser.setOpenLinks(false);
    m_browser.setAcceptRichText(true);
    m_browser.setStyleSheet(QStringLiteral("border: none;"));
    mainLayout()->setSpacing(20);
    mainLayout()->addWidget(&m_browser);
    translate();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

QString PrinterInfoLicenseDlg::licenseFile()
{
    const QString dir = QDir(PathMgr::inst().appDir + QStringLiteral("/../Resources/license")).absolutePath();
    return Utils::matchLanFile(dir, QStringLiteral("Tessaro-License-"), ConfigMgr::general().language,
                               QStringLiteral(".html"));
}

int PrinterInfoLicenseDlg::exec()
{
    return BrtBaseDlg::exec();
}

// Reads the file again at each call, since its name depends on the language. If it can't be
// opened, the empty page still replaces the old one, so no text in the former language stays
// behind.
void PrinterInfoLicenseDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::SoftwareLicense));
    QFile file(licenseFile());
    QByteArray page;
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        std::printf("Open license file failed!\n");
        std::fflush(stdout);
    } else {
        page = file.readAll();
    }
    m_document.setHtml(QString::fromUtf8(page));
    m_browser.setDocument(&m_document);
    update();
}

void PrinterInfoLicenseDlg::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    setFixedSize(int(500 * s), int(400 * s));
}

// ---- details

PrinterInfoDetailsDlg::PrinterInfoDetailsDlg(QWidget* parent)
    : BrtBaseDlg(parent, kFlags, false, 10, 8)
    , m_license(34, 32, ":/printer-license", ":/printer-licenseHover", ":/printer-licensePress", ":/printer-licenseDisable",
                SideBtnToolTip::ArrowPos(2))
    , m_licenseDlg(this)
{
    setMinimumWidth(300);
    auto* grid = valueGrid();
    addRows(grid, m_captions, m_values);
    mainLayout()->addLayout(grid);
    mainLayout()->addSpacing(16);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch();
    buttons->addWidget(&m_license);
    buttons->addWidget(&m_back);
    buttons->addStretch();
    mainLayout()->addLayout(buttons);
    // Runs on top of this dialog, which stays open and is there again when the agreement closes.
    connect(&m_license, &QPushButton::clicked, this, [this] { m_licenseDlg.exec(); });
    connect(&m_back, &QPushButton::clicked, this, &QDialog::accept);
    translate();
}

// Values are taken from the cache here, not in the constructor, so each opening shows the latest
// status; they don't follow changes while the dialog is open.
int PrinterInfoDetailsDlg::exec()
{
    setPrinterDetails();
    m_back.setMinimumWidth(int(60 * scale()));
    return BrtBaseDlg::exec();
}

void PrinterInfoDetailsDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::PrinterInformation));
    m_license.setToolTip(TextMgr::get(TextId::SoftwareLicense));
    m_back.setText(TextMgr::get(TextId::Back));
    m_captions[0].setText(TextMgr::get(TextId::PrinterType));
    m_captions[1].setText(TextMgr::get(TextId::UpdateTime));
    m_captions[2].setText(TextMgr::get(TextId::MacAddress));
    m_captions[3].setText(TextMgr::get(TextId::UiVersion));
}

void PrinterInfoDetailsDlg::setPrinterDetails()
{
    const com::machine_status_t& status = com::ComDatMgr::inst()->machineStatus.status;
    const PrinterVersionText text = parsePrinterVersion(status);
    m_values[0].setText(text.type);
    m_values[1].setText(text.date);
    m_values[2].setText(status.macAddress);
    m_values[3].setText(text.version);
}

// ---- usage

PrinterInfoUsageDlg::PrinterInfoUsageDlg(QWidget* parent)
    : BrtBaseDlg(parent, kFlags, false, 10, 8)
{
    auto* grid = valueGrid();
    addRows(grid, m_captions, m_values);
    mainLayout()->addLayout(grid);
    mainLayout()->addSpacing(16);
    mainLayout()->addWidget(&m_back, 0, Qt::AlignHCenter);
    connect(&m_back, &QPushButton::clicked, this, &QDialog::accept);
    translate();
}

int PrinterInfoUsageDlg::exec()
{
    m_back.setMinimumWidth(int(60 * scale()));
    return BrtBaseDlg::exec();
}

void PrinterInfoUsageDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::CustomerUsage));
    m_captions[0].setText(TextMgr::get(TextId::PrinterTotalTime));
    m_captions[1].setText(TextMgr::get(TextId::PrintingTotalTime));
    m_captions[2].setText(TextMgr::get(TextId::RestartLastTime));
    // This order must match the order of inkUsage, as setMachineUsage() writes entry i to the same
    // row 3 + i.
    const InkType inks[] = {InkCyan, InkMagenta, InkYellow, InkBlack, InkWhite, InkTransparent, InkSupport};
    for (int i = 0; i < 7; ++i)
        m_captions[3 + i].setText(QStringLiteral("%1(g)").arg(Utils::inkName(inks[i])));
    m_captions[10].setText(TextMgr::get(TextId::TotalPrintedLayer));
    m_captions[11].setText(TextMgr::get(TextId::RemainingMemory));
    m_back.setText(TextMgr::get(TextId::Back));
    // New captions have new widths, so the dialog's fixed width is worked out again.
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

// The size itself isn't needed: the width comes from the labels' current font metrics. The widest
// of the measured captions and a date-time pattern as long as the restart time set the two
// columns.
void PrinterInfoUsageDlg::onFontSizeChanged(int size)
{
    (void)size;
    int widest = 0;
    for (int row : {0, 1, 2, 10, 11})
        widest = std::max(widest, m_captions[row].fontMetrics().horizontalAdvance(m_captions[row].text()));
    setFixedWidth(widest + m_values[2].fontMetrics().horizontalAdvance(QStringLiteral("XXXX-XX-XX XX:XX:XX")) + 142);
}

void PrinterInfoUsageDlg::setMachineUsage()
{
    const com::machine_usage_t& usage = UiStateMgr::inst().machineUsage;
    m_values[0].setText(usageTimeText(static_cast<unsigned long long>(usage.totalRunTime)));
    m_values[1].setText(usageTimeText(static_cast<unsigned long long>(usage.totalPrintTime)));
    m_values[2].setText(QDateTime::fromSecsSinceEpoch(usage.lastRestartTime).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // Only a full set of seven can be matched to the ink rows; with another count they keep their
    // former text while the other rows are still updated.
    if (usage.inkUsage.size() == 7)
        for (int i = 0; i < 7; ++i)
            m_values[3 + i].setText(QString::number(double(usage.inkUsage[i]), 'f', 2));
    m_values[10].setText(QString::number(usage.printedLayer));
    m_values[11].setText(QStringLiteral("%1M").arg(usage.remainingStore));
}
