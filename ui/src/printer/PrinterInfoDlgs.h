#pragma once

#include "util/BrtBaseDlg.h"
#include "util/PellPushButton.h"
#include "util/SideBtnToolTip.h"

#include <com/ComTypes.h>

#include <QLabel>
#include <QTextBrowser>
#include <QTextDocument>

#include <array>

// Type, version and update date of the printer, read from its version text.
struct PrinterVersionText
{
    QString type;
    QString version;
    QString date;
};
// "TS270 1.2.3.230213" gives TS270, 1.2.3 and 2023-02-13; a text of another
// shape gives itself, uiVer and the update time.
PrinterVersionText parsePrinterVersion(const com::machine_status_t& status);
// t seconds as "h:m:s" without leading zeros.
QString usageTimeText(unsigned long long seconds);

// The software agreement, read from Resources/license in the UI language.
class PrinterInfoLicenseDlg : public BrtBaseDlg
{
public:
    explicit PrinterInfoLicenseDlg(QWidget* parent);

    int exec() override;
    void translate() override;
    void onFontSizeChanged(int size) override;
    QTextDocument* document() { return &m_document; }
    // The agreement file for the UI language (en_US when there is none).
    static QString licenseFile();

private:
    QTextBrowser m_browser;
    QTextDocument m_document;
};

// "Printer Information": type, update date, MAC address and version.
class PrinterInfoDetailsDlg : public BrtBaseDlg
{
public:
    explicit PrinterInfoDetailsDlg(QWidget* parent);

    int exec() override;
    void translate() override;
    void setPrinterDetails();
    QLabel* value(int row) { return &m_values[row]; }
    SidePushButton* licenseButton() { return &m_license; }
    PrinterInfoLicenseDlg* licenseDlg() { return &m_licenseDlg; }

private:
    SidePushButton m_license;
    PellPushButton m_back;
    std::array<QLabel, 4> m_captions;
    std::array<QLabel, 4> m_values;
    PrinterInfoLicenseDlg m_licenseDlg;
};

// "Customer Usage": the printer's usage counters.
class PrinterInfoUsageDlg : public BrtBaseDlg
{
public:
    explicit PrinterInfoUsageDlg(QWidget* parent);

    int exec() override;
    void translate() override;
    void onFontSizeChanged(int size) override;
    void setMachineUsage();
    QLabel* value(int row) { return &m_values[row]; }

private:
    std::array<QLabel, 12> m_captions;
    std::array<QLabel, 12> m_values;
    PellPushButton m_back;
};
