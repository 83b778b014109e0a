/*
 * Scales the picked models from a typed size, a typed percentage or a click on maximise, and shows
 * the result. onScale turns the typed number into a factor against the current size or the stored
 * percentage, lets GraphMgr scale and refreshes the boxes through updateSpinVal. The percentages
 * accumulate over the panel's own scalings, while a change from outside reaches onModelUpdated and
 * starts them again at 100. The updating flag keeps the two apart: while it is set, signals from
 * the boxes and from GraphMgr are ignored.
 */
#include "workspace/ScaleDlg.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "task/TaskMgr.h"
#include "util/Utils.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <cmath>

ScaleDlg::ScaleDlg(QWidget* parent)
    : BrtBaseWgt(parent, Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint, true, false)
{
    static const char* const letters[3] = {"X", "Y", "Z"};
    static const char* const colours[3] = {"color:red", "color:green", "color:blue"};
    m_uniform.setChecked(true);
    for (int i = 0; i < 3; ++i) {
        m_labels[std::size_t(i)].setText(QString::fromLatin1(letters[i]));
        m_labels[std::size_t(i)].setStyleSheet(QString::fromLatin1(colours[i]));
        for (QDoubleSpinBox* spin : {&m_size[std::size_t(i)], &m_percent[std::size_t(i)]}) {
            spin->setMinimumWidth(122);
            spin->setKeyboardTracking(false);
        }
        m_size[std::size_t(i)].setSuffix(QStringLiteral("mm"));
        // The lower limit keeps a typed size above zero; a zero would give the factor 0 and
        // flatten the models.
        m_size[std::size_t(i)].setRange(0.01, 9999.0);
        m_percent[std::size_t(i)].setSuffix(QStringLiteral("%"));
        m_percent[std::size_t(i)].setRange(0.01, 99999.0);
    }
    translate();
    auto* grid = new QGridLayout();
    grid->setAlignment(Qt::AlignHCenter);
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(&m_labels[std::size_t(i)], i, 0);
        grid->addWidget(&m_size[std::size_t(i)], i, 2);
        grid->addWidget(&m_percent[std::size_t(i)], i, 4);
    }
    grid->setRowMinimumHeight(3, 8);
    grid->addWidget(&m_uniform, 4, 0, 1, 4);
    m_contentLayout->addLayout(grid);
    m_contentLayout->addSpacing(22);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(16);
    buttons->addStretch(1);
    buttons->addWidget(&m_max);
    buttons->addWidget(&m_reset);
    buttons->addStretch(1);
    m_contentLayout->addLayout(buttons);

    GraphMgr& graph = GraphMgr::inst();
    for (int i = 0; i < 3; ++i) {
        // The address of the changed box tells onScale whether the number is a size or a
        // percentage.
        connect(&m_size[std::size_t(i)], qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                [this, i] { onScale(i, &m_size[std::size_t(i)]); });
    }
    for (int i = 0; i < 3; ++i) {
        connect(&m_percent[std::size_t(i)], qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                [this, i] { onScale(i, &m_percent[std::size_t(i)]); });
    }
    connect(&m_max, &QPushButton::clicked, this, &ScaleDlg::onMaxPickedModels);
    // Reset bypasses onScale, so the updating flag stays clear and a pickedModelScaled signal
    // restarts the percentages at 100.
    connect(&m_reset, &QPushButton::clicked, &graph, [&graph] { graph.resetPickedModelSize(); });
    connect(&graph, &GraphMgr::pickedModelChanged, this, &ScaleDlg::onPickedModelChanged);
    connect(&graph, &GraphMgr::pickedModelScaled, this, &ScaleDlg::onModelUpdated);
    connect(&graph, &GraphMgr::currentTrayChanged, this, &ScaleDlg::onPickedModelChanged);
    connect(&graph, &GraphMgr::projLoaded, this, &ScaleDlg::onPickedModelChanged);
    connect(&graph, &GraphMgr::trayModelChanged, this, &ScaleDlg::onPickedModelChanged);
    connect(&UiStateMgr::inst(), &UiStateMgr::statusChanged, this, &ScaleDlg::onPickedModelChanged);
    TaskMgr& worker = TaskMgr::inst();
    connect(&worker, &TaskMgr::taskStarted, this, &ScaleDlg::onPickedModelChanged);
    connect(&worker, &TaskMgr::taskFinished, this, &ScaleDlg::onPickedModelChanged);
    connect(&worker, &TaskMgr::taskStoped, this, &ScaleDlg::onPickedModelChanged);
    onPickedModelChanged();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void ScaleDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::Scale));
    setHint(TextMgr::get(TextId::SelectModelsAndSetScaleSize));
    m_uniform.setText(QStringLiteral("  %1").arg(TextMgr::get(TextId::UniformScaling)));
    m_max.setText(TextMgr::get(TextId::Maximun));
    m_reset.setText(TextMgr::get(TextId::Reset));
}

// Font scale 1 gives a height of 346, scale 1.5 gives 426.
void ScaleDlg::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    m_max.setMinimumWidth(int(80.0f * s));
    m_reset.setMinimumWidth(int(80.0f * s));
    setFixedHeight(int(160.0f * s + 186.0f));
}

void ScaleDlg::showEvent(QShowEvent* event)
{
    if (!TaskMgr::inst().isBusy())
        UiStateMgr::inst().setModelEditMode(EditScale, this);
    // Opening the panel with models picked makes their present size the new 100 percent.
    onModelUpdated();
    BrtBaseWgt::showEvent(event);
}

void ScaleDlg::hideEvent(QHideEvent* event)
{
    // When SideEditMenu switches from scale to rotate, the rotate panel is shown first and sets
    // EditRotate. This hide then finds a foreign mode and leaves it.
    if (UiStateMgr::inst().modelEditMode == EditScale)
        UiStateMgr::inst().setModelEditMode(EditMove, this);
    BrtBaseWgt::hideEvent(event);
}

void ScaleDlg::onPickedModelChanged()
{
    const bool busy = TaskMgr::inst().isBusy();
    const bool enabled = !busy && GraphMgr::inst().getPickedModelCnt() != 0;
    for (int i = 0; i < 3; ++i) {
        m_size[std::size_t(i)].setEnabled(enabled);
        m_percent[std::size_t(i)].setEnabled(enabled);
    }
    m_uniform.setEnabled(enabled);
    m_max.setEnabled(enabled);
    m_reset.setEnabled(enabled);
    if (isVisible()) {
        UiStateMgr& ui = UiStateMgr::inst();
        const ModelEditMode wanted = busy ? EditMove : EditScale;
        if (ui.modelEditMode != wanted)
            ui.setModelEditMode(wanted, this);
    }
    onModelUpdated();
}

// Takes the selection's present size as the base for the percentages. With nothing picked the last
// numbers stay in the boxes.
void ScaleDlg::onModelUpdated()
{
    GraphMgr& graph = GraphMgr::inst();
    if (updating || graph.getPickedModelCnt() == 0)
        return;
    // The setValue calls below emit valueChanged; the flag makes onScale ignore it.
    updating = true;
    float size[3] = {0, 0, 0};
    graph.getPickedModelSize(size[0], size[1], size[2]);
    for (int i = 0; i < 3; ++i) {
        m_size[std::size_t(i)].setValue(double(size[i]));
        m_percent[std::size_t(i)].setValue(100.0);
        percent[std::size_t(i)] = 100.0f;
    }
    updating = false;
}

void ScaleDlg::onScale(int axis, QObject* sender)
{
    if (updating)
        return;
    const std::size_t a = std::size_t(axis);
    float f = 1.0f;
    if (sender == &m_size[a]) {
        float size[3] = {0, 0, 0};
        GraphMgr::inst().getPickedModelSize(size[0], size[1], size[2]);
        f = float(m_size[a].value() / double(size[axis]));
    } else if (sender == &m_percent[a]) {
        f = float(m_percent[a].value() / double(percent[a]));
    }
    // A flat axis (extent 0) or a broken percentage gives no usable factor:
    // scaling by it would collapse or blow up the models.
    if (!std::isfinite(f))
        return;
    // Changes below 0.001 mm on this axis are dropped: a factor of 1.00005 on 10 mm is just 0.0005
    // mm.
    if (std::fabs(1.0 - double(f)) * m_size[a].value() < double(0.001f))
        return;
    updating = true;
    if (m_uniform.isChecked()) {
        GraphMgr::inst().scalePickedModel(f, f, f);
        for (float& p : percent)
            p *= f;
    } else {
        float factors[3] = {1.0f, 1.0f, 1.0f};
        factors[axis] = f;
        GraphMgr::inst().scalePickedModel(factors[0], factors[1], factors[2]);
        // The other two axes were scaled by 1, so their percentages stand.
        percent[a] *= f;
    }
    updateSpinVal();
    updating = false;
}

// GraphMgr chooses the factor here, so it is recovered from the sizes before and after: 50 mm
// growing to 200 mm takes 100 percent to 400. An axis of zero extent has no such ratio and keeps
// its percentage.
void ScaleDlg::onMaxPickedModels()
{
    GraphMgr& graph = GraphMgr::inst();
    float before[3] = {0, 0, 0};
    graph.getPickedModelSize(before[0], before[1], before[2]);
    // Set before the call, since a pickedModelScaled signal from it would reset the percentages
    // before they are multiplied.
    updating = true;
    graph.maximizePickedModel(m_uniform.isChecked());
    float after[3] = {0, 0, 0};
    graph.getPickedModelSize(after[0], after[1], after[2]);
    for (int i = 0; i < 3; ++i) {
        if (before[i] > 0.0f)
            percent[std::size_t(i)] = float(double(percent[std::size_t(i)]) * double(after[i]) / double(before[i]));
    }
    updateSpinVal();
    updating = false;
}

// Call this with updating set, as setValue would otherwise reach onScale and scale again. The
// boxes round and clamp what they show, whereas percent keeps the full value for the next factor.
void ScaleDlg::updateSpinVal()
{
    float size[3] = {0, 0, 0};
    GraphMgr::inst().getPickedModelSize(size[0], size[1], size[2]);
    for (int i = 0; i < 3; ++i) {
        m_size[std::size_t(i)].setValue(double(size[i]));
        m_percent[std::size_t(i)].setValue(double(percent[std::size_t(i)]));
    }
}

#include "moc_ScaleDlg.cpp"
