/*
 * Shows the printer's waiting, finished and aborted jobs in three folding lists, with a panel for
 * the current job above them. Refreshes are queued in m_pendingUpdates and sent one at a time:
 * m_busy marks a request in flight, and m_requestState and m_requestPage say which answer is
 * expected. The page's own controls are locked from the request until the answer, then set again
 * from the selection. Deleting a job reloads its list. Adding a job from disk checks the folder,
 * asks the printer about the name and then hands the folder to SliceDlgAid.
 */
#include "printer/PrintQueueWgt.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "print/SendTasks.h"
#include "print/SliceDlgAid.h"
#include "print/TaskSavePrx.h"
#include "printer/JobDetails.h"
#include "task/TaskMgr.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <com/ComMgr.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <typeinfo>

namespace {

// The position in this table is the slot used for m_groups and m_lists, and slotOf() is its
// inverse. The three must keep the same order.
constexpr int kStates[] = {com::FILE_STATE_WAITING, com::FILE_STATE_FINISHED, com::FILE_STATE_ABORTED};

// Gives -1 for a state without a list of its own, which callers have to check before indexing.
int slotOf(int state)
{
    return state == com::FILE_STATE_WAITING ? 0 : state == com::FILE_STATE_FINISHED ? 1 : state == com::FILE_STATE_ABORTED ? 2 : -1;
}

int pageWidth(int fontSize)
{
    return fontSize == 0 ? 316 : fontSize == 1 ? 356 : 436;
}

// The exact run-time class: a subclass does not match.
template <typename T, typename Base>
bool isExactly(Base* task)
{
    // The null test comes first because typeid throws when given a dereferenced null pointer.
    return task && typeid(*task) == typeid(T);
}

// Characters a slice folder's name may not hold (the printer names the job
// after it).
const QString kForbiddenNameChars = QStringLiteral("[^\\\\/:*;,'.^?\"<>|`#]+");

} // namespace

// ---- group

PrintQueueGrpWgt::PrintQueueGrpWgt(QWidget* parent)
    : QWidget(parent)
{
    setStyleSheet(QStringLiteral("PrintQueueGrpWgt{border-bottom:1px solid #eeeeee;}"));
    m_header.setFixedHeight(40);
    m_title.setStyleSheet(QStringLiteral("font-weight:bold;"));
    m_expand.setStyleSheet(QStringLiteral("QCheckBox::indicator:unchecked{image:url(:/side-collapse);}"
                                          "QCheckBox::indicator:unchecked:hover{image:url(:/side-collapseHover);}"
                                          "QCheckBox::indicator:checked{image:url(:/side-expand);}"
                                          "QCheckBox::indicator:checked:hover{image:url(:/side-expandHover);}"
                                          "QCheckBox::indicator:disabled{image:url(:/side-collapseDisable);}"));
    m_pager.setFixedHeight(40);
    m_pager.hide();
    auto* header = new QHBoxLayout(&m_header);
    header->setContentsMargins(10, 0, 10, 0);
    header->addWidget(&m_title);
    header->addStretch();
    header->addWidget(&m_expand);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(0);
    layout->addWidget(&m_header);
    layout->addWidget(&m_body);
    m_body.hide();
    // The check box is the single source of the open state, so code that opens or closes a group
    // sets the box. Its signal fires only on a real change, so setting the same value twice does
    // nothing.
    connect(&m_expand, &QCheckBox::toggled, this, [this](bool open) {
        m_body.setVisible(open);
        emit toggled(open);
    });
}

// Places the content above the pager. Only the first call counts; later ones are ignored.
void PrintQueueGrpWgt::setupContent(QWidget* content)
{
    if (m_content)
        return;
    m_content = content;
    auto* body = new QVBoxLayout(&m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(content);
    body->addWidget(&m_pager);
}

void PrintQueueGrpWgt::paintEvent(QPaintEvent* event)
{
    // The border from the style sheet appears only because this primitive is drawn here, as a
    // custom paint event replaces the default drawing.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

// ---- row

PrintQueueItem::PrintQueueItem()
    : m_details(36, 40, ":/side-details", ":/side-detailsHover", ":/side-detailsPress")
{
    m_number.setAlignment(Qt::AlignCenter);
    m_number.setStyleSheet(QStringLiteral("min-width:28px; max-width:28px; color:#909599;"));
    m_name.setFixedWidth(200);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 20, 0);
    layout->setSpacing(10);
    layout->addWidget(&m_number);
    layout->addWidget(&m_name);
    layout->addStretch();
    layout->addWidget(&m_details);
    setStyleSheet(QStringLiteral("QWidget{background-color: white;border:none;};"));
    connect(&m_details, &QPushButton::clicked, this, &PrintQueueItem::onShowDetails);
    connect(com::ComMgr::inst(), &com::ComMgr::getPrintFileDetailsDone, this, &PrintQueueItem::onGetPrintFileDetailsDone);
    connect(&TaskSendLayerMgr::inst(), &TaskSendLayerMgr::taskStarted, this, &PrintQueueItem::onTaskSendLayersStarted);
    connect(&TaskSendLayerMgr::inst(), &TaskSendLayerMgr::taskStoped, this, &PrintQueueItem::onTaskSendLayersStoped);
    // A row may be created while layers are already being sent. It missed the start signal, so it
    // takes the current state here.
    m_details.setEnabled(!TaskSendLayerMgr::inst().isBusy());
}

void PrintQueueItem::onTaskSendLayersStarted(TaskSendLayerBase* task)
{
    // Only the exact layer file task blocks the button; other tasks of this manager leave it
    // alone.
    if (isExactly<TaskSendLayerFiles>(task))
        m_details.setEnabled(false);
}

void PrintQueueItem::onTaskSendLayersStoped(TaskSendLayerBase* task)
{
    if (isExactly<TaskSendLayerFiles>(task))
        m_details.setEnabled(true);
}

void PrintQueueItem::setup(int number, std::shared_ptr<com::print_file_info_t> record, com::print_file_state_t state)
{
    (void)state;
    m_number.setText(QString::number(number));
    // The name is read before the record is moved into the member below. The label gets a
    // shortened form and the tooltip the full name.
    const QString name = record ? record->modelName : QString();
    m_name.setText(Utils::elidedText(name, m_name.width(), m_name.fontMetrics(), Qt::ElideMiddle));
    m_name.setToolTip(name);
    m_record = std::move(record);
}

void PrintQueueItem::setItemSelected(bool selected)
{
    // Remembered so that the hover handlers know which colour to return to when the mouse leaves.
    m_itemSelected = selected;
    setStyleSheet(selected ? QStringLiteral("QWidget{background-color: #eaeaec;};") : QStringLiteral("QWidget{background-color: white;};"));
}

void PrintQueueItem::enterEvent(QEvent* event)
{
    // A selected row keeps its selection colour under the mouse; only unselected rows get the
    // hover shade.
    setStyleSheet(m_itemSelected ? QStringLiteral("QWidget{background-color: #eaeaec;};") : QStringLiteral("QWidget{background-color: #f5f5f7;};"));
    QWidget::enterEvent(event);
}

void PrintQueueItem::leaveEvent(QEvent* event)
{
    setItemSelected(m_itemSelected);
    QWidget::leaveEvent(event);
}

void PrintQueueItem::onShowDetails()
{
    jobdetails::ask(m_record);
}

// The signal reaches every row and also carries answers meant for others. The task id selects the
// row, and ret.enable separates the name query of onAddFromLocal() from the details requested by
// ask().
void PrintQueueItem::onGetPrintFileDetailsDone(com::ComRetPrintingInfo ret)
{
    if (!m_record || !ret.info || ret.info->taskId != m_record->taskId || !isVisible() || ret.enable)
        return;
    jobdetails::take(ret, m_record, [this] {
        // Set before the dialog opens, so the page can move the selection to this row while the
        // dialog is still up.
        detailsOpened = true;
        emit _selectedChanged();
    });
}

// ---- page

PrintQueueWgt::PrintQueueWgt(QWidget* parent)
    : SideBaseWgt(parent)
    , m_delete(30, 40, ":/side-del", ":/side-delHover", ":/side-delPress", ":/side-delDisable", SideBtnToolTip::ArrowTop)
    , m_add(30, 40, ":/side-add", ":/side-addHover", ":/side-addPress", ":/side-addDisable", SideBtnToolTip::ArrowTop)
{
    m_printingGroup.setupContent(&m_printingInfo);
    // One index links group, list and state throughout: slot 0 is waiting, 1 finished and 2
    // aborted.
    for (int i = 0; i < 3; ++i) {
        m_lists[i].setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_lists[i].setStyleSheet(QStringLiteral("QListWidget{border:1px solid #ffffff;outline:0px;}"));
        m_groups[i].setupContent(&m_lists[i]);
    }
    setStyleSheet(QStringLiteral("QWidget{background-color:white;};"));
    m_titleBar.setStyleSheet(QStringLiteral("border-bottom:1px solid #bfbfbf;"));
    m_title.setStyleSheet(QStringLiteral("color:#009ae1;font-weight:bold;"));
    translate();

    auto* title = new QHBoxLayout(&m_titleBar);
    title->setContentsMargins(10, 0, 10, 0);
    title->setSpacing(0);
    title->addWidget(&m_title);
    title->addStretch();
    title->addWidget(&m_delete);
    title->addWidget(&m_add);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    layout->addWidget(&m_titleBar);
    layout->addWidget(&m_printingGroup);
    for (PrintQueueGrpWgt& group : m_groups)
        layout->addWidget(&group);
    layout->addWidget(&m_filler, 1);

    connect(&m_delete, &QPushButton::clicked, this, &PrintQueueWgt::onDelQueueFile);
    connect(&m_add, &QPushButton::clicked, this, &PrintQueueWgt::onAddFromLocal);
    for (int i = 0; i < 3; ++i) {
        connect(&m_groups[i], &PrintQueueGrpWgt::toggled, this, &PrintQueueWgt::onGroupToggled);
        connect(m_groups[i].pager(), &SidePageWgt::changePageClicked, this, &PrintQueueWgt::onChangePage);
        QListWidget* list = &m_lists[i];
        // The list is captured because the signal carries no argument to say which of the three
        // changed.
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { updateListEditEnable(list); });
    }
    connect(&TaskMgr::inst(), &TaskMgr::taskStarted, this, &PrintQueueWgt::onTaskStarted);
    connect(&TaskMgr::inst(), &TaskMgr::taskStoped, this, &PrintQueueWgt::onTaskStoped);
    connect(&TaskSliceMgr::inst(), &TaskSliceMgr::taskStarted, this, &PrintQueueWgt::onTaskSliceStarted);
    connect(&TaskSliceMgr::inst(), &TaskSliceMgr::taskStoped, this, &PrintQueueWgt::onTaskSliceStoped);
    connect(&TaskSendLayerMgr::inst(), &TaskSendLayerMgr::taskStarted, this, &PrintQueueWgt::onTaskSendLayerStarted);
    connect(&TaskSendLayerMgr::inst(), &TaskSendLayerMgr::taskStoped, this, &PrintQueueWgt::onTaskSendLayerStoped);
    connect(&UiStateMgr::inst(), &UiStateMgr::statusChanged, this, &PrintQueueWgt::updateSliceEnable);
    connect(&UiStateMgr::inst(), &UiStateMgr::uiModeChanged, this, &PrintQueueWgt::updateSliceEnable);
    com::ComMgr* link = com::ComMgr::inst();
    connect(link, &com::ComMgr::connectChanged, this, &PrintQueueWgt::onConnectChanged);
    connect(link, &com::ComMgr::deleteQueueFileDone, this, &PrintQueueWgt::onDelQueueFileDone);
    connect(link, &com::ComMgr::getPrintQueueDone, this, &PrintQueueWgt::onGetPrintQueueDone);
    connect(link, &com::ComMgr::addQueueFileDone, this, &PrintQueueWgt::onAddPrintQueueDone);
    connect(link, &com::ComMgr::getPrintFileDetailsDone, this, &PrintQueueWgt::onAddFromLocalStart);
    connect(com::ComDatMgr::inst(), &com::ComDatMgr::machineStatusUpdated, this, &PrintQueueWgt::onMachineStatusUpdated);
    // The printing group is not connected to onGroupToggled(), so opening it does not close the
    // lists by itself. That is done by hand here.
    connect(&MainWndPtr::inst(), &MainWndPtr::emitShowPrintingWgt, this, [this](bool) {
        if (m_printingGroup.isOpen())
            return;
        m_printingGroup.expandBox()->setChecked(true);
        for (PrintQueueGrpWgt& group : m_groups)
            group.expandBox()->setChecked(false);
    });
    m_delete.setVisible(false);
    // Starts in the disconnected state, with the groups disabled, until the link reports a
    // printer.
    onConnectChanged(false);
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void PrintQueueWgt::translate()
{
    m_title.setText(TextMgr::get(TextId::PrintQueue));
    m_delete.setToolTip(TextMgr::get(TextId::Delete));
    m_add.setToolTip(TextMgr::get(TextId::AddToQueueFromLocalFile));
    m_printingGroup.titleLabel()->setText(TextMgr::get(TextId::PrintingQueue));
    m_groups[0].titleLabel()->setText(TextMgr::get(TextId::WaitingQueue));
    m_groups[1].titleLabel()->setText(TextMgr::get(TextId::FinishedQueue));
    m_groups[2].titleLabel()->setText(TextMgr::get(TextId::AbortedQueue));
}

void PrintQueueWgt::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    const int width = pageWidth(size);
    setFixedWidth(width);
    m_titleBar.setFixedHeight(static_cast<int>(42 * s));
    for (SidePushButton* button : {&m_delete, &m_add})
        button->setFixedSize(static_cast<int>(30 * s), static_cast<int>(40 * s));
    if (width < 16)
        return;
    // The 16 taken off the width matches the layout's left and right margins of 8 each: a page of
    // 316 gives rows of 300.
    for (QListWidget& list : m_lists)
        for (int i = 0; i < list.count(); ++i)
            list.item(i)->setSizeHint(QSize(width - 16, static_cast<int>(40 * s)));
}

void PrintQueueWgt::enterEvent(QEvent* event)
{
    // Drops the hovered model, as the mouse is now over this page and not over the 3D view.
    GraphMgr::inst().setHoverObject(graph::ModelPtr());
    SideBaseWgt::enterEvent(event);
}

PrintQueueGrpWgt* PrintQueueWgt::group(int state)
{
    const int slot = slotOf(state);
    return slot < 0 ? nullptr : &m_groups[slot];
}

QListWidget* PrintQueueWgt::list(int state)
{
    const int slot = slotOf(state);
    return slot < 0 ? nullptr : &m_lists[slot];
}

// Gives null for a state without a list and for an index past the end, so callers can probe
// without checking first.
PrintQueueItem* PrintQueueWgt::row(int state, int i)
{
    QListWidget* l = list(state);
    return l && i < l->count() ? static_cast<PrintQueueItem*>(l->itemWidget(l->item(i))) : nullptr;
}

// Sends one request and records what it asked for. If the link refuses the command, the method
// returns before touching the shared fields, so the record of an earlier request stays intact.
void PrintQueueWgt::updateQueue(int state, int page)
{
    if (slotOf(state) < 0)
        return;
    auto* cmd = new com::ComGetPrintQueue;
    cmd->pageNo = page;
    cmd->pageSize = m_pageSize;
    cmd->state = state;
    if (!com::ComMgr::inst()->putCmd(cmd, 3, false))
        return;
    m_busy = true;
    // onGetPrintQueueDone() accepts only an answer with this state and page, so both must describe
    // the latest request sent.
    m_requestState = state;
    m_requestPage = page;
    setListOperatorsEnable(false);
}

// Sends the waiting refreshes one by one. With three queued and the page idle, the first goes out
// and sets m_busy; the second turn of the loop sees that, sets a 250 ms timer and returns. The
// timer calls this again until the list is empty.
void PrintQueueWgt::execPendingUpdates()
{
    while (!m_pendingUpdates.isEmpty()) {
        if (m_busy) {
            QTimer::singleShot(250, this, &PrintQueueWgt::execPendingUpdates);
            return;
        }
        update_info_t next = m_pendingUpdates.first();
        // A page of -1 means the one the pager shows, and it is looked up only now, so page
        // changes made while the entry waited are respected.
        if (next.page == -1)
            next.page = group(next.state)->pager()->currentPage();
        updateQueue(next.state, next.page);
        // The entry goes even if the link refused the command; otherwise the loop would keep
        // retrying it without a pause.
        m_pendingUpdates.removeFirst();
    }
}

// Queues a refresh of all three lists, each at the given page, or at its own current page for -1.
void PrintQueueWgt::queueRefreshes(int page)
{
    for (int state : kStates)
        m_pendingUpdates.append(update_info_t{state, page});
    execPendingUpdates();
}

void PrintQueueWgt::queueRefresh(int state, int page)
{
    m_pendingUpdates.append(update_info_t{state, page});
    execPendingUpdates();
}

void PrintQueueWgt::onGetPrintQueueDone(com::ComRetPrintQueue ret)
{
    // Another page's answer, or one to a request this page has since
    // replaced, would fill the list of the request in flight with another
    // list's jobs.
    if (ret.state != m_requestState || ret.pageNo != m_requestPage)
        return;
    // Cleared before the controls are enabled, because the delete button stays off while m_busy is
    // set.
    m_busy = false;
    setListOperatorsEnable(true);
    if (ret.code != 0)
        return;
    const int pages = ret.list.totalPage;
    // The list may have shrunk since the request. If page 2 was asked for but only 2 pages remain,
    // page 1 is loaded instead. With no pages left there is nothing to step back to, and the empty
    // answer below clears the list.
    if (m_requestPage >= pages && pages > 0) {
        updateQueue(m_requestState, pages - 1);
        return;
    }
    if (PrintQueueGrpWgt* g = group(m_requestState)) {
        g->pager()->changePage(m_requestPage, pages);
        updateListItem(list(m_requestState), m_requestPage, m_requestState, ret.list);
    }
}

// Fills the list in place, reusing rows. An item may hold a different job afterwards, so the
// selection is carried over by model name and not by position. If the job is not on this page,
// nothing is selected.
void PrintQueueWgt::updateListItem(QListWidget* l, int page, int state, const com::print_file_info_list_t& answer)
{
    QString remembered;
    const QList<QListWidgetItem*> chosen = l->selectedItems();
    if (!chosen.isEmpty())
        if (auto* item = static_cast<PrintQueueItem*>(l->itemWidget(chosen.first())); item && item->record())
            remembered = item->record()->modelName;
    // Must come before the rows are rewritten, or the selection would stay at its old position and
    // mark another job.
    l->clearSelection();
    const float s = Utils::fontScaleFactor(UiStateMgr::inst().fontSize);
    const int width = pageWidth(UiStateMgr::inst().fontSize);
    for (int i = 0; i < answer.tasks.size(); ++i) {
        if (i >= l->count()) {
            auto* item = new QListWidgetItem(l);
            auto* rowWidget = new PrintQueueItem;
            // Connected only when the row is created; doing it on each refill would run the slot
            // several times for a reused row.
            connect(rowWidget, &PrintQueueItem::_selectedChanged, this, &PrintQueueWgt::updateSelectedChanged);
            l->setItemWidget(item, rowWidget);
        }
        if (width >= 16)
            l->item(i)->setSizeHint(QSize(width - 16, static_cast<int>(40 * s)));
        auto* rowWidget = static_cast<PrintQueueItem*>(l->itemWidget(l->item(i)));
        // Numbers continue across pages: with 20 jobs a page, the first row of page 1 gets 1 * 20
        // + 0 + 1 = 21.
        rowWidget->setup(page * m_pageSize + i + 1, answer.tasks[i], state);
        if (!remembered.isEmpty() && answer.tasks[i] && answer.tasks[i]->modelName == remembered)
            l->item(i)->setSelected(true);
    }
    // Items taken out belong to the caller, hence the delete. An empty answer removes all rows
    // this way.
    while (l->count() > answer.tasks.size())
        delete l->takeItem(l->count() - 1);
}

// onGroupToggled() closes the other lists when one opens, so the first open one found is the one
// in use. Null when the three are closed.
QListWidget* PrintQueueWgt::openList()
{
    for (int i = 0; i < 3; ++i)
        if (m_groups[i].isOpen())
            return &m_lists[i];
    return nullptr;
}

// Locks or unlocks paging and the lists. Unlocking does not simply switch the delete button on:
// its state is worked out again from the open list's selection.
void PrintQueueWgt::setListOperatorsEnable(bool enabled)
{
    if (!enabled)
        m_delete.setEnabled(false);
    for (int i = 0; i < 3; ++i) {
        m_groups[i].pager()->setEnabled(enabled);
        m_lists[i].setEnabled(enabled);
    }
    if (enabled)
        if (QListWidget* open = openList())
            updateListEditEnable(open);
}

void PrintQueueWgt::updateListEditEnable(QListWidget* l)
{
    const QList<QListWidgetItem*> chosen = l->selectedItems();
    // A delete while a request of the page is in flight would be read with
    // the wrong state and page; it waits for the answer.
    m_delete.setEnabled(!chosen.isEmpty() && !m_busy);
    // The rows paint their own background, so the list's selection has to be passed on to them by
    // hand.
    for (int i = 0; i < l->count(); ++i)
        if (auto* rowWidget = static_cast<PrintQueueItem*>(l->itemWidget(l->item(i))))
            rowWidget->setItemSelected(l->item(i)->isSelected());
    updateSliceEnable();
}

// Adding needs a configured, connected printer, and neither slicing nor a layer transfer running.
// It is called on every change of these conditions, since nothing else here sets the button.
void PrintQueueWgt::updateSliceEnable()
{
    const DatStatus& status = UiStateMgr::inst().status;
    m_add.setEnabled(status.configured && status.connected && !TaskSliceMgr::inst().isBusy() &&
                     !TaskSendLayerMgr::inst().isBusy());
}

// Moves the selection to the row whose details were just opened, so that the highlighted row and
// the one deleted by the button are the same as the one shown.
void PrintQueueWgt::updateSelectedChanged()
{
    QListWidget* l = openList();
    if (!l)
        return;
    for (int i = 0; i < l->count(); ++i) {
        auto* rowWidget = static_cast<PrintQueueItem*>(l->itemWidget(l->item(i)));
        if (rowWidget && rowWidget->detailsOpened) {
            // Lowered at once, so the next call does not find this row again in place of the newly
            // opened one.
            rowWidget->detailsOpened = false;
            l->clearSelection();
            l->item(i)->setSelected(true);
            break;
        }
    }
    m_delete.setEnabled(!l->selectedItems().isEmpty() && !m_busy);
}

// Keeps at most one of the three lists open. Must be reached through the signal, because the group
// is taken from sender().
void PrintQueueWgt::onGroupToggled(bool open)
{
    auto* toggledGroup = qobject_cast<PrintQueueGrpWgt*>(sender());
    if (open) {
        for (int i = 0; i < 3; ++i) {
            if (&m_groups[i] == toggledGroup)
                updateListEditEnable(&m_lists[i]);
        }
        // Unchecking another group calls this slot again with false before the loop goes on. If
        // waiting is open and finished gets opened, the inner call for waiting shows the filler
        // and the outer call then hides it. The last two lines must therefore stay after this
        // loop.
        for (PrintQueueGrpWgt& group : m_groups)
            if (&group != toggledGroup)
                group.expandBox()->setChecked(false);
    } else {
        updateSliceEnable();
    }
    m_delete.setVisible(openList() != nullptr);
    // The filler takes the spare height while no list is open, which keeps the group headers at
    // the top.
    m_filler.setVisible(!open);
}

// Finds the state whose group owns the pager, or -1 for an object that is none of the three.
int PrintQueueWgt::stateOf(const QObject* pager) const
{
    for (int i = 0; i < 3; ++i)
        if (const_cast<PrintQueueGrpWgt&>(m_groups[i]).pager() == pager)
            return kStates[i];
    return -1;
}

void PrintQueueWgt::onChangePage(int page)
{
    // The signal carries only the page number, so the list is found from the pager that sent it.
    const int state = stateOf(sender());
    if (state >= 0)
        updateQueue(state, page);
}

void PrintQueueWgt::onDelQueueFile()
{
    QListWidget* l = openList();
    if (!l || l->selectedItems().isEmpty())
        return;
    // The list is an element of m_lists, so the pointer difference is its slot.
    const int slot = int(l - m_lists);
    const int state = kStates[slot];
    auto* rowWidget = static_cast<PrintQueueItem*>(l->itemWidget(l->selectedItems().first()));
    if (!rowWidget || !rowWidget->record())
        return;
    auto* cmd = new com::ComDeleteQueueFile;
    cmd->modelId = rowWidget->record()->modelId;
    if (!com::ComMgr::inst()->putCmd(cmd, 3, false))
        return;
    // Recorded for onDelQueueFileDone(), which reloads this list and page. It waits until the link
    // has taken the command, so a refusal leaves the request fields alone.
    m_requestState = state;
    m_requestPage = m_groups[slot].pager()->currentPage();
    m_busy = true;
    // Deleting the only row of a page leaves that page empty, so the one before is loaded: the
    // last row of page 2 leads to page 1. Page 0 has none before it and is reloaded as it is.
    if (l->count() == 1 && m_requestPage > 0)
        --m_requestPage;
    setListOperatorsEnable(false);
}

void PrintQueueWgt::onDelQueueFileDone(com::ComRet ret)
{
    // The delete is finished, and the reload below sets the flag again for its own request. After
    // a failed delete the rows stay as they were.
    m_busy = false;
    setListOperatorsEnable(true);
    if (ret.code == 0 && slotOf(m_requestState) >= 0)
        updateQueue(m_requestState, m_requestPage);
}

void PrintQueueWgt::onAddPrintQueueDone(com::ComRet ret)
{
    if (ret.code != 0)
        return;
    // Through the pending list, so it never overlaps a request in flight.
    queueRefresh(com::FILE_STATE_WAITING, 0);
    // The printer took the job, whichever road asked: its files may go up.
    SliceDlgAid::inst().startSendSlice();
}

// Checks a chosen slice folder and stops at the first problem. Tests on the name come first, then
// the connection, then the task file, and last the clash with the current job. A failure sets the
// box type and text for the caller to show; success sets only the slice name.
PrintQueueWgt::FolderCheck PrintQueueWgt::checkSliceFolder(const QString& folder)
{
    FolderCheck check;
    auto fail = [&check](FolderCheck::Box box, const QString& text) {
        check.box = box;
        check.text = text;
        return check;
    };
    // Cleaning the path removes a trailing slash, without which fileName() would come back empty.
    const QFileInfo chosen(QDir::cleanPath(folder));
    const QString name = chosen.fileName();
    // The limit counts UTF-8 bytes, not characters: 21 characters of three bytes make 63 and pass,
    // 22 make 66 and fail.
    if (name.toUtf8().size() > 63)
        return fail(FolderCheck::Box::Critical, TextMgr::get(TextId::TheFileNameIsTooLong));
    for (const QChar c : kForbiddenNameChars)
        if (name.contains(c))
            return fail(FolderCheck::Box::Critical, TextMgr::get(TextId::TheTaskNameIsInvalid));
    const QString sliceName = name.section(QLatin1Char('.'), 0, 0).trimmed();
    if (sliceName.isEmpty())
        return fail(FolderCheck::Box::Critical, TextMgr::get(TextId::TheTaskNameIsInvalid));
    const DatStatus& status = UiStateMgr::inst().status;
    if (!status.configured || !status.connected)
        return fail(FolderCheck::Box::Warning, TextMgr::get(TextId::AbnormalPrinterConnection));
    // absolutePath() is the directory holding the folder, so the task file is looked for beside
    // it: for /jobs/part that is part.tsk in /jobs.
    const QString taskFile = chosen.absolutePath() + QDir::separator() + sliceName + QStringLiteral(".tsk");
    if (!QFileInfo::exists(taskFile))
        return fail(FolderCheck::Box::Warning,
                    TextMgr::get(TextId::FailedToFindFile).arg(sliceName + QStringLiteral(".tsk")));
    com::slice_tsk_info info;
    if (!SliceDlgAid::inst().readTskInfo(info, taskFile))
        return fail(FolderCheck::Box::Warning, TextMgr::get(TextId::TheTskFileIsInvalid));
    // The model id inside the file must equal the folder's name, so a renamed folder or task file
    // is refused.
    if (info.modelId != sliceName)
        return fail(FolderCheck::Box::Warning, TextMgr::get(TextId::TheTaskNameIsDifferentFrom));
    const int printStatus = com::ComDatMgr::inst()->machineStatus.status.printStatus;
    if ((printStatus == 0 || printStatus == 1) && sliceName == m_printingInfo.nameLabel()->toolTip())
        return fail(FolderCheck::Box::Critical, TextMgr::get(TextId::TheTaskNameIsOverlapWith));
    check.sliceName = sliceName;
    return check;
}

// First half of adding a job from disk: choose, check, then ask the printer about the name. The
// second half is onAddFromLocalStart(), run when the answer comes.
void PrintQueueWgt::onAddFromLocal()
{
    QWidget* parent = MainWndPtr::get();
    const QString folder = QFileDialog::getExistingDirectory(parent, TextMgr::get(TextId::SelectASliceDataDirectory),
                                                             QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    const FolderCheck check = checkSliceFolder(folder);
    if (check.box == FolderCheck::Box::Critical) {
        PellMsgDlg::critical(parent, check.text);
        return;
    }
    if (check.box == FolderCheck::Box::Warning) {
        PellMsgDlg::warning(parent, check.text);
        return;
    }
    // Flag and folder are set before the query goes out, so the answer finds them. They carry the
    // choice over to the second half.
    m_addingFromLocal = true;
    m_addFolder = folder;
    auto query = std::make_shared<com::print_file_info_t>();
    query->taskId = 0;
    com::ComMgr::inst()->putCmd(new com::ComGetPrintFileDetails(query, check.sliceName, true), 3, false);
}

// Second half of adding from disk. Details answers for the rows arrive by the same signal, and the
// flag test also drops a late answer to an add that a disconnect has cancelled.
void PrintQueueWgt::onAddFromLocalStart(com::ComRetPrintingInfo ret)
{
    if (!ret.enable || !m_addingFromLocal)
        return;
    QWidget* parent = MainWndPtr::get();
    if (ret.code != 0) {
        // The flag is lowered on each way out, as a flag left up would let a later answer start
        // the add again.
        m_addingFromLocal = false;
        std::printf("Slice aborted before add from local!\n");
        std::fflush(stdout);
        PellMsgDlg::warning(parent, TextMgr::get(TextId::QueryTaskNameFailed));
        return;
    }
    // Any status but 4 means the printer already holds a job of that name.
    if (ret.info && ret.info->status != 4 &&
        PellMsgDlg::question(parent, TextMgr::get(TextId::TheFileNameIsOverlapWith)) != 0) {
        // An answer other than 0 to the question ends the add before anything is handed to
        // SliceDlgAid.
        m_addingFromLocal = false;
        return;
    }
    m_addingFromLocal = false;
    if (m_addFolder.isEmpty())
        return;
    SliceDlgAid::inst().startAddToQueue(m_addFolder, false, true);
    m_addFolder.clear();
}

// Locks the lists while something is being sent and reloads the waiting list at its current page
// afterwards, as the job sent may now be in it.
void PrintQueueWgt::onSendingTask(bool started)
{
    if (started) {
        setListOperatorsEnable(false);
        return;
    }
    // A request of the page may still be in flight: its answer enables them.
    setListOperatorsEnable(!m_busy);
    queueRefresh(com::FILE_STATE_WAITING, -1);
}

// The lists react only to a file being sent, but the add button is checked again for any task.
void PrintQueueWgt::onTaskStarted(TaskBase* task)
{
    if (isExactly<TaskSendFile>(task))
        onSendingTask(true);
    updateSliceEnable();
}

void PrintQueueWgt::onTaskStoped(TaskBase* task)
{
    if (isExactly<TaskSendFile>(task))
        onSendingTask(false);
    updateSliceEnable();
}

void PrintQueueWgt::onTaskSliceStarted(TaskSliceBase* task)
{
    // Of the slicing tasks only this one locks the lists. The others affect just the add button,
    // through the busy check in updateSliceEnable().
    if (isExactly<TaskSavePrx>(task))
        onSendingTask(true);
    updateSliceEnable();
}

void PrintQueueWgt::onTaskSliceStoped(TaskSliceBase* task)
{
    if (isExactly<TaskSavePrx>(task))
        onSendingTask(false);
    updateSliceEnable();
}

void PrintQueueWgt::onTaskSendLayerStarted(TaskSendLayerBase* task)
{
    if (isExactly<TaskSendLayerFiles>(task))
        onSendingTask(true);
    updateSliceEnable();
}

void PrintQueueWgt::onTaskSendLayerStoped(TaskSendLayerBase* task)
{
    // The rows handle the same signal for their details buttons; this part takes care of the lists
    // and the waiting queue.
    if (isExactly<TaskSendLayerFiles>(task))
        onSendingTask(false);
    updateSliceEnable();
}

// On a lost connection, drops all requests and rows and closes the groups. On a new one, unlocks
// the page and loads the lists.
void PrintQueueWgt::onConnectChanged(bool connected)
{
    if (!connected) {
        // A timer of execPendingUpdates() may still be running; it then finds an empty list and
        // ends.
        m_pendingUpdates.clear();
        // Requests the link dropped with the connection are never answered.
        m_busy = false;
        // Cancels an add still waiting for its answer, so the folder is not sent to a printer
        // connected later.
        m_addingFromLocal = false;
        m_addFolder.clear();
        for (QListWidget& l : m_lists)
            l.clear();
        // Unchecking the boxes hides the bodies through the same path as a click, including the
        // update of the filler and the delete button.
        m_printingGroup.expandBox()->setChecked(false);
        for (PrintQueueGrpWgt& g : m_groups)
            g.expandBox()->setChecked(false);
    }
    m_printingGroup.setEnabled(connected);
    for (PrintQueueGrpWgt& g : m_groups)
        g.setEnabled(connected);
    m_delete.setVisible(openList() != nullptr);
    updateSliceEnable();
    if (connected) {
        setListOperatorsEnable(true);
        // The mask tests two bits, 1 and 4: values such as 1, 4 or 5 pass it, 2 does not. With
        // either bit set, onMachineStatusUpdated() queues the same three lists, so they are loaded
        // here only when both are clear.
        if ((com::ComDatMgr::inst()->machineStatus.status.chgFlag & 5) == 0)
            queueRefreshes(0);
    }
}

void PrintQueueWgt::onMachineStatusUpdated()
{
    // Uses -1 so that a change reported by the printer reloads each list where the user is,
    // without jumping to the first page.
    if ((com::ComDatMgr::inst()->machineStatus.status.chgFlag & 5) != 0)
        queueRefreshes(-1);
}

#include "moc_PrintQueueWgt.cpp"
