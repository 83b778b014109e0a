/*
 * Declares the tab widget that collects the four choices and the dialog that wraps it with step
 * buttons and Apply. Control runs both ways: the tabs signal that a choice or an enabled state has
 * changed, and the dialog moves the tabs and reads the collected data with getData when it applies
 * them.
 */
#pragma once

#include "core/UiStateMgr.h"
#include "printer/ConnectMachine.h"
#include "printer/ConnectTables.h"
#include "util/BrtBaseDlg.h"
#include "util/PellPushButton.h"

#include <QPushButton>
#include <QTabWidget>

// The four steps of a printer configuration as tabs: printer, inks,
// pattern, style; each tab's label shows its choice.
class ConnectPrefTab : public QTabWidget
{
    Q_OBJECT

public:
    ConnectPrefTab();

    void setTabEnabled(int index, bool on);
    bool isAllSet() const;
    DatStatus getData() const;
    void setStyle(float scale);
    void updateStyle(int fontSize);
    void setMaterials();
    void setPatterns();
    void setStyles();
    void translate();

    ConnectWidgetMachine* machinePage() { return &m_machine; }
    ConnectInkWgt* inkPage() { return &m_ink; }
    ConnectWidgetPattern* patternPage() { return &m_pattern; }
    ConnectWidgetStyle* stylePage() { return &m_style; }

signals:
    // Sent after a choice, the materials or the connection has changed; isAllSet then has the new
    // answer.
    void configChanged();
    void tabEnableChanged();

public slots:
    void onPrevStepClicked();
    void onNextStepClicked();
    void onConnectDone(bool ok);
    void onDisconnectDone();
    void onScan();
    void onMaterialsUpdated();
    void onMaterialChanged();
    void onFontSizeChanged(int size);

protected:
    void changeEvent(QEvent* event) override;

private:
    ConnectWidgetMachine m_machine;
    ConnectInkWgt m_ink;
    ConnectWidgetPattern m_pattern;
    ConnectWidgetStyle m_style;
    // True while the step has a choice; the labels and isAllSet read these flags, and a name below
    // counts only while its flag is true.
    bool m_machineSet = false;
    bool m_inkSet = false;
    bool m_patternSet = false;
    bool m_styleSet = false;
    QString m_machineName;
    QString m_inkName;
    QString m_patternName;
    QString m_styleName;
};

// "Connect Printer": finds, connects and configures a printer.
class ConnectDlg : public BrtBaseDlg
{
    Q_OBJECT

public:
    explicit ConnectDlg(QWidget* parent);

    void translate() override;
    void onFontSizeChanged(int size) override;
    // The start-up scan: the dialog stays hidden.
    void firstScanMac();

    QPushButton* prevButton() { return &m_prev; }
    QPushButton* nextButton() { return &m_next; }
    PellPushButton* applyButton() { return &m_apply; }
    ConnectPrefTab* prefTab() { return &m_prefTab; }

public slots:
    // Starts a fresh scan at each opening, unlike firstScanMac, which scans without opening.
    int exec() override;
    void onConnectDone(bool ok);
    void onDisconnectDone();
    void onPrevStepClicked();
    void onNextStepClicked();
    // Works from the current tab and the enabled tabs alone, so it may be called at any time.
    void setStepBtnState();
    void onConfigChanged();
    void onSaveConfigClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton m_prev;
    QPushButton m_next;
    PellPushButton m_apply;
    ConnectPrefTab m_prefTab;
};
