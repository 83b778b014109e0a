/*
 * Walks the user through choosing a printer, ink, pattern and style, and applies the result to the
 * UI state, the graph and the printer. A connection opens the ink tab, the arrival of materials
 * fills the ink page, and a change of material rebuilds the pattern and style pages and preselects
 * what was saved. ConnectPrefTab keeps a set flag and a label text for its steps and emits
 * configChanged; ConnectDlg answers by enabling Apply, or by applying at once during the start-up
 * scan. The tabs are addressed by the fixed numbers 0 to 3, so the order of the addTab calls
 * matters.
 */
#include "printer/ConnectDlg.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "overlay/MainWndPtr.h"
#include "util/Utils.h"

#include <com/ComCmd.h>
#include <com/ComDatMgr.h>
#include <com/ComMgr.h>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTabBar>

namespace {

// The printer's saved pattern or style: the UI state clears its copy when the
// materials arrive, so the printer's own settings reply stands in for it.
QString savedChoice(const QString& fromStatus, const QString& fromPrinter)
{
    if (!fromStatus.isEmpty())
        return fromStatus;
    // Without a link the cached reply is not used, and the empty result means that nothing is
    // preselected.
    return com::ComMgr::inst()->isConnect() ? fromPrinter : QString();
}

} // namespace

// ---- tabs

ConnectPrefTab::ConnectPrefTab()
{
    // The pages are members, not heap objects: they are destroyed before the QTabWidget base and
    // so leave it before it deletes its children.
    addTab(&m_machine, QString());
    addTab(&m_ink, QString());
    addTab(&m_pattern, QString());
    addTab(&m_style, QString());
    // The later steps stay closed until there is something to choose: onConnectDone opens tab 1,
    // setPatterns tab 2 and setStyles tab 3.
    for (int tab = 1; tab < 4; ++tab)
        setTabEnabled(tab, false);
    com::ComMgr* link = com::ComMgr::inst();
    connect(link, &com::ComMgr::connectDone, this, &ConnectPrefTab::onConnectDone);
    connect(link, &com::ComMgr::disconnectDone, this, &ConnectPrefTab::onDisconnectDone);
    connect(link, &com::ComMgr::connectError, this, [this](QString) { onDisconnectDone(); });
    // The pointers refer to members of this object, so one lambda can serve three pages. The ink
    // page is not followed: setMaterials sets its flag and name.
    auto follow = [this](ConnectWidget* page, bool* set, QString* name) {
        connect(page, &ConnectWidget::itemSelected, this, [this, set, name](bool chosen, QString text) {
            *set = chosen;
            *name = text;
            translate();
            emit configChanged();
        });
    };
    follow(&m_machine, &m_machineSet, &m_machineName);
    follow(&m_pattern, &m_patternSet, &m_patternName);
    follow(&m_style, &m_styleSet, &m_styleName);
    connect(&UiStateMgr::inst(), &UiStateMgr::materialsUpdated, this, &ConnectPrefTab::onMaterialsUpdated);
    connect(&UiStateMgr::inst(), &UiStateMgr::materialChanged, this, &ConnectPrefTab::onMaterialChanged);
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this, [this](int size, QObject*) { onFontSizeChanged(size); });
    translate();
}

// Hides the non-virtual QTabWidget method, so a call through a QTabWidget pointer changes the tab
// without the signal. The signal goes out on a real change, and the dialog then recomputes its
// step buttons.
void ConnectPrefTab::setTabEnabled(int index, bool on)
{
    if (isTabEnabled(index) == on)
        return;
    QTabWidget::setTabEnabled(index, on);
    emit tabEnableChanged();
}

// The flags alone do not suffice: onDisconnectDone leaves the ink, pattern and style flags as they
// are, and the disabled tabs are what turns the result to false.
bool ConnectPrefTab::isAllSet() const
{
    return m_machineSet && m_inkSet && m_patternSet && m_styleSet && isTabEnabled(1) && isTabEnabled(2) && isTabEnabled(3);
}

DatStatus ConnectPrefTab::getData() const
{
    // Starts from a copy of the current status, so a pattern or style without a valid selection
    // keeps the value it had there.
    DatStatus data = UiStateMgr::inst().status;
    data.configured = isAllSet();
    data.printer = m_machine.getData();
    data.material = m_ink.getData();
    const auto& patterns = m_pattern.cells();
    // The cast holds because setPatterns fills this page with TableWidgetItemPattern cells; the
    // style page below relies on setStyles in the same way.
    if (m_pattern.selectedIndex() >= 0 && m_pattern.selectedIndex() < patterns.size())
        data.precision = static_cast<TableWidgetItemPattern*>(patterns[m_pattern.selectedIndex()])->option();
    const auto& styles = m_style.cells();
    if (m_style.selectedIndex() >= 0 && m_style.selectedIndex() < styles.size())
        data.style = static_cast<TableWidgetItemStyle*>(styles[m_style.selectedIndex()])->option();
    return data;
}

void ConnectPrefTab::setStyle(float scale)
{
    // At scale 1 the four tabs of 640 / 4 = 160 px and the 1 px margins after the first three add
    // up to this width, 643 px.
    setFixedWidth(static_cast<int>(640 * scale + 3));
    const int tabWidth = static_cast<int>(640 * scale) / count();
    const int tabHeight = static_cast<int>(60 * scale);
    setStyleSheet(QStringLiteral("QTabBar::tab{width:%1px;height:%2px;background:#f3f3f3;color:#333333;margin-right:1px;}"
                                 "QTabBar::tab:last{margin-right:0px;}"
                                 "QTabBar::tab:selected{background:#00a0e9;color:white;}"
                                 "QTabBar::tab:disabled{color:#999999;}"
                                 "QTabWidget::pane{border:none;border-left:1px solid #ededef;border-right:1px solid #ededef;}")
                      .arg(tabWidth)
                      .arg(tabHeight));
}

void ConnectPrefTab::updateStyle(int fontSize)
{
    setStyle(Utils::fontScaleFactor(fontSize));
}

void ConnectPrefTab::translate()
{
    const QString notSelected = TextMgr::get(TextId::NotSelected);
    QString style = m_styleName;
    // The limit is 120 px at any font scale; m_styleName keeps the full text and the label gets
    // the shortened one.
    if (fontMetrics().horizontalAdvance(style) >= 120)
        style = Utils::elidedText(style, 120, fontMetrics(), Qt::ElideRight);
    const QString pattern = QStringLiteral("%1\n%2");
    setTabText(0, pattern.arg(m_machineSet ? m_machineName : TextMgr::get(TextId::NotConnected), TextMgr::get(TextId::Printer)));
    setTabText(1, pattern.arg(m_inkSet ? m_inkName : notSelected, TextMgr::get(TextId::Ink)));
    setTabText(2, pattern.arg(m_patternSet ? m_patternName : notSelected, TextMgr::get(TextId::Pattern)));
    setTabText(3, pattern.arg(m_styleSet ? style : notSelected, TextMgr::get(TextId::Style)));
}

void ConnectPrefTab::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        translate();
    QTabWidget::changeEvent(event);
}

void ConnectPrefTab::onPrevStepClicked()
{
    if (currentIndex() > 0)
        setCurrentIndex(currentIndex() - 1);
}

void ConnectPrefTab::onNextStepClicked()
{
    if (currentIndex() < count() - 1)
        setCurrentIndex(currentIndex() + 1);
}

void ConnectPrefTab::onConnectDone(bool ok)
{
    setTabEnabled(1, ok);
}

void ConnectPrefTab::onDisconnectDone()
{
    for (int tab = 1; tab < 4; ++tab)
        setTabEnabled(tab, false);
    // The set flags stay, but isAllSet is false now, so this signal makes the dialog switch Apply
    // off.
    emit configChanged();
}

void ConnectPrefTab::onScan()
{
    m_machine.onScan();
}

void ConnectPrefTab::onFontSizeChanged(int size)
{
    (void)size;  // the dialog sizes the tab bar through updateStyle
}

void ConnectPrefTab::setMaterials()
{
    m_ink.setMaterial(UiStateMgr::inst().material());
    m_inkSet = true;
    m_inkName = QStringLiteral("ZQ0000");
    DatStatus status = UiStateMgr::inst().status;
    status.materialsRefreshed = true;
    UiStateMgr::inst().setStatus(status, this);
}

void ConnectPrefTab::onMaterialsUpdated()
{
    setMaterials();
    translate();
    emit configChanged();
}

void ConnectPrefTab::setPatterns()
{
    const QString saved = savedChoice(UiStateMgr::inst().status.printer.precisionName,
                                      com::ComDatMgr::inst()->machineSettings.settings.precisionName);
    const QVector<com::precision_option_t> options = UiStateMgr::inst().material().precisions;
    QVector<TableWidgetItem*> cells;
    int chosen = -1;
    for (int i = 0; i < options.size(); ++i) {
        auto* cell = new TableWidgetItemPattern(&m_pattern, 210, 152, options[i]);
        // The index equals the position in options and in cells, so a selected index leads getData
        // back to this cell.
        cell->index = i;
        cells.append(cell);
        // The first match wins, so two options of the same name give one selection, and an empty
        // saved name matches nothing, not even an unnamed option.
        if (chosen < 0 && !saved.isEmpty() && options[i].name == saved) {
            chosen = i;
            cell->initSelected();
            m_patternName = options[i].name;
            // The preselected pattern is written to the shared status right away, without waiting
            // for Apply; working on a copy keeps the other fields as they are.
            DatStatus status = UiStateMgr::inst().status;
            status.precision = options[i];
            status.nozzleAreaDirty = true;
            UiStateMgr::inst().setStatus(status, this);
        }
    }
    setTabEnabled(2, !options.isEmpty());
    m_pattern.setWgt(cells, chosen);
    // With no match m_patternName may still hold an older text; translate does not show it while
    // the flag is false.
    m_patternSet = chosen >= 0;
}

void ConnectPrefTab::setStyles()
{
    // Works like setPatterns, but leaves nozzleAreaDirty alone.
    const QString saved = savedChoice(UiStateMgr::inst().status.printer.styleName,
                                      com::ComDatMgr::inst()->machineSettings.settings.styleName);
    const QVector<com::style_option_t> options = UiStateMgr::inst().material().styles;
    QVector<TableWidgetItem*> cells;
    int chosen = -1;
    for (int i = 0; i < options.size(); ++i) {
        auto* cell = new TableWidgetItemStyle(&m_style, 270, 132, options[i]);
        cell->index = i;
        cells.append(cell);
        if (chosen < 0 && !saved.isEmpty() && options[i].styleName == saved) {
            chosen = i;
            cell->initSelected();
            m_styleName = options[i].styleName;
            DatStatus status = UiStateMgr::inst().status;
            status.style = options[i];
            UiStateMgr::inst().setStatus(status, this);
        }
    }
    setTabEnabled(3, !options.isEmpty());
    m_style.setWgt(cells, chosen);
    m_styleSet = chosen >= 0;
}

void ConnectPrefTab::onMaterialChanged()
{
    setPatterns();
    setStyles();
    translate();
    // Sent last, when both pages, flags and labels are settled: during the start-up scan a
    // complete set is applied from inside this signal.
    emit configChanged();
}

// ---- dialog

ConnectDlg::ConnectDlg(QWidget* parent)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
{
    translate();
    const QString stepStyle = QStringLiteral(
        "QPushButton{border:1px solid black; border-radius:5px;padding:4px 15px 4px 15px;}"
        "QPushButton:hover{border-color:#29afec;color:#29afec;}"
        "QPushButton:pressed{border-color:#00a0e9;color:#29afec;}"
        "QPushButton:disabled{border-color:#dddddd;color:#dddddd;}");
    for (QPushButton* button : {&m_prev, &m_next}) {
        button->setStyleSheet(stepStyle);
        QSizePolicy policy = button->sizePolicy();
        // A hidden step button keeps its room, so Apply does not shift when Previous or Next
        // disappears.
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
    }
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(QStringLiteral("background:#f8f8f8;"));
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(16, 16, 16, 16);
    buttons->addWidget(&m_prev);
    buttons->addStretch();
    buttons->addWidget(&m_apply);
    buttons->addStretch();
    buttons->addWidget(&m_next);
    mainLayout()->setContentsMargins(0, 0, 0, 0);
    mainLayout()->setSpacing(0);
    mainLayout()->addWidget(&m_prefTab);
    mainLayout()->addWidget(row);
    m_prev.setEnabled(false);
    m_prev.hide();
    m_next.setEnabled(false);

    connect(&m_prev, &QPushButton::clicked, this, &ConnectDlg::onPrevStepClicked);
    connect(&m_next, &QPushButton::clicked, this, &ConnectDlg::onNextStepClicked);
    // m_prefTab was constructed earlier and connected first, so its slot has already switched the
    // ink tab when the dialog's slot runs.
    connect(com::ComMgr::inst(), &com::ComMgr::connectDone, this, &ConnectDlg::onConnectDone);
    connect(com::ComMgr::inst(), &com::ComMgr::disconnectDone, this, &ConnectDlg::onDisconnectDone);
    connect(&m_prefTab, &QTabWidget::currentChanged, this, &ConnectDlg::setStepBtnState);
    connect(&m_prefTab, &ConnectPrefTab::tabEnableChanged, this, &ConnectDlg::setStepBtnState);
    connect(&m_prefTab, &ConnectPrefTab::configChanged, this, &ConnectDlg::onConfigChanged);
    connect(&m_apply, &QPushButton::clicked, this, &ConnectDlg::onSaveConfigClicked);
    onConfigChanged();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void ConnectDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::ConnectPrinter));
    m_prev.setText(QStringLiteral("< %1").arg(TextMgr::get(TextId::PrevStep)));
    m_next.setText(QStringLiteral("%1 >").arg(TextMgr::get(TextId::NextStep)));
    m_apply.setText(TextMgr::get(TextId::ApplyConfiguration));
}

void ConnectDlg::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    m_apply.setMinimumWidth(static_cast<int>(80 * s));
    m_prefTab.updateStyle(size);
    // The minimum is 5/8 of the main window's height, for example 500 px of 800; with no main
    // window the height has no minimum.
    const int height = MainWndPtr::get() ? MainWndPtr::get()->height() * 5 / 8 : 0;
    setMinimumSize(static_cast<int>(640 * s + 3), height);
}

int ConnectDlg::exec()
{
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    // The scan runs in its own thread, so it can be started before the modal loop in which its
    // result will arrive.
    m_prefTab.onScan();
    return BrtBaseDlg::exec();
}

void ConnectDlg::firstScanMac()
{
    m_prefTab.onScan();
}

void ConnectDlg::keyPressEvent(QKeyEvent* event)
{
    // Return applies when it may; no key reaches the dialog's own handling,
    // so Escape does not close it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_apply.isEnabled())
        emit m_apply.clicked();
    event->accept();
}

void ConnectDlg::onPrevStepClicked()
{
    m_prefTab.onPrevStepClicked();
}

void ConnectDlg::onNextStepClicked()
{
    m_prefTab.onNextStepClicked();
}

void ConnectDlg::setStepBtnState()
{
    const int index = m_prefTab.currentIndex();
    const bool last = index == m_prefTab.count() - 1;
    m_prev.setVisible(index != 0);
    m_prev.setEnabled(index != 0);
    m_next.setVisible(!last);
    m_next.setEnabled(!last && m_prefTab.isTabEnabled(index + 1));
}

void ConnectDlg::onConnectDone(bool ok)
{
    m_next.setEnabled(ok && m_prefTab.currentIndex() != m_prefTab.count() - 1);
}

void ConnectDlg::onDisconnectDone()
{
    m_next.setEnabled(false);
}

void ConnectDlg::onConfigChanged()
{
    const bool complete = m_prefTab.isAllSet();
    m_apply.setEnabled(complete);
    // During the start-up scan the dialog is hidden and nobody can press Apply, so a complete set
    // is applied here; clearing firstScan leaves later changes to the button.
    if (complete && MainWndPtr::inst().firstScan) {
        onSaveConfigClicked();
        MainWndPtr::inst().firstScan = false;
    }
}

void ConnectDlg::onSaveConfigClicked()
{
    GraphMgr::inst().setPackingRegionType(graph::PackingNozzleCnt::None, false);
    const DatStatus data = m_prefTab.getData();
    com::settings_t settings;
    // The printer is sent the code and the names; setPatterns and setStyles compare such saved
    // names to preselect an option.
    settings.materialCode = data.material.code;
    settings.precisionName = data.precision.name;
    settings.styleName = data.style.styleName;
    UiStateMgr::inst().setStatus(data, this);
    // The ratios are percentages: 98 becomes 0.98.
    GraphMgr::inst().setScaleRatio(static_cast<float>(data.style.xScaleRatio * 0.01), static_cast<float>(data.style.yScaleRatio * 0.01),
                                   static_cast<float>(data.style.zScaleRatio * 0.01));
    com::ComMgr::inst()->putCmd(new com::ComSavingSettings(settings), 3, false);
    accept();
}

#include "moc_ConnectDlg.cpp"
