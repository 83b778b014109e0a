/*
 * Lays out three buttons in a two-column grid and turns their clicks into printer actions.
 * Settings goes to ConnectMgr, rename asks for a name and queues commands, and status brings up a
 * dialog that is built once and reused. Signals decide what can be pressed: the connection state
 * in UiStateMgr switches rename and status, and a running slice task locks settings. Captions,
 * sizes and the shortcut each have a method that can run again later.
 */
#include "printer/PrinterWgt.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "printer/ConnectMgr.h"
#include "task/TaskMgr.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <com/ComCmd.h>
#include <com/ComMgr.h>

#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <QGridLayout>

#include <algorithm>

PrinterWgt::PrinterWgt(QWidget* parent)
    : SideBaseWgt(parent)
    , m_config(100, 80, ":/printer-config", ":/printer-configHover", ":/printer-configPress", ":/printer-configDisable")
    , m_rename(100, 80, ":/printer-rename", ":/printer-renameHover", ":/printer-renamePress", ":/printer-renameDisable")
    , m_state(100, 80, ":/printer-state", ":/printer-stateHover", ":/printer-statePress", ":/printer-stateDisable")
    , m_connectDlg(new ConnectDlg(MainWndPtr::get() ? MainWndPtr::get() : this))
    , m_infoDlg(new PrinterInfoWgt(MainWndPtr::get() ? MainWndPtr::get() : this))
{
    qApp->installEventFilter(this);
    // The corner rules are appended because setStyleSheet() replaces the whole sheet, which would
    // drop the buttons' own rules. The bottom left cell has no button, so its rounding comes from
    // paintEvent() alone.
    m_config.setStyleSheet(m_config.styleSheet() + QStringLiteral("QPushButton{border-top-left-radius:5px;}"));
    m_rename.setStyleSheet(m_rename.styleSheet() + QStringLiteral("QPushButton{border-top-right-radius:5px;}"));
    m_state.setStyleSheet(m_state.styleSheet() + QStringLiteral("QPushButton{border-bottom-right-radius:5px;}"));
    m_infoDlg->hide();
    ConnectMgr::inst().setConnectDlg(m_connectDlg);

    connect(&m_config, &QPushButton::clicked, &ConnectMgr::inst(), [] { ConnectMgr::inst().doConnect(); });
    connect(&m_rename, &QPushButton::clicked, this, &PrinterWgt::onRename);
    connect(&m_state, &QPushButton::clicked, this, &PrinterWgt::onPrinterStatus);
    connect(&UiStateMgr::inst(), &UiStateMgr::connectedChanged, this, [this](bool connected, QObject*) { onConnectedChanged(connected); });
    connect(&TaskSliceMgr::inst(), &TaskSliceMgr::taskStarted, this, &PrinterWgt::onTaskSliceStarted);
    connect(&TaskSliceMgr::inst(), &TaskSliceMgr::taskStoped, this, &PrinterWgt::onTaskSliceStopped);

    // Two columns, as the rounded corners and the dividing lines are drawn:
    // settings and rename above, the printer status below on the right.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(&m_config, 0, 0);
    layout->addWidget(&m_rename, 0, 1);
    layout->addWidget(&m_state, 1, 1);
    translate();
    // Comes after translate() because QAbstractButton::setText() replaces a button's shortcut with
    // the mnemonic found in the text.
    setupShortcut();
    m_rename.setEnabled(false);
    m_state.setEnabled(false);
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void PrinterWgt::firstScanMac()
{
    m_connectDlg->firstScanMac();
}

void PrinterWgt::translate()
{
    const auto label = [](ImgTextBtn& button, TextId id) {
        button.setText(TextMgr::get(id));
        button.setToolTip(TextMgr::get(id));
    };
    label(m_config, TextId::Settings);
    label(m_rename, TextId::Rename);
    label(m_state, TextId::PrinterStatus);
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

// The buttons share one size, so the widest caption sets both columns. At scale 1 a caption of 120
// pixels gives 120 + 16 = 136, more than the base of 100, and the widget becomes 272 by 160.
void PrinterWgt::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    // Every column as wide as the longest caption needs (long in some languages).
    int width = static_cast<int>(100 * s);
    for (ImgTextBtn* button : {&m_config, &m_rename, &m_state})
        width = std::max(width, button->captionWidth() + 16);
    const int height = static_cast<int>(80 * s);
    setFixedSize(2 * width, 2 * height);
    for (ImgTextBtn* button : {&m_config, &m_rename, &m_state})
        button->setFixedSize(width, height);
}

void PrinterWgt::onConnectedChanged(bool connected)
{
    m_rename.setEnabled(connected);
    m_state.setEnabled(connected);
}

void PrinterWgt::onTaskSliceStarted()
{
    m_config.setEnabled(false);
}

void PrinterWgt::onTaskSliceStopped()
{
    m_config.setEnabled(true);
}

void PrinterWgt::onPrinterStatus()
{
    QWidget* main = MainWndPtr::get();
    if (main) {
        // Worked out on each call, so a resized main window is allowed for: widths of 1200 and 400
        // give x = 600 - 200 = 400.
        const QSize content = m_infoDlg->size();
        m_infoDlg->move(main->width() / 2 - content.width() / 2, main->height() / 2 - content.height() / 2);
    }
    m_infoDlg->show();
    m_infoDlg->raise();
    m_infoDlg->activateWindow();
}

// Tests the button and then the connection, so a direct call to the slot does nothing without a
// link.
void PrinterWgt::onRename()
{
    if (!m_rename.isEnabled())
        return;
    const DatStatus status = UiStateMgr::inst().status;
    if (!status.connected)
        return;
    const QString name = PellInputDlg::getFileNameText(MainWndPtr::get(), TextMgr::get(TextId::PrinterRenaming),
                                                       TextMgr::get(TextId::PleaseInputNewPrinterName) + QStringLiteral(": "),
                                                       status.printer.name, 32, false);
    if (name.isEmpty())
        return;
    // The set command is queued ahead of the read, so that the read can return the new name.
    com::ComMgr::inst()->putCmd(new com::ComSetMachineName(name), 3, false);
    com::ComMgr::inst()->putCmd(new com::ComGetMachineName, 3, false);
}

// Can be called repeatedly, as setShortcut() replaces the earlier key.
void PrinterWgt::setupShortcut()
{
    m_rename.setShortcut(QKeySequence(ConfigMgr::inst().shortcut.rename, QKeySequence::PortableText));
}

// The constructor installs this filter on the application, so a QEvent::User sent to another
// object also reloads the shortcut from ConfigMgr. The event is then passed on, since returning
// true here would keep it from its receiver.
bool PrinterWgt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::User)
        setupShortcut();
    return SideBaseWgt::eventFilter(watched, event);
}

void PrinterWgt::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(shape, Qt::white);
    painter.setPen(QColor(QStringLiteral("#dddddd")));
    const int buttonHeight = m_config.height();
    const int buttonWidth = m_config.width();
    painter.drawLine(0, buttonHeight, width(), buttonHeight);
    painter.drawLine(buttonWidth, 0, buttonWidth, 2 * buttonHeight);
}

#include "moc_PrinterWgt.cpp"
