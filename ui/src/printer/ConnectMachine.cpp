/*
 * Finds printers on the network or at a typed address, shows them as cells and connects to the one
 * picked. A pick does not connect directly: the cell emits checkMacConnect, the page scans again
 * to see that the printer is there and free, and onScanFinished then calls the cell's connectMac.
 * The cell becomes selected once the link is up and reports itemSelected after the printer's
 * settings have come. Ordinary scans, address scans and these checks all end in onScanFinished,
 * told apart by the pending flags. The firstScan flag marks the start-up reconnection, whose
 * failures show no box.
 */
#include "printer/ConnectMachine.h"

#include "back/ConfigMgr.h"
#include "back/PathMgr.h"
#include "back/TextMgr.h"
#include "overlay/MainWndPtr.h"
#include "printer/ConnectMgr.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <com/ComMgr.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHostAddress>
#include <QIcon>
#include <QPainter>

namespace {

const QString kSupportedType = QStringLiteral("TS270");

// Failures of the start-up reconnection stay silent and end it.
bool silentStartup()
{
    if (!MainWndPtr::inst().firstScan)
        return false;
    // Clearing the flag makes the answer true for one failure: the next one shows its box. Call
    // this only when there is a failure to report.
    MainWndPtr::inst().firstScan = false;
    return true;
}

} // namespace

// ---- printer cell

TableWidgetItemMachine::TableWidgetItemMachine(QWidget* parent, int width, int height, const DatMachineCon& entry)
    : TableWidgetItem(parent, width, height, entry.name)
    , connection(entry)
    , m_menu(this)
{
    if (entry.machineId == MachineTS270) {
        // The text also completes the resource name, here :/machine-TS270; for another machine id
        // both the text and the picture stay empty.
        typeText = kSupportedType;
        m_machinePixmap = QPixmap(QStringLiteral(":/machine-%1").arg(typeText));
    }
    m_connectAction.setText(TextMgr::get(TextId::Connect));
    m_disconnectAction.setText(TextMgr::get(TextId::Disconnect));
    m_menu.addAction(&m_connectAction);
    m_menu.addAction(&m_disconnectAction);
    connect(&m_connectAction, &QAction::triggered, this, &TableWidgetItemMachine::onConnectTrigger);
    connect(&m_disconnectAction, &QAction::triggered, this, &TableWidgetItemMachine::onDisconnect);
    // All cells listen, connected or not; the slot sorts them out by selected.
    connect(com::ComDatMgr::inst(), &com::ComDatMgr::machineSettingsUpdated, this, &TableWidgetItemMachine::onGetMachineSettingsDone);
}

int TableWidgetItemMachine::printProgress(const com::machine_status_t& status)
{
    if (status.printStatus == 3)
        return 100;
    if (status.printStatus != 0 && status.printStatus != 1)
        return 0;
    // A job without layers has made no progress (rather than a division by 0).
    if (status.totalLayers <= 0)
        return 0;
    // Rounded down: 30 of 120 layers gives 25, 199 of 200 gives 99.
    return static_cast<int>(static_cast<float>(status.printedLayers) * 100.0f / static_cast<float>(status.totalLayers));
}

void TableWidgetItemMachine::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_connectAction.setText(TextMgr::get(TextId::Connect));
        m_disconnectAction.setText(TextMgr::get(TextId::Disconnect));
    }
    TableWidgetItem::changeEvent(event);
}

void TableWidgetItemMachine::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);  // a single click never picks a printer
}

void TableWidgetItemMachine::mouseReleaseEvent(QMouseEvent* event)
{
    // Goes past TableWidgetItem to QWidget, as in the press handler, so the base cell's own
    // release handling does not run.
    QWidget::mouseReleaseEvent(event);
}

void TableWidgetItemMachine::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !selected) {
        MainWndPtr::inst().firstScan = false;
        setSelected(true);
    }
}

void TableWidgetItemMachine::contextMenuEvent(QContextMenuEvent* event)
{
    m_disconnectAction.setEnabled(selected);
    m_connectAction.setEnabled(!selected);
    m_menu.move(event->globalPos());
    m_menu.show();
}

void TableWidgetItemMachine::enterEvent(QEvent* event)
{
    // Set by a connect or disconnect command given while the cursor is over the cell; one enter
    // event is then swallowed and does not reach the base class.
    if (m_skipNextHover) {
        m_skipNextHover = false;
        return;
    }
    TableWidgetItem::enterEvent(event);
}

void TableWidgetItemMachine::leaveEvent(QEvent* event)
{
    TableWidgetItem::leaveEvent(event);
}

void TableWidgetItemMachine::onConnectTrigger()
{
    // Cleared here and not in onConnect, because the start-up reconnection calls onConnect itself
    // and has to keep the flag.
    MainWndPtr::inst().firstScan = false;
    onConnect();
}

void TableWidgetItemMachine::onConnect()
{
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        m_skipNextHover = true;
    if (!selected)
        setSelected(true);
}

void TableWidgetItemMachine::onDisconnect()
{
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        m_skipNextHover = true;
    // The cell stays selected for now; the page clears it in onConnectChanged when the link is
    // reported down.
    ConnectMgr::inst().doDisconnect(true, 0);
}

void TableWidgetItemMachine::reselect()
{
    // Marks the cell as the connected printer without touching the link, for a list rebuilt while
    // the connection is up; setSelected(true) would ask to disconnect.
    selected = true;
    framePen.setStyle(Qt::SolidLine);
    emit itemSelected(index);
    update();
}

void TableWidgetItemMachine::setSelected(bool on)
{
    if (!on) {
        TableWidgetItem::setSelected(false);
        return;
    }
    if (com::ComMgr::inst()->isConnect()) {
        const QString question = TextMgr::get(TextId::WouldYouLikeToDisconnectThe).arg(connection.name);
        if (PellMsgDlg::question(MainWndPtr::get(), question) != 0)
            return;
        ConnectMgr::inst().doDisconnect(true, 0);
    }
    // selected is not set here: the page checks the printer first, and onConnectDone sets it from
    // the result.
    emit checkMacConnect(connection.ip);
}

void TableWidgetItemMachine::connectMac()
{
    const quint16 port = connection.port.toUShort(nullptr, 10);
    // Listening before the link starts: it may be done before this thread
    // runs again, and a signal sent with no one listening is lost.
    m_doneConnection = connect(com::ComMgr::inst(), &com::ComMgr::connectDone, this, &TableWidgetItemMachine::onConnectDone);
    if (!com::ComMgr::inst()->connect(connection.ip, port, PathMgr::inst().logDir)) {
        // The attempt did not start, so no answer will take the listener off; left in place it
        // would react to the next printer's connection.
        disconnect(m_doneConnection);
        return;
    }
    // Waits in a local event loop until onConnectDone quits it. The interface keeps painting, but
    // user input is held back, so no second connection can be started by hand meanwhile.
    m_connectLoop.exec(QEventLoop::ExcludeUserInputEvents);
}

void TableWidgetItemMachine::onConnectDone(bool ok)
{
    if (m_connectLoop.isRunning())
        m_connectLoop.quit();
    // The listener serves one attempt; otherwise a later connectDone meant for another cell would
    // mark this one as selected too.
    disconnect(m_doneConnection);
    selected = ok;
    if (ok) {
        framePen.setStyle(Qt::SolidLine);
        // The selection is not reported yet; that waits for the reply to this request, in
        // onGetMachineSettingsDone.
        com::ComMgr::inst()->putCmd(new com::ComGetMachineSettings, 3, false);
    } else {
        if (!silentStartup())
            PellMsgDlg::error(MainWndPtr::get(), TextMgr::get(TextId::ConnectFailed));
        framePen.setStyle(Qt::NoPen);
    }
    update();
}

void TableWidgetItemMachine::onGetMachineSettingsDone()
{
    update();
    if (!selected)
        return;
    const com::ComDatMgr& cache = *com::ComDatMgr::inst();
    // What the printer has reported replaces what the scan had found, so the details in the cell
    // and the shared status agree.
    connection.printStatus = cache.machineStatus.status.printStatus;
    connection.progress = printProgress(cache.machineStatus.status);
    connection.precisionName = cache.machineSettings.settings.precisionName;
    connection.styleName = cache.machineSettings.settings.styleName;
    connection.materialName = QStringLiteral("ZQ0000");
    DatStatus status = UiStateMgr::inst().status;
    status.connected = true;
    status.printer = connection;
    status.material.code = QStringLiteral("ZQ0000");
    UiStateMgr::inst().setStatus(status, this);
    emit itemSelected(index);
    com::ComMgr::inst()->putCmd(new com::ComGetMachineError, 3, false);
}

void TableWidgetItemMachine::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    paintGeneral(painter);
    const float s = scale();
    if (!hovered) {
        painter.drawPixmap(QRectF(16 * s, 60 * s, 128 * s, 76 * s), m_machinePixmap, QRectF(m_machinePixmap.rect()));
        return;
    }
    painter.setPen(textPen);
    const int icon = static_cast<int>(18 * s);
    const int x = static_cast<int>(15 * s);
    const int textX = static_cast<int>(39 * s);
    const int step = static_cast<int>(22 * s);
    QString style = connection.styleName;
    if (fontMetrics().horizontalAdvance(style) >= 120)
        style = Utils::elidedText(style, 120, fontMetrics(), Qt::ElideRight);
    const struct {
        const char* icon;
        QString text;
        bool always;
    } rows[] = {{":/status-type", typeText, true},
                {":/status-ip", connection.ip, true},
                {":/status-precision", connection.precisionName, false},
                {":/status-style", style, false},
                {":/status-material", connection.materialName, false}};
    int y = static_cast<int>(40 * s);
    for (const auto& row : rows) {
        if (row.always || !row.text.isEmpty()) {
            painter.drawPixmap(x, y, icon, icon, QIcon(QString::fromLatin1(row.icon)).pixmap(icon, icon));
            painter.drawText(QRect(textX, y, width() - 2 * textX, icon), Qt::AlignLeft | Qt::AlignVCenter, row.text);
        }
        // Moves on for an omitted row too, so each kind of detail has a fixed place: at scale 1
        // the rows start at 40, 62, 84, 106 and 128, and a missing pattern leaves a gap at 84.
        y += step;
    }
}

// ---- printer page

ConnectWidgetMachine::ConnectWidgetMachine(QWidget* parent)
    : ConnectWidget(parent)
{
    refreshTable();
    connect(scanButton(), &QPushButton::clicked, this, &ConnectWidgetMachine::onScan);
    connect(com::ComMgr::inst(), &com::ComMgr::connectChanged, this, &ConnectWidgetMachine::onConnectChanged);
    connect(assignIpButton(), &QPushButton::clicked, this, &ConnectWidgetMachine::onInputIp);
    connect(this, &ConnectWidgetMachine::assignIp, &m_assignIpScan, &com::ComAssignIPScan::setAssignIp);
    translate();
    assignIpButton()->show();
    scanButton()->show();
    refreshButton()->hide();
    materialButton()->hide();
}

ConnectWidgetMachine::~ConnectWidgetMachine()
{
    // A QThread must not be destroyed while it runs, so the destructor waits for both scans to
    // end.
    m_scanThread.wait();
    m_assignIpScan.wait();
    qApp->removeEventFilter(&m_inputBlocker);
}

void ConnectWidgetMachine::translate()
{
    ConnectWidget::translate();
    scanButton()->setToolTip(TextMgr::get(TextId::Scan));
    titleLabel()->setText(TextMgr::get(TextId::ScanForPrinters));
    assignIpButton()->setToolTip(TextMgr::get(TextId::AssignIP));
}

DatMachineCon ConnectWidgetMachine::getData() const
{
    if (m_selectedIndex >= 0 && m_selectedIndex < m_cells.size())
        return static_cast<TableWidgetItemMachine*>(m_cells[m_selectedIndex])->connection;
    DatMachineCon none;
    none.machineId = 0;
    return none;
}

void ConnectWidgetMachine::onItemSelected(int i)
{
    // The base class goes first, because m_selectedIndex is read below to tell the shared state
    // which machine is meant.
    ConnectWidget::onItemSelected(i);
    const bool named = m_selectedIndex >= 0 && m_selectedIndex < m_cells.size();
    UiStateMgr::inst().setMachineId(
        named ? DMachineId(static_cast<TableWidgetItemMachine*>(m_cells[m_selectedIndex])->connection.machineId) : DMachineId(0), this);
}

void ConnectWidgetMachine::onConnectChanged(bool connected)
{
    if (connected || m_selectedIndex < 0)
        return;
    if (m_selectedIndex < m_cells.size())
        m_cells[m_selectedIndex]->setSelected(false);
    m_selectedIndex = -1;
    emit itemSelected(false, QString());
}

void ConnectWidgetMachine::onScan()
{
    qApp->installEventFilter(&m_inputBlocker);
    m_scanThread.updateSocket();
    scanButton()->setEnabled(false);
    m_cells.clear();
    m_selectedIndex = -1;
    // Connected for one run and taken off in onScanThreadFinished; connections left from earlier
    // runs would call onScanFinished several times for one scan.
    m_scanDone = connect(&m_scanThread, &QThread::finished, this, &ConnectWidgetMachine::onScanThreadFinished);
    m_scanThread.start();
}

void ConnectWidgetMachine::onScanThreadFinished()
{
    disconnect(m_scanDone);
    onScanFinished();
}

void ConnectWidgetMachine::onAssipIPThreadFinished()
{
    disconnect(m_assignDone);
    onScanFinished();
}

void ConnectWidgetMachine::onInputIp()
{
    QString kept = ConfigMgr::inst().assignIp.trimmed();
    // An empty or unreadable stored address is replaced by a default, so the input box opens with
    // an address that parses.
    if (kept.isEmpty() || QHostAddress(kept).isNull())
        kept = QStringLiteral("192.168.0.1");
    ConfigMgr::inst().assignIp = kept;
    const QString typed = PellInputDlg::getFileNameText(MainWndPtr::get(), TextMgr::get(TextId::AssignIP),
                                                        TextMgr::get(TextId::PleaseInputIpAddress) + QStringLiteral(": "),
                                                        kept, 16, true);
    if (typed.isEmpty())
        return;
    // Tells onScanFinished to merge with the typed address in mind and to warn when no printer is
    // found there.
    m_assignIpPending = true;
    qApp->installEventFilter(&m_inputBlocker);
    scanButton()->setEnabled(false);
    m_cells.clear();
    m_selectedIndex = -1;
    ConfigMgr::inst().assignIp = typed;
    ConfigMgr::syncAssignIp(typed);
    // The scan object lives in this thread, so the connected setAssignIp runs inside the emit and
    // the address is in place before start().
    emit assignIp(typed);
    m_assignDone = connect(&m_assignIpScan, &QThread::finished, this, &ConnectWidgetMachine::onAssipIPThreadFinished);
    m_assignIpScan.start();
}

void ConnectWidgetMachine::onCheckMacConnect(QString ip)
{
    // sender() names the cell because the signal arrives by a direct call from it.
    auto* cell = qobject_cast<TableWidgetItemMachine*>(sender());
    if (!cell) {
        PellMsgDlg::error(MainWndPtr::get(), TextMgr::get(TextId::ConnectFailed));
        return;
    }
    m_checkCell = cell;
    // Sends onScanFinished into its check branch, which looks for m_checkIp and leaves the list of
    // cells as it is.
    m_checkPending = true;
    m_checkIp = ip;
    qApp->installEventFilter(&m_inputBlocker);
    // A printer listed under the address the user typed is looked for there
    // again: the network scan may know it only under another address.
    QVector<com::machine_info_t> lan;
    m_scanThread.getPrinters(lan);
    const auto at = [&ip](const com::machine_info_t& p) { return p.ip == ip; };
    const bool typed = std::none_of(lan.begin(), lan.end(), at)
                       && std::any_of(m_assignIpScan.printers.begin(), m_assignIpScan.printers.end(), at);
    if (typed) {
        m_checkTyped = true;
        // The old result is removed first, so a hit after the scan comes from this scan and not
        // from an earlier one.
        m_assignIpScan.printers.erase(
            std::remove_if(m_assignIpScan.printers.begin(), m_assignIpScan.printers.end(), at),
            m_assignIpScan.printers.end());
        m_assignIpScan.setAssignIp(ip);
        m_assignDone = connect(&m_assignIpScan, &QThread::finished, this, &ConnectWidgetMachine::onAssipIPThreadFinished);
        m_assignIpScan.start();
        return;
    }
    m_scanDone = connect(&m_scanThread, &QThread::finished, this, &ConnectWidgetMachine::onScanThreadFinished);
    m_scanThread.start();
}

QVector<com::machine_info_t> ConnectWidgetMachine::mergePrinters(const QVector<com::machine_info_t>& lan,
                                                                 const QVector<com::machine_info_t>& typed,
                                                                 const QString& asked)
{
    // LAN entries come first and keep their order; a typed printer is added behind them when
    // neither its address nor its MAC is known yet.
    QVector<com::machine_info_t> merged = lan;
    const QHostAddress askedAddress(asked.trimmed());
    for (const com::machine_info_t& printer : typed) {
        const auto same = std::find_if(merged.begin(), merged.end(), [&printer](const com::machine_info_t& p) {
            return p.ip == printer.ip || p.mac == printer.mac;
        });
        if (same == merged.end()) {
            merged.append(printer);
            continue;
        }
        // The user said where to reach this printer: it keeps its place in
        // the list but is connected at the typed address.
        const bool isAsked = !askedAddress.isNull()
                             && QHostAddress(printer.ip).isEqual(askedAddress, QHostAddress::ConvertV4MappedToIPv4);
        // Example: the LAN scan lists a MAC under address A and the typed scan finds it under B.
        // With B asked, the entry keeps its name and place but gets B and its port; with nothing
        // asked, askedAddress is null and A stays.
        if (isAsked && same->ip != printer.ip) {
            same->ip = printer.ip;
            same->port = printer.port;
        }
    }
    return merged;
}

DatMachineCon ConnectWidgetMachine::connectionOf(const com::machine_info_t& printer)
{
    DatMachineCon entry;
    entry.machineId = MachineTS270;
    entry.name = printer.name;
    entry.series = printer.series;
    entry.ip = printer.ip;
    entry.port = QString::number(printer.port);
    entry.mac = printer.mac;
    entry.materialName = printer.material;
    entry.precisionName = printer.precision;
    entry.styleName = printer.style;
    // The -1 holds until the selected cell takes over the reported status in
    // onGetMachineSettingsDone.
    entry.printStatus = -1;
    entry.progress = 0;
    return entry;
}

void ConnectWidgetMachine::onScanFinished()
{
    // Done before anything else, since the message boxes below need the user's input.
    qApp->removeEventFilter(&m_inputBlocker);
    QVector<com::machine_info_t> lan;
    m_scanThread.getPrinters(lan);
    const QVector<com::machine_info_t> typed = m_assignIpScan.printers;
    if (m_checkPending) {
        // Cleared before connectMac, which runs an event loop of its own in which another scan
        // could finish.
        m_checkPending = false;
        // A typed check has run the address scan and not the LAN scan, so its answer is in the
        // typed list.
        const QVector<com::machine_info_t>& looked = m_checkTyped ? typed : lan;
        m_checkTyped = false;
        const auto found =
            std::find_if(looked.begin(), looked.end(), [this](const com::machine_info_t& p) { return p.ip == m_checkIp; });
        if (found != looked.end()) {
            if (found->isConnected != 0) {
                if (!silentStartup())
                    PellMsgDlg::warning(MainWndPtr::get(), TextMgr::get(TextId::TheCurrentPrinterIsInUse));
            } else if (m_checkCell) {
                m_checkCell->connectMac();
            }
        } else if (!silentStartup()) {
            PellMsgDlg::error(MainWndPtr::get(), TextMgr::get(TextId::ConnectFailed));
        }
        m_checkIp.clear();
        return;
    }
    m_cells.clear();
    const QVector<com::machine_info_t> merged =
        mergePrinters(lan, typed, m_assignIpPending ? ConfigMgr::inst().assignIp : QString());
    // The cells have been dropped, so the printer step becomes unset; showPrinters may select one
    // again.
    emit itemSelected(false, QString());
    if (m_assignIpPending) {
        // The typed text may carry spaces or another spelling of the address.
        // The address scan lists only the asked printer, under the asked
        // address, even where the LAN scan lists it under another one.
        const QHostAddress kept(ConfigMgr::inst().assignIp.trimmed());
        const auto isKept = [&kept](const com::machine_info_t& p) {
            return QHostAddress(p.ip).isEqual(kept, QHostAddress::ConvertV4MappedToIPv4);
        };
        const bool reached =
            std::any_of(typed.begin(), typed.end(), isKept) || std::any_of(merged.begin(), merged.end(), isKept);
        if (!reached)
            PellMsgDlg::warning(MainWndPtr::get(), TextMgr::get(TextId::ThePrinterWasNotFoundThrough));
        m_assignIpPending = false;
    }
    showPrinters(merged);
}

void ConnectWidgetMachine::showPrinters(const QVector<com::machine_info_t>& merged)
{
    m_cells.clear();
    m_selectedIndex = -1;
    const DatMachineCon& current = UiStateMgr::inst().status.printer;
    for (const com::machine_info_t& printer : merged) {
        if (printer.type != kSupportedType)
            continue;
        auto* cell = new TableWidgetItemMachine(this, 160, 160, connectionOf(printer));
        connect(cell, &TableWidgetItemMachine::checkMacConnect, this, &ConnectWidgetMachine::onCheckMacConnect);
        addItem(cell);
        // Address or MAC is enough, as the printer may be listed under another address than the
        // one it is connected at.
        if (com::ComMgr::inst()->isConnect() && (printer.ip == current.ip || printer.mac == current.mac)) {
            cell->reselect();
        } else if (MainWndPtr::inst().firstScan && printer.mac == ConfigMgr::inst().history.lastConnectMac) {
            // The return below skips the closing lines, so the table and the Scan button are
            // finished here, before onConnect starts the check scan. Printers after this one get
            // no cell in this pass.
            refreshTable();
            scanButton()->setEnabled(true);
            cell->onConnect();
            return;
        }
    }
    // The remembered printer is not on the network: the start-up
    // reconnection is over, silently, so later failures show their boxes.
    if (MainWndPtr::inst().firstScan && !com::ComMgr::inst()->isConnect())
        MainWndPtr::inst().firstScan = false;
    refreshTable();
    scanButton()->setEnabled(true);
}

#include "moc_ConnectMachine.cpp"
