/*
 * Lets the user choose the face the picked models stand on, by levelling them with one click or by
 * switching to picking a face by hand. The manual button drives the RotateBaseFace mode held in
 * UiStateMgr; hiding the panel or a snap change leads back to RotateFree. After levelling, the
 * panel asks to be closed through exitUI.
 */
#include "workspace/SelectBaseWgt.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "task/TaskMgr.h"
#include "util/Utils.h"

#include <QGridLayout>

SelectBaseWgt::SelectBaseWgt(QWidget* parent)
    : BrtBaseWgt(parent, Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint, true, false)
    , m_help(16, 16, QStringLiteral(":/side-qus"), QStringLiteral(":/side-qus"), QStringLiteral(":/side-qus"),
             QStringLiteral(":/side-qus"), SideBtnToolTip::ArrowTop)
{
    m_manual.setCheckable(true);
    m_manual.setChecked(false);
    // Both buttons start disabled and stay so until a connected signal lets onBtnStateChanged find
    // a picked model and no running task.
    m_maxPlane.setEnabled(false);
    m_manual.setEnabled(false);
    translate();
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    grid->addWidget(&m_maxPlane, 0, 0);
    grid->addWidget(&m_help, 0, 1);
    grid->addWidget(&m_manual, 1, 0);
    m_contentLayout->setSpacing(12);
    m_contentLayout->addLayout(grid);

    GraphMgr& graph = GraphMgr::inst();
    UiStateMgr& ui = UiStateMgr::inst();
    connect(&m_maxPlane, &QPushButton::clicked, this, &SelectBaseWgt::onMaxSurface);
    connect(&m_manual, &QPushButton::toggled, this, &SelectBaseWgt::onManualToggled);
    connect(&graph, &GraphMgr::pickedModelChanged, this, &SelectBaseWgt::onBtnStateChanged);
    connect(&ui, &UiStateMgr::statusChanged, this, &SelectBaseWgt::onBtnStateChanged);
    connect(&ui, &UiStateMgr::modelRotateModeChanged, this, &SelectBaseWgt::onBtnStateChanged);
    TaskMgr& worker = TaskMgr::inst();
    connect(&worker, &TaskMgr::taskStarted, this, &SelectBaseWgt::onBtnStateChanged);
    connect(&worker, &TaskMgr::taskStoped, this, &SelectBaseWgt::onBtnStateChanged);
    // The direct connection sets the mode back before the emitting call returns.
    connect(
        &graph, &GraphMgr::snapChanged, this, [this] { UiStateMgr::inst().setModelRotateMode(RotateFree, this); },
        Qt::DirectConnection);
    onFontSizeChanged(ui.fontSize);
}

void SelectBaseWgt::translate()
{
    setWindowTitle(TextMgr::get(TextId::BaseSelection));
    m_maxPlane.setText(TextMgr::get(TextId::MaxPlane));
    m_manual.setText(TextMgr::get(TextId::ManualBaseSelection));
    m_help.setToolTip(TextMgr::get(TextId::OnlyTheBaseSelectionOfA));
}

void SelectBaseWgt::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    m_help.setFixedSize(int(16.0f * s), int(16.0f * s));
    // Font scale 1 gives a minimum height of 186, scale 1.5 gives 226.
    setMinimumHeight(int(32.0f * s + 48.0f * s + 106.0f));
}

void SelectBaseWgt::onMaxSurface()
{
    // Unchecking runs onManualToggled, so the mode is requested back to RotateFree before the
    // models are levelled.
    if (m_manual.isChecked())
        m_manual.setChecked(false);
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs picked;
    graph.getPickedModelList(picked);
    for (const graph::ModelPtr& model : picked)
        graph.levelModel(model);
    // SideEditMenu answers this by hiding the panel, which in turn runs hideEvent.
    emit exitUI();
}

void SelectBaseWgt::onManualToggled(bool checked)
{
    UiStateMgr::inst().setModelRotateMode(checked ? RotateBaseFace : RotateFree, this);
}

void SelectBaseWgt::onBtnStateChanged()
{
    GraphMgr& graph = GraphMgr::inst();
    const bool picked = graph.getPickedModelCnt() > 0;
    const bool idle = !TaskMgr::inst().isBusy();
    // Levelling is off for a group and while a face is being picked by hand. The manual button
    // stays enabled in that mode, so that it can be switched off again.
    m_maxPlane.setEnabled(picked && idle && !graph.isGroupModelPicked() &&
                          UiStateMgr::inst().modelRotateMode != RotateBaseFace);
    m_manual.setEnabled(picked && idle);
}

void SelectBaseWgt::showEvent(QShowEvent* event)
{
    UiStateMgr::inst().setModelEditMode(EditNone, this);
    BrtBaseWgt::showEvent(event);
}

void SelectBaseWgt::hideEvent(QHideEvent* event)
{
    UiStateMgr& ui = UiStateMgr::inst();
    ui.setModelRotateMode(RotateFree, this);
    // A mode that another panel has set in the meantime must survive.
    if (ui.modelEditMode == EditNone)
        ui.setModelEditMode(EditMove, this);
    if (m_manual.isChecked()) {
        // The rotate mode was already reset above, so toggled is blocked to avoid requesting it a
        // second time.
        const QSignalBlocker block(&m_manual);
        m_manual.setChecked(false);
    }
    BrtBaseWgt::hideEvent(event);
}

#include "moc_SelectBaseWgt.cpp"
