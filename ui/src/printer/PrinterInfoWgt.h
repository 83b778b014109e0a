#pragma once

#include "printer/PrinterInfoDlgs.h"
#include "util/BrtBaseDlg.h"
#include "util/BrtTextBtn.h"
#include "util/PellPushButton.h"
#include "util/SideBtnToolTip.h"
#include "util/TranslateWgt.h"

#include <com/ComRet.h>

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>

#include <memory>

// Asks "Are you sure to pause/abort printing?" and on Yes queues the print
// control `action` (1 pause, 3 abort); true when the link took the command.
bool askAndQueuePrintControl(int action);

// The pause and abort controls both printing panels share. Sending asks,
// queues, keeps `action` as the panel's pending one and disables both
// buttons. An answer takes the pending action (0 when another panel sent
// the command, which leaves everything alone) and settles a pause answer in
// full: buttons and message; the caller settles an abort answer.
void sendPrintControl(int action, int& pending, QWidget& pause, QWidget& abort);
int takePrintControlAnswer(const com::ComRet& ret, int& pending, QWidget& pause, QWidget& abort);

// The status window's idle page.
class PrinterInitWgt : public TranslateWgt
{
public:
    explicit PrinterInitWgt(QWidget* parent = nullptr);
    void translate() override;
    void onFontSizeChanged(int size) override;
    QLabel* textLabel() { return &m_text; }

private:
    QLabel m_picture;
    QLabel m_text;
};

// The status window's page while a job runs: picture, name, layers, style,
// time and progress, with pause and abort.
class PrinterPrintingWgt : public TranslateWgt
{
    Q_OBJECT

public:
    explicit PrinterPrintingWgt(QWidget* parent = nullptr);

    void translate() override;
    void onFontSizeChanged(int size) override;
    void onPrintingInfoUpdated(const std::shared_ptr<com::print_file_info_t>& record);
    void clearState();
    // "hh:mm" of seconds, hours growing past two digits.
    static QString timeText(float seconds);

    QLabel* thumbnailLabel() { return &m_thumbnail; }
    SidePushButton* pauseButton() { return &m_pause; }
    SidePushButton* abortButton() { return &m_abort; }
    QLabel* timeLabel() { return &m_time; }
    IconTextLbl* fileLabel() { return &m_file; }
    IconTextLbl* layerLabel() { return &m_layer; }
    IconTextLbl* styleLabel() { return &m_style; }
    PellPushButton* infoButton() { return &m_info; }
    PellPushButton* usageButton() { return &m_usage; }
    QProgressBar* progressBar() { return &m_progress; }
    int pendingAction() const { return m_pendingAction; }
    QString fileName() const { return m_fileName; }

signals:
    void printerInfoClicked();
    void printerUsageClicked();

public slots:
    void onPauseContinue();
    void onAbort();
    void onSetPrintStatusDone(com::ComRet ret);

private:
    void sendControl(int action);

    QLabel m_thumbnail;
    SidePushButton m_pause;
    SidePushButton m_abort;
    QLabel m_timeIcon;
    QLabel m_time;
    IconTextLbl m_file;
    IconTextLbl m_layer;
    IconTextLbl m_style;
    IconTextLbl m_startTime;
    IconTextLbl m_endTime;
    PellPushButton m_info;
    PellPushButton m_usage;
    QProgressBar m_progress;
    int m_pendingAction = 0;
    QString m_fileName;
};

// "Printer Status": the connected printer's state and its running job.
class PrinterInfoWgt : public BrtBaseDlg
{
    Q_OBJECT

public:
    explicit PrinterInfoWgt(QWidget* parent);

    void translate() override;
    void onFontSizeChanged(int size) override;
    void execInfoDialog(QDialog& dialog);

    QLabel* stateLabel() { return &m_stateLabel; }
    QLabel* stateIconLabel() { return &m_stateIcon; }
    QStackedWidget* pages() { return &m_pages; }
    PrinterInitWgt* initPage() { return &m_initPage; }
    PrinterPrintingWgt* printingPage() { return &m_printingPage; }
    PrinterInfoDetailsDlg* detailsDlg() { return &m_detailsDlg; }
    PrinterInfoUsageDlg* usageDlg() { return &m_usageDlg; }
    QString stateIcon() const { return m_stateIconName; }

public slots:
    void onMachineStatusChanged();
    void onPrintingInfoUpdated();
    void onConnectChanged(bool connected);
    void onMachineUsageChanged();
    void onPrinterInfo();
    void onCustomerUsage();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setStateIcon(const QString& name);

    PrinterInfoDetailsDlg m_detailsDlg;
    PrinterInfoUsageDlg m_usageDlg;
    QLabel m_stateIcon;
    QLabel m_stateLabel;
    QStackedWidget m_pages;
    PrinterInitWgt m_initPage;
    PrinterPrintingWgt m_printingPage;
    QString m_stateIconName;
};
