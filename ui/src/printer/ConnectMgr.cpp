#include "printer/ConnectMgr.h"

#include "back/TextMgr.h"
#include "print/TaskAbortMgr.h"

#include <com/ComMgr.h>

#include <QDialog>
#include <QTimer>
#include <QtGlobal>

ConnectMgr::ConnectMgr()
{
    // The abort manager learns of a running file send only from the worker's
    // start signal: it must be listening before the first task starts.
    TaskAbortMgr::inst();
    com::ComMgr* link = com::ComMgr::inst();
    connect(link, &com::ComMgr::connectError, this, &ConnectMgr::onError);
    connect(link, &com::ComMgr::disconnectDone, &disconnectLoop, &QEventLoop::quit);
    // A link that ends by an error reports no disconnectDone, only that it is
    // closed: without this the wait below would hold all input for good.
    connect(link, &com::ComMgr::connectChanged, &disconnectLoop, [this](bool connected) {
        if (!connected)
            disconnectLoop.quit();
    });
}

void ConnectMgr::setConnectDlg(QDialog* dlg)
{
    connectDlg = dlg;
}

bool ConnectMgr::doConnect()
{
    if (connectDlg)
        connectDlg->exec();
    return com::ComMgr::inst()->isConnect();
}

bool ConnectMgr::doDisconnect(bool abortTasks, int timeoutMs)
{
    if (abortTasks && !TaskAbortMgr::inst().abortCom())
        return false;
    QTimer limit;
    limit.setSingleShot(true);
    if (timeoutMs != 0) {
        connect(&limit, &QTimer::timeout, &disconnectLoop, &QEventLoop::quit);
        limit.start(timeoutMs);
    }
    if (com::ComMgr::inst()->disconnect())
        disconnectLoop.exec(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void ConnectMgr::onError(QString info)
{
    QString text = TextMgr::get(TextId::NetworkError);
    if (!info.isEmpty())
        text += QStringLiteral(" (%1)").arg(info);
    qWarning("%s", qPrintable(text));
}

#include "moc_ConnectMgr.cpp"
