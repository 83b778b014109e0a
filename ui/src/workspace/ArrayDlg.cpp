/*
 * Repeats the picked models along three axes by count and spacing, with a live preview. Spin box
 * changes, and outside signals while the dialog is visible, end in arrayValueChanged, which drops
 * the old preview, recomputes the total and asks for a new preview. Showing the dialog builds the
 * first preview and hiding it clears the last one. OK swaps the preview for the real copies and
 * then emits exitUI.
 */
#include "workspace/ArrayDlg.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "task/TaskMgr.h"
#include "util/Utils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>

ArrayDlg::ArrayDlg(QWidget* parent)
    : BrtBaseWgt(parent, Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint, true, false)
{
    static const char* const axes[3] = {"X:", "Y:", "Z:"};
    static const double counts[3] = {3, 3, 1};
    // The spin boxes get their values before their signals are connected further down, so these
    // defaults do not start a preview. Ranges come before values because a spin box clamps what it
    // is given.
    for (int i = 0; i < 3; ++i) {
        m_axisLabels[std::size_t(i)].setText(QString::fromLatin1(axes[i]));
        QDoubleSpinBox& count = m_count[std::size_t(i)];
        count.setDecimals(0);
        count.setRange(1, 100);
        count.setSingleStep(1);
        count.setMinimumWidth(140);
        count.setValue(counts[i]);
        QDoubleSpinBox& space = m_space[std::size_t(i)];
        space.setDecimals(1);
        space.setRange(-100, 100);
        space.setSingleStep(1);
        space.setSuffix(QStringLiteral("mm"));
        space.setValue(3);
        space.setMinimumWidth(140);
    }
    m_total.setStyleSheet(QStringLiteral("QLabel{border: 1px solid #c8c8c8;}"));
    m_ok.setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Enter));
    translate();

    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(12);
    for (int i = 0; i < 3; ++i) {
        // Each axis takes two rows, count then spacing: Z (i = 2) fills rows 4 and 5, which leaves
        // row 6 for the sum.
        grid->addWidget(&m_axisLabels[std::size_t(i)], 2 * i, 0);
        grid->addWidget(&m_countLabels[std::size_t(i)], 2 * i, 1);
        grid->addWidget(&m_count[std::size_t(i)], 2 * i, 2);
        grid->addWidget(&m_spaceLabels[std::size_t(i)], 2 * i + 1, 1);
        grid->addWidget(&m_space[std::size_t(i)], 2 * i + 1, 2);
    }
    grid->addWidget(&m_sumLabel, 6, 0, 1, 2);
    grid->addWidget(&m_total, 6, 2);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addLayout(grid);
    row->addStretch(1);
    m_contentLayout->addLayout(row);
    m_contentLayout->addSpacing(22);
    m_contentLayout->addLayout(Utils::newCenterWgtsLayout(&m_ok, QBoxLayout::LeftToRight));

    for (int i = 0; i < 3; ++i) {
        connect(&m_count[std::size_t(i)], qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                &ArrayDlg::arrayValueChanged);
        connect(&m_space[std::size_t(i)], qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                &ArrayDlg::arrayValueChanged);
    }
    connect(&m_ok, &QPushButton::clicked, this, &ArrayDlg::onOk, Qt::DirectConnection);
    GraphMgr& graph = GraphMgr::inst();
    // A direct connection runs the slot inside the emit, so the controls and the preview have been
    // handled when the emitter goes on.
    connect(&graph, &GraphMgr::pickedModelChanged, this, &ArrayDlg::updateEditBtnState, Qt::DirectConnection);
    connect(&graph, &GraphMgr::modelCountChanged, this, &ArrayDlg::updateEditBtnState, Qt::DirectConnection);
    connect(&graph, &GraphMgr::currentTrayChanged, this, &ArrayDlg::updateEditBtnState);
    connect(&graph, &GraphMgr::projLoaded, this, &ArrayDlg::updateEditBtnState);
    connect(&graph, &GraphMgr::trayModelChanged, this, &ArrayDlg::updateEditBtnState);
    connect(&UiStateMgr::inst(), &UiStateMgr::statusChanged, this, &ArrayDlg::updateEditBtnState);
    // The dialog is not visible yet, so this sets only the enabled states; showEvent fills in the
    // total and the preview.
    updateEditBtnState();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void ArrayDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::Array));
    setHint(TextMgr::get(TextId::ArraySelectedModels));
    for (int i = 0; i < 3; ++i) {
        m_countLabels[std::size_t(i)].setText(TextMgr::get(TextId::Number));
        m_spaceLabels[std::size_t(i)].setText(TextMgr::get(TextId::Space));
    }
    m_sumLabel.setText(TextMgr::get(TextId::Sum));
    m_ok.setText(TextMgr::get(TextId::OK));
}

void ArrayDlg::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    m_ok.setMinimumWidth(int(60.0f * s));
    m_total.setFixedHeight(int(32.0f * s));
    setFixedHeight(int(256.0f * s + 106.0f + 94.0f));
}

// Multiplies as double because 100 * 100 * 100 copies of 2148 models would overflow a 32-bit int.
// With six significant digits, 3 * 3 * 1 * 2 reads 18, while a million reads 1e+06.
QString ArrayDlg::totalText(int countX, int countY, int countZ, int picked)
{
    const double total = double(countX) * double(countY) * double(countZ) * double(picked);
    return QString::number(total, 'g', 6);
}

void ArrayDlg::updateTotal()
{
    m_total.setText(totalText(int(m_count[0].value()), int(m_count[1].value()), int(m_count[2].value()),
                              GraphMgr::inst().getPickedModelCnt()));
}

// The last argument marks the copies as a preview; onOk passes the same values with false.
void ArrayDlg::showPreview()
{
    GraphMgr::inst().arrayPickedModel(int(m_count[0].value()), int(m_count[1].value()), int(m_count[2].value()),
                                      float(m_space[0].value()), float(m_space[1].value()),
                                      float(m_space[2].value()), true);
}

void ArrayDlg::arrayValueChanged()
{
    GraphMgr::inst().clearPreviewModel();
    updateTotal();
    showPreview();
}

void ArrayDlg::showEvent(QShowEvent* event)
{
    updateTotal();
    showPreview();
    adjustSize();
    BrtBaseWgt::showEvent(event);
}

void ArrayDlg::hideEvent(QHideEvent* event)
{
    GraphMgr::inst().clearPreviewModel();
    BrtBaseWgt::hideEvent(event);
}

// The preview goes before the real copies are made, so the two do not overlap, and exitUI is
// emitted only after that call returns.
void ArrayDlg::onOk()
{
    GraphMgr& graph = GraphMgr::inst();
    graph.clearPreviewModel();
    graph.arrayPickedModel(int(m_count[0].value()), int(m_count[1].value()), int(m_count[2].value()),
                           float(m_space[0].value()), float(m_space[1].value()), float(m_space[2].value()), false);
    emit exitUI();
}

// Return and Enter emit the button's own signal and so run onOk like a click. The base handler is
// not called and every key is accepted, so none travels on to a parent widget.
void ArrayDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit m_ok.clicked();
    event->accept();
}

void ArrayDlg::updateEditBtnState()
{
    TaskMgr& worker = TaskMgr::inst();
    const bool enabled = UiStateMgr::inst().uiMode == UiModeDefault && GraphMgr::inst().getPickedModelCnt() > 0 &&
                         !worker.isBusy() && !worker.isBusyEditModel();
    for (int i = 0; i < 3; ++i) {
        m_count[std::size_t(i)].setEnabled(enabled);
        m_space[std::size_t(i)].setEnabled(enabled);
    }
    m_total.setEnabled(enabled);
    m_ok.setEnabled(enabled);
    // The total depends on the number of picked models, so it is redone even when the controls are
    // disabled: with nothing picked it reads 0. The visibility test keeps outside signals from
    // building a preview for a hidden dialog.
    if (isVisible())
        arrayValueChanged();
}

#include "moc_ArrayDlg.cpp"
