/*
 * Declares a menu whose actions and submenus are plain members, so the pointers given out by its
 * accessors are valid only as long as the menu lives.
 */
#pragma once

#include "util/PellPushButton.h"

#include <QAction>
#include <QActionGroup>

// The View menu: camera presets, projection, model display and fitting.
class ViewMenu : public PellMenu
{
    Q_OBJECT

public:
    explicit ViewMenu(QWidget* parent);

    void translate() override;
    QAction* topAction() { return &m_top; }
    QAction* leftAction() { return &m_left; }
    QAction* orthogonalAction() { return &m_ortho; }
    QAction* perspectiveAction() { return &m_persp; }
    QAction* textureAction() { return &m_texture; }
    QAction* transparentAction() { return &m_transparent; }
    QAction* fitModelsAction() { return &m_fitModels; }
    QAction* fitSelectionAction() { return &m_fitSelection; }
    QAction* fitTrayAction() { return &m_fitTray; }

public slots:
    // Depends on sender(), so it should be reached through the triggered signal of a fit action.
    void fitView();
    void onDisplayModeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupShortcut();

    // Members with this menu as parent are destroyed before the QObject base deletes its children,
    // so they are not deleted twice.
    PellMenu m_views2d{this};
    PellMenu m_views3d{this};
    PellMenu m_modelViews{this};
    PellMenu m_fitViews{this};
    // Each group keeps one action of its pair checked.
    QActionGroup m_projection{this};
    QActionGroup m_render{this};
    QAction m_top, m_bottom, m_front, m_back, m_left, m_right;
    QAction m_ortho, m_persp;
    QAction m_texture, m_transparent;
    QAction m_fitModels, m_fitSelection, m_fitTray;
};
