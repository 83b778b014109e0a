#pragma once

#include "printer/SidePageWgt.h"
#include "util/ImgPushBtn.h"
#include "util/PanelBase.h"

#include <com/ComRet.h>

#include <QDate>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include <memory>

class TaskBase;

// One row of the print history: a job (number, name, details button) or a
// date header over the jobs of that start date.
class PrintHistoryItem : public QStackedWidget
{
    Q_OBJECT

public:
    PrintHistoryItem();

    void setup(int number, std::shared_ptr<com::print_file_info_t> record);
    void setup(const QDate& date);
    bool isDateHeader() const { return m_isDateHeader; }
    const std::shared_ptr<com::print_file_info_t>& record() const { return m_record; }

    QLabel* numberLabel() { return &m_number; }
    QLabel* nameLabel() { return &m_name; }
    QLabel* dateLabel() { return &m_date; }
    ImgPushBtn* detailsButton() { return &m_details; }

public slots:
    void onShowDetails();
    void onGetPrintFileDetailsDone(com::ComRetPrintingInfo ret);
    void onFontSizeChanged(int size);

private:
    QWidget m_jobPage;
    QWidget m_headerPage;
    QLabel m_number;
    QLabel m_name;
    ImgPushBtn m_details;
    QLabel m_date;
    std::shared_ptr<com::print_file_info_t> m_record;
    bool m_isDateHeader = false;
};

// The connected printer's past jobs, 20 a page, loaded on "Start Search".
class PrintHistoryWgt : public SideBaseWgt
{
    Q_OBJECT

public:
    explicit PrintHistoryWgt(QWidget* parent = nullptr);

    void translate() override;
    void onFontSizeChanged(int size) override;

    QPushButton* searchButton() { return &m_search; }
    QListWidget* list() { return &m_list; }
    SidePageWgt* pager() { return &m_pager; }
    PrintHistoryItem* row(int i) { return static_cast<PrintHistoryItem*>(m_list.itemWidget(m_list.item(i))); }
    int requestPage() const { return m_requestPage; }
    int totalCount() const { return m_totalCount; }

public slots:
    void onStartSearch();
    void onChangePage(int page);
    void onConnectChanged(bool connected);
    void onGetPrintHistoryDone(com::ComRetPrintHistory ret);
    void onTaskStarted(TaskBase* task);
    void onTaskStoped(TaskBase* task);

protected:
    void enterEvent(QEvent* event) override;
    // The page's own white: the search strip and the gaps between the rows
    // are no widgets, and the 3D view must not show through them.
    void paintEvent(QPaintEvent* event) override;

private:
    void request(int page);
    void fill(const QVector<com::print_file_info_ptr_t>& jobs);
    void setRequestEnabled(bool enabled);

    QWidget m_titleBar;
    QLabel m_title;
    QPushButton m_search;
    QListWidget m_list;
    SidePageWgt m_pager;
    int m_pageSize = 20;
    int m_requestPage = 0;
    int m_totalCount = 0;
};
