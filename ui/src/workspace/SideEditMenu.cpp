/*
 * Runs the tool bar of the workspace: it creates the buttons and their panels, opens one edit
 * panel at a time beside the bar and keeps it clear of the status and message widgets at the
 * bottom. A toggled button goes to onBtnToggled or onBtnTipToggled, which ask UiStateMgr for the
 * mode, record the button in lastToggledButton and lastToggledChecked, and let
 * updateBtnVisibleState show its panel and close the rest. Since setChecked also emits toggled,
 * code that just matches a button to its panel blocks the button's signals first.
 */
#include "workspace/SideEditMenu.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MStatusDlg.h"
#include "overlay/MainWndPtr.h"
#include "overlay/MenuShortcuts.h"
#include "overlay/SystemPromptWgt.h"
#include "task/TaskMgr.h"
#include "util/Utils.h"
#include "workspace/ArrayDlg.h"
#include "workspace/AutoLayoutDlg.h"
#include "workspace/ModelSettingsDlg.h"
#include "workspace/MoveDlg.h"
#include "workspace/RotateDlg.h"
#include "workspace/ScaleDlg.h"
#include "workspace/SelectBaseWgt.h"

#include <com/ComMgr.h>
#include <graph/MeshDefectData.h>
#include <logging/EventTracker.h>

#include <QApplication>
#include <QJsonObject>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct ButtonSpec
{
    const char* image; // ":/tool-<image>-light", with Press and Disable forms
    TextId text;
    QString DatShortcut::*shortcut; // null: the tool tip is the plain text
};

// Indexed by the Button values, like kDarkImages below, so the rows must stay in that order. A
// null shortcut must not be applied with .*, which is why translate tests for it and setupShortcut
// treats the base button apart.
const ButtonSpec kSpecs[SideEditMenu::ButtonCount] = {
    {"move", TextId::Move, &DatShortcut::move},
    {"scale", TextId::Scale, &DatShortcut::scale},
    {"rotate", TextId::Rotate, &DatShortcut::rotate},
    {"base", TextId::BaseSelection, nullptr},
    {"array", TextId::Array, &DatShortcut::array},
    {"repair", TextId::DefectDetection, &DatShortcut::repair},
    {"modelColour", TextId::ModelColour, &DatShortcut::colour},
    {"autolayout", TextId::AutoLayout, &DatShortcut::autoLayout},
    {"info", TextId::PrinterInformation, nullptr},
    {"tip", TextId::SystemPrompt, nullptr},
};

// The dark theme borrows the side bar's images (normal image, disabled image).
const char* const kDarkImages[SideEditMenu::ButtonCount] = {
    "printQueue", "modelsInfo", "printHistory", "printQueue", "modelsInfo",
    "partList",   "partList",   "partList",     "modelsInfo", "modelsInfo",
};

// The name move gives :/tool-move-light, :/tool-movePress-light and :/tool-moveDisable-light.
void setLightImages(SidePushButton* button, const QString& name)
{
    button->setBtnIcon(QStringLiteral(":/tool-%1-light").arg(name), QStringLiteral(":/tool-%1Press-light").arg(name),
                       QStringLiteral(":/tool-%1Disable-light").arg(name));
}

float scale()
{
    return Utils::fontScaleFactor(UiStateMgr::inst().fontSize);
}

QWidget* mainWnd(const QWidget* fallback)
{
    // With no main window registered, the top-level window of the given widget stands in.
    QWidget* w = MainWndPtr::get();
    return w ? w : fallback->window();
}

// A widget's top-left corner in the main window's coordinates.
QPoint inMainWnd(const QWidget* widget)
{
    QWidget* w = mainWnd(widget);
    // pos() is already relative to the parent. Other widgets, such as the buttons inside m_column,
    // go through global coordinates.
    if (widget->parentWidget() == w)
        return widget->pos();
    return w->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0)));
}

// Panels that never were shown have not taken their layout's size yet: the
// main window's layout does not size children outside it.
void ensureSized(QWidget* panel)
{
    // WA_Resized marks a size that was set explicitly, and that size is kept.
    if (!panel->testAttribute(Qt::WA_Resized))
        panel->adjustSize();
}

} // namespace

// The panels are children of the main window, so they can float beside the bar instead of inside
// it. The order of the steps matters: initialize fills the pair lists from the buttons and panels
// made above it, and connectEvent comes later so that the first unchecking and hiding run no
// toggle handler. The repair panel is not made here but arrives through setRepairPanel.
SideEditMenu::SideEditMenu(QWidget* parent)
    : SideBaseWgt(parent)
    , m_column(this)
{
    QWidget* host = mainWnd(this);
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i] = new SidePushButton(50, 40, SideBtnToolTip::ArrowRight);
    m_colour = new ModelSettingsDlg(host);
    m_autoLayout = new AutoLayoutDlg(host);
    m_move = new MoveDlg(host);
    m_rotate = new RotateDlg(host);
    m_scale = new ScaleDlg(host);
    m_array = new ArrayDlg(host);
    m_base = new SelectBaseWgt(host);
    m_prompt = new SystemPromptWgt(host);
    m_instant = new SystemPromptWgt(host);
    m_status = new MStatusDlg(host);
    m_hint = new MStatusShrinkDlg(host);
    initialize();
    translate();
    setupLayout();
    setupShortcut();
    connectEvent();
    onUiThemeTypeChanged();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

// The panels belong to the main window and go with it.
SideEditMenu::~SideEditMenu() = default;

void SideEditMenu::initialize()
{
    // Installed on the application because eventFilter watches several widgets as well as shortcut
    // changes sent to qApp.
    qApp->installEventFilter(this);
    m_buttons[BtnRepair]->setObjectName(QStringLiteral("repairModeButton"));
    m_buttons[BtnColour]->setObjectName(QStringLiteral("modelColorButton"));
    for (int i = 0; i < ButtonCount; ++i) {
        m_buttons[i]->setCheckable(true);
        if (i != BtnRepair)
            m_buttons[i]->setChecked(false);
    }
    m_buttons[BtnInfo]->setEnabled(false);
    m_buttons[BtnPrompt]->setEnabled(false);
    // The repair pair has to stay first, since setRepairPanel writes to panelButtons[0].
    // updateBtnVisibleState also follows this order, so when rotate replaces scale, the rotate
    // panel is up before the scale panel is hidden.
    panelButtons = {{m_buttons[BtnRepair], m_repair}, {m_buttons[BtnColour], m_colour},
                    {m_buttons[BtnAutoLayout], m_autoLayout}, {m_buttons[BtnBase], m_base},
                    {m_buttons[BtnMove], m_move}, {m_buttons[BtnRotate], m_rotate},
                    {m_buttons[BtnScale], m_scale}, {m_buttons[BtnArray], m_array}};
    tipButtons = {{m_buttons[BtnInfo], m_status}, {m_buttons[BtnPrompt], m_prompt}};
    // The main window deletes the panels before this tool bar, whose
    // application-wide event filter must not reach a deleted panel.
    connect(m_colour, &QObject::destroyed, this, [this] { m_colour = nullptr; });
    connect(m_autoLayout, &AutoLayoutDlg::exitUI, this, &SideEditMenu::onExitEditUI);
    connect(m_base, &SelectBaseWgt::exitUI, this, &SideEditMenu::onExitEditUI);
    connect(m_array, &ArrayDlg::exitUI, this, &SideEditMenu::onExitEditUI);
    m_instant->setInstantMsg(true);
    m_prompt->setInstantMsg(false);
    m_instant->hide();
    // A pair can lack a panel, as the repair one does until setRepairPanel is called.
    for (const Pair& pair : panelButtons + tipButtons)
        if (pair.second)
            pair.second->hide();
    m_hint->hide();
    m_hintTimer.setInterval(5000);
    m_repairImage = QStringLiteral(":/tool-repair-light");
    m_promptImage = QStringLiteral(":/tool-tip-light");
}

void SideEditMenu::setupLayout()
{
    auto* column = new QVBoxLayout(&m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(10);
    for (int i = BtnMove; i <= BtnAutoLayout; ++i)
        column->addWidget(m_buttons[i]);
    // The stretch pushes the two remaining buttons to the bottom edge.
    column->addStretch(1);
    column->addWidget(m_buttons[BtnInfo]);
    column->addWidget(m_buttons[BtnPrompt]);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(&m_column);
}

void SideEditMenu::setupShortcut()
{
    const DatShortcut& keys = ConfigMgr::inst().shortcut;
    for (int i = BtnMove; i <= BtnAutoLayout; ++i) {
        // The base selection button reads an entry no settings key fills.
        const QString text = i == BtnBase ? keys.baseSelection : keys.*kSpecs[i].shortcut;
        m_buttons[i]->setShortcut(storedShortcut(text));
    }
}

void SideEditMenu::translate()
{
    const DatShortcut& keys = ConfigMgr::inst().shortcut;
    for (int i = 0; i < ButtonCount; ++i) {
        const QString text = TextMgr::get(kSpecs[i].text);
        // With text T and key K the tip reads T(K); without a key it is T alone.
        const QString key = kSpecs[i].shortcut ? keys.*kSpecs[i].shortcut : QString();
        m_buttons[i]->setToolTip(key.isEmpty() ? text : QStringLiteral("%1(%2)").arg(text, key));
    }
}

void SideEditMenu::connectEvent()
{
    GraphMgr& graph = GraphMgr::inst();
    UiStateMgr& ui = UiStateMgr::inst();
    MainWndPtr& relay = MainWndPtr::inst();
    TaskMgr& tasks = TaskMgr::inst();
    // clicked is not emitted by setChecked or toggle, so opening the repair panel from code is not
    // tracked.
    connect(m_buttons[BtnRepair], &QPushButton::clicked, this,
            [] { EventTracker::instance()->track(ModelCheckEvent::DefectDetect, QJsonObject()); });
    // toggled, unlike clicked, also follows setChecked and toggle, so code can open a panel by
    // changing its button.
    for (int i = BtnMove; i <= BtnAutoLayout; ++i) {
        SidePushButton* b = m_buttons[i];
        connect(b, &QPushButton::toggled, this, [this, b](bool checked) { onBtnToggled(b, checked); });
    }
    for (int i : {BtnInfo, BtnPrompt}) {
        SidePushButton* b = m_buttons[i];
        connect(b, &QPushButton::toggled, this, [this, b](bool checked) { onBtnTipToggled(b, checked); });
    }
    connect(&relay, &MainWndPtr::emitShowModelColorSettings, this, [this] {
        if (TaskMgr::inst().isBusy())
            return;
        emit MainWndPtr::inst().emitShowWebPage(false);
        m_buttons[BtnColour]->setChecked(true);
        // onBtnToggled unchecks the button again when the mode change is refused, and then the
        // panel has to stay closed. If the button was checked before, toggled is not emitted,
        // hence the explicit show and raise.
        if (m_buttons[BtnColour]->isChecked()) {
            m_colour->show();
            m_colour->raise();
        }
    });
    connect(m_autoLayout, &AutoLayoutDlg::adjustWgt, this, [this] { onAdjustWgt(m_autoLayout); });
    for (SystemPromptWgt* w : {m_prompt, m_instant})
        connect(w, &SystemPromptWgt::expandChanged, this, [this, w](bool) { onPromptExpanded(w); });
    connect(m_instant, &SystemPromptWgt::instantMsgShow, this, &SideEditMenu::onInstantMsgShow);
    connect(m_prompt, &SystemPromptWgt::closeClicked, this, &SideEditMenu::onPromptClosed);
    connect(m_prompt, &SystemPromptWgt::promptWgtShow, this, &SideEditMenu::onPromptWgtShow);
    connect(m_prompt, &SystemPromptWgt::promptBtnState, this, &SideEditMenu::onPromptBtnState);
    connect(m_status, &MStatusDlg::closeClicked, this, &SideEditMenu::onStatusClosed);
    connect(m_hint, &MStatusShrinkDlg::expand, this, &SideEditMenu::onStatusExpanded);
    connect(&tasks, &TaskMgr::taskStarted, this, &SideEditMenu::updateBtnEnableState);
    connect(&tasks, &TaskMgr::taskStoped, this, &SideEditMenu::onTaskStoped);
    connect(&ui, &UiStateMgr::uiThemeTypeChanged, this, &SideEditMenu::onUiThemeTypeChanged);
    connect(&ui, &UiStateMgr::uiModeChanged, this, [this](int mode, int lastMode, QObject* source) {
        if (mode != UiModeRepair && lastMode == UiModeRepair)
            leaveRepairFromElsewhere(source);
    });
    connect(&ui, &UiStateMgr::statusChanged, this, &SideEditMenu::onStatusChanged);
    // Direct connections; the tool bar, not the sender, is the context, so
    // they end with it (the relay outlives every main window).
    connect(&relay, &MainWndPtr::emitHideFileWgt, this, [this](bool) {
        for (const Pair& pair : panelButtons + tipButtons) {
            // Blocked, so that closing the panels does not run the toggle handlers and request a
            // mode for every button.
            const QSignalBlocker block(pair.first);
            pair.first->setChecked(false);
            if (pair.second)
                pair.second->hide();
        }
    }, Qt::DirectConnection);
    connect(&relay, &MainWndPtr::emitShowDefectWgt, this, [this] {
        // toggle would close a panel that is already open, so an open one is left alone.
        if (m_repair && m_repair->isVisible())
            return;
        emit MainWndPtr::inst().emitShowWebPage(false);
        m_buttons[BtnRepair]->toggle();
    }, Qt::DirectConnection);
    connect(&graph, &GraphMgr::modelCountChanged, this, &SideEditMenu::onModelCountChanged);
    connect(&graph, &GraphMgr::modelErrChanged, this, &SideEditMenu::onModelErrChanged);
    connect(&graph, &GraphMgr::trayModelChanged, this, &SideEditMenu::onModelErrChanged);
    connect(&graph, &GraphMgr::currentTrayChanged, this, &SideEditMenu::onModelErrChanged);
    connect(&graph, &GraphMgr::snapChanged, this, &SideEditMenu::onExitEditUI);
    connect(&graph, &GraphMgr::whiteSpaceClicked, this, [this] { onExitEditUI(); }, Qt::DirectConnection);
    connect(com::ComMgr::inst(), &com::ComMgr::connectChanged, this, &SideEditMenu::onConnectChanged);
    connect(&m_hintTimer, &QTimer::timeout, &m_hintTimer, [this] {
        if (m_hintTimer.isActive())
            m_hint->hide();
    }, Qt::DirectConnection);
}

QWidget* SideEditMenu::panelOf(Button id) const
{
    // The result is null as well for a registered button whose panel is not set, such as repair
    // before setRepairPanel.
    for (const Pair& pair : panelButtons + tipButtons)
        if (pair.first == m_buttons[id])
            return pair.second;
    return nullptr;
}

// Null drops the panel. contentHeight is called by onInstantWgtPosUpdated when room runs short, so
// it must stay callable as long as the panel is registered.
void SideEditMenu::setRepairPanel(BrtBaseWgt* panel, std::function<int()> contentHeight)
{
    m_repair = panel;
    m_repairContentHeight = std::move(contentHeight);
    panelButtons[0].second = panel;
    if (!panel)
        return;
    // The button may have been switched on before the panel was handed in.
    panel->setVisible(m_buttons[BtnRepair]->isChecked());
    connect(panel, &QObject::destroyed, this, [this, panel] {
        // Another panel may have been registered by the time the old one is destroyed; the
        // comparison keeps the new one. The pointer is compared here, not followed.
        if (m_repair == panel)
            setRepairPanel(nullptr, nullptr);
    });
}

// ---- toggling

void SideEditMenu::onBtnToggled(SidePushButton* sender, bool checked)
{
    const bool repair = sender == m_buttons[BtnRepair] && checked;
    // The mode is requested first because it can be refused; the button then returns silently to
    // its former state and its panel is left as it was. Leaving repair mode this way also brings
    // in leaveRepairFromElsewhere, with this tool bar as the source.
    if (!UiStateMgr::inst().setUiMode(repair ? UiModeRepair : UiModeDefault, this)) {
        const QSignalBlocker block(sender);
        sender->setChecked(!checked);
        return;
    }
    // updateBtnVisibleState takes its input from these two fields, so they have to be set before
    // it runs.
    lastToggledButton = sender;
    lastToggledChecked = checked;
    if (repair) {
        GraphMgr::inst().setBackgroundColor(0.4f, 0.4f, 0.4f, 0.0f, true);
        emit MainWndPtr::inst().emitRepairEnter(true);
    } else {
        UiStateMgr::inst().updateGraphColor(UiStateMgr::inst().uiThemeType);
    }
    updateBtnVisibleState();
}

void SideEditMenu::onBtnTipToggled(SidePushButton* sender, bool checked)
{
    // Both bottom buttons request the default mode, so using one ends repair mode. A refusal
    // restores the button as in onBtnToggled.
    if (!UiStateMgr::inst().setUiMode(UiModeDefault, this)) {
        const QSignalBlocker block(sender);
        sender->setChecked(!checked);
        return;
    }
    lastToggledButton = sender;
    lastToggledChecked = checked;
    if (sender == m_buttons[BtnPrompt])
        setPromptImages(false);
    // The short forms give way to the full panels, and the timer has no hint left to hide.
    m_hint->hide();
    m_hintTimer.stop();
    m_instant->hide();
    updateBtnVisibleState();
    if (m_buttons[BtnRepair]->isVisible())
        UiStateMgr::inst().updateGraphColor(UiStateMgr::inst().uiThemeType);
}

// Brings both pair lists in line with the last toggled button: with Move open and Scale switched
// on, the scale pair is shown and the move pair is unchecked and hidden. Signals are blocked,
// since setChecked would otherwise start the toggle handlers again from inside this loop.
void SideEditMenu::updateBtnVisibleState()
{
    for (const Pair& pair : panelButtons) {
        const QSignalBlocker block(pair.first);
        if (pair.first == lastToggledButton) {
            pair.first->setChecked(lastToggledChecked);
            if (!pair.second)
                continue;
            // Placement reads the panel's width and height, so it needs a size first.
            if (lastToggledChecked)
                ensureSized(pair.second);
            pair.second->setVisible(lastToggledChecked);
            // The colour panel follows its button through an anchor instead of standardPos.
            if (pair.second == m_colour) {
                updateModelSettingsPosition();
                m_colour->raise();
            } else {
                placeEditPanel(pair, true, lastToggledChecked);
            }
        } else {
            pair.first->setChecked(false);
            if (pair.second)
                pair.second->hide();
        }
    }
    for (const Pair& pair : tipButtons) {
        const QSignalBlocker block(pair.first);
        if (pair.first == lastToggledButton) {
            pair.first->setChecked(lastToggledChecked);
            if (lastToggledChecked)
                ensureSized(pair.second);
            pair.second->setVisible(lastToggledChecked);
            placeEditPanel(pair, false, false);
            if (pair.first == m_buttons[BtnPrompt] && lastToggledChecked)
                m_instant->updateMsgChanged(false);
        } else {
            pair.first->setChecked(false);
            pair.second->hide();
        }
    }
}

// Closes a visible edit panel but leaves the repair panel out. Signals are not blocked here on
// purpose: unchecking runs onBtnToggled, which requests the default mode and updates the other
// pairs.
void SideEditMenu::onExitEditUI()
{
    for (const Pair& pair : panelButtons) {
        if (!pair.second || pair.second == m_repair || !pair.second->isVisible())
            continue;
        pair.second->hide();
        pair.first->setChecked(false);
    }
}

// Undoes what entering repair mode set up. The button is unchecked silently, because onBtnToggled
// would request a mode in the middle of a mode change.
void SideEditMenu::leaveRepairFromElsewhere(QObject* source)
{
    SidePushButton* repair = m_buttons[BtnRepair];
    {
        const QSignalBlocker block(repair);
        repair->setChecked(false);
        UiStateMgr::inst().updateGraphColor(UiStateMgr::inst().uiThemeType);
        emit MainWndPtr::inst().emitRepairEnter(false);
        repair->setChecked(false);
        if (m_repair)
            m_repair->hide();
    }
    // If this tool bar caused the change, its toggle handler is still running and calls
    // updateBtnVisibleState itself. Otherwise the stored state still says that repair is on and
    // has to be corrected.
    if (source != this && lastToggledButton == repair) {
        lastToggledChecked = false;
        updateBtnVisibleState();
    }
}

// ---- placement

QPoint SideEditMenu::standardPos(const QWidget* panel, const QWidget* button, bool opening, bool checked) const
{
    // Example at scale 1: the window is 800 high, the bar at x 1200, the button at y 300. A panel
    // of 300 by 400 goes to x 890 and y 332. One 500 high would end at 832, past the limit of 770,
    // so y becomes 270.
    const int H = mainWnd(this)->height();
    const int x = inMainWnd(this).x() - panel->width() - 10;
    int y = inMainWnd(button).y() + int(32 * scale());
    if (y + panel->height() > H - 30)
        y = H - 30 - panel->height();
    // An opening panel is also kept at y 0 or lower down and clear of the hint or instant widget.
    // With that widget at 700, the panel 400 high moves from 332 up to 290.
    if (opening) {
        y = std::max(y, 0);
        const QWidget* below = m_hint->isVisible() ? static_cast<QWidget*>(m_hint)
                               : m_instant->isVisible() ? static_cast<QWidget*>(m_instant)
                                                        : nullptr;
        if (checked && below && y + panel->height() > below->y() - 10)
            y = std::max(0, below->y() - panel->height() - 10);
    }
    return {x, y};
}

// The pair needs a panel, and one that already has its size.
void SideEditMenu::placeEditPanel(const Pair& pair, bool opening, bool checked)
{
    pair.second->move(standardPos(pair.second, pair.first, opening, checked));
    pair.second->raise();
}

void SideEditMenu::updateModelSettingsPosition()
{
    const QPoint p = inMainWnd(m_buttons[BtnColour]);
    // The anchor lies 10 pixels left of the button and at least 10 below the window's top.
    m_colour->setAnchor(QPoint(p.x() - 10, std::max(p.y(), 10)));
}

// Moving or resizing the bar shifts the reference points, so visible panels are placed afresh. The
// bottom widgets come last, because onInstantWgtPosUpdated may have to push an edit panel out of
// their way.
void SideEditMenu::updateBtnPos()
{
    for (const Pair& pair : panelButtons) {
        if (!pair.second || !pair.second->isVisible())
            continue;
        const QSignalBlocker block(pair.first);
        if (pair.second == m_colour)
            updateModelSettingsPosition();
        else
            placeEditPanel(pair, false, false);
    }
    onInstantWgtPosUpdated();
}

// Restores the gap of 10 to the bar after a change of width and keeps y.
void SideEditMenu::onAdjustWgt(QWidget* panel)
{
    if (panel)
        panel->move(inMainWnd(this).x() - panel->width() - 10, panel->y());
}

void SideEditMenu::onFontSizeChanged(int size)
{
    // Scale 1.5 gives a bar 75 wide with buttons of 75 by 60. The two bottom buttons are not
    // resized here.
    const float s = Utils::fontScaleFactor(size);
    setFixedWidth(int(50 * s));
    for (int i = BtnMove; i <= BtnAutoLayout; ++i) {
        const QSignalBlocker block(m_buttons[i]);
        m_buttons[i]->setFixedSize(int(50 * s), int(40 * s));
    }
    for (const Pair& pair : panelButtons) {
        if (!pair.second || !pair.second->isVisible())
            continue;
        const QSignalBlocker block(pair.first);
        if (pair.second == m_colour)
            updateModelSettingsPosition();
        else
            placeEditPanel(pair, false, false);
    }
}

// ---- states

void SideEditMenu::updateBtnEnableState()
{
    // The two bottom buttons depend on the connection and the messages instead, so a task does not
    // lock them.
    const bool idle = !TaskMgr::inst().isBusy();
    for (int i = BtnMove; i <= BtnAutoLayout; ++i)
        m_buttons[i]->setEnabled(idle);
}

void SideEditMenu::onTaskStoped()
{
    updateBtnEnableState();
}

void SideEditMenu::onModelErrChanged()
{
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs models;
    graph.getModelList(models);
    bool defects = false;
    for (const graph::ModelPtr& model : models) {
        graph::VdbDiagnoseResult result;
        graph.getVdbCheckResult(model, result);
        // A model that has not been checked does not count as defective, and one defective model
        // is enough to change the image.
        if (result.checked && result.status != 0) {
            defects = true;
            break;
        }
    }
    m_repairImage = defects ? QStringLiteral(":/tool-fixError-light") : QStringLiteral(":/tool-repair-light");
    setLightImages(m_buttons[BtnRepair], defects ? QStringLiteral("fixError") : QStringLiteral("repair"));
}

// scaleFirst settles which mode wins if both panels are visible, as they briefly are while rotate
// replaces scale. With neither visible the mode is EditMove.
void SideEditMenu::applyEditMode(bool scaleFirst)
{
    const bool scaling = m_scale->isVisible();
    const bool rotating = m_rotate->isVisible();
    ModelEditMode mode = EditMove;
    if (scaleFirst)
        mode = scaling ? EditScale : rotating ? EditRotate : EditMove;
    else
        mode = rotating ? EditRotate : scaling ? EditScale : EditMove;
    UiStateMgr::inst().setModelEditMode(mode, this);
}

void SideEditMenu::onModelCountChanged()
{
    if (GraphMgr::inst().getModelCnt() > 0)
        applyEditMode(true);
    else
        UiStateMgr::inst().setModelEditMode(EditMove, this);
    onModelErrChanged();
}

void SideEditMenu::onStatusChanged()
{
    applyEditMode(false);
    const DatStatus& status = UiStateMgr::inst().status;
    m_buttons[BtnInfo]->setEnabled(status.configured && status.connected);
    if (m_status->isVisible())
        updateBtnPos();
}

void SideEditMenu::onUiThemeTypeChanged()
{
    const int theme = UiStateMgr::inst().uiThemeType;
    if (theme == UiThemeLight) {
        m_column.setStyleSheet(QStringLiteral("background-color:white;"));
        for (int i = 0; i < ButtonCount; ++i)
            setLightImages(m_buttons[i], QString::fromLatin1(kSpecs[i].image));
        // The loop has just given the prompt button its plain image; the stored name tells whether
        // the message image has to be put back.
        setPromptImages(m_promptImage == QLatin1String(":/tool-tipmsg-light"));
    } else if (theme == UiThemeDark) {
        m_column.setStyleSheet(QStringLiteral("background-color:#2d2e30;"));
        for (int i = 0; i < ButtonCount; ++i) {
            const QString image = QStringLiteral(":/side-%1").arg(QLatin1String(kDarkImages[i]));
            m_buttons[i]->setBtnIcon(image, image, image, image + QStringLiteral("Disable"));
        }
    }
    onModelErrChanged();
}

void SideEditMenu::setPromptImages(bool message)
{
    m_promptImage = message ? QStringLiteral(":/tool-tipmsg-light") : QStringLiteral(":/tool-tip-light");
    setLightImages(m_buttons[BtnPrompt], message ? QStringLiteral("tipmsg") : QStringLiteral("tip"));
}

// ---- events

bool SideEditMenu::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (m_colour && m_colour->isVisible()) {
        if (watched == m_buttons[BtnColour] && (type == QEvent::Move || type == QEvent::Resize))
            updateModelSettingsPosition();
        const bool floating = watched == m_status || watched == m_hint || watched == m_prompt || watched == m_instant;
        // Showing or raising a bottom widget could cover the colour panel. The raise is queued, so
        // it runs after the present event has been handled.
        if (floating && (type == QEvent::Show || type == QEvent::ZOrderChange))
            QMetaObject::invokeMethod(m_colour, "raise", Qt::QueuedConnection);
    }
    // The tool tips contain the keys, so they are rebuilt together with the shortcuts.
    if (watched == qApp && isShortcutChange(event)) {
        setupShortcut();
        translate();
    }
    return SideBaseWgt::eventFilter(watched, event);
}

void SideEditMenu::mouseMoveEvent(QMouseEvent* event)
{
    event->ignore();
    SideBaseWgt::mouseMoveEvent(event);
}

void SideEditMenu::enterEvent(QEvent* event)
{
    // A null model clears the hover mark once the pointer is over the bar.
    GraphMgr::inst().setHoverObject(graph::ModelPtr());
    SideBaseWgt::enterEvent(event);
}

void SideEditMenu::moveEvent(QMoveEvent* event)
{
    updateBtnPos();
    SideBaseWgt::moveEvent(event);
}

void SideEditMenu::resizeEvent(QResizeEvent* event)
{
    updateBtnPos();
    SideBaseWgt::resizeEvent(event);
}

// ---- bottom area: status panel, connection hint, prompt centre, instant widget

void SideEditMenu::onPromptWgtShow(bool hasMsg, bool hasNewMsg)
{
    SidePushButton* button = m_buttons[BtnPrompt];
    if (hasMsg) {
        button->setEnabled(true);
    } else {
        // Without messages the panel closes and its button is unchecked silently, so that
        // onBtnTipToggled does not run.
        m_prompt->hide();
        button->setEnabled(false);
        const QSignalBlocker block(button);
        button->setChecked(false);
    }
    // New messages need no mark while the prompt panel is open.
    setPromptImages(hasNewMsg && !m_prompt->isVisible());
    onInstantWgtPosUpdated();
}

void SideEditMenu::onPromptBtnState(bool read)
{
    if (read)
        setPromptImages(false);
}

void SideEditMenu::onPromptClosed()
{
    // A toggled signal would run onBtnTipToggled, which also hides the hint and the instant
    // widget.
    const QSignalBlocker block(m_buttons[BtnPrompt]);
    m_buttons[BtnPrompt]->setChecked(false);
}

void SideEditMenu::onPromptExpanded(QObject* from)
{
    SidePushButton* button = m_buttons[BtnPrompt];
    // The prompt panel and the instant widget replace one another: the one that asks is hidden and
    // the other takes its place. Sizing comes before standardPos, which reads the size.
    if (from == m_prompt) {
        m_prompt->hide();
        m_instant->show();
        ensureSized(m_instant);
        m_instant->move(standardPos(m_instant, button, false, false));
        {
            const QSignalBlocker block(button);
            button->setChecked(false);
        }
        adjustStatusPos(m_instant->y());
    } else if (from == m_instant) {
        setPromptImages(false);
        m_prompt->show();
        ensureSized(m_prompt);
        m_instant->hide();
        m_prompt->move(standardPos(m_prompt, button, false, false));
        adjustStatusPos(m_prompt->y());
        {
            const QSignalBlocker block(button);
            button->setChecked(true);
        }
        onInstantWgtPosUpdated();
    }
}

// y is the top of the widget below. With y 600, an upper widget 80 high moves to 510, which leaves
// a gap of 10.
void SideEditMenu::adjustStatusPos(int y)
{
    QWidget* upper = m_status->isVisible() ? static_cast<QWidget*>(m_status)
                     : m_hint->isVisible() ? static_cast<QWidget*>(m_hint)
                                           : nullptr;
    if (upper)
        upper->move(upper->x(), y - upper->height() - 10);
}

void SideEditMenu::onInstantMsgShow(bool show)
{
    if (m_prompt->isVisible())
        return;
    if (show) {
        m_instant->show();
        ensureSized(m_instant);
        m_status->hide();
        // The status panel was hidden directly, so its button is matched without running the
        // toggle handler.
        const QSignalBlocker block(m_buttons[BtnInfo]);
        m_buttons[BtnInfo]->setChecked(false);
    } else {
        m_instant->hide();
    }
    onInstantWgtPosUpdated();
}

void SideEditMenu::onConnectChanged(bool connected)
{
    // An open status panel is closed through its button, which runs onBtnTipToggled, and no hint
    // is shown in that case.
    if (m_status->isVisible()) {
        m_buttons[BtnInfo]->toggle();
        m_hint->hide();
        m_hintTimer.stop();
        return;
    }
    m_hint->onConnectChanged(connected);
    // While firstScan is set, the hint takes in the new state but is not shown.
    if (!MainWndPtr::inst().firstScan) {
        m_hint->show();
        ensureSized(m_hint);
    }
    QPoint pos = standardPos(m_hint, m_buttons[BtnInfo], false, false);
    // The hint goes above the prompt or instant widget; if both are visible, the second test wins.
    if (m_prompt->isVisible())
        pos.setY(m_prompt->y() - m_hint->height() - 10);
    if (m_instant->isVisible())
        pos.setY(m_instant->y() - m_hint->height() - 10);
    m_hint->move(pos);
    m_hint->raise();
    // After connecting, the hint is hidden when the 5 second interval ends, and a repeated signal
    // restarts the wait. After a disconnection the timer is stopped, so the hint stays until
    // something else hides it.
    if (connected)
        m_hintTimer.start();
    else
        m_hintTimer.stop();
}

void SideEditMenu::onStatusExpanded()
{
    m_hint->hide();
    m_hintTimer.stop();
    m_status->show();
    ensureSized(m_status);
    {
        // A toggled signal would run onBtnTipToggled, which closes the instant widget and the edit
        // panels.
        const QSignalBlocker block(m_buttons[BtnInfo]);
        m_buttons[BtnInfo]->setChecked(true);
    }
    QPoint pos = standardPos(m_status, m_buttons[BtnInfo], false, false);
    if (m_prompt->isVisible())
        pos.setY(m_prompt->y() - m_status->height() - 10);
    if (m_instant->isVisible())
        pos.setY(m_instant->y() - m_status->height() - 10);
    m_status->move(pos);
    m_status->raise();
}

void SideEditMenu::onStatusClosed()
{
    const QSignalBlocker block(m_buttons[BtnInfo]);
    m_buttons[BtnInfo]->setChecked(false);
}

// Stacks the bottom widgets and then makes room for an edit panel above them. The instant or
// prompt widget is the lower one, the hint or status panel the upper one. A is placed against a
// button, and B, if there is one, goes 10 pixels above A.
void SideEditMenu::onInstantWgtPosUpdated()
{
    const bool hint = m_hint->isVisible();
    const bool status = m_status->isVisible();
    const bool instant = m_instant->isVisible();
    const bool prompt = m_prompt->isVisible();
    QWidget* upper = hint ? static_cast<QWidget*>(m_hint) : status ? static_cast<QWidget*>(m_status) : nullptr;
    QWidget* lower = instant ? static_cast<QWidget*>(m_instant) : prompt ? static_cast<QWidget*>(m_prompt) : nullptr;
    QWidget* A = lower ? lower : upper;
    if (!A)
        return;
    QWidget* B = lower ? upper : nullptr;
    // The prompt widgets sit against the prompt button unless only the status
    // panel is above them; the status widgets always against the info button.
    const QWidget* against = m_buttons[BtnInfo];
    if (lower && (hint || !status))
        against = m_buttons[BtnPrompt];
    A->move(standardPos(A, against, false, false));
    A->raise();
    if (B) {
        B->move(A->x(), A->y() - B->height() - 10);
        B->raise();
    }
    const QWidget* T = B ? B : A;
    for (const Pair& pair : panelButtons) {
        QWidget* P = pair.second;
        if (!P || P == m_colour || !P->isVisible())
            continue;
        // This panel ends more than 10 pixels above the stack and can stay where it is.
        if (P->y() + P->height() + 10 < T->y())
            continue;
        if (B) {
            P->move(P->x(), B->y() - P->height() - 10);
        } else if (A->y() - P->height() > 9) {
            // The test keeps y at 0 or more: with A at 300, a panel 280 high goes to 10, while one
            // 295 high would land at -5 and takes the branch below.
            P->move(P->x(), A->y() - P->height() - 10);
        } else {
            // Too tall to fit above A, the panel starts at the top. With A at 300 the base panel
            // is fixed to a height of 290, and so is the repair panel if its content needs less
            // than that.
            P->move(P->x(), 0);
            if (P == m_base)
                m_base->setFixedHeight(A->y() - 10);
            if (P == m_repair && m_repairContentHeight && m_repairContentHeight() < A->y() - 10)
                m_repair->setFixedHeight(A->y() - 10);
        }
        // One edit panel is open at a time, so the first one found in the way ends the search.
        break;
    }
}
