/*
 * Shows the position in a paged list as text between four buttons and turns clicks into page
 * requests. A click emits changePageClicked with a zero-based target and leaves the widget as it
 * is. The receiver answers with changePage, which stores the page and count that the next click is
 * measured against.
 */
#include "printer/SidePageWgt.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOption>

SidePageWgt::SidePageWgt()
    : m_first(16, 40, ":/side-firstPage", ":/side-firstPageHover", ":/side-firstPagePress", ":/side-firstPageDisable")
    , m_previous(40, 40, ":/side-prePage", ":/side-prePageHover", ":/side-prePagePress", ":/side-prePageDisable")
    , m_next(40, 40, ":/side-nextPage", ":/side-nextPageHover", ":/side-nextPagePress", ":/side-nextPageDisable")
    , m_last(16, 40, ":/side-lastPage", ":/side-lastPageHover", ":/side-lastPagePress", ":/side-lastPageDisable")
{
    m_label.setAlignment(Qt::AlignCenter);
    m_label.setMinimumWidth(56);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(&m_first);
    layout->addWidget(&m_previous);
    layout->addWidget(&m_label);
    layout->addWidget(&m_next);
    layout->addWidget(&m_last);
    layout->addStretch();
    connect(&m_first, &QPushButton::clicked, this, &SidePageWgt::onFirstBtnClicked);
    connect(&m_previous, &QPushButton::clicked, this, &SidePageWgt::onPreBtnClicked);
    connect(&m_next, &QPushButton::clicked, this, &SidePageWgt::onNextBtnClicked);
    connect(&m_last, &QPushButton::clicked, this, &SidePageWgt::onLastBtnClicked);
}

void SidePageWgt::changePage(int current, int count)
{
    // Pages count from 0 inside and from 1 on screen. With current 2 and count 5 the label reads
    // "3/5" and all four buttons are enabled; with current 4 it reads "5/5" and next and last are
    // disabled.
    m_label.setText(QStringLiteral("%1/%2").arg(current + 1).arg(count));
    m_first.setEnabled(current > 0);
    m_previous.setEnabled(current > 0);
    m_next.setEnabled(current < count - 1);
    m_last.setEnabled(current < count - 1);
    // A single page needs no switcher, so 0 of 1 hides the widget. Current 1 with count 1 keeps it
    // visible, so the user can still step back to page 0.
    setVisible(current > 0 || count > 1);
    m_currentPage = current;
    m_pageCount = count;
}

void SidePageWgt::onFirstBtnClicked()
{
    // The slots are public and can be called without a click, so each checks the range again
    // instead of relying on the disabled button.
    if (m_currentPage > 0)
        emit changePageClicked(0);
}

void SidePageWgt::onPreBtnClicked()
{
    if (m_currentPage > 0)
        emit changePageClicked(m_currentPage - 1);
}

void SidePageWgt::onNextBtnClicked()
{
    if (m_currentPage < m_pageCount - 1)
        emit changePageClicked(m_currentPage + 1);
}

void SidePageWgt::onLastBtnClicked()
{
    if (m_currentPage < m_pageCount - 1)
        emit changePageClicked(m_pageCount - 1);
}

void SidePageWgt::paintEvent(QPaintEvent* event)
{
    (void)event;
    // A plain QWidget subclass does not draw its style sheet background by itself; painting
    // PE_Widget here makes it appear.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

#include "moc_SidePageWgt.cpp"
