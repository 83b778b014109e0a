/*
 * Runs the update check dialog while a worker thread does the network part. A request goes to the
 * worker with the interface language, and its checkDone signal comes back to onCheckDone, which
 * reads the notes and the address and picks the box to show. The m_silent flag, set for the check
 * at construction and cleared by exec(), decides whether a result without an update is reported.
 */
#include "popup/CheckUpdateDlg.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "overlay/MainWndPtr.h"
#include "popup/CheckUpdateThd.h"
#include "popup/UpdateInfoDlg.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

CheckUpdateDlg::CheckUpdateDlg(QWidget* parent)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
    , m_worker(new _CheckUpdateThd())
{
    translate();
    mainLayout()->addStretch(1);
    mainLayout()->addLayout(Utils::newCenterWgtsLayout(&m_status, QBoxLayout::LeftToRight));
    mainLayout()->addStretch(1);
    setMinimumSize(320, 180);
    // The signal is emitted on the worker's thread, so Qt queues the slot to the dialog's own
    // thread.
    connect(m_worker, &_CheckUpdateThd::checkDone, this, &CheckUpdateDlg::onCheckDone);
    // The application object outlives the main window's menus at exit.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &CheckUpdateDlg::stopWorker);
    if (ConfigMgr::inst().general_.autoCheckUpdate) {
        m_silent = true;
        m_worker->request(ConfigMgr::inst().general_.language);
    }
}

CheckUpdateDlg::~CheckUpdateDlg()
{
    stopWorker();
    delete m_worker;
}

void CheckUpdateDlg::stopWorker()
{
    // May run twice, on quitting and again from the destructor; stop() allows that.
    m_worker->stop();
}

void CheckUpdateDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::CheckForUpdates));
    m_status.setText(TextMgr::get(TextId::CheckingForUpdates));
}

int CheckUpdateDlg::exec()
{
    // Cleared before the request, so a silent check still running then reports its outcome too.
    m_silent = false;
    m_worker->request(ConfigMgr::inst().general_.language);
    return QDialog::exec();
}

void CheckUpdateDlg::onCheckDone(bool updated, bool errored)
{
    // Closed on the next turn of the event loop, under the box shown below.
    // Only when showing: a close left pending would end the next exec() at once.
    if (isVisible())
        QMetaObject::invokeMethod(this, [this] { accept(); }, Qt::QueuedConnection);
    if (updated) {
        UpdateInfoDlg info(MainWndPtr::get(), m_worker->releaseNotes());
        if (info.exec() == QDialog::Accepted)
            QDesktopServices::openUrl(QUrl(m_worker->downloadUrl()));
    } else if (!m_silent) {
        if (errored)
            PellMsgDlg::error(MainWndPtr::get(), TextMgr::get(TextId::AnErrorOccurredWhileAccessingThe));
        else
            PellMsgDlg::information(MainWndPtr::get(), TextMgr::get(TextId::YouAreRunningTheLatestVersion));
    }
}

#include "moc_CheckUpdateDlg.cpp"
