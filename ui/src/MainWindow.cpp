/*
 * Builds the main window around a graphics view, keeps it within the screen, and takes the program
 * down step by step when it closes. The constructor creates the view first, then the menus,
 * overlay and tour that depend on it, and only then sizes the window and connects signals. Later
 * events arrive through eventFilter and the event overrides, which keep the overlay, tour and size
 * grip matched to the window. The remembered rectangle and printer address are read from
 * ConfigMgr's history at start and written back in done(), which also stops tasks before the graph
 * runtime.
 */
#include "MainWindow.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/CollisionCheck.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/AppLinks.h"
#include "overlay/EditMenu.h"
#include "overlay/FileMenu.h"
#include "overlay/HelpMenu.h"
#include "overlay/MainWndPtr.h"
#include "overlay/OverlayMenu.h"
#include "overlay/TitleMenu.h"
#include "overlay/ViewMenu.h"
#include "overlay/WizardMenu.h"
#include "printer/ConnectMgr.h"

#include "AppWiring.h"
#ifdef TES_WITH_VIEW
#include "view/GraphicsView.h"
#endif
#ifdef TES_WITH_TASKS
#include "overlay/StatusBar.h"
#include "task/TaskMgr.h"
#endif
#include "util/Utils.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMetaObject>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// Held in a function-local static, so it is constructed on first use whatever the initialisation
// order of other files. It stays empty until setViewFactory fills it.
std::function<QGraphicsView*()>& viewFactory()
{
    static std::function<QGraphicsView*()> factory;
    return factory;
}

QGraphicsView* makeView()
{
    // An installed factory wins over the built-in view, and a plain QGraphicsView is the last
    // resort. That fallback gets a scene parented to the view, so the two are destroyed together.
    if (viewFactory())
        return viewFactory()();
#ifdef TES_WITH_VIEW
    return new GraphicsView();
#endif
    auto* view = new QGraphicsView();
    view->setScene(new QGraphicsScene(view));
    return view;
}

} // namespace

void MainWindow::setViewFactory(std::function<QGraphicsView*()> factory)
{
    viewFactory() = std::move(factory);
}

MainWindow::MainWindow()
    : PellDlg(nullptr, Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)
    , m_relay(&MainWndPtr::inst())
{
    // The relay is a shared singleton, so it has to be told which window is current. firstScan
    // starts true and is cleared in showEvent when no printer address is remembered.
    m_relay->mainWnd = this;
    m_relay->firstScan = true;
    m_view = makeView();
    m_titleMenu = new TitleMenu();
    m_fileMenu = new FileMenu(nullptr);
    m_editMenu = new EditMenu(nullptr);
    m_viewMenu = new ViewMenu(nullptr);
    m_helpMenu = new HelpMenu(nullptr);
#ifdef TES_WITH_TASKS
    appwiring::wireNeighbours();
#endif
#ifdef TES_WITH_WORKSPACE
    appwiring::wireWorkspace();
#endif
    // The overlay needs the viewport, so the view comes first. The edit menu and side menu wiring
    // below take the overlay and therefore have to follow it.
    m_overlay = new OverlayMenu(m_view->viewport());
#ifdef TES_WITH_WORKSPACE
    appwiring::wireEditMenu(m_overlay, m_view->viewport());
#endif
#ifdef TES_WITH_TASKS
    appwiring::wireSideMenu(m_overlay->sideMenu());
    m_overlay->setStatusBar(new StatusBar(m_view->viewport()));
#endif
    m_tour = new WizardMenu(m_view->viewport(), m_overlay);
    setWindowFlags(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    m_menuBar.addMenu(m_fileMenu);
    m_menuBar.addMenu(m_editMenu);
    m_menuBar.addMenu(m_viewMenu);
    m_menuBar.addMenu(m_helpMenu);
    // Quit is never disabled, but the tour disables the menu bar and with it
    // the shortcuts of its menus' actions: the window carries Quit as well.
    addAction(m_fileMenu->quitAction());
    // Has to run after the view, overlay and tour exist: it resizes the window and installs event
    // filters, and the handlers for those events dereference all three.
    initialize();
    translate();
    m_titleBar.centerLayout()->addWidget(m_titleMenu);
    m_contentLayout->addWidget(&m_menuBar);
    m_contentLayout->addWidget(m_view);
    // The tour is a child of the viewport above the panels (see WizardMenu).
    if (m_view->scene())
        m_view->scene()->addWidget(m_overlay);
    connectEvent();
    // Queued, so the files load once the event loop runs and not while the window is still being
    // constructed. The call goes by name, so loadArgFile has to stay invokable under exactly this
    // name.
    QMetaObject::invokeMethod(this, "loadArgFile", Qt::QueuedConnection);
    GraphMgr::inst().setDirty(false);
}

MainWindow::~MainWindow()
{
    if (m_relay->mainWnd == this)
        m_relay->mainWnd = nullptr;
    // The menus have no parent: the menu bar only shows them.
    delete m_fileMenu;
    // Deleting them here is safe for the menu bar member, which is destroyed later: a deleted
    // menu's action removes itself from the bar.
    delete m_editMenu;
    delete m_viewMenu;
    delete m_helpMenu;
}

void MainWindow::initialize()
{
    UiStateMgr& ui = UiStateMgr::inst();
    ui.updateGraphColor(ui.uiThemeType);
    setWindowOpacity(0.999);
    setMinimumSize(1280, 800);
    // The remembered rectangle may come from another screen or be empty, so it is applied first
    // and then corrected by fitToScreen.
    setGeometry(ConfigMgr::inst().history.windowRect);
    // The frame is not known before the first show: leave room for a title bar.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, nullptr);
    fitToScreen(QMargins(0, titleBar, 0, 0));
    // Follows the fitting, because fitToScreen leaves the geometry of a maximised window alone.
    // Set earlier, it would leave the normal rectangle, the one used on restore, unfitted.
    setWindowState(Qt::WindowMaximized);
    m_sizeGrip.setFixedSize(14, 14);
    m_view->viewport()->installEventFilter(this);
    m_sizeGrip.installEventFilter(this);
    installEventFilter(this);
    ui.setModelEditMode(EditNone, this);
    onUiThemeTypeChanged();
}

QSize MainWindow::minimumSizeFor(const QRect& available, const QMargins& frame)
{
    // Takes the smaller value in each dimension. An available area of 1366 x 768 with a 30 pixel
    // title bar leaves 1366 x 738, so the minimum becomes 1280 x 738. The expansion to 1 x 1 keeps
    // the result positive when the frame is larger than the area.
    const QSize room = available.marginsRemoved(frame).size().expandedTo(QSize(1, 1));
    return QSize(1280, 800).boundedTo(room);
}

QRect MainWindow::fitRect(const QRect& stored, const QRect& available, const QMargins& frame)
{
    const QRect room = available.marginsRemoved(frame);
    if (room.isEmpty())
        return stored;
    // A rectangle that was never stored, or is empty, takes the whole room.
    if (!stored.isValid())
        return room;
    // The size is bounded before the position, which keeps the upper limit of each clamp from
    // falling below the lower one; std::clamp requires that.
    const QSize size = stored.size().boundedTo(room.size());
    // QRect::right() is left + width - 1, hence the + 1. For a room of 1920 x 1050 at (0, 30) and
    // a stored 1300 x 900 at (1500, 100), the limit is 1919 - 1300 + 1 = 620, so left moves to 620
    // while top stays at 100.
    const int left = std::clamp(stored.left(), room.left(), room.right() - size.width() + 1);
    const int top = std::clamp(stored.top(), room.top(), room.bottom() - size.height() + 1);
    return QRect(QPoint(left, top), size);
}

QRect MainWindow::availableArea() const
{
    // The window's centre decides the screen. If it lies on none, for instance after a monitor was
    // removed, the window's own screen and then the primary one stand in. With no screen at all
    // the result is a null rectangle, and fitToScreen then changes nothing.
    const QScreen* shown = QGuiApplication::screenAt(geometry().center());
    if (!shown)
        shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return shown ? shown->availableGeometry() : QRect();
}

void MainWindow::fitToScreen(const QMargins& frame)
{
    const QRect area = availableArea();
    if (area.isEmpty())
        return;
    // The minimum is lowered before the geometry is set, since Qt would otherwise enlarge a
    // rectangle shrunk for a small screen back to the old minimum.
    setMinimumSize(minimumSizeFor(area, frame));
    // A maximised window is the window manager's to place; its normal
    // geometry was fitted before it was shown.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect fitted = fitRect(geometry(), area, frame);
    if (fitted != geometry())
        setGeometry(fitted);
}

void MainWindow::connectEvent()
{
    connect(m_relay, &MainWndPtr::emitShowTour, this, &MainWindow::onShowTour);
    connect(m_relay, &MainWndPtr::emitShowWebPage, this, [this](bool show) { m_overlay->showWebPage(show); });
    // Theme and font size share one slot because the menu bar's style sheet is built from both.
    connect(&UiStateMgr::inst(), &UiStateMgr::uiThemeTypeChanged, this, &MainWindow::onUiThemeTypeChanged);
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this, &MainWindow::onUiThemeTypeChanged);
    // The flag is kept here for eventFilter, which swallows keys while the web page is showing.
    connect(m_overlay, &OverlayMenu::webViewVisible, this, [this](bool visible) { m_webViewVisible = visible; });
}

void MainWindow::translate()
{
    m_fileMenu->setTitle(TextMgr::get(TextId::File));
    m_editMenu->setTitle(TextMgr::get(TextId::Edit));
    m_viewMenu->setTitle(TextMgr::get(TextId::View));
    m_helpMenu->setTitle(TextMgr::get(TextId::Help));
}

void MainWindow::onShowTour(bool show)
{
    if (show)
        m_tour->setCurrentIndex(1);
    // Showing and hiding the tour are mirror images here: the menus and the view's scene
    // interaction are off exactly while it is shown.
    m_menuBar.setEnabled(!show);
    m_titleMenu->setEnabled(!show);
    m_view->setInteractive(!show);
}

void MainWindow::onUiThemeTypeChanged()
{
    const float f = Utils::fontScaleFactor(UiStateMgr::inst().fontSize);
    // The casts cut off fractions: a factor of 1.25 gives 50, 75 and 25 pixels. A theme value
    // other than 0 or 1 leaves the current sheets in place.
    const int height = static_cast<int>(40 * f);
    const int width = static_cast<int>(60 * f);
    const int padding = static_cast<int>(20 * f);
    const int theme = UiStateMgr::inst().uiThemeType;
    if (theme == 1) {
        m_menuBar.setStyleSheet(QStringLiteral("QMenuBar{background-color:black;color:white;height:%1px;} "
                                               "QMenuBar::item{width:%2px;padding:0px 10px;} "
                                               "QMenuBar::item:disabled{color:#8c9db7} "
                                               "QMenuBar::item:selected{background-color:#0098e4;}")
                                    .arg(height)
                                    .arg(width));
        m_sizeGrip.setStyleSheet(QStringLiteral("border-image: url(:/status-sizeGrip)"));
    } else if (theme == 0) {
        m_menuBar.setStyleSheet(QStringLiteral("QMenuBar{background-color:#e6e6e6;color:black;height:%1px;} "
                                               "QMenuBar::item{min-width:%2px;padding:0px %3px;} "
                                               "QMenuBar::item:disabled{color:#dddddd} "
                                               "QMenuBar::item:selected{background-color:#00a0e9;}")
                                    .arg(height)
                                    .arg(width)
                                    .arg(padding));
        m_sizeGrip.setStyleSheet(QStringLiteral("border-image:url(:/status-sizeGrip-light)"));
    }
}

void MainWindow::loadArgFile()
{
    QStringList files = QCoreApplication::arguments();
    // The first argument is the program itself. The check matters because removeFirst must not be
    // called on an empty list.
    if (!files.isEmpty())
        files.removeFirst();
    loadArgFiles(files);
}

void MainWindow::loadArgFiles(const QStringList& files)
{
    AppLinks& links = AppLinks::inst();
    // Both links are optional. Without a filter no file counts as accepted, so nothing is loaded.
    const QStringList accepted = links.acceptedFiles ? links.acceptedFiles(files) : QStringList();
    if (!accepted.isEmpty() && links.loadFiles)
        links.loadFiles(accepted, false);
}

void MainWindow::done(int result)
{
    AppLinks& links = AppLinks::inst();
    // Each of these three links can veto the close by returning false, and the window then stays
    // open with no history written and nothing disconnected. A link that is not set counts as
    // consent.
    if (links.abortGeneralTask && !links.abortGeneralTask())
        return;
    if (links.abortSliceTask && !links.abortSliceTask(true))
        return;
    if (links.questionSaveAndWait && !links.questionSaveAndWait())
        return;
    ConfigMgr& config = ConfigMgr::inst();
    // A maximised window's rectangle is not stored, so the last normal one in the history
    // survives.
    if (!isMaximized())
        config.history.windowRect = geometry();
    const DatStatus status = UiStateMgr::inst().status;
    // An empty address is stored when no printer is connected, which makes the next first show
    // skip the scan. Both history fields have to be set before syncHistory.
    config.history.lastConnectMac = status.connected ? status.printer.mac : QString();
    ConfigMgr::syncHistory();

    qInfo("[Shutdown] disconnect");
    if (links.disconnectPrinter)
        links.disconnectPrinter(1000);
    else
        ConnectMgr::inst().doDisconnect(false, 1000);
    qInfo("[Shutdown] collision check");
    CollisionCheck::inst().exit(100);
    qInfo("[Shutdown] estimate report");
    if (links.cancelEstimateReport)
        links.cancelEstimateReport();
#ifdef TES_WITH_TASKS
    // The tasks were stopped or waited for above; the workers' threads and
    // contexts go before the core and the window do. A task that cannot stop
    // (a load) has this long to end.
    stopTaskWorkers(60000);
#endif
    // A stopped slice's end may never come from the stopped workers; an
    // estimate not taken further has none.
    if (links.endSliceRequest)
        links.endSliceRequest();
    qInfo("[Shutdown] graph runtime");
    // The graph runtime goes down after the steps above have dealt with the tasks, and before the
    // dialog itself finishes.
    GraphMgr::inst().uninitialize();
    qInfo("[Shutdown] window close");
    QDialog::done(result);
}

void MainWindow::fitOverlays()
{
    // The overlay and the tour are not placed by a layout, so their size has to be copied from the
    // viewport on each resize.
    const QSize size = m_view->viewport()->size();
    m_overlay->setFixedSize(size);
    m_tour->setFixedSize(size);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Receives events of the viewport, the size grip and the window itself. The resize branches
    // check which one sent the event; the move and activation branches accept any of them.
    const QEvent::Type type = event->type();
    if (watched == m_view->viewport() && type == QEvent::Resize)
        fitOverlays();
    if (watched == &m_sizeGrip && type == QEvent::Resize)
        m_sizeGrip.move(width() - m_sizeGrip.width(), height() - m_sizeGrip.height());
    if (type == QEvent::Move)
        m_overlay->moveMainWnd();
    if (type == QEvent::WindowActivate)
        m_overlay->raiseWebPage();
    // Accepting ShortcutOverride tells Qt not to run a matching shortcut, and returning true stops
    // the key from reaching the watched object.
    if (m_webViewVisible && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride)) {
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // QDialog rejects itself on Escape, which would close the main window, so the key is dropped
    // here.
    if (event->key() == Qt::Key_Escape)
        return;
    PellDlg::keyPressEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    fitOverlays();
    // Keeps the grip in the bottom right corner: a 14 x 14 grip in a 1280 x 800 window sits at
    // (1266, 786).
    m_sizeGrip.move(width() - m_sizeGrip.width(), height() - m_sizeGrip.height());
    PellDlg::resizeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    // Shown first, because the frame margins below can be read only after that. The rest runs
    // once, guarded by m_firstShow.
    QDialog::showEvent(event);
    if (!m_firstShow)
        return;
    // Now that the window manager has framed the window, its real frame
    // counts; without a frame the estimate made before is kept.
    const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    if (!frame.isNull())
        fitToScreen(frame);
    // A remembered printer address starts a scan for it; otherwise the relay's flag set in the
    // constructor is taken back.
    if (!ConfigMgr::inst().history.lastConnectMac.isEmpty())
        m_overlay->firstScanMac();
    else
        m_relay->firstScan = false;
    if (ConfigMgr::inst().newFile) {
        m_menuBar.setEnabled(false);
        m_tour->setCurrentIndex(1);
    }
    m_firstShow = false;
}

void MainWindow::changeEvent(QEvent* event)
{
    // Menu titles are plain copies of the translated text, so they have to be set again when the
    // language changes.
    if (event->type() == QEvent::LanguageChange)
        translate();
    QWidget::changeEvent(event);
}

#include "moc_MainWindow.cpp"
