#pragma once

#include "popup/EstimateTaskNameDlg.h"
#include "util/PanelBase.h"
#include "util/PellPushButton.h"

#include <com/ComRet.h>

#include <QFrame>
#include <QLabel>
#include <QPointer>

class QBoxLayout;

#include "popup/EstimatePrintDlg.h"
class TrayWgt;

// The project and print panel: project name, "Add Model", the part list,
// the tray list and the three print actions with their checks, task-name
// question, printer query, estimate and real slice.
class FileWgt : public SideBaseWgt
{
public:
    explicit FileWgt(QWidget* parent);
    ~FileWgt() override;

    // The checks every slice passes first; true lets it go on.
    static bool sliceCheck(bool pickedOnly);
    static bool confirmSlice(bool pickedOnly);
    // The send's work folder: <temp>/<task name>_<secs>, directly in temp.
    static QString sendFolder(const QString& temp, QString taskName, const QString& secs);

    QRect getBtnsRect() const { return frameGeometry(); }
    void translate() override;
    void onFontSizeChanged(int size) override;

    void updateBtnEnableState();
    void updateProjName();
    void onAddToQueue();
    void onSaveToLocal();
    void onEstimate();
    void onShowEstimate();
    void onAddToQueueStart(com::ComRetPrintingInfo answer);

    QLabel* projectName() { return &m_projName; }
    PellPushButton* addModelButton() { return &m_addModel; }
    PellPushButton* estimateButton() { return &m_estimate; }
    PellPushButton* sendButton() { return &m_send; }
    PellPushButton* saveButton() { return &m_save; }
    TrayWgt* trayWgt() { return m_trays; }
    QWidget* cover() { return &m_cover; }
    EstimatePrintDlg* estimateDialog() { return m_estimateDlg; }
    EstimateTaskNameDlg* taskNameDialog() { return &m_taskName; }
    int estimateType() const { return m_estimateType; }
    bool waitingForDetails() const { return m_waiting; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startSendSlice();

    QWidget m_titleRow;
    QLabel m_projName;
    QWidget m_importRow;
    PellPushButton m_addModel;
    QWidget* m_partList = nullptr;
    QLabel m_trayHeading;
    TrayWgt* m_trays;
    PellPushButton m_estimate;
    PellPushButton m_send;
    PellPushButton m_save;
    // Send and save: side by side, or one above the other when their
    // captions do not fit beside each other.
    QBoxLayout* m_buttonRow = nullptr;
    QFrame m_lines[4];
    // Children of the main window, as the panel is.
    QPointer<EstimatePrintDlg> m_estimateDlg;
    QPointer<EstimatePrintDlg> m_reportDlg;
    EstimateTaskNameDlg m_taskName{nullptr};
    QWidget m_cover{this};
    int m_estimateType = 0;
    QString m_saveName;
    bool m_waiting = false;
    EstimateInfo m_info;
};
