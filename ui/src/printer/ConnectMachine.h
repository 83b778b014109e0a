#pragma once

#include "core/UiStateMgr.h"
#include "printer/ConnectWidget.h"
#include "util/PellPushButton.h"
#include "util/TsLineEdit.h"

#include <com/ComScanThd.h>
#include <com/ComTypes.h>

#include <QAction>
#include <QEventLoop>
#include <QPixmap>
#include <QPointer>

// A printer found on the network, as a cell: double click or "Connect" in
// its menu connects it after a check scan.
class TableWidgetItemMachine : public TableWidgetItem
{
    Q_OBJECT

public:
    TableWidgetItemMachine(QWidget* parent, int baseWidth, int baseHeight, const DatMachineCon& connection);

    DatMachineCon connection;
    QString typeText;
    void connectMac();
    void reselect();
    // Printed share of the job for a status: 0 and 1 by layers, 3 full,
    // others and jobs without layers 0.
    static int printProgress(const com::machine_status_t& status);

signals:
    void checkMacConnect(QString ip);

public slots:
    void setSelected(bool on) override;
    void onConnect();
    void onConnectTrigger();
    void onConnectDone(bool ok);
    void onDisconnect();
    void onGetMachineSettingsDone();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_skipNextHover = false;
    QAction m_connectAction;
    QAction m_disconnectAction;
    PellMenu m_menu;
    QPixmap m_machinePixmap;
    QEventLoop m_connectLoop;
    QMetaObject::Connection m_doneConnection;
};

// The connection dialog's first page: finds printers and connects one.
class ConnectWidgetMachine : public ConnectWidget
{
    Q_OBJECT

public:
    explicit ConnectWidgetMachine(QWidget* parent = nullptr);
    ~ConnectWidgetMachine() override;

    void translate() override;
    DatMachineCon getData() const;
    // LAN results first, then the typed-address results not already there
    // by address or MAC. A printer found at `asked`, the address just typed,
    // is listed under it even where the LAN scan knows it by another one.
    static QVector<com::machine_info_t> mergePrinters(const QVector<com::machine_info_t>& lan,
                                                      const QVector<com::machine_info_t>& typed,
                                                      const QString& asked = QString());
    static DatMachineCon connectionOf(const com::machine_info_t& printer);
    // The cells of a table scan's merged list (the end of a table scan).
    void showPrinters(const QVector<com::machine_info_t>& merged);
    com::ComScanThd& scanThread() { return m_scanThread; }
    com::ComAssignIPScan& assignIpScan() { return m_assignIpScan; }

signals:
    void assignIp(QString ip);

public slots:
    void onScan();
    void onConnectChanged(bool connected);
    void onItemSelected(int i);
    void onScanThreadFinished();
    void onAssipIPThreadFinished();
    void onScanFinished();
    void onInputIp();
    void onCheckMacConnect(QString ip);

private:
    com::ComScanThd m_scanThread;
    com::ComAssignIPScan m_assignIpScan;
    InputBlockEventFilter m_inputBlocker;
    bool m_assignIpPending = false;
    bool m_checkPending = false;
    bool m_checkTyped = false;  // the check asks the typed address, not the network
    QString m_checkIp;
    QPointer<TableWidgetItemMachine> m_checkCell;
    QMetaObject::Connection m_scanDone;
    QMetaObject::Connection m_assignDone;
};
