#pragma once

#include "util/Singleton.h"

#include <QEventLoop>
#include <QObject>
#include <QPointer>

class QDialog;

// The one place that opens the printer connection dialog and that closes the
// printer link and waits for the close. GUI thread only; created on first
// use and never destroyed.
class ConnectMgr : public QObject, public Singleton<ConnectMgr>
{
    Q_OBJECT
    friend class Singleton<ConnectMgr>;

public:
    // The dialog doConnect runs (the printer page header registers its own).
    void setConnectDlg(QDialog* dlg);

public slots:
    // Runs the registered dialog modally; returns whether a printer is connected.
    bool doConnect();
    // Closes the link and waits, with user input held back, until the link
    // reports the close or, with a limit, until timeoutMs passed. False only
    // when a running file send may not be aborted.
    bool doDisconnect(bool abortTasks = true, int timeoutMs = 0);
    void onError(QString info);

private:
    ConnectMgr();

    QPointer<QDialog> connectDlg;
    QEventLoop disconnectLoop;
};
