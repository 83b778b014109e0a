/*
 * Takes the gap between models and the choice of all or selected ones, and hands both to one
 * shared layout task on OK. A box reported by GraphMgr waits in customFrame until OK passes it on
 * or the panel is shown again; both put it back to zero. Signals from the graph, the UI state and
 * the task worker lead to updateBtnSpinState, which sets the controls by whether there are models
 * and the worker is free. The panel has a fixed size, so a change of language or font and each
 * show work it out again.
 */
#include "workspace/AutoLayoutDlg.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "task/TaskAutoLayout.h"
#include "task/TaskMgr.h"
#include "util/DefText.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>

#include <algorithm>

TaskAutoLayout& AutoLayoutDlg::autoLayoutTask()
{
    // Built on first use; like every task it lives on the worker's thread
    // and is never destroyed while the worker may still run it.
    static TaskAutoLayout* task = new TaskAutoLayout();
    return *task;
}

AutoLayoutDlg::AutoLayoutDlg(QWidget* parent)
    : BrtBaseWgt(parent, Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint, true, false)
{
    m_group.addButton(&m_all);
    m_group.addButton(&m_selected);
    m_group.setExclusive(true);
    m_all.setChecked(true);
    // The range goes in before the value, because a spin box clamps a value to the limits it has
    // at that moment. A step adds a whole millimetre to what stands there: from 0.3 it goes to
    // 1.3, not to 1.0.
    m_space.setRange(0.3, 50.0);
    m_space.setSingleStep(1);
    m_space.setDecimals(1);
    m_space.setSuffix(QStringLiteral("mm"));
    m_space.setValue(3);
    m_space.setMinimumWidth(140);
    translate();

    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(26);
    grid->setVerticalSpacing(12);
    grid->addWidget(&m_spaceLabel, 0, 0);
    grid->addWidget(&m_space, 0, 1);
    grid->setRowMinimumHeight(1, 16);
    grid->addWidget(&m_selectionLabel, 2, 0);
    grid->addWidget(&m_all, 2, 1);
    grid->addWidget(&m_selected, 3, 1);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addLayout(grid);
    row->addStretch(1);
    m_contentLayout->addLayout(row);
    m_contentLayout->addSpacing(20);
    m_contentLayout->addLayout(Utils::newCenterWgtsLayout(&m_ok, QBoxLayout::LeftToRight));

    GraphMgr& graph = GraphMgr::inst();
    connect(&m_ok, &QPushButton::clicked, this, &AutoLayoutDlg::onOk);
    connect(&graph, &GraphMgr::emitGetCustomPackingSize, this, &AutoLayoutDlg::getSelectedFrame);
    connect(&UiStateMgr::inst(), &UiStateMgr::statusChanged, this, &AutoLayoutDlg::updateBtnSpinState);
    connect(&graph, &GraphMgr::modelCountChanged, this, &AutoLayoutDlg::updateBtnSpinState);
    connect(&graph, &GraphMgr::currentTrayChanged, this, &AutoLayoutDlg::updateBtnSpinState);
    connect(&graph, &GraphMgr::trayModelChanged, this, &AutoLayoutDlg::updateBtnSpinState);
    TaskMgr& worker = TaskMgr::inst();
    connect(&worker, &TaskMgr::taskStarted, this, &AutoLayoutDlg::updateBtnSpinState);
    connect(&worker, &TaskMgr::taskFinished, this, &AutoLayoutDlg::updateBtnSpinState);
    connect(&worker, &TaskMgr::taskStoped, this, &AutoLayoutDlg::updateBtnSpinState);
    // A layout that kept the old placement says so: the tray would
    // otherwise stand as it was without a word.
    connect(&worker, &TaskMgr::taskStoped, this, [](TaskBase* task) {
        if (task == &autoLayoutTask() && autoLayoutTask().takeKeptPlacement())
            PellMsgDlg::information(MainWndPtr::get(), tes::defText("Nothing was moved: this layout would leave fewer "
                                                                    "models on the tray than stand on it now."));
    });
    autoLayoutTask();
    // translate() has sized the panel once already, but before the rows were in the layout; this
    // call measures it with them.
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void AutoLayoutDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::AutoLayout));
    setHint(TextMgr::get(TextId::AutomaticallyLayoutSelectedModels));
    m_spaceLabel.setText(TextMgr::get(TextId::SpaceBetweenModels) + QLatin1Char(':'));
    m_selectionLabel.setText(TextMgr::get(TextId::ModelSelection) + QLatin1Char(':'));
    m_all.setText(TextMgr::get(TextId::AllModels));
    m_selected.setText(TextMgr::get(TextId::SelectedModels));
    m_ok.setText(TextMgr::get(TextId::OK));
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void AutoLayoutDlg::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    m_ok.setMinimumWidth(int(60.0f * s));
    // Measured in the fonts the style sheet gives, as they are drawn.
    m_spaceLabel.ensurePolished();
    m_selected.ensurePolished();
    // The size hint follows the text, not the fixed width set below, so repeated calls do not add
    // the 10 again and again.
    const int labelWidth = m_spaceLabel.sizeHint().width();
    m_spaceLabel.setFixedWidth(labelWidth + 10);
    m_space.setFixedWidth(int(120.0f * s));
    const int selectedWidth = m_selected.sizeHint().width();
    // The longer of the two texts can push the panel past its scaled base width. At s = 1, a label
    // of 150 and a button of 140 give 388, which beats 360; with 100 and 120 the sum is 318 and
    // 360 stands.
    int width = int(std::max(float(labelWidth + selectedWidth + 98), 360.0f * s));
    // Never narrower or lower than the rows need: the hint's row has a
    // minimum width of its own and wraps to more lines in some languages.
    int height = int(48.0f * s + 64.0f * s + 106.0f + 92.0f);
    // The height starts from a fixed sum, 310 at s = 1, and the layout can raise it but not lower
    // it.
    QLayout* rows = layout();
    if (rows)
        width = std::max(width, rows->totalMinimumSize().width());
    // The width is settled before the height, since wrapped text needs more lines in a narrower
    // panel and the layout is asked for its height at exactly this width.
    setFixedWidth(width);
    if (rows) {
        rows->activate();
        height = std::max(height, rows->hasHeightForWidth() ? rows->totalHeightForWidth(width)
                                                            : rows->totalMinimumSize().height());
    }
    setFixedHeight(height);
    adjustSize();
    emit adjustWgt();
}

void AutoLayoutDlg::getSelectedFrame(const bramesh::AABB& box)
{
    // Kept until the next OK or the next show; a second box drawn before that replaces the first.
    customFrame = box;
    m_ok.setEnabled(true);
}

void AutoLayoutDlg::onOk()
{
    GraphMgr& graph = GraphMgr::inst();
    // Laying out all models first makes the hidden ones visible, before the task is handed over.
    // With the selected ones chosen, visibility stays as it is.
    if (m_all.isChecked()) {
        graph::ModelPtrs models;
        graph.getModelList(models);
        graph.setModelsShown(models, true);
    }
    TaskAutoLayout& task = autoLayoutTask();
    task.setArgs(float(m_space.value()), m_selected.isChecked(), graph::LayoutMethod(0), customFrame);
    TaskMgr::inst().doTask(&task);
    // The box has gone into the task's arguments above, so clearing it here limits it to one
    // layout. Moving this line before setArgs would lose the region the user drew.
    customFrame = bramesh::AABB::zero;
    graph.setPackingRegionOfScene(bramesh::AABB::zero);
    graph.clearValidPackingRegion();
    emit exitUI();
}

void AutoLayoutDlg::keyPressEvent(QKeyEvent* event)
{
    // Emitting the button's own signal takes the same path as a click and ends in onOk.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit m_ok.clicked();
    // Accepted whatever the key, and not passed to the base class, so key presses do not travel on
    // to the parent widget.
    event->accept();
}

void AutoLayoutDlg::updateBtnSpinState()
{
    graph::ModelPtrs models;
    GraphMgr::inst().getModelList(models);
    const bool enabled = !models.empty() && !TaskMgr::inst().isBusy();
    m_space.setEnabled(enabled);
    m_all.setEnabled(enabled);
    m_selected.setEnabled(enabled);
    m_ok.setEnabled(enabled);
}

void AutoLayoutDlg::showEvent(QShowEvent* event)
{
    // A box left from an earlier showing must not steer the next layout.
    customFrame = bramesh::AABB::zero;
    updateBtnSpinState();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    BrtBaseWgt::showEvent(event);
}

void AutoLayoutDlg::closeEvent(QCloseEvent* event)
{
    GraphMgr& graph = GraphMgr::inst();
    // Closing without OK has to take the region out of the scene too; onOk does the same for its
    // own way out.
    graph.setPackingRegionOfScene(bramesh::AABB::zero);
    graph.clearValidPackingRegion();
    BrtBaseWgt::closeEvent(event);
}

#include "moc_AutoLayoutDlg.cpp"
