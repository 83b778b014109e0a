#pragma once

#include "printer/ConnectDlg.h"
#include "printer/PrinterInfoWgt.h"
#include "util/BrtTextBtn.h"
#include "util/PanelBase.h"

// The printer page's buttons: settings (the connection dialog), rename and
// printer status.
class PrinterWgt : public SideBaseWgt
{
    Q_OBJECT

public:
    explicit PrinterWgt(QWidget* parent = nullptr);

    void translate() override;
    void onFontSizeChanged(int size) override;
    void firstScanMac();
    void setupShortcut();

    ImgTextBtn* configButton() { return &m_config; }
    ImgTextBtn* renameButton() { return &m_rename; }
    ImgTextBtn* stateButton() { return &m_state; }
    ConnectDlg* connectDlg() { return m_connectDlg; }
    PrinterInfoWgt* infoDlg() { return m_infoDlg; }

public slots:
    void onRename();
    void onPrinterStatus();
    void onConnectedChanged(bool connected);
    void onTaskSliceStarted();
    void onTaskSliceStopped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ImgTextBtn m_config;
    ImgTextBtn m_rename;
    ImgTextBtn m_state;
    // Children of the main window, which deletes them (raising a page
    // reorders the window's children, so they cannot be members here).
    ConnectDlg* m_connectDlg;
    PrinterInfoWgt* m_infoDlg;
};
