#pragma once

#include "util/PanelBase.h"
#include "util/SideBtnToolTip.h"

#include <graph/Model.h>

#include <QAction>
#include <QList>
#include <QPair>
#include <QPointer>

#include <vector>

class PrintTaskInfoWgt;
class PrinterWgt;
class WebPageWgt;

// The column of five page buttons at the left of the 3D view. At most one
// page is open; the pages are the main window's children, placed just right
// of the column. Also owns the window-wide hide action.
class SideMenu : public SideBaseWgt
{
    Q_OBJECT

public:
    explicit SideMenu(QWidget* parent);
    ~SideMenu() override;

    QRect getBtnsRect() const { return frameGeometry(); }
    QRect getFileWgtRect() const;
    void firstScanMac();
    void showFileWgtForRepair();
    void showWebPage(bool show);
    void moveMainWnd();
    void raiseWebPage();

    void translate() override;
    Q_INVOKABLE void onFontSizeChanged(int size) override;

    SidePushButton* printerButton() { return &m_printerBtn; }
    SidePushButton* fileButton() { return &m_fileBtn; }
    SidePushButton* printQueueButton() { return &m_queueBtn; }
    SidePushButton* printHistoryButton() { return &m_historyBtn; }
    SidePushButton* recommendButton() { return &m_webBtn; }
    QWidget* page(SidePushButton* button) const;
    QWidget* fileWgt() const;
    QWidget* printTaskInfoWgt() const;
    WebPageWgt* webPage() const;
    QAction* hideAction() { return &m_hide; }

    // The file page, once the project and print panel stands in for its
    // placeholder.
    void setFileWgt(QWidget* page, std::function<QRect()> buttonsRect);
    // The tool bar at the view's right edge, which the print task panel
    // beside the queue page must stay clear of.
    void setRightToolBar(QWidget* bar);

signals:
    void webViewVisible(bool visible);

public slots:
    void onDownloadStarted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onBtnToggled(bool checked);
    void updatePanelSelection(SidePushButton* button, bool checked);
    void updateWebPageGeometry();
    void showGuidedTour(bool hide);
    void onShowPrintingWgt(bool visible);
    // The print task panel beside the queue page, as tall as the queue page
    // and no wider than the room left of the right tool bar.
    void placeTaskInfo();
    void onWebViewVisible(bool visible);
    void onHide();
    void setupShortcut();
    void onUiThemeTypeChanged();
    int pageTop() const;
    QPoint pagePos(const QWidget* page, const QWidget* button) const;

    QWidget m_column;
    SidePushButton m_printerBtn{60, 60, SideBtnToolTip::ArrowLeft};
    SidePushButton m_fileBtn{60, 60, SideBtnToolTip::ArrowLeft};
    SidePushButton m_queueBtn{60, 60, SideBtnToolTip::ArrowLeft};
    SidePushButton m_historyBtn{60, 60, SideBtnToolTip::ArrowLeft};
    SidePushButton m_webBtn{60, 60, SideBtnToolTip::ArrowLeft};
    QWidget* m_printer = nullptr;
    PrinterWgt* m_printerPage = nullptr;
    QWidget* m_file = nullptr;
    QWidget* m_queue = nullptr;
    QWidget* m_history = nullptr;
    // The main window's child: it may go before the side bar.
    QPointer<PrintTaskInfoWgt> m_taskInfo;
    QPointer<QWidget> m_rightBar;
    WebPageWgt* m_web = nullptr;
    std::function<QRect()> m_fileBtnsRect;
    QList<QPair<SidePushButton*, QWidget**>> m_pages;
    QAction m_hide;
    std::vector<graph::ModelPtr> m_hidden;
};
