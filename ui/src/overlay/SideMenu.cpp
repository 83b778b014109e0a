/*
 * Runs the column of page buttons: a toggled button goes through onBtnToggled to
 * updatePanelSelection, which opens that button's page and closes the others. Buttons and pages
 * are paired in one table, m_pages, that the selection, sizing and tour code walks. The pages are
 * children of the main window and not of the column, so their positions are worked out again
 * whenever the column, its parent or the font size changes. The print task panel depends on the
 * queue page and is placed from that page's geometry. An event filter on the application supplies
 * the outside events that this placement needs.
 */
#include "overlay/SideMenu.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "overlay/MenuShortcuts.h"
#include "overlay/FileWgt.h"
#include "overlay/WebPageWgt/WebPageWgt.h"
#include "printer/PrintHistoryWgt.h"
#include "printer/PrintQueueWgt.h"
#include "printer/PrintTaskInfoWgt.h"
#include "printer/PrinterWgt.h"
#include "util/Utils.h"

#include <logging/EventTracker.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Space kept below the tall pages, as beside the side bar.
constexpr int kPageBottomGap = 10;

} // namespace

SideMenu::SideMenu(QWidget* parent)
    : SideBaseWgt(parent)
{
    // With the main window as parent, the pages can overlap the 3D view beside the column; the
    // window deletes them, not this class.
    QWidget* main = MainWndPtr::get();
    m_printerPage = new PrinterWgt(main);
    m_printer = m_printerPage;
    auto* file = new FileWgt(main);
    m_file = file;
    m_fileBtnsRect = [file] { return file->getBtnsRect(); };
    m_queue = new PrintQueueWgt(main);
    m_history = new PrintHistoryWgt(main);
    m_taskInfo = new PrintTaskInfoWgt(main);
    m_web = new WebPageWgt(main, nullptr);

    // Filtering at the application lets one filter watch the parent, the queue page, the right
    // tool bar and shortcut changes.
    qApp->installEventFilter(this);
    // A QAction's shortcut works only once the action is attached to a widget.
    addAction(&m_hide);
    m_printerBtn.setObjectName(QStringLiteral("printerPageButton"));
    m_fileBtn.setObjectName(QStringLiteral("filePageButton"));
    m_queueBtn.setObjectName(QStringLiteral("printQueuePageButton"));
    m_historyBtn.setObjectName(QStringLiteral("printHistoryPageButton"));
    m_webBtn.setObjectName(QStringLiteral("recommendationPageButton"));
    // The table keeps the addresses of the page pointers, not the pages, so when setFileWgt
    // replaces m_file the loops over m_pages reach the new page.
    m_pages = {{&m_printerBtn, &m_printer},
               {&m_fileBtn, &m_file},
               {&m_queueBtn, &m_queue},
               {&m_historyBtn, &m_history},
               {&m_webBtn, reinterpret_cast<QWidget**>(&m_web)}};
    for (auto& pair : m_pages) {
        pair.first->setCheckable(true);
        (*pair.second)->hide();
    }
    m_taskInfo->hide();
    translate();

    auto* column = new QVBoxLayout(&m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (auto& pair : m_pages)
        column->addWidget(pair.first);
    column->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(&m_column);

    for (auto& pair : m_pages)
        connect(pair.first, &QPushButton::toggled, this, &SideMenu::onBtnToggled);
    connect(&m_hide, &QAction::triggered, this, &SideMenu::onHide);
    connect(&UiStateMgr::inst(), &UiStateMgr::uiThemeTypeChanged, this, &SideMenu::onUiThemeTypeChanged);
    connect(&MainWndPtr::inst(), &MainWndPtr::emitHideFileWgt, this, &SideMenu::showGuidedTour);
    connect(&MainWndPtr::inst(), &MainWndPtr::emitShowPrintingWgt, this, &SideMenu::onShowPrintingWgt);
    connect(m_web, &WebPageWgt::webViewVisible, this, &SideMenu::onWebViewVisible);
    onUiThemeTypeChanged();
    // Repeats the sizing once the event loop runs. The call is made by name, which is why the
    // method must stay Q_INVOKABLE; the font size in force at that later moment is the one used.
    QMetaObject::invokeMethod(this, "onFontSizeChanged", Qt::QueuedConnection,
                              Q_ARG(int, UiStateMgr::inst().fontSize));
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    // Comes after the toggled connections, so this check already runs the normal selection path
    // and places the file page.
    m_fileBtn.setChecked(true);
    m_file->show();
    m_file->raise();
    setupShortcut();
}

SideMenu::~SideMenu() = default;

// Swaps the file page and hands the old page's visibility to the new one. The rectangle callback
// must change with it, as the constructor's callback captures a raw pointer to the first page,
// which is about to be deleted.
void SideMenu::setFileWgt(QWidget* page, std::function<QRect()> buttonsRect)
{
    const bool visible = m_file->isVisible();
    m_file->deleteLater();
    m_file = page;
    m_fileBtnsRect = std::move(buttonsRect);
    m_file->setVisible(visible);
    if (visible) {
        m_file->move(pagePos(m_file, &m_fileBtn));
        m_file->raise();
    }
}

// Looks up the page now paired with the button; null for a button outside the table.
QWidget* SideMenu::page(SidePushButton* button) const
{
    for (const auto& pair : m_pages)
        if (pair.first == button)
            return *pair.second;
    return nullptr;
}

QWidget* SideMenu::fileWgt() const { return m_file; }
QWidget* SideMenu::printTaskInfoWgt() const { return m_taskInfo; }
WebPageWgt* SideMenu::webPage() const { return m_web; }

// Without a callback the whole page's frame stands in for its buttons.
QRect SideMenu::getFileWgtRect() const
{
    return m_fileBtnsRect ? m_fileBtnsRect() : m_file->frameGeometry();
}

void SideMenu::firstScanMac()
{
    m_printerPage->firstScanMac();
}

// Goes straight to updatePanelSelection, because checking the button by signal would pass through
// onBtnToggled, which switches the UI out of repair mode.
void SideMenu::showFileWgtForRepair()
{
    updatePanelSelection(&m_fileBtn, true);
}

void SideMenu::translate()
{
    m_printerBtn.setToolTip(TextMgr::get(TextId::Printer));
    m_fileBtn.setToolTip(TextMgr::get(TextId::File));
    m_queueBtn.setToolTip(TextMgr::get(TextId::PrintQueue));
    m_historyBtn.setToolTip(TextMgr::get(TextId::PrintHistory));
    m_webBtn.setToolTip(TextMgr::get(TextId::ModelRecommend));
}

// The offset grows with the font and is cut to whole pixels: a factor of 1.25 gives 40.
int SideMenu::pageTop() const
{
    return static_cast<int>(32 * Utils::fontScaleFactor(UiStateMgr::inst().fontSize));
}

QPoint SideMenu::pagePos(const QWidget* page, const QWidget* button) const
{
    // The pages are the main window's children while the side bar lies on
    // the view, below the window's own menu bar: offsets count from the
    // side bar's top left as the window sees it.
    const QPoint origin =
        page->parentWidget() ? page->parentWidget()->mapFromGlobal(mapToGlobal(QPoint(0, 0))) : pos();
    // At font factor 1 the button is 60 wide, so a page starts 70 right of and 32 below the side
    // bar's corner.
    return origin + QPoint(button->width() + 10, pageTop());
}

// Relies on sender(), so it works only as a slot of the page buttons; a plain call returns at
// once.
void SideMenu::onBtnToggled(bool checked)
{
    auto* button = qobject_cast<SidePushButton*>(sender());
    if (!button)
        return;
    // Opening a page in repair mode first needs the default mode. If the switch is refused, the
    // button is unchecked with its signals blocked, so this slot does not run again and the open
    // page stays as it was. Closing a page needs no switch.
    if (checked && UiStateMgr::inst().uiMode == UiModeRepair && !UiStateMgr::inst().setUiMode(UiModeDefault, this)) {
        const QSignalBlocker block(button);
        button->setChecked(false);
        return;
    }
    updatePanelSelection(button, checked);
}

void SideMenu::updatePanelSelection(SidePushButton* button, bool checked)
{
    // Every selection is logged, closing included, so the page's visibility
    // can be traced; the site loads when its page is first chosen, and again
    // after a failure.
    qInfo("[ModelRecommend] sidebar_selection recommendation=%d checked=%d", button == &m_webBtn ? 1 : 0,
          checked ? 1 : 0);
    if (button == &m_webBtn && checked && m_web->loadState() != WebPageWgt::LoadState::Loaded)
        m_web->updateUrl(TrackingEnvironment::current().webBaseUrl.toString());
    for (auto& pair : m_pages) {
        SidePushButton* b = pair.first;
        QWidget* p = *pair.second;
        // Without the blocker, setChecked would emit toggled and re-enter this method through
        // onBtnToggled for each button it changes.
        const QSignalBlocker block(b);
        if (b == button) {
            b->setChecked(checked);
            // The web page fills the area beside the column instead of standing at pagePos, and
            // gets its size before it is shown.
            if (b == &m_webBtn)
                updateWebPageGeometry();
            p->setVisible(checked);
            if (b != &m_webBtn)
                p->move(pagePos(p, b));
            p->raise();
        } else {
            b->setChecked(false);
            p->hide();
        }
    }
    // The task panel belongs beside the queue page, so every selection except opening that page
    // hides it.
    if (!(checked && button == &m_queueBtn))
        m_taskInfo->hide();
}

// Works in global coordinates, from the column's top right corner to the parent's bottom right,
// because the web page may be a window of its own.
void SideMenu::updateWebPageGeometry()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    QPoint topLeft = mapToGlobal(QPoint(width(), 0));
    const QPoint bottomRight = parent->mapToGlobal(QPoint(parent->width(), parent->height()));
    // A 1200 by 800 parent with a 60 wide column at its top left gives 1140 by 800. The floor of 1
    // keeps the size valid when the parent is narrower than the column.
    const int w = std::max(1, bottomRight.x() - topLeft.x());
    const int h = std::max(1, bottomRight.y() - topLeft.y());
    // setGeometry expects parent coordinates for a child but screen coordinates for a window, so
    // only a child needs the mapping.
    if (!m_web->isWindow() && m_web->parentWidget())
        topLeft = m_web->parentWidget()->mapFromGlobal(topLeft);
    m_web->setGeometry(QRect(topLeft, QSize(w, h)));
}

void SideMenu::showGuidedTour(bool hide)
{
    // The blockers live until the method returns, so none of the unchecks below reaches
    // onBtnToggled and changes the file page's visibility again.
    std::vector<std::unique_ptr<QSignalBlocker>> blocks;
    for (auto& pair : m_pages)
        blocks.push_back(std::make_unique<QSignalBlocker>(pair.first));
    m_fileBtn.setChecked(false);
    m_file->setVisible(!hide);
    if (!hide) {
        m_file->move(pagePos(m_file, &m_fileBtn));
        m_file->raise();
    }
    for (SidePushButton* b : {&m_printerBtn, &m_queueBtn, &m_historyBtn}) {
        b->setChecked(false);
        page(b)->hide();
    }
    m_taskInfo->hide();
    m_webBtn.setChecked(false);
    m_web->hide();
}

// A request to show acts as a switch: if the panel is already open beside the queue page, it
// closes.
void SideMenu::onShowPrintingWgt(bool visible)
{
    if (!visible) {
        m_taskInfo->hide();
        return;
    }
    // toggle() runs onBtnToggled before it returns. If leaving repair mode was refused there, the
    // button is unchecked again and the next test stops the panel from opening without its page.
    if (!m_queue->isVisible())
        m_queueBtn.toggle();
    if (!m_queueBtn.isChecked())
        return;
    if (m_taskInfo->isVisible()) {
        m_taskInfo->hide();
        return;
    }
    m_taskInfo->show();
    m_taskInfo->raise();
    // Must follow show(), as placeTaskInfo does nothing for a hidden panel.
    placeTaskInfo();
}

void SideMenu::setRightToolBar(QWidget* bar)
{
    m_rightBar = bar;
    placeTaskInfo();
}

void SideMenu::placeTaskInfo()
{
    if (!m_taskInfo || !m_taskInfo->isVisible())
        return;
    // A queue page at x 70 and 400 wide puts the panel at x 480.
    const QPoint at(m_queue->x() + m_queue->width() + 10, m_queue->y());
    m_taskInfo->setFixedHeight(m_queue->height());
    m_taskInfo->move(at);
    // Its room ends 10 pixels before the right tool bar, or before the
    // view's right edge without one; a page that is a window of its own
    // has no such bound.
    QWidget* host = m_taskInfo->parentWidget();
    QWidget* view = parentWidget();
    if (!host || !view) {
        m_taskInfo->setRoom(0);
        return;
    }
    QPoint edge = view->mapToGlobal(QPoint(view->width(), 0));
    if (m_rightBar && m_rightBar->isVisible())
        edge = m_rightBar->mapToGlobal(QPoint(0, 0));
    // With the tool bar's left edge at 1100 and the panel at 480, the room is 610. The floor of 1
    // keeps "no space left" distinct from the 0 passed above for "no bound".
    m_taskInfo->setRoom(std::max(1, host->mapFromGlobal(edge).x() - 10 - at.x()));
}

void SideMenu::onWebViewVisible(bool visible)
{
    if (visible)
        updateWebPageGeometry();
    qInfo("[ModelRecommend] visibility visible=%d selected=%d embedded=%d", visible ? 1 : 0,
          m_webBtn.isChecked() ? 1 : 0, m_web->isWindow() ? 0 : 1);
    emit webViewVisible(visible);
}

void SideMenu::onDownloadStarted()
{
    qInfo("[ModelRecommend] hide reason=model_download");
    // Hidden directly as well, since unchecking a button that is already unchecked emits no signal
    // and would leave the page up.
    m_web->hide();
    m_webBtn.setChecked(false);
}

void SideMenu::showWebPage(bool show)
{
    qInfo("[ModelRecommend] visibility_request show=%d", show ? 1 : 0);
    m_webBtn.setChecked(show);
    // The button can still differ from the request when onBtnToggled could not leave repair mode;
    // the page is then left alone.
    if (m_webBtn.isChecked() != show)
        return;
    if (!show) {
        m_web->hide();
        return;
    }
    // Done here too, because a button already in the requested state emits nothing and
    // updatePanelSelection does not run.
    updateWebPageGeometry();
    m_web->show();
    m_web->raise();
}

void SideMenu::moveMainWnd()
{
    if (m_web->isVisible())
        updateWebPageGeometry();
}

void SideMenu::raiseWebPage()
{
    if (m_webBtn.isChecked() && m_web->isVisible())
        m_web->raise();
}

// Alternates between two steps: the first press hides the picked models and remembers them, the
// next shows those same models again, whatever is picked by then. With nothing picked, m_hidden
// stays empty and the next press tries to hide again.
void SideMenu::onHide()
{
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs picked;
    graph.getPickedModelList(picked);
    if (m_hidden.empty()) {
        graph.setModelsShownByUser(picked, false);
        graph.setModelsPicked(picked, false);
        m_hidden = picked;
    } else {
        graph.setModelsShownByUser(m_hidden, true);
        graph.setModelsPicked(m_hidden, false);
        m_hidden.clear();
    }
}

void SideMenu::setupShortcut()
{
    m_hide.setShortcut(QKeySequence(ConfigMgr::inst().shortcut.hide));
}

// Sees the events of every object in the application's GUI thread, so the tests must stay cheap.
// It passes on the base class result and does not consume the events it acts on.
bool SideMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (isShortcutChange(event))
        setupShortcut();
    if (watched == parentWidget() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        updateWebPageGeometry();
    // The task panel follows the window's size, the queue page and the right
    // tool bar, whichever of them settles last.
    const QEvent::Type type = event->type();
    const bool placed = type == QEvent::Move || type == QEvent::Resize;
    if (m_taskInfo && m_taskInfo->isVisible() &&
        ((watched == parentWidget() && type == QEvent::Resize) || (watched == m_queue && placed) ||
         (watched == m_rightBar && (placed || type == QEvent::Show || type == QEvent::Hide))))
        placeTaskInfo();
    return QObject::eventFilter(watched, event);
}

void SideMenu::enterEvent(QEvent* event)
{
    // The mouse is now over the column and not over a model, so an empty model pointer is set as
    // the hover object.
    GraphMgr::inst().setHoverObject(graph::ModelPtr());
    SideBaseWgt::enterEvent(event);
}

void SideMenu::moveEvent(QMoveEvent* event)
{
    updateWebPageGeometry();
    QWidget::moveEvent(event);
}

void SideMenu::resizeEvent(QResizeEvent* event)
{
    // The pages start pageTop() below the side bar's top: as tall as the
    // side bar's parent, their foot (the print panel's buttons) would hang
    // below the window.
    if (QWidget* parent = parentWidget()) {
        // A parent 800 high at font factor 1 gives 800 - 32 - 10 = 758.
        const int height = std::max(0, parent->height() - pageTop() - kPageBottomGap);
        for (QWidget* p : {m_file, m_queue, m_history})
            p->setFixedHeight(height);
    }
    updateWebPageGeometry();
    for (auto& pair : m_pages) {
        QWidget* p = *pair.second;
        // Hidden pages are skipped because updatePanelSelection places a page when it opens.
        if (!p->isVisible())
            continue;
        if (pair.first != &m_webBtn)
            p->move(pagePos(p, pair.first));
        p->raise();
    }
    QWidget::resizeEvent(event);
}

void SideMenu::onFontSizeChanged(int)
{
    const float f = Utils::fontScaleFactor(UiStateMgr::inst().fontSize);
    // Ignoring the argument and reading the shared state keeps this in step with pageTop, which
    // uses the same factor; 1.25 gives 75.
    const int side = static_cast<int>(60 * f);
    setFixedWidth(side);
    for (auto& pair : m_pages) {
        {
            const QSignalBlocker block(pair.first);
            // The button is resized before its page moves, since pagePos adds the button's width.
            pair.first->setFixedSize(side, side);
        }
        QWidget* p = *pair.second;
        if (p->isVisible()) {
            if (pair.first != &m_webBtn)
                p->move(pagePos(p, pair.first));
            p->raise();
        }
    }
    updateWebPageGeometry();
}

// Handles themes 0 and 1; for another value the column and icons keep their last look.
void SideMenu::onUiThemeTypeChanged()
{
    const int theme = UiStateMgr::inst().uiThemeType;
    // Builds three resource names from one stem: "file" gives ":/side-file-light",
    // ":/side-filePress-light" and ":/side-fileDisable-light".
    auto light = [](SidePushButton& b, const char* name) {
        const QString base = QStringLiteral(":/side-") + QLatin1String(name);
        b.setBtnIcon(base + QStringLiteral("-light"), base + QStringLiteral("Press-light"),
                     base + QStringLiteral("Disable-light"));
    };
    if (theme == 0) {
        m_column.setStyleSheet(QStringLiteral("background-color:white;"));
        light(m_printerBtn, "printer");
        light(m_fileBtn, "file");
        light(m_queueBtn, "printQueue");
        light(m_historyBtn, "printHistory");
        light(m_webBtn, "webSearch");
    } else if (theme == 1) {
        m_column.setStyleSheet(QStringLiteral("background-color:#2d2e30;"));
        const QString part = QStringLiteral(":/side-partList");
        m_printerBtn.setBtnIcon(part, part, part, QStringLiteral(":/side-partListDisable"));
        m_fileBtn.setBtnIcon(part, part, part, QStringLiteral(":/side-partListDisable"));
        m_queueBtn.setBtnIcon(QStringLiteral(":/side-printQueue"), part, part, QStringLiteral(":/side-printQueueDisable"));
        m_historyBtn.setBtnIcon(QStringLiteral(":/side-printHistory"), part, part,
                                QStringLiteral(":/side-printHistoryDisable"));
        // This button uses the light icon set in both themes.
        light(m_webBtn, "webSearch");
    }
}

#include "moc_SideMenu.cpp"
