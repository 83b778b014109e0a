/*
 * Places the panels that lie over the 3D viewport and moves picked models by keyboard. Side bar
 * and view panel are created here, the edit menu and the status bar are handed in later, and
 * place() lays them all out. Resizing this widget refits the visible ones, while the event filter
 * reacts when a panel itself is shown or resized. The same filter, installed on the application,
 * reloads the shortcuts after a change.
 */
#include "overlay/OverlayMenu.h"

#include "back/ConfigMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "overlay/MenuShortcuts.h"
#include "overlay/SideMenu.h"
#include "overlay/ViewWgt.h"

#include <graph/EditManager.h>
#include <graph/Types.h>

#include <QCoreApplication>
#include <QResizeEvent>

OverlayMenu::OverlayMenu(QWidget* viewport)
    : m_viewport(viewport)
    , m_side(new SideMenu(viewport))
    , m_view(new ViewWgt(viewport))
{
    setAttribute(Qt::WA_TranslucentBackground);
    for (QWidget* panel : {static_cast<QWidget*>(m_side), static_cast<QWidget*>(m_view)})
        panel->installEventFilter(this);
    // An application filter sees events for other objects too, so a panel's Show or Resize reaches
    // eventFilter twice; repeating the move gives the same position.
    qApp->installEventFilter(this);
    setupShortcut();
    for (QAction& action : m_moves) {
        connect(&action, &QAction::triggered, this, &OverlayMenu::movePickedModel);
        // A shortcut takes effect only once its action belongs to a widget.
        addAction(&action);
    }
    connect(m_side, &SideMenu::webViewVisible, this, [this](bool show) { emit webViewVisible(show); });
    // The side bar is the viewport's child and may go before this container.
    connect(&MainWndPtr::inst(), &MainWndPtr::emitRepairEnter, m_side, [this](bool enter) {
        if (enter)
            m_side->showFileWgtForRepair();
    });
}

OverlayMenu::~OverlayMenu() = default;

void OverlayMenu::setSideEditMenu(QWidget* menu, std::function<QRect()> buttonsRect)
{
    // Stored before place runs, because place recognises a panel by comparing it with the members.
    m_edit = menu;
    m_editRect = std::move(buttonsRect);
    m_edit->installEventFilter(this);
    place(m_edit, true);
    m_side->setRightToolBar(m_edit);
}

void OverlayMenu::setStatusBar(QWidget* bar)
{
    m_status = bar;
    m_status->installEventFilter(this);
    place(m_status, false);
}

void OverlayMenu::showWebPage(bool show) { m_side->showWebPage(show); }
void OverlayMenu::firstScanMac() { m_side->firstScanMac(); }
void OverlayMenu::moveMainWnd() { m_side->moveMainWnd(); }
void OverlayMenu::raiseWebPage() { m_side->raiseWebPage(); }
QRect OverlayMenu::getSideMenuRect() const { return m_side->getBtnsRect(); }
QRect OverlayMenu::getFileWgtRect() const
{
    // The panel is the main window's child: its rectangle as the view sees it.
    const QRect r = m_side->getFileWgtRect();
    const QWidget* file = m_side->fileWgt();
    if (!file || !file->parentWidget())
        return r;
    // Goes through global coordinates. With the parent at global (100, 50), the viewport at (100,
    // 90) and a top left of (60, 0), the result starts at (60, -40).
    return QRect(m_viewport->mapFromGlobal(file->parentWidget()->mapToGlobal(r.topLeft())), r.size());
}
QRect OverlayMenu::getViewWgtRect() const { return m_view->getBtnsRect(); }

QRect OverlayMenu::getSideEditMenuRect() const
{
    // Empty until setSideEditMenu has supplied the callback.
    return m_editRect ? m_editRect() : QRect();
}

void OverlayMenu::setupShortcut()
{
    const DatShortcut& keys = ConfigMgr::inst().shortcut;
    // The order fixes the meaning of m_moves, and movePickedModel relies on the same indexes.
    const QString* texts[6] = {&keys.upMove, &keys.downMove, &keys.leftMove,
                               &keys.rightMove, &keys.frontMove, &keys.backMove};
    for (int i = 0; i < 6; ++i)
        m_moves[i].setShortcut(storedShortcut(*texts[i]));
}

// In a 1200 by 800 area a 60 px wide edit menu goes to x 1140 with height 760, and a 300 by 40
// status bar to (450, 740). setHeight matters only for the side bar and the edit menu.
void OverlayMenu::place(QWidget* panel, bool setHeight)
{
    const int W = width();
    const int H = height();
    if (panel == m_side) {
        if (setHeight)
            panel->setFixedHeight(H);
        panel->move(0, 0);
    } else if (panel == m_edit) {
        if (setHeight)
            panel->setFixedHeight(H - 40);
        panel->move(W - panel->width(), 0);
    } else if (panel == m_view) {
        panel->move((W - panel->width()) / 2, 0);
    } else if (panel == m_status) {
        panel->move(W / 2 - panel->width() / 2, H - panel->height() - 20);
    }
}

void OverlayMenu::resizeEvent(QResizeEvent* event)
{
    // The edit menu and the status bar may still be null. Hidden panels are skipped and get their
    // position when their Show event arrives.
    for (QWidget* panel : {static_cast<QWidget*>(m_side), m_edit, static_cast<QWidget*>(m_view), m_status})
        if (panel && panel->isVisible())
            place(panel, true);
    QWidget::resizeEvent(event);
}

bool OverlayMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        for (QWidget* panel : {static_cast<QWidget*>(m_side), m_edit, static_cast<QWidget*>(m_view), m_status})
            if (panel && watched == panel)
                place(panel, false);
    }
    // The event type alone is not enough, since a QEvent::User can be sent to any object.
    if (isShortcutChange(event) && watched == qApp)
        setupShortcut();
    return QObject::eventFilter(watched, event);
}

void OverlayMenu::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}

void OverlayMenu::movePickedModel()
{
    if (UiStateMgr::inst().modelEditMode != 0)
        return;
    GraphMgr& graph = GraphMgr::inst();
    const int mode = static_cast<int>(graph.getViewMode());
    // In view modes 3 to 6 the front and back keys give the same directions as up and down, 4 and
    // 5; in other modes they give 2 and 3.
    const bool side = mode >= 3 && mode <= 6;
    const QObject* from = sender();
    // Stays -1 when the sender is none of the move actions, and then nothing moves.
    int direction = -1;
    if (from == &m_moves[2])
        direction = 0;
    else if (from == &m_moves[3])
        direction = 1;
    else if (from == &m_moves[4])
        direction = side ? 4 : 2;
    else if (from == &m_moves[5])
        direction = side ? 5 : 3;
    else if (from == &m_moves[0])
        direction = 4;
    else if (from == &m_moves[1])
        direction = 5;
    if (direction < 0)
        return;
    graph.movePickedModel(static_cast<graph::MoveDirection>(direction), 0.1f);
}

#include "moc_OverlayMenu.cpp"
