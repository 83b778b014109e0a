#pragma once

#include "util/PellPushButton.h"

#include <QAction>
#include <QPointer>

class CheckUpdateDlg;
class AboutDlg;

// The Help menu: update check, guided tour, quick start, log folder, the
// diagnostic export (on a thread of its own) and the about dialog.
class HelpMenu : public PellMenu
{
    Q_OBJECT

public:
    explicit HelpMenu(QWidget* parent);
    ~HelpMenu() override;

    void translate() override;
    QAction* checkUpdateAction() { return &m_checkUpdate; }
    QAction* tourAction() { return &m_tour; }
    QAction* quickStartAction() { return &m_quickStart; }
    QAction* logFolderAction() { return &m_logFolder; }
    QAction* exportAction() { return &m_export; }
    QAction* aboutAction() { return &m_about; }
    CheckUpdateDlg* checkUpdateDialog() const;
    AboutDlg* aboutDialog() const;

public slots:
    void onShowTour();
    void onQuickStart();
    void onOpenLogFolder();
    void onExportLogs();
    void updateActionState();

private:
    QAction m_checkUpdate;
    QAction m_tour;
    QAction m_quickStart;
    QAction m_logFolder;
    QAction m_export;
    QAction m_about;
    // Built with the menu: its construction requests the silent check.
    QPointer<CheckUpdateDlg> m_checkUpdateDlg;
    // A child of the main window, which may delete it first.
    QPointer<AboutDlg> m_aboutDlg;
};
