/*
 * Builds the View menu and ties its actions to GraphMgr. A triggered action calls GraphMgr, and
 * displayModeChanged brings the resulting projection and render mode back into the check marks, so
 * changes made elsewhere show up here too. Shortcuts come from ConfigMgr and are read again when a
 * shortcut change event reaches the application object.
 */
#include "overlay/ViewMenu.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "overlay/MenuShortcuts.h"
#include "overlay/ModelShown.h"

#include <graph/Types.h>

#include <QCoreApplication>

#include <algorithm>

ViewMenu::ViewMenu(QWidget* parent)
    : PellMenu(parent)
{
    // A filter on the application object sees the events of other objects too, which is why
    // eventFilter has to check the watched object.
    qApp->installEventFilter(this);
    setMinimumWidth(240);
    for (PellMenu* sub : {&m_views2d, &m_views3d, &m_modelViews, &m_fitViews})
        sub->setMinimumWidth(96);
    addMenu(&m_views2d);
    addMenu(&m_views3d);
    addSeparator();
    addMenu(&m_modelViews);
    addMenu(&m_fitViews);
    for (QAction* a : {&m_top, &m_bottom, &m_front, &m_back, &m_left, &m_right})
        m_views2d.addAction(a);
    m_views3d.addAction(&m_ortho);
    m_views3d.addAction(&m_persp);
    m_modelViews.addAction(&m_texture);
    m_modelViews.addAction(&m_transparent);
    m_fitViews.addAction(&m_fitModels);
    m_fitViews.addAction(&m_fitSelection);
    m_fitViews.addAction(&m_fitTray);
    for (QAction* a : {&m_ortho, &m_persp, &m_texture, &m_transparent})
        a->setCheckable(true);
    // A QActionGroup is exclusive by default, so checking one action of a pair unchecks the other;
    // onDisplayModeChanged relies on this and only ever checks.
    m_projection.addAction(&m_ortho);
    m_projection.addAction(&m_persp);
    m_render.addAction(&m_texture);
    m_render.addAction(&m_transparent);
    GraphMgr& graph = GraphMgr::inst();
    // These use triggered, which setChecked does not emit. Check marks set from
    // onDisplayModeChanged therefore do not call GraphMgr again; toggled would.
    connect(&m_ortho, &QAction::triggered, this,
            [] { GraphMgr::inst().setProjectionMode(graph::ProjectionMode::Orthographic); });
    connect(&m_persp, &QAction::triggered, this,
            [] { GraphMgr::inst().setProjectionMode(graph::ProjectionMode::Perspective); });
    connect(&m_texture, &QAction::triggered, this,
            [] { GraphMgr::inst().setModelRenderMode(graph::ModelRenderMode::Normal); });
    connect(&m_transparent, &QAction::triggered, this,
            [] { GraphMgr::inst().setModelRenderMode(graph::ModelRenderMode::Transparent); });

    // Checking an action does not trigger it, so the projection is also sent to GraphMgr
    // explicitly. The render mode is only marked here; ViewWgt's constructor sends the matching
    // Normal mode.
    m_texture.setChecked(true);
    m_ortho.setChecked(true);
    graph.setProjectionMode(graph::ProjectionMode::Orthographic);

    translate();
    setupShortcut();
    connect(&m_top, &QAction::triggered, &graph, &GraphMgr::setTopView);
    connect(&m_bottom, &QAction::triggered, &graph, &GraphMgr::setBottomView);
    connect(&m_front, &QAction::triggered, &graph, &GraphMgr::setFrontView);
    connect(&m_back, &QAction::triggered, &graph, &GraphMgr::setBackView);
    connect(&m_left, &QAction::triggered, &graph, &GraphMgr::setLeftView);
    connect(&m_right, &QAction::triggered, &graph, &GraphMgr::setRightView);
    for (QAction* a : {&m_fitModels, &m_fitSelection, &m_fitTray})
        connect(a, &QAction::triggered, this, &ViewMenu::fitView);
    connect(&graph, &GraphMgr::displayModeChanged, this, &ViewMenu::onDisplayModeChanged);
}

void ViewMenu::translate()
{
    m_views2d.setTitle(TextMgr::get(TextId::TwoDViews));
    m_views3d.setTitle(TextMgr::get(TextId::ThreeDViews));
    m_modelViews.setTitle(TextMgr::get(TextId::ModelViews));
    m_fitViews.setTitle(TextMgr::get(TextId::FitViews));
    m_top.setText(TextMgr::get(TextId::TopView));
    m_bottom.setText(TextMgr::get(TextId::BottomView));
    m_front.setText(TextMgr::get(TextId::FrontView));
    m_back.setText(TextMgr::get(TextId::BackView));
    m_left.setText(TextMgr::get(TextId::LeftView));
    m_right.setText(TextMgr::get(TextId::RightView));
    m_ortho.setText(TextMgr::get(TextId::Orthogonal));
    m_persp.setText(TextMgr::get(TextId::Perspective));
    m_texture.setText(TextMgr::get(TextId::Texture));
    m_transparent.setText(TextMgr::get(TextId::TransparentView));
    m_fitModels.setText(TextMgr::get(TextId::FitToModels));
    m_fitSelection.setText(TextMgr::get(TextId::FitToSelection));
    m_fitTray.setText(TextMgr::get(TextId::FitToTray));
}

// Safe to repeat, as each call replaces the previous keys. The fitView key belongs to the
// fit-to-tray action, and the projection and texture actions get no key.
void ViewMenu::setupShortcut()
{
    const DatShortcut& keys = ConfigMgr::inst().shortcut;
    m_top.setShortcut(storedShortcut(keys.topView));
    m_bottom.setShortcut(storedShortcut(keys.bottomView));
    m_front.setShortcut(storedShortcut(keys.frontView));
    m_back.setShortcut(storedShortcut(keys.backView));
    m_left.setShortcut(storedShortcut(keys.leftView));
    m_right.setShortcut(storedShortcut(keys.rightView));
    m_transparent.setShortcut(storedShortcut(keys.transparent));
    m_fitModels.setShortcut(storedShortcut(keys.fitModel));
    m_fitSelection.setShortcut(storedShortcut(keys.fitSelect));
    m_fitTray.setShortcut(storedShortcut(keys.fitView));
}

bool ViewMenu::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on to the base class either way, so other receivers still get the
    // shortcut change.
    if (isShortcutChange(event) && watched == qApp)
        setupShortcut();
    return PellMenu::eventFilter(watched, event);
}

// Serves all three fit actions and tells them apart by sender(). A direct call without a signal
// has no sender and fits all shown models.
void ViewMenu::fitView()
{
    GraphMgr& graph = GraphMgr::inst();
    if (sender() == &m_fitTray) {
        graph.scaleToTray();
        return;
    }
    graph::ModelPtrs models;
    if (sender() == &m_fitSelection)
        graph.getPickedModelList(models);
    else
        graph.getModelList(models);
    // Models that are not shown are dropped, so they cannot widen the fitted region. The list may
    // end up empty and is passed on even then.
    models.erase(std::remove_if(models.begin(), models.end(),
                                [&graph](const graph::ModelPtr& m) { return !modelShown(graph, m); }),
                 models.end());
    graph.scaleToFit(models);
}

// Copies GraphMgr's state into the check marks. A projection other than the two known ones leaves
// the marks as they are, while any render mode but Transparent counts as texture.
void ViewMenu::onDisplayModeChanged()
{
    GraphMgr& graph = GraphMgr::inst();
    const graph::ProjectionMode p = graph.getProjectionMode();
    if (p == graph::ProjectionMode::Orthographic)
        m_ortho.setChecked(true);
    else if (p == graph::ProjectionMode::Perspective)
        m_persp.setChecked(true);
    if (graph.getModelRenderMode() == graph::ModelRenderMode::Transparent)
        m_transparent.setChecked(true);
    else
        m_texture.setChecked(true);
}

#include "moc_ViewMenu.cpp"
