#pragma once

#include "util/BrtBaseDlg.h"

#include <QLabel>

class _CheckUpdateThd;

// The update check: "Checking for Updates..." while the worker asks the web
// service, then the outcome. Built once by the help menu: when the setting
// autoCheckUpdate is on, the construction requests a silent check, which
// shows something only for a newer version; exec() requests an interactive
// check, whose every outcome is reported. The worker is stopped and joined
// when the dialog goes or the application quits.
class CheckUpdateDlg : public BrtBaseDlg
{
    Q_OBJECT

public:
    explicit CheckUpdateDlg(QWidget* parent);
    ~CheckUpdateDlg() override;

    void translate() override;
    _CheckUpdateThd* worker() { return m_worker; }

public slots:
    int exec() override;
    void onCheckDone(bool updated, bool errored);

private:
    void stopWorker();

    QLabel m_status;
    bool m_silent = false;
    _CheckUpdateThd* m_worker;
};
