#pragma once

#include "printer/PrintingInfoWgt.h"
#include "printer/SidePageWgt.h"
#include "util/ImgPushBtn.h"
#include "util/PanelBase.h"
#include "util/SideBtnToolTip.h"

#include <com/ComRet.h>

#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QListWidget>

#include <memory>

class TaskBase;
class TaskSliceBase;
class TaskSendLayerBase;

// A collapsible group of the print queue page: a title row with an expand
// box over a body of one content widget and a pager.
class PrintQueueGrpWgt : public QWidget
{
    Q_OBJECT

public:
    explicit PrintQueueGrpWgt(QWidget* parent = nullptr);

    void setupContent(QWidget* content);
    QWidget* content() const { return m_content; }
    QLabel* titleLabel() { return &m_title; }
    QCheckBox* expandBox() { return &m_expand; }
    SidePageWgt* pager() { return &m_pager; }
    bool isOpen() const { return m_expand.isChecked(); }

signals:
    void toggled(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content = nullptr;
    QWidget m_header;
    QLabel m_title;
    QCheckBox m_expand;
    QWidget m_body;
    SidePageWgt m_pager;
};

// One job of the waiting, finished or aborted list.
class PrintQueueItem : public QWidget
{
    Q_OBJECT

public:
    PrintQueueItem();

    void setup(int number, std::shared_ptr<com::print_file_info_t> record, com::print_file_state_t state);
    void setItemSelected(bool selected);
    const std::shared_ptr<com::print_file_info_t>& record() const { return m_record; }
    QLabel* numberLabel() { return &m_number; }
    QLabel* nameLabel() { return &m_name; }
    ImgPushBtn* detailsButton() { return &m_details; }
    bool detailsOpened = false;

signals:
    void _selectedChanged();

public slots:
    void onShowDetails();
    void onGetPrintFileDetailsDone(com::ComRetPrintingInfo ret);
    void onTaskSendLayersStarted(TaskSendLayerBase* task);
    void onTaskSendLayersStoped(TaskSendLayerBase* task);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLabel m_number;
    QLabel m_name;
    ImgPushBtn m_details;
    std::shared_ptr<com::print_file_info_t> m_record;
    bool m_itemSelected = false;
};

// The printer's job lists: the running job, and the waiting, finished and
// aborted jobs 20 a page, with delete.
class PrintQueueWgt : public SideBaseWgt
{
    Q_OBJECT

public:
    struct update_info_t
    {
        int state = 1;
        int page = 0;  // -1: the page the state's pager shows
    };

    // The verdict on a slice folder chosen for the printer's queue: the
    // slice name when it may go, else the box to show.
    struct FolderCheck
    {
        enum class Box { None, Critical, Warning };
        Box box = Box::None;
        QString text;
        QString sliceName;
        bool passed() const { return box == Box::None; }
    };

    explicit PrintQueueWgt(QWidget* parent = nullptr);

    void translate() override;
    void onFontSizeChanged(int size) override;
    void updateQueue(int state, int page);
    void execPendingUpdates();
    void setListOperatorsEnable(bool enabled);
    void updateListEditEnable(QListWidget* list);
    void updateSliceEnable();
    // The checks of a chosen slice folder, in their order; the first that
    // fails decides. Reads the UI state, the printer's cached status and
    // the running job's name on the current job panel.
    FolderCheck checkSliceFolder(const QString& folder);

    PrintQueueGrpWgt* group(int state);
    QListWidget* list(int state);
    PrintQueueGrpWgt* printingGroup() { return &m_printingGroup; }
    PrintingInfoWgt* printingInfo() { return &m_printingInfo; }
    SidePushButton* deleteButton() { return &m_delete; }
    SidePushButton* addButton() { return &m_add; }
    PrintQueueItem* row(int state, int i);
    bool busy() const { return m_busy; }
    int pendingCount() const { return m_pendingUpdates.size(); }
    bool addingFromLocal() const { return m_addingFromLocal; }

public slots:
    void onDelQueueFile();
    void onDelQueueFileDone(com::ComRet ret);
    void onGetPrintQueueDone(com::ComRetPrintQueue ret);
    void onAddPrintQueueDone(com::ComRet ret);
    void onAddFromLocal();
    void onAddFromLocalStart(com::ComRetPrintingInfo ret);
    void onTaskStarted(TaskBase* task);
    void onTaskStoped(TaskBase* task);
    void onTaskSliceStarted(TaskSliceBase* task);
    void onTaskSliceStoped(TaskSliceBase* task);
    void onTaskSendLayerStarted(TaskSendLayerBase* task);
    void onTaskSendLayerStoped(TaskSendLayerBase* task);
    void onGroupToggled(bool open);
    void onChangePage(int page);
    void onConnectChanged(bool connected);
    void onMachineStatusUpdated();
    void updateSelectedChanged();

protected:
    void enterEvent(QEvent* event) override;

private:
    void updateListItem(QListWidget* list, int page, int state, const com::print_file_info_list_t& answer);
    void queueRefreshes(int page);
    void queueRefresh(int state, int page);
    // A sending or saving task started (true) or ended (false).
    void onSendingTask(bool started);
    QListWidget* openList();
    int stateOf(const QObject* pagerOrList) const;

    QWidget m_titleBar;
    QLabel m_title;
    SidePushButton m_delete;
    SidePushButton m_add;
    PrintQueueGrpWgt m_printingGroup;
    PrintingInfoWgt m_printingInfo;
    PrintQueueGrpWgt m_groups[3];
    QListWidget m_lists[3];
    QWidget m_filler;
    int m_pageSize = 20;
    bool m_busy = false;
    int m_requestState = 1;
    int m_requestPage = 0;
    QList<update_info_t> m_pendingUpdates;
    bool m_addingFromLocal = false;
    QString m_addFolder;
};
