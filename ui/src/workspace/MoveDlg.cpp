/*
 * Keeps three spin boxes in step with the position of the picked models and turns a changed value
 * into a move by the difference along that one axis. Signals from GraphMgr, TaskMgr and UiStateMgr
 * lead to onPickedModelChanged or onModelUpdated, which read the position again, while edits run
 * through onMove. Both directions share the flag updating, so a value written by code is not taken
 * for a typed one.
 */
#include "workspace/MoveDlg.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "task/TaskMgr.h"
#include "util/Utils.h"

#include <QHBoxLayout>

#include <cmath>

MoveDlg::MoveDlg(QWidget* parent)
    : BrtBaseWgt(parent, Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint, true, false)
{
    static const char* const letters[3] = {"X", "Y", "Z"};
    static const char* const colours[3] = {"color:red", "color:green", "color:blue"};
    for (int i = 0; i < 3; ++i) {
        m_labels[std::size_t(i)].setText(QString::fromLatin1(letters[i]));
        m_labels[std::size_t(i)].setStyleSheet(QString::fromLatin1(colours[i]));
        QDoubleSpinBox& spin = m_spins[std::size_t(i)];
        // Without keyboard tracking, typing 125 gives one valueChanged when the entry is finished,
        // not moves to 1, 12 and 125 on the way.
        spin.setKeyboardTracking(false);
        spin.setSuffix(QStringLiteral("mm"));
        // The default range of a QDoubleSpinBox, 0 to 99.99, would clamp negative and larger
        // positions.
        spin.setRange(-9999.0, 9999.0);
    }
    translate();
    QBoxLayout* box = m_contentLayout;
    box->setContentsMargins(16, 16, 16, 16);
    box->setSpacing(8);
    box->addStretch(1);
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout();
        row->addStretch(1);
        row->addWidget(&m_labels[std::size_t(i)]);
        row->addSpacing(26);
        row->addWidget(&m_spins[std::size_t(i)]);
        row->addStretch(1);
        box->addLayout(row);
    }
    box->addSpacing(22);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(&m_platform);
    buttons->addSpacing(12);
    buttons->addWidget(&m_center);
    buttons->addStretch(1);
    box->addLayout(buttons);
    box->addSpacing(12);
    box->addLayout(Utils::newCenterWgtsLayout(&m_reset, QBoxLayout::LeftToRight));

    GraphMgr& graph = GraphMgr::inst();
    for (int i = 0; i < 3; ++i)
        connect(&m_spins[std::size_t(i)], qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                [this, i] { onMove(i); });
    connect(&m_center, &QPushButton::clicked, &graph, [&graph] { graph.centerPickedModel(); });
    connect(&m_platform, &QPushButton::clicked, this, &MoveDlg::moveToPlatform);
    connect(&m_reset, &QPushButton::clicked, &graph, [&graph] { graph.resetPickedModelPos(); });
    connect(&graph, &GraphMgr::pickedModelChanged, this, &MoveDlg::onPickedModelChanged);
    connect(&graph, &GraphMgr::pickedModelMoved, this, &MoveDlg::onModelUpdated);
    connect(&graph, &GraphMgr::currentTrayChanged, this, &MoveDlg::onPickedModelChanged);
    connect(&graph, &GraphMgr::projLoaded, this, &MoveDlg::onPickedModelChanged);
    connect(&graph, &GraphMgr::trayModelChanged, this, &MoveDlg::onPickedModelChanged);
    connect(&UiStateMgr::inst(), &UiStateMgr::statusChanged, this, &MoveDlg::onPickedModelChanged);
    TaskMgr& worker = TaskMgr::inst();
    // Whether the panel can be used depends on isBusy, so both the start and the end of a task
    // have to run the check again.
    connect(&worker, &TaskMgr::taskStarted, this, &MoveDlg::onPickedModelChanged);
    connect(&worker, &TaskMgr::taskFinished, this, &MoveDlg::onPickedModelChanged);
    connect(&worker, &TaskMgr::taskStoped, this, &MoveDlg::onPickedModelChanged);
    onPickedModelChanged();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void MoveDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::Move));
    setHint(TextMgr::get(TextId::SelectModelsAndChangeTheirPositions));
    m_platform.setText(TextMgr::get(TextId::OnPlatform));
    m_center.setText(TextMgr::get(TextId::Center));
    m_reset.setText(TextMgr::get(TextId::Reset));
}

void MoveDlg::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    for (PellPushButton* b : {&m_platform, &m_center, &m_reset})
        b->setMinimumWidth(int(80.0f * s));
    // At a scale factor of 1 this gives 356; only the first part grows with the font.
    setFixedHeight(int(160.0f * s + 196.0f));
}

void MoveDlg::showEvent(QShowEvent* event)
{
    UiStateMgr::inst().setModelEditMode(EditMove, this);
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    BrtBaseWgt::showEvent(event);
}

void MoveDlg::onPickedModelChanged()
{
    const bool enabled = !TaskMgr::inst().isBusy() && GraphMgr::inst().getPickedModelCnt() != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{&m_platform, &m_center, &m_reset, &m_spins[0], &m_spins[1],
                                                      &m_spins[2]})
        w->setEnabled(enabled);
    onModelUpdated();
}

void MoveDlg::onModelUpdated()
{
    GraphMgr& graph = GraphMgr::inst();
    // With nothing picked the boxes keep their last numbers. While onMove is at work the call is
    // dropped too, as onMove refreshes at its end.
    if (updating || graph.getPickedModelCnt() == 0)
        return;
    float pos[3] = {0, 0, 0};
    graph.getPickedModelPos(pos[0], pos[1], pos[2]);
    // setValue emits valueChanged, which runs onMove. The boxes round to two decimals, so a
    // position of 12.344 shows as 12.34, and without the flag that difference of 0.004 would move
    // the models.
    updating = true;
    for (int i = 0; i < 3; ++i)
        m_spins[std::size_t(i)].setValue(double(pos[i]));
    updating = false;
}

void MoveDlg::onMove(int axis)
{
    if (updating)
        return;
    GraphMgr& graph = GraphMgr::inst();
    float pos[3] = {0, 0, 0};
    graph.getPickedModelPos(pos[0], pos[1], pos[2]);
    // The position is read afresh, so the box holds a target and the move is what is missing to
    // reach it: 15 typed at a position of 12 moves by 3.
    const double d = m_spins[std::size_t(axis)].value() - double(pos[axis]);
    // Differences under 0.001 mm count as rounding: 10.00 in the box against 10.0004 makes no
    // move.
    if (std::fabs(d) < double(0.001f))
        return;
    // Keeps onModelUpdated from writing the boxes should the move be signalled before
    // movePickedModel returns.
    updating = true;
    float move[3] = {0, 0, 0};
    move[axis] = float(d);
    graph.movePickedModel(move[0], move[1], move[2]);
    updating = false;
    // Shows the position really reached. The flag has to be cleared first, or this call would
    // return at once.
    onModelUpdated();
}

// Leaves the boxes alone; they are refreshed only through the connected signals.
void MoveDlg::moveToPlatform()
{
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs picked;
    graph.getPickedModelList(picked);
    graph.moveModelsToBase(picked);
}

#include "moc_MoveDlg.cpp"
