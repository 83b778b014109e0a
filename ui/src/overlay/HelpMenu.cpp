/*
 * Builds the Help menu and runs its actions, from opening dialogs, a PDF and the log folder to
 * writing a diagnostic archive. The export takes the longest path: the GUI thread asks for a file
 * name, gathers the metadata and starts a worker, whose finished signal brings control back to
 * report the outcome. Worker and menu share one result object, which the menu reads only after
 * that signal. A file-wide flag set when the application quits keeps that last step from opening a
 * message box during shutdown.
 */
#include "overlay/HelpMenu.h"

#include "back/ConfigMgr.h"
#include "back/DataMgr.h"
#include "back/PathMgr.h"
#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "dialogs/AboutDlg.h"
#include "overlay/AppLinks.h"
#include "overlay/MainWndPtr.h"
#include "popup/CheckUpdateDlg.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <logging/BuildInfo.h>
#include "util/DiagnosticExport.h"
#include <logging/Log.h>
#include <logging/QtBridge.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QJsonObject>
#include <QPointer>
#include <QProgressDialog>
#include <QSysInfo>
#include <QThread>
#include <QUrl>

#include <memory>

namespace {

// Outcome of one export, held by shared pointer in both the worker and the finished handler, so it
// stays valid whichever of them goes first. It has no lock: the worker writes it during run() and
// the GUI thread reads it after finished.
struct ExportResult
{
    bool success = false;
    QString error;
};

// Writes the archive off the GUI thread. Path and metadata are the thread's own members, so run()
// reads nothing that the menu could change meanwhile.
class DiagnosticExportThread : public QThread
{
public:
    DiagnosticExportThread(QString path, QJsonObject metadata, std::shared_ptr<ExportResult> result)
        : QThread(qApp)
        , m_path(std::move(path))
        , m_metadata(std::move(metadata))
        , m_result(std::move(result))
    {
    }
    // Waiting in this destructor keeps the members alive until run() has returned; Qt also aborts
    // the program if a QThread is destroyed while still running.
    ~DiagnosticExportThread() override { wait(); }

protected:
    void run() override { m_result->success = tes::log::exportDiagnosticLogs(m_path, m_metadata, m_result->error); }

private:
    QString m_path;
    QJsonObject m_metadata;
    std::shared_ptr<ExportResult> m_result;
};

// Looks the text up in the translation context "def"; without a matching translation Qt returns
// the English source text itself.
QString def(const char* text)
{
    return QCoreApplication::translate("def", text);
}

// Goes to true once, on aboutToQuit, and is never reset.
bool closingDown = false;

} // namespace

HelpMenu::HelpMenu(QWidget* parent)
    : PellMenu(parent)
    , m_aboutDlg(new AboutDlg(MainWndPtr::get()))
{
    qApp->installEventFilter(this);
    setMinimumWidth(96);
    m_logFolder.setObjectName(QStringLiteral("openLogFolderAction"));
    m_export.setObjectName(QStringLiteral("exportDiagnosticLogsAction"));
    // With the default role, Qt on macOS may move an action to the application menu on the
    // strength of its text; NoRole keeps it here.
    m_about.setMenuRole(QAction::NoRole);
    addAction(&m_checkUpdate);
    addAction(&m_tour);
    addAction(&m_quickStart);
    addSeparator();
    addAction(&m_logFolder);
    addAction(&m_export);
    addSeparator();
    addAction(&m_about);
    m_checkUpdateDlg = new CheckUpdateDlg(MainWndPtr::get());
    connect(&m_checkUpdate, &QAction::triggered, this, [this] {
        // The dialog is a child of the main window, so the guarded pointer may have become null by
        // the time the action is triggered.
        if (m_checkUpdateDlg)
            m_checkUpdateDlg->exec();
    });
    connect(&m_tour, &QAction::triggered, this, &HelpMenu::onShowTour);
    connect(&m_quickStart, &QAction::triggered, this, &HelpMenu::onQuickStart);
    connect(&m_logFolder, &QAction::triggered, this, &HelpMenu::onOpenLogFolder);
    connect(&m_export, &QAction::triggered, this, &HelpMenu::onExportLogs);
    connect(&m_about, &QAction::triggered, this, [this] {
        if (m_aboutDlg)
            m_aboutDlg->exec();
    });
    translate();
    connect(&UiStateMgr::inst(), &UiStateMgr::uiModeChanged, this, &HelpMenu::updateActionState);
    // One connection serves the whole process. It has no receiver object to end it, so without
    // this guard each further menu would add another.
    static bool watching = false;
    if (!watching) {
        watching = true;
        connect(qApp, &QCoreApplication::aboutToQuit, [] { closingDown = true; });
    }
}

HelpMenu::~HelpMenu()
{
    // If the main window has already deleted a dialog, its QPointer is null and the delete does
    // nothing.
    delete m_checkUpdateDlg;
    delete m_aboutDlg;
}

CheckUpdateDlg* HelpMenu::checkUpdateDialog() const
{
    return m_checkUpdateDlg;
}

AboutDlg* HelpMenu::aboutDialog() const
{
    return m_aboutDlg;
}

void HelpMenu::translate()
{
    m_checkUpdate.setText(TextMgr::get(TextId::CheckForUpdates));
    m_tour.setText(TextMgr::get(TextId::ShowGuidedTour));
    m_quickStart.setText(TextMgr::get(TextId::QuickStart));
    m_logFolder.setText(def("Open Log Folder"));
    m_export.setText(def("Export Diagnostic Logs..."));
    m_about.setText(TextMgr::get(TextId::AboutTessaro));
}

void HelpMenu::updateActionState()
{
    // The tour can be started only in the default UI mode; each uiModeChanged signal evaluates
    // this again.
    m_tour.setEnabled(UiStateMgr::inst().uiMode == UiModeDefault);
}

void HelpMenu::onShowTour()
{
    emit MainWndPtr::inst().emitShowTour(true);
}

void HelpMenu::onQuickStart()
{
    const QString path = Utils::matchLanFile(PathMgr::inst().docDir, QStringLiteral("Tessaro-QuickStart-"),
                                             ConfigMgr::inst().general_.language, QStringLiteral(".pdf"));
    // An empty path, meaning no matching document, skips the open call and ends in the same
    // warning as a failed open.
    if (path.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        PellMsgDlg::warning(MainWndPtr::get(), TextMgr::get(TextId::FileMissingOrCanTFind).arg(QStringLiteral("pdf")));
}

void HelpMenu::onOpenLogFolder()
{
    // Flushing comes first so that entries still buffered are in the files the user is about to
    // look at.
    tes::log::flush();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(tes::log::qt::logDirectory())))
        PellMsgDlg::warning(MainWndPtr::get(), def("Unable to open the log folder."));
}

void HelpMenu::onExportLogs()
{
    // The slot is public and can be called without the action, so the disabled state is checked
    // here too; it marks an export in progress.
    if (!m_export.isEnabled())
        return;
    QFileDialog dialog(MainWndPtr::get(), def("Export Diagnostic Logs..."),
                       QDir::homePath() + QStringLiteral("/Tessaro-diagnostics-") +
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                           QStringLiteral(".zip"),
                       def("Diagnostic Logs (*.zip)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets one: "logs" becomes "logs.zip".
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    // Cancelling leaves here, before any progress window or thread exists, so there is nothing to
    // undo.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();

    QJsonObject metadata;
    metadata[QStringLiteral("application")] = QStringLiteral("Tessaro");
    metadata[QStringLiteral("version")] = DataMgr::appVersion();
    metadata[QStringLiteral("build")] = QString::fromLatin1(tes::buildTime());
    metadata[QStringLiteral("qt")] = QString::fromLatin1(qVersion());
    metadata[QStringLiteral("os")] = QSysInfo::prettyProductName();
    metadata[QStringLiteral("architecture")] = QSysInfo::currentCpuArchitecture();
    metadata[QStringLiteral("session")] = QString::fromStdString(tes::log::sessionId());
    metadata[QStringLiteral("log_level")] = QString::fromLatin1(tes::log::levelName(tes::log::level()));
    metadata[QStringLiteral("exported_at")] = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    TES_LOG(info, "app", "Diagnostic log export requested");

    auto result = std::make_shared<ExportResult>();
    // The empty button text leaves out the cancel button, and the range 0 to 0 shows a busy
    // indicator instead of a percentage. The pointer is guarded because the main window owns the
    // dialog.
    QPointer<QProgressDialog> progress =
        new QProgressDialog(def("Exporting diagnostic logs..."), QString(), 0, 0, MainWndPtr::get());
    progress->setWindowModality(Qt::ApplicationModal);
    // Without this, QProgressDialog holds back its appearance for a few seconds.
    progress->setMinimumDuration(0);
    m_export.setEnabled(false);

    auto* thread = new DiagnosticExportThread(path, metadata, result);
    // Quitting blocks here, with no time limit, until the archive is written. The constructor
    // connected the closingDown flag earlier, so it is already set when this wait begins.
    connect(qApp, &QCoreApplication::aboutToQuit, thread, [thread] { thread->wait(); });
    // Having the menu as context object queues the call to the GUI thread, where widgets may be
    // touched, and drops it if the menu is gone.
    connect(thread, &QThread::finished, this, [this, progress, result] {
        if (progress) {
            progress->close();
            progress->deleteLater();
        }
        // Done before the shutdown check and for success and failure alike, so a failed export can
        // be tried again.
        m_export.setEnabled(true);
        if (closingDown)
            return;
        if (result->success) {
            TES_LOG(info, "app", "Diagnostic log export completed");
            PellMsgDlg::information(MainWndPtr::get(), def("Diagnostic logs exported."));
        } else {
            TES_LOG(error, "app", "Diagnostic log export failed: {}", result->error.toStdString());
            PellMsgDlg::warning(MainWndPtr::get(), def("Failed to export diagnostic logs: %1").arg(result->error));
        }
    });
    // The thread object frees itself through the event loop once run() has ended; no one else
    // deletes it in normal operation.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    progress->show();
    // Started last, with both finished connections in place, so even an export that ends at once
    // is reported.
    thread->start();
}

#include "moc_HelpMenu.cpp"
