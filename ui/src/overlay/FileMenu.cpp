/*
 * Runs the recent-file submenu and the File menu that contains it. RecentMenu works directly on
 * the path list inside ConfigMgr, keeps its entries in step with it and then stores the history. A
 * loaded file comes in through AppLinks::fileLoaded and goes to the top, and fileListChanged then
 * makes FileMenu refresh its enabled states. The project commands are function hooks in AppLinks,
 * each tested before the call because it may be unset.
 */
#include "overlay/FileMenu.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "dialogs/PrefDlg.h"
#include "overlay/AppLinks.h"
#include "overlay/MainWndPtr.h"
#include "overlay/MenuShortcuts.h"
#include "util/PellMsgDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// --- recent files ---------------------------------------------------------------------

RecentMenu::RecentMenu(QWidget* parent)
    : PellMenu(parent)
    , m_files(ConfigMgr::inst().history.recentFile)
{
    translate();
    // The list runs from oldest to newest and addAction() inserts at the top, so the newest path
    // ends up first.
    for (const QString& path : m_files)
        addAction(path);
    // The separator marks the end of the file entries for fileActions(), so it must stay between
    // them and the clear action. The base class is named because the private addAction() here
    // hides its overloads.
    PellMenu::addSeparator();
    PellMenu::addAction(&m_clear);
    connect(&m_clear, &QAction::triggered, this, &RecentMenu::clearFile);
    connect(&AppLinks::inst(), &AppLinks::fileLoaded, this, &RecentMenu::addFile);
}

void RecentMenu::translate()
{
    m_clear.setText(TextMgr::get(TextId::ClearRecentFiles));
}

QList<QAction*> RecentMenu::fileActions() const
{
    QList<QAction*> files;
    for (QAction* action : actions()) {
        if (action->isSeparator())
            break;
        files << action;
    }
    return files;
}

QAction* RecentMenu::addAction(const QString& path)
{
    auto* entry = new QAction(path, this);
    const QList<QAction*> all = actions();
    if (all.isEmpty())
        PellMenu::addAction(entry);
    else
        insertAction(all.first(), entry);
    connect(entry, &QAction::triggered, this, &RecentMenu::loadFile);
    return entry;
}

void RecentMenu::removeAction(const QString& path)
{
    // The entry's text is its path and serves as its identity, both here and in loadFile().
    for (QAction* entry : fileActions()) {
        if (entry->text() == path) {
            QWidget::removeAction(entry);
            // Deleted later, because the load that leads here may have been started by this very
            // entry's triggered signal.
            entry->deleteLater();
            return;
        }
    }
}

void RecentMenu::limitActionCnt()
{
    // Drops at most one path per call, the oldest, which is first in the list and last in the
    // menu. With 16 paths the first one goes and 15 remain.
    if (m_files.size() <= m_maxCnt)
        return;
    m_files.removeFirst();
    const QList<QAction*> files = fileActions();
    if (!files.isEmpty()) {
        QWidget::removeAction(files.last());
        files.last()->deleteLater();
    }
}

void RecentMenu::addFile(const QString& fileName)
{
    // Separators are brought to the platform's form first, so a file given once as a/b and once as
    // a\b is not listed twice.
    QString path = fileName;
    if (QDir::separator() == QLatin1Char('/'))
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    else
        path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // A path that is already the newest would not move, so menu and settings stay untouched and no
    // signal is sent.
    const int at = m_files.indexOf(path);
    if (at >= 0 && at == m_files.size() - 1)
        return;
    if (at >= 0) {
        m_files.removeAt(at);
        m_files.append(path);
        removeAction(path);
    } else {
        m_files.append(path);
    }
    // The new entry must be in the menu before the limit is applied, since the limit takes one
    // item from both the list and the menu.
    addAction(path);
    limitActionCnt();
    ConfigMgr::syncHistory();
    emit fileListChanged(m_files.size());
}

void RecentMenu::clearFile()
{
    m_files.clear();
    // fileActions() returns a separate list, so entries can leave the menu while the loop runs.
    for (QAction* entry : fileActions()) {
        QWidget::removeAction(entry);
        entry->deleteLater();
    }
    ConfigMgr::syncHistory();
    emit fileListChanged(0);
}

void RecentMenu::loadFile()
{
    auto* entry = qobject_cast<QAction*>(sender());
    if (!entry)
        return;
    const QString path = entry->text();
    // A missing file is reported, but its entry stays in the list.
    if (!QFileInfo::exists(path)) {
        PellMsgDlg::warning(MainWndPtr::get(), TextMgr::get(TextId::TheFileIsNotExists));
        return;
    }
    if (AppLinks::inst().loadFiles)
        AppLinks::inst().loadFiles({path}, false);
}

// --- File menu ------------------------------------------------------------------------

FileMenu::FileMenu(QWidget* parent)
    : PellMenu(parent)
    , m_recent(MainWndPtr::get())
    , m_prefDlg(new PrefDlg(MainWndPtr::get()))
{
    qApp->installEventFilter(this);
    setMinimumWidth(240);
    m_recentFiles.setMenu(&m_recent);
    // Without NoRole, Qt on macOS may move these two into the application menu because of their
    // texts.
    m_preferences.setMenuRole(QAction::NoRole);
    m_quit.setMenuRole(QAction::NoRole);
    for (QAction* action : {&m_newProj, &m_saveProj, &m_loadFile, &m_saveAs, &m_recentFiles, &m_preferences})
        addAction(action);
    addSeparator();
    addAction(&m_quit);

    AppLinks& links = AppLinks::inst();
    connect(&m_newProj, &QAction::triggered, this, &FileMenu::onNewProj);
    connect(&m_saveProj, &QAction::triggered, this, [&links] {
        if (links.saveProject)
            links.saveProject();
    });
    connect(&m_loadFile, &QAction::triggered, this, [&links] {
        if (links.loadFileDialog)
            links.loadFileDialog();
    });
    connect(&m_saveAs, &QAction::triggered, this, [&links] {
        if (links.saveFileAs)
            links.saveFileAs();
    });
    connect(&m_preferences, &QAction::triggered, this, [this] {
        if (m_prefDlg)
            m_prefDlg->exec();
    });
    connect(&m_quit, &QAction::triggered, this, [] {
        // Closing the window, rather than ending the application, lets its close event be handled
        // and refused.
        if (QWidget* window = MainWndPtr::get())
            window->close();
    });
    translate();
    setupShortcut();

    GraphMgr& graph = GraphMgr::inst();
    connect(&graph, &GraphMgr::modelNameChanged, this, &FileMenu::updateEditEnableState);
    connect(&graph, &GraphMgr::groupsNameChanged, this, &FileMenu::updateEditEnableState);
    connect(&graph, &GraphMgr::projStateUpdated, this, &FileMenu::updateEditEnableState);
    connect(&links, &AppLinks::taskStarted, this, &FileMenu::updateEditEnableState);
    connect(&links, &AppLinks::taskStoped, this, &FileMenu::updateEditEnableState);
    connect(&UiStateMgr::inst(), &UiStateMgr::uiModeChanged, this, &FileMenu::updateEditEnableState);
    connect(&m_recent, &RecentMenu::fileListChanged, this, &FileMenu::updateEditEnableState);
    // The signals above report only later changes, so the first state is worked out here.
    updateEditEnableState();
}

FileMenu::~FileMenu()
{
    // The pointer is null if the main window has already deleted the dialog, and deleting null
    // does nothing.
    delete m_prefDlg;
}

PrefDlg* FileMenu::preferencesDialog() const
{
    return m_prefDlg;
}

void FileMenu::translate()
{
    m_newProj.setText(TextMgr::get(TextId::NewProject));
    m_saveProj.setText(TextMgr::get(TextId::SaveProject));
    m_loadFile.setText(TextMgr::get(TextId::LoadFile));
    m_saveAs.setText(TextMgr::get(TextId::SaveAs));
    m_recentFiles.setText(TextMgr::get(TextId::RecentFiles));
    m_preferences.setText(TextMgr::get(TextId::Preferences));
    m_quit.setText(TextMgr::get(TextId::Quit));
}

void FileMenu::setupShortcut()
{
    const DatShortcut& keys = ConfigMgr::inst().shortcut;
    m_newProj.setShortcut(storedShortcut(keys.newProj));
    m_saveProj.setShortcut(storedShortcut(keys.saveProj));
    m_loadFile.setShortcut(storedShortcut(keys.loadFile));
    m_saveAs.setShortcut(storedShortcut(keys.saveAs));
    m_quit.setShortcut(storedShortcut(keys.quit));
}

bool FileMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (isShortcutChange(event) && watched == qApp)
        setupShortcut();
    return PellMenu::eventFilter(watched, event);
}

void FileMenu::onNewProj()
{
    if (AppLinks::inst().newProject)
        AppLinks::inst().newProject();
}

void FileMenu::updateEditEnableState()
{
    GraphMgr& graph = GraphMgr::inst();
    const int mode = UiStateMgr::inst().uiMode;
    // A running task, or a mode other than default and repair, locks the file commands below;
    // preferences and quit are left alone. A new project also needs something to leave behind,
    // either models or unsaved changes.
    const bool blocked = AppLinks::inst().isGeneralBusy() || (mode != UiModeDefault && mode != UiModeRepair);
    const bool hasModels = graph.getAllModelCnt() != 0;
    const bool dirty = graph.isDirty();
    m_newProj.setEnabled(!blocked && (hasModels || dirty));
    m_saveProj.setEnabled(!blocked && dirty);
    m_loadFile.setEnabled(!blocked);
    m_saveAs.setEnabled(!blocked && hasModels);
    m_recentFiles.setEnabled(!blocked && m_recent.fileCnt() != 0);
}

#include "moc_FileMenu.cpp"
