/*
 * Builds a menu of five edit commands and passes each one on to GraphMgr, which does the work on
 * the models. Signals from GraphMgr, AppLinks and UiStateMgr all lead to one slot that works out
 * the enabled states afresh from current values, so it does not matter which signal fired. The
 * keys come from the stored shortcuts and are loaded once at construction and again after a
 * shortcut-change event on the application object.
 */
#include "overlay/EditMenu.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/AppLinks.h"
#include "overlay/MenuShortcuts.h"

#include <QCoreApplication>

EditMenu::EditMenu(QWidget* parent)
    : PellMenu(parent)
{
    // Shortcut changes are recognised on the application object, so the filter has to sit there
    // for eventFilter() to see them.
    qApp->installEventFilter(this);
    setMinimumWidth(240);
    addAction(&m_undo);
    addAction(&m_redo);
    addSeparator();
    addAction(&m_duplicate);
    addAction(&m_pickAll);
    addAction(&m_remove);
    connect(&m_undo, &QAction::triggered, this, &EditMenu::onUndoRedo);
    connect(&m_redo, &QAction::triggered, this, &EditMenu::onUndoRedo);
    connect(&m_duplicate, &QAction::triggered, this, &EditMenu::onDuplicate);
    connect(&m_pickAll, &QAction::triggered, this, &EditMenu::onPickAll);
    connect(&m_remove, &QAction::triggered, this, &EditMenu::onRemove);
    translate();
    setupShortcut();

    GraphMgr& graph = GraphMgr::inst();
    connect(&AppLinks::inst(), &AppLinks::taskStarted, this, &EditMenu::updateEditEnableState);
    connect(&AppLinks::inst(), &AppLinks::taskStoped, this, &EditMenu::updateEditEnableState);
    connect(&graph, &GraphMgr::projStateUpdated, this, &EditMenu::updateEditEnableState);
    connect(&graph, &GraphMgr::modelErrChanged, this, &EditMenu::updateEditEnableState);
    connect(&graph, &GraphMgr::groupsChanged, this, &EditMenu::updateEditEnableState);
    connect(&graph, &GraphMgr::pickedModelChanged, this, &EditMenu::updateEditEnableState);
    connect(&UiStateMgr::inst(), &UiStateMgr::uiModeChanged, this, &EditMenu::updateEditEnableState);
}

void EditMenu::translate()
{
    m_undo.setText(TextMgr::get(TextId::Undo));
    m_redo.setText(TextMgr::get(TextId::Redo));
    m_duplicate.setText(TextMgr::get(TextId::Duplicate));
    m_pickAll.setText(TextMgr::get(TextId::SelectAll));
    m_remove.setText(TextMgr::get(TextId::Delete));
}

void EditMenu::setupShortcut()
{
    const DatShortcut& keys = ConfigMgr::inst().shortcut;
    m_undo.setShortcut(storedShortcut(keys.undo));
    m_redo.setShortcut(storedShortcut(keys.redo));
    m_duplicate.setShortcut(storedShortcut(keys.duplicate));
    m_pickAll.setShortcut(storedShortcut(keys.pickAll));
    m_remove.setShortcut(storedShortcut(keys.remove));
}

bool EditMenu::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application sees the events of other objects too; the test on watched keeps
    // one change from reloading the keys once per receiver.
    if (isShortcutChange(event) && watched == qApp)
        setupShortcut();
    return PellMenu::eventFilter(watched, event);
}

void EditMenu::updateEditEnableState()
{
    GraphMgr& graph = GraphMgr::inst();
    const bool busy = AppLinks::inst().isGeneralBusy();
    const bool picked = graph.getPickedModelCnt() > 0;
    m_undo.setEnabled(!busy && graph.canUndoEdit());
    m_redo.setEnabled(!busy && graph.canRedoEdit());
    m_duplicate.setEnabled(picked);
    m_pickAll.setEnabled(true);
    m_remove.setEnabled(!busy && picked);
}

void EditMenu::onUndoRedo()
{
    // One slot serves both actions, and a sender other than m_undo means redo. A direct call has
    // no sender and would therefore redo.
    if (sender() == &m_undo)
        GraphMgr::inst().undoEdit();
    else
        GraphMgr::inst().redoEdit();
}

void EditMenu::onDuplicate()
{
    GraphMgr::inst().duplicatePickedModel(false);
}

void EditMenu::onPickAll()
{
    // The listed models are shown before the pick, so hidden ones come back into view with this
    // command.
    graph::ModelPtrs models;
    GraphMgr::inst().getModelList(models);
    GraphMgr::inst().setModelsShown(models, true);
    GraphMgr::inst().pickAll();
}

void EditMenu::onRemove()
{
    // Asked again at the moment of use, because the action's enabled state is only as fresh as the
    // last signal that updated it.
    if (AppLinks::inst().isGeneralBusy())
        return;
    GraphMgr::inst().deletePickedModel();
}

#include "moc_EditMenu.cpp"
