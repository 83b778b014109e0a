#pragma once

#include "util/PellPushButton.h"

#include <QAction>
#include <QPointer>
#include <QStringList>

class PrefDlg;

// The recent-file submenu: the last 15 loaded files, newest on top, kept in
// the settings ("history"/"recentFile", oldest first).
class RecentMenu : public PellMenu
{
    Q_OBJECT

public:
    explicit RecentMenu(QWidget* parent);

    int fileCnt() const { return m_files.size(); }
    void translate() override;
    QAction* clearAction() { return &m_clear; }
    // The file entries, top to bottom.
    QList<QAction*> fileActions() const;

signals:
    void fileListChanged(int fileCnt);

public slots:
    void addFile(const QString& path);
    void clearFile();
    void loadFile();

private:
    QAction* addAction(const QString& path);
    void removeAction(const QString& path);
    void limitActionCnt();

    QAction m_clear;
    int m_maxCnt = 15;
    QStringList& m_files;
};

// The File menu: project commands, the recent files, preferences and quit.
class FileMenu : public PellMenu
{
    Q_OBJECT

public:
    explicit FileMenu(QWidget* parent);
    ~FileMenu() override;

    void translate() override;
    RecentMenu* recentMenu() { return &m_recent; }
    QAction* newProjAction() { return &m_newProj; }
    QAction* saveProjAction() { return &m_saveProj; }
    QAction* loadFileAction() { return &m_loadFile; }
    QAction* saveAsAction() { return &m_saveAs; }
    QAction* recentAction() { return &m_recentFiles; }
    QAction* preferencesAction() { return &m_preferences; }
    QAction* quitAction() { return &m_quit; }
    PrefDlg* preferencesDialog() const;

public slots:
    void onNewProj();
    void updateEditEnableState();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupShortcut();

    QAction m_newProj;
    QAction m_saveProj;
    QAction m_loadFile;
    QAction m_saveAs;
    QAction m_recentFiles;
    QAction m_preferences;
    QAction m_quit;
    RecentMenu m_recent;
    // A child of the main window, which may delete it first.
    QPointer<PrefDlg> m_prefDlg;
};
