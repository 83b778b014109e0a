#pragma once

#include "util/ImgPushBtn.h"

#include <QLabel>
#include <QWidget>

// Page switcher under the printer's job lists: first, previous, "page/count",
// next, last. It asks its owner for a page; only the owner's changePage moves it.
class SidePageWgt : public QWidget
{
    Q_OBJECT

public:
    SidePageWgt();

    void changePage(int current, int count);

    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    QLabel* pageLabel() { return &m_label; }
    ImgPushBtn* firstButton() { return &m_first; }
    ImgPushBtn* previousButton() { return &m_previous; }
    ImgPushBtn* nextButton() { return &m_next; }
    ImgPushBtn* lastButton() { return &m_last; }

signals:
    void changePageClicked(int page);

public slots:
    void onFirstBtnClicked();
    void onPreBtnClicked();
    void onNextBtnClicked();
    void onLastBtnClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ImgPushBtn m_first;
    ImgPushBtn m_previous;
    QLabel m_label;
    ImgPushBtn m_next;
    ImgPushBtn m_last;
    int m_currentPage = 0;
    int m_pageCount = 1;
};
