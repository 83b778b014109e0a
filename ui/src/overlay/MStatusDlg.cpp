/*
 * Fills and sizes two panels that show the printer status, a one-line one and a detailed one. Both
 * read the shared status in UiStateMgr; the detailed one also takes layer counts from ComDatMgr's
 * cached machine status. A status change reaches the detailed panel through a signal and runs in a
 * fixed order: label texts first, then measuring those texts to choose elision and window size.
 * Collapsing it pins the height at 56 px, and until it expands again the sizing step does nothing
 * else. Renaming goes the other way, as commands queued on ComMgr.
 */
#include "overlay/MStatusDlg.h"

#include "back/DataMgr.h"
#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <com/ComMgr.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace {

// Truncates toward zero, so 32 at a factor of 1.1 gives 35.
int scaled(float n, int fontSize)
{
    return int(n * Utils::fontScaleFactor(fontSize));
}

// Width of the text on one line in the label's own font; it reflects the text set at the moment of
// the call.
int textWidth(const QLabel& label)
{
    return label.fontMetrics().horizontalAdvance(label.text());
}

} // namespace

// ---- MStatusShrinkDlg

MStatusShrinkDlg::MStatusShrinkDlg(QWidget* parent)
    : SideBaseWgt(parent)
    , m_close(30, 30, QStringLiteral(":/cancel"), QStringLiteral(":/cancelPress"), QStringLiteral(":/cancelHover"))
    , m_connect(12, 8, QStringLiteral(":/tip-expand"), QStringLiteral(":/tip-expandHover"),
                QStringLiteral(":/tip-expandPress"), QStringLiteral(":/tip-expandDisable"))
{
    setStyleSheet(QStringLiteral("QWidget{background-color:white;}"));
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(4);
    // The widgets are value members: addWidget makes them children of this panel, and as members
    // they are destroyed before the QWidget base deletes its remaining children.
    layout->addWidget(&m_icon);
    layout->addWidget(&m_connect);
    layout->addStretch(1);
    layout->addWidget(&m_close);
    // Also sets the icon and the enabled state, since translate runs onStatusChanged.
    translate();
    connect(&m_connect, &BrtTextBtn::clicked, this, &MStatusShrinkDlg::onExpand);
    connect(&m_close, &QPushButton::clicked, &m_close, [this] { hide(); }, Qt::DirectConnection);
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    hide();
    // The pixmap stretches to the label, whose size follows the font size in onFontSizeChanged.
    m_icon.setScaledContents(true);
}

void MStatusShrinkDlg::translate()
{
    onStatusChanged();
}

// Sets icon, text and enabled state together so that they cannot disagree. The text button is
// disabled while disconnected, so a click then raises no expand signal.
void MStatusShrinkDlg::applyConnection(bool connected)
{
    m_icon.setPixmap(QPixmap(connected ? QStringLiteral(":/info-connect") : QStringLiteral(":/info-disconnect")));
    m_connect.setText(TextMgr::get(connected ? TextId::PrinterConnected : TextId::PrinterDisconnected));
    m_connect.setEnabled(connected);
}

void MStatusShrinkDlg::onStatusChanged()
{
    const DatStatus& status = UiStateMgr::inst().status;
    // A configured printer that is not connected counts as disconnected here.
    applyConnection(status.configured && status.connected);
}

// Takes the caller's flag without looking at the shared status, so it holds until the next
// onStatusChanged or translate recomputes it.
void MStatusShrinkDlg::onConnectChanged(bool connect)
{
    applyConnection(connect);
}

void MStatusShrinkDlg::onFontSizeChanged(int size)
{
    // At a factor of 1.5 the bar is 84 px high and at least 630 px wide, with a 30 px square icon.
    setFixedHeight(scaled(56, size));
    setMinimumWidth(scaled(420, size));
    const int icon = scaled(20, size);
    m_icon.setFixedSize(icon, icon);
}

void MStatusShrinkDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(rect(), 8, 8);
}

// ---- MStatusDlg

MStatusDlg::MStatusDlg(QWidget* parent)
    : BrtBaseTipWgt(parent, Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint, false, TitleBarMachine)
    , m_rename(18, 22, QStringLiteral(":/dev-name"), QStringLiteral(":/dev-nameHover"),
               QStringLiteral(":/dev-namePress"), QStringLiteral(":/dev-nameDisable"))
{
    hide();
    m_xLetter.setStyleSheet(QStringLiteral("QLabel{color:red;}"));
    m_yLetter.setStyleSheet(QStringLiteral("QLabel{color:green;}"));
    m_zLetter.setStyleSheet(QStringLiteral("QLabel{color:blue;}"));
    // translate also runs onStatusChanged, so the labels carry their texts before the last call
    // below measures them.
    translate();
    setupLayout();
    connectEvent();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void MStatusDlg::setupLayout()
{
    auto* nameRow = new QHBoxLayout();
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(2);
    nameRow->addWidget(&m_name);
    nameRow->addWidget(&m_rename);
    // Each axis letter and its value share a row widget, so the pair takes one cell of the grid.
    const std::pair<QWidget*, std::pair<QLabel*, QLabel*>> axes[] = {
        {&m_xRow, {&m_xLetter, &m_xValue}}, {&m_yRow, {&m_yLetter, &m_yValue}}, {&m_zRow, {&m_zLetter, &m_zValue}}};
    for (const auto& [row, labels] : axes) {
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        layout->addWidget(labels.first);
        layout->addWidget(labels.second);
    }
    auto* grid = new QGridLayout(&m_contents);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(20);
    grid->addWidget(&m_nameTitle, 0, 0);
    grid->addLayout(nameRow, 0, 1, Qt::AlignRight);
    // Rows 1 to 10, below the name in row 0. The volume title stands only beside X; a null title
    // leaves the first column empty for Y and Z. The resulting eleven rows are the 11 in the
    // height formula of onFontSizeChanged, so adding a row means changing it there too.
    const std::pair<QLabel*, QWidget*> rows[] = {
        {&m_typeTitle, &m_type},       {&m_statusTitle, &m_status}, {&m_ipTitle, &m_ip},
        {&m_inkTitle, &m_ink},         {&m_patternTitle, &m_pattern}, {&m_styleTitle, &m_style},
        {&m_layerTitle, &m_layer},     {&m_volumeTitle, &m_xRow},   {nullptr, &m_yRow},
        {nullptr, &m_zRow},
    };
    int r = 1;
    for (const auto& [title, value] : rows) {
        if (title)
            grid->addWidget(title, r, 0);
        grid->addWidget(value, r, 1, Qt::AlignRight);
        ++r;
    }
    m_contentLayout->addWidget(&m_contents);
}

void MStatusDlg::connectEvent()
{
    connect(&m_rename, &QPushButton::clicked, this, &MStatusDlg::onModifyDevName);
    // The string-based form is resolved at run time, so a renamed signal or slot fails here with a
    // warning instead of a compile error. The slot drops the signal's argument and reads the
    // status from UiStateMgr.
    connect(&UiStateMgr::inst(), SIGNAL(statusChanged(QObject*)), this, SLOT(onStatusChanged()));
    connect(&UiStateMgr::inst(), &UiStateMgr::uiThemeTypeChanged, this, &MStatusDlg::onUiThemeTypeChanged);
}

void MStatusDlg::translate()
{
    // Provisional: onStatusChanged at the end sets the title that matches the state.
    setWindowTitle(TextMgr::get(TextId::PrinterConnected));
    m_nameTitle.setText(TextMgr::get(TextId::PrinterName));
    m_typeTitle.setText(TextMgr::get(TextId::PrinterType));
    m_statusTitle.setText(TextMgr::get(TextId::PrinterStatus));
    m_ipTitle.setText(TextMgr::get(TextId::PrinterIP));
    m_inkTitle.setText(TextMgr::get(TextId::InkType));
    m_patternTitle.setText(TextMgr::get(TextId::Pattern));
    m_styleTitle.setText(TextMgr::get(TextId::Style));
    m_layerTitle.setText(TextMgr::get(TextId::LayerHeight));
    m_volumeTitle.setText(TextMgr::get(TextId::StyleVolumn));
    m_volumeTitle.setToolTip(TextMgr::get(TextId::StyleVolumn));
    m_xLetter.setText(QStringLiteral("X:"));
    m_yLetter.setText(QStringLiteral("Y:"));
    m_zLetter.setText(QStringLiteral("Z:"));
    onStatusChanged();
}

void MStatusDlg::onStatusChanged()
{
    UiStateMgr& state = UiStateMgr::inst();
    // A copy, so that the values stay consistent through the method even if a call below changes
    // the shared state.
    const DatStatus status = state.status;
    if (status.configured) {
        setWindowTitle(TextMgr::get(TextId::PrinterConnected));
        QString name = status.printer.name;
        // Limits the name to 120 px for now; when expanded, onFontSizeChanged below starts again
        // from the full name and fits it to the value column.
        if (fontMetrics().horizontalAdvance(name) >= 120)
            name = fontMetrics().elidedText(name, Qt::ElideRight, 120);
        m_name.setText(name);
        m_type.setText(state.machine ? state.machine->name : QString());
        const com::machine_status_t& cached = com::ComDatMgr::inst()->machineStatus.status;
        // a job without layers has made no progress
        int percent = 0;
        // Progress comes from the cached machine status, while the text below is chosen by the
        // status in UiStateMgr. 30 of 120 layers give 25, and 2 of 3 give 66 because the fraction
        // is cut. A printed count above the total leaves 0.
        if (cached.printStatus == 0 && cached.totalLayers > 0 && cached.printedLayers <= cached.totalLayers)
            percent = int(float(cached.printedLayers) * 100.0f / float(cached.totalLayers));
        switch (status.printer.printStatus) {
        case -1: m_status.setText(TextMgr::get(TextId::StandbyWaitingForPrintingStatus)); break;
        case 0:
            m_status.setText(QStringLiteral("%1...%2%").arg(TextMgr::get(TextId::PrintingStatus)).arg(percent));
            break;
        case 1: m_status.setText(TextMgr::get(TextId::PrintingPausedStatus)); break;
        case 3: m_status.setText(TextMgr::get(TextId::PrintingFinishedStatus)); break;
        // Any other code keeps the text already shown.
        default: break;
        }
        m_ip.setText(status.printer.ip);
        m_ink.setText(QStringLiteral("ZQ0000"));
        m_pattern.setText(status.precision.name);
        m_layer.setText(status.precision.layerText);
        m_style.setText(status.style.styleName);
        float size[3];
        state.getPrintAreaSize(size);
        setSize(size, float(status.style.xScaleRatio), float(status.style.yScaleRatio),
                float(status.style.zScaleRatio));
    } else {
        setWindowTitle(TextMgr::get(TextId::PrinterDisconnected));
        // Clears the values so that nothing from the last printer stays visible.
        for (QLabel* label : {&m_name, &m_type, &m_status, &m_ip, &m_ink, &m_pattern, &m_style, &m_layer, &m_xValue,
                              &m_yValue, &m_zValue})
            label->clear();
    }
    // Has to follow the text changes, since the size is computed from the label widths.
    if (m_expanded)
        onFontSizeChanged(state.fontSize);
    else
        setFixedHeight(56);
}

// Shows each axis of the print area divided by its percentage. With 300 mm and 98 the label reads
// 306.12 mm ( 98.00% ); at 100, within 0.001, it shows the plain size and no percentage. size must
// point to three floats in x, y, z order.
void MStatusDlg::setSize(const float* size, float x, float y, float z)
{
    const float percents[] = {x, y, z};
    QLabel* values[] = {&m_xValue, &m_yValue, &m_zValue};
    for (int i = 0; i < 3; ++i) {
        const float v = percents[i];
        if (std::abs(v - 100.0f) < 0.001f)
            values[i]->setText(QStringLiteral("%1 mm").arg(double(size[i]), 0, 'f', 2));
        else
            values[i]->setText(QStringLiteral("%1 mm ( %2% )")
                                   .arg(double(size[i] / (v / 100.0f)), 0, 'f', 2)
                                   .arg(double(v), 0, 'f', 2));
    }
}

void MStatusDlg::onFontSizeChanged(int size)
{
    // a collapsed panel keeps its title-bar height
    if (!m_expanded) {
        setFixedHeight(56);
        return;
    }
    const int t = std::max({textWidth(m_statusTitle), textWidth(m_ipTitle), textWidth(m_volumeTitle)});
    // Name and style take no part in v, because they are shortened to fit it.
    const int v = std::max({textWidth(m_status), textWidth(m_xValue), textWidth(m_yValue), textWidth(m_zValue)});
    const DatStatus& status = UiStateMgr::inst().status;
    if (status.configured) {
        const QString& name = status.printer.name;
        const QFontMetrics metrics = fontMetrics();
        // Works from the full name in the status, not from the label, so that repeated calls do
        // not shorten an already shortened text. 30 px stay free for the rename button on the same
        // row: with v at 150, a 130 px name needs 160 and is elided to 120.
        m_name.setText(v < metrics.horizontalAdvance(name) + 30 ? metrics.elidedText(name, Qt::ElideRight, v - 30)
                                                                 : name);
        m_pattern.setText(status.precision.name);
        const QString& style = status.style.styleName;
        m_style.setText(v < m_style.fontMetrics().horizontalAdvance(style) + 10
                            ? metrics.elidedText(style, Qt::ElideRight, v - 10)
                            : style);
    }
    // Eleven grid rows plus 86 px for the rest: rows of 32 px give 438. The fixed 526 for size 2
    // equals rows of 40 px, 40 * 11 + 86.
    setFixedHeight(size == 2 ? 526 : scaled(32, size) * 11 + 86);
    // With t at 120 and v at 180 the sum is 372, so the minimum of 400 applies; 150 and 220 give
    // 442.
    setFixedWidth(std::max(400, t + v + 72));
}

void MStatusDlg::onExpandChanged(bool expand)
{
    if (expand) {
        m_contents.show();
        // Has to be set before onFontSizeChanged, which would otherwise take its collapsed exit
        // and keep 56 px.
        m_expanded = true;
        onFontSizeChanged(UiStateMgr::inst().fontSize);
    } else {
        setFixedHeight(56);
        m_expanded = false;
        m_contents.hide();
    }
    // Sent last, so that a listener calling isExpanded sees the new state.
    emit expandChanged(expand);
}

void MStatusDlg::onCloseClicked()
{
    // Only passes the click on; this override does not hide the window itself.
    emit closeClicked();
}

void MStatusDlg::onModifyDevName()
{
    // The method is public and can be called without a click, so the button's enabled state is
    // tested here as well.
    if (!m_rename.isEnabled())
        return;
    const QString name = PellInputDlg::getFileNameText(
        MainWndPtr::get(), TextMgr::get(TextId::PrinterRenaming),
        TextMgr::get(TextId::PleaseInputNewPrinterName) + QStringLiteral(": "), UiStateMgr::inst().status.printer.name,
        32, false);
    if (name.isEmpty())
        return;
    // The new name is queued first, then a query for the name. The label is not touched here; it
    // changes when a status update brings the name in.
    com::ComMgr::inst()->putCmd(new com::ComSetMachineName(name), 3, false);
    com::ComMgr::inst()->putCmd(new com::ComGetMachineName(), 3, false);
}

#include "moc_MStatusDlg.cpp"
// MainWndPtr.h has no .cpp of its own.
#include "moc_MainWndPtr.cpp"
