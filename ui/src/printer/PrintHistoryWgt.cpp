/*
 * Lists a printer's past jobs page by page, grouped under date headers. A search or a page change
 * goes through request(), which disables the controls and remembers the page until
 * onGetPrintHistoryDone() fills the list and enables them again. Rows are reused between pages,
 * and a row can switch between job and header because it stacks both layouts. A row's details
 * button goes through jobdetails, and the answer is matched to the row by task id. Losing the
 * connection empties the list, and sending a file blocks new requests.
 */
#include "printer/PrintHistoryWgt.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "print/SendTasks.h"
#include "printer/JobDetails.h"
#include "task/TaskMgr.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <com/ComCmd.h>
#include <com/ComMgr.h>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <typeinfo>

namespace {

// The print queue page uses the same three widths, so change both together to keep the pages
// equally wide.
int pageWidth(int fontSize)
{
    return fontSize == 0 ? 316 : fontSize == 1 ? 356 : 436;
}

int scaled(int base, int fontSize)
{
    return static_cast<int>(base * Utils::fontScaleFactor(fontSize));
}

} // namespace

// ---- one row

PrintHistoryItem::PrintHistoryItem()
    : m_details(36, 40, ":/side-details", ":/side-detailsHover", ":/side-detailsPress")
{
    m_number.setAlignment(Qt::AlignCenter);
    auto* job = new QHBoxLayout(&m_jobPage);
    job->setContentsMargins(0, 0, 20, 0);
    job->setSpacing(10);
    job->addWidget(&m_number);
    job->addWidget(&m_name);
    job->addStretch();
    job->addWidget(&m_details);
    m_date.setStyleSheet(QStringLiteral("background:#f8f8f8;border-top:1px solid #eeeeee;border-bottom:1px solid #eeeeee;"));
    auto* header = new QHBoxLayout(&m_headerPage);
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(&m_date);
    header->addStretch();
    // The order matters: setup() picks the job page as index 0 and the header page as index 1.
    addWidget(&m_jobPage);
    addWidget(&m_headerPage);
    connect(&m_details, &QPushButton::clicked, this, &PrintHistoryItem::onShowDetails);
    connect(com::ComMgr::inst(), &com::ComMgr::getPrintFileDetailsDone, this, &PrintHistoryItem::onGetPrintFileDetailsDone);
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this, [this](int size, QObject*) { onFontSizeChanged(size); });
    // Besides scaling, this gives the name label its fixed width, which setup() needs to shorten
    // the name.
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void PrintHistoryItem::setup(int number, std::shared_ptr<com::print_file_info_t> record)
{
    m_isDateHeader = false;
    m_number.setText(QString::number(number));
    // Only the last suffix is dropped, so "part.v2.prx" shows as "part.v2". A null record gives an
    // empty name. The name is read before the record is moved away below.
    const QString name = record ? QFileInfo(record->modelName).completeBaseName() : QString();
    m_name.setText(Utils::elidedText(name, m_name.width(), m_name.fontMetrics(), Qt::ElideMiddle));
    m_name.setToolTip(name);
    m_record = std::move(record);
    setCurrentIndex(0);
}

void PrintHistoryItem::setup(const QDate& date)
{
    m_isDateHeader = true;
    m_date.setText(date.toString(QStringLiteral("yyyy-MM-dd")));
    // Without a record the row ignores details answers, so a reused row cannot react for the job
    // it held before.
    m_record.reset();
    setCurrentIndex(1);
}

void PrintHistoryItem::onFontSizeChanged(int size)
{
    const int s28 = scaled(28, size);
    m_number.setStyleSheet(QStringLiteral("min-width:%1px; max-width:%1px; color:#909599;").arg(s28));
    m_name.setFixedWidth(scaled(200, size));
    m_date.setIndent(scaled(10, size));
    m_date.setFixedSize(size == 0 ? 300 : size == 1 ? 340 : 400, s28);
}

void PrintHistoryItem::onShowDetails()
{
    jobdetails::ask(m_record);
}

void PrintHistoryItem::onGetPrintFileDetailsDone(com::ComRetPrintingInfo ret)
{
    // The signal reaches every living row, so the task id picks out the one it concerns. Hidden
    // rows stay silent, which keeps a page out of view from opening the dialog.
    if (!m_record || !ret.info || ret.info->taskId != m_record->taskId || !isVisible())
        return;
    jobdetails::take(ret, m_record);
}

// ---- the page

PrintHistoryWgt::PrintHistoryWgt(QWidget* parent)
    : SideBaseWgt(parent)
{
    setStyleSheet(QStringLiteral("QWidget{background-color:white;}"));
    m_titleBar.setStyleSheet(QStringLiteral("border-bottom:1px solid #bfbfbf;"));
    m_title.setStyleSheet(QStringLiteral("color:#009ae1; font-weight:bold;"));
    m_search.setStyleSheet(QStringLiteral("QPushButton{color:#009ae1;background:transparent;border:none;}"
                                          "QPushButton:hover{color:#3bb7ed;}QPushButton:pressed{color:#1186d9;}"
                                          "QPushButton:disabled{color:#cccccc;}"));
    m_list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list.setFocusPolicy(Qt::NoFocus);
    m_list.setStyleSheet(QStringLiteral("QListWidget{border:1px solid #ffffff;}"));
    m_pager.setStyleSheet(QStringLiteral("SidePageWgt{border-top:1px solid #eeeeee;}"));
    translate();

    auto* title = new QHBoxLayout(&m_titleBar);
    title->setContentsMargins(10, 0, 10, 0);
    title->addWidget(&m_title);
    title->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    layout->addWidget(&m_titleBar);
    layout->addSpacing(8);
    auto* search = new QHBoxLayout;
    search->setContentsMargins(10, 0, 10, 0);
    search->addStretch();
    search->addWidget(&m_search);
    layout->addLayout(search);
    layout->addSpacing(20);
    layout->addWidget(&m_list);
    layout->addWidget(&m_pager);

    connect(&m_search, &QPushButton::clicked, this, &PrintHistoryWgt::onStartSearch);
    connect(&m_pager, &SidePageWgt::changePageClicked, this, &PrintHistoryWgt::onChangePage);
    connect(&TaskMgr::inst(), &TaskMgr::taskStarted, this, &PrintHistoryWgt::onTaskStarted);
    connect(&TaskMgr::inst(), &TaskMgr::taskStoped, this, &PrintHistoryWgt::onTaskStoped);
    com::ComMgr* link = com::ComMgr::inst();
    connect(link, &com::ComMgr::connectChanged, this, &PrintHistoryWgt::onConnectChanged);
    connect(link, &com::ComMgr::getPrintHistoryDone, this, &PrintHistoryWgt::onGetPrintHistoryDone);

    // The page starts as if disconnected; onConnectChanged() enables the search once a printer is
    // there.
    m_list.clear();
    m_pager.hide();
    m_search.setEnabled(false);
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void PrintHistoryWgt::translate()
{
    m_title.setText(TextMgr::get(TextId::PrintHistory));
    m_search.setText(TextMgr::get(TextId::StartSearch));
}

void PrintHistoryWgt::onFontSizeChanged(int size)
{
    const int width = pageWidth(size);
    setFixedWidth(width);
    m_titleBar.setFixedHeight(scaled(41, size));
    m_pager.setFixedHeight(scaled(41, size));
    // List items do not follow the size of their row widgets, so the hints are set again here. The
    // rows adapt their own contents through their own connection.
    for (int i = 0; i < m_list.count(); ++i) {
        auto* item = row(i);
        m_list.item(i)->setSizeHint(QSize(width, scaled(item && item->isDateHeader() ? 28 : 40, size)));
    }
}

void PrintHistoryWgt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

void PrintHistoryWgt::enterEvent(QEvent* event)
{
    // An empty pointer drops the hovered model of the 3D view once the mouse is over this page.
    GraphMgr::inst().setHoverObject(graph::ModelPtr());
    SideBaseWgt::enterEvent(event);
}

void PrintHistoryWgt::onStartSearch()
{
    request(0);
}

void PrintHistoryWgt::onChangePage(int page)
{
    request(page);
}

// Asks for one page, counted from 0. If the link does not take the command, nothing changes and
// the controls stay usable.
void PrintHistoryWgt::request(int page)
{
    auto* cmd = new com::ComGetPrintHistory;
    cmd->pageNo = page;
    cmd->pageSize = m_pageSize;
    if (!com::ComMgr::inst()->putCmd(cmd, 3, false))
        return;
    setRequestEnabled(false);
    // The answer handler takes the page number from here and not from the answer, so the controls
    // stay disabled meanwhile to keep a second request from changing it.
    m_requestPage = page;
}

void PrintHistoryWgt::setRequestEnabled(bool enabled)
{
    m_search.setEnabled(enabled);
    m_pager.setEnabled(enabled);
}

void PrintHistoryWgt::onGetPrintHistoryDone(com::ComRetPrintHistory ret)
{
    if (ret.code == 0) {
        m_totalCount = ret.list.totalSize;
        // Rounds up to whole pages of 20: 41 jobs give 60 / 20 = 3 pages, 40 give 2, and none give
        // 0.
        m_pager.changePage(m_requestPage, (m_totalCount + 19) / 20);
        fill(ret.list.tasks);
    }
    // Also runs after a failed answer, which leaves the old rows in place and lets the user try
    // again.
    setRequestEnabled(true);
}

// Writes the jobs over the existing rows, adding rows when they run out and removing the surplus.
// Jobs are expected with equal dates next to each other, because a header is added at each change
// of date.
void PrintHistoryWgt::fill(const QVector<com::print_file_info_ptr_t>& jobs)
{
    const int size = UiStateMgr::inst().fontSize;
    const QSize jobHint(width(), scaled(40, size));
    const QSize headerHint(width(), scaled(28, size));
    int used = 0;
    // Returns the index of the next row to write, creating it if the list is too short.
    auto nextRow = [this, &used]() {
        if (used >= m_list.count()) {
            auto* item = new QListWidgetItem(&m_list);
            m_list.setItemWidget(item, new PrintHistoryItem);
        }
        return used++;
    };
    int number = m_pageSize * m_requestPage + 1;
    QDate previous;
    for (const com::print_file_info_ptr_t& job : jobs) {
        if (!job)
            continue;
        const QDate date = job->startTime.date();
        // The starting date is invalid, so the first job with a valid date gets a header too.
        // Numbering restarts under a header: two jobs of one day and one of the next give header,
        // 1, 2, header, 1, which is five rows for three jobs.
        if (date != previous) {
            const int header = nextRow();
            row(header)->setup(date);
            m_list.item(header)->setSizeHint(headerHint);
            previous = date;
            number = 1;
        }
        const int at = nextRow();
        row(at)->setup(number++, job);
        m_list.item(at)->setSizeHint(jobHint);
    }
    // takeItem() gives up ownership, so the item must be deleted here. Working from the end leaves
    // the other indexes unchanged.
    while (m_list.count() > used)
        delete m_list.takeItem(m_list.count() - 1);
}

void PrintHistoryWgt::onConnectChanged(bool connected)
{
    // The rows belong to the printer that has gone, so they are not kept for the next connection.
    if (!connected) {
        m_list.clear();
        m_pager.hide();
    }
    m_search.setEnabled(connected);
}

void PrintHistoryWgt::onTaskStarted(TaskBase* task)
{
    // typeid of the dereferenced pointer compares the run-time class, so tasks derived from
    // TaskSendFile do not count.
    if (task && typeid(*task) == typeid(TaskSendFile))
        setRequestEnabled(false);
}

void PrintHistoryWgt::onTaskStoped(TaskBase* task)
{
    if (!task || typeid(*task) != typeid(TaskSendFile))
        return;
    setRequestEnabled(true);
    // A link that dropped during the send leaves nothing to search.
    m_search.setEnabled(com::ComMgr::inst()->isConnect());
}

#include "moc_PrintHistoryWgt.cpp"
