/*
 * Declares the edit menu, which holds its actions by value and lends them out as pointers that are
 * valid only while the menu lives.
 */
#pragma once

#include "util/PellPushButton.h"

#include <QAction>

// The Edit menu: undo, redo, duplicate, select all and delete.
class EditMenu : public PellMenu
{
    Q_OBJECT

public:
    explicit EditMenu(QWidget* parent);

    void translate() override;
    QAction* undoAction() { return &m_undo; }
    QAction* redoAction() { return &m_redo; }
    QAction* duplicateAction() { return &m_duplicate; }
    QAction* pickAllAction() { return &m_pickAll; }
    QAction* removeAction() { return &m_remove; }

public slots:
    void updateEditEnableState();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupShortcut();
    void onUndoRedo();
    void onDuplicate();
    void onPickAll();
    void onRemove();

    // onUndoRedo() tells undo from redo by this member's address.
    QAction m_undo;
    QAction m_redo;
    QAction m_duplicate;
    QAction m_pickAll;
    QAction m_remove;
};
