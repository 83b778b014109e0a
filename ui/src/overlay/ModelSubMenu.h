#pragma once

#include "util/PellPushButton.h"

#include <QAction>
#include <QString>

// The 3D view's context menu: model commands on a picked model, tray-wide
// commands on the platform, the standard models elsewhere. The view builds
// one per right click, runs exec() and destroys it.
class ModelSubMenu : public PellMenu
{
    Q_OBJECT

public:
    explicit ModelSubMenu(QWidget* parent);

    // onModel: the click hit a picked model; onPlatform: it hit the tray.
    QAction* exec(bool onModel, bool onPlatform);

    void translate() override;

    QAction* modelInfoAction() { return &m_modelInfo; }
    QAction* onPlatformAction() { return &m_onPlatform; }
    QAction* groupAction() { return &m_group; }
    QAction* ungroupAction() { return &m_ungroup; }
    QAction* duplicateAction() { return &m_duplicate; }
    QAction* deleteAction() { return &m_delete; }
    QAction* selectAllAction() { return &m_selectAll; }
    QAction* deleteAllAction() { return &m_deleteAll; }
    QAction* showAllAction() { return &m_showAll; }
    PellMenu* moveToTrayMenu() { return &m_moveToTray; }
    PellMenu* standardMenu() { return &m_standard; }

    void updateMenuState();
    void updateMenuVisible(bool onModel, bool onPlatform);

private:
    void group();
    void unGroup();
    void addMoveToTrayMenu();
    void onMoveToTray();
    void onCreateNewTray();
    void addStandardToMenu();
    void onAddStandardModel();
    void onShowModelInfo();
    void onDelete();
    void onDeleteAll();
    void onShowAll();

    QAction m_modelInfo;
    QAction m_onPlatform;
    QAction m_group;
    QAction m_ungroup;
    QAction m_trayAnchor;
    QAction m_duplicate;
    QAction m_delete;
    QAction m_selectAll;
    QAction m_deleteAll;
    QAction m_showAll;
    PellMenu m_moveToTray;
    PellMenu m_standard;
};
