/*
 * Shows the rotation of the first picked model as three angles and turns clicks or typed values
 * into GraphMgr rotation calls. The turn buttons and spin boxes end in onRotate, which raises the
 * updating flag while GraphMgr works and then has onModelUpdated read the angles back from the
 * model. Selection, tray, project, status and task signals go to onPickedModelChanged, which
 * decides what is enabled, keeps the edit mode right while the panel is visible and finishes with
 * the same read-back. So the numbers shown come from the model's matrix, not from what was typed.
 */
#include "workspace/RotateDlg.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "task/TaskMgr.h"
#include "util/Utils.h"

#include <bramesh/Maths.h>
#include <bramesh/Matrix3.h>

#include <graph/ModelManager.h>

#include <QGridLayout>
#include <QHBoxLayout>

#include <cmath>

namespace {

// The first picked model's rotation; false when nothing is picked.
bool firstPickedRotation(bramesh::Matrix3& rotation)
{
    // On false, rotation is left untouched, so the caller has to test the result before using it.
    GraphMgr& graph = GraphMgr::inst();
    graph::ModelPtrs picked;
    graph.getPickedModelList(picked);
    if (picked.empty())
        return false;
    graph::ModelInfo info;
    graph.getModelInfo(picked.front(), info, false);
    rotation = info.rotation;
    return true;
}

} // namespace

// The child widgets are plain members that the layouts reparent to this panel. Members are
// destroyed before the QWidget base deletes its children, so none is deleted twice.
RotateDlg::RotateDlg(QWidget* parent)
    : BrtBaseWgt(parent, Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint, true, false)
{
    static const char* const letters[3] = {"X", "Y", "Z"};
    static const char* const colours[3] = {"QLabel{color:red;}", "QLabel{color:green;}", "QLabel{color:blue;}"};
    static const char* const axes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        m_labels[std::size_t(i)].setText(QString::fromLatin1(letters[i]));
        m_labels[std::size_t(i)].setStyleSheet(QString::fromLatin1(colours[i]));
        m_spins[std::size_t(i)].setObjectName(QStringLiteral("rotation%1Spin").arg(QLatin1String(axes[i])));
        m_quarter[std::size_t(i)].setObjectName(QStringLiteral("rotation%190").arg(QLatin1String(axes[i])));
        QDoubleSpinBox& spin = m_spins[std::size_t(i)];
        spin.setMinimumWidth(130);
        spin.setRange(-360.0, 360.0);
        spin.setDecimals(1);
        spin.setSuffix(TextMgr::get(TextId::DegreeSign));
        // With tracking on, typing 90 would report 9 first and rotate the models twice. Now
        // valueChanged comes when the entry is finished.
        spin.setKeyboardTracking(false);
    }
    m_reset.setObjectName(QStringLiteral("rotationReset"));
    for (auto& half : m_half)
        half.setVisible(false);
    translate();

    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(6, 1);
    grid->setColumnMinimumWidth(4, 6);
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(&m_labels[std::size_t(i)], i, 1);
        grid->addWidget(&m_spins[std::size_t(i)], i, 3);
        auto* buttons = new QHBoxLayout();
        buttons->addWidget(&m_quarter[std::size_t(i)]);
        // A half turn button shares the cell of its quarter button; onPickedModelChanged shows one
        // of the two, so the row keeps its place. Z has no half turn button.
        if (i < 2)
            buttons->addWidget(&m_half[std::size_t(i)]);
        grid->addLayout(buttons, i, 5);
    }
    m_contentLayout->setSpacing(8);
    m_contentLayout->addLayout(grid);
    m_contentLayout->addSpacing(20);
    m_contentLayout->addLayout(Utils::newCenterWgtsLayout(&m_reset, QBoxLayout::LeftToRight));

    for (int i = 0; i < 3; ++i) {
        QPushButton* quarter = &m_quarter[std::size_t(i)];
        // The control's address lets onRotate tell a quarter turn, a half turn and a typed angle
        // apart.
        connect(quarter, &QPushButton::clicked, this, [this, i, quarter] { onRotate(i, quarter); });
        if (i < 2) {
            QPushButton* half = &m_half[std::size_t(i)];
            connect(half, &QPushButton::clicked, this, [this, i, half] { onRotate(i, half); });
        }
        QDoubleSpinBox* spin = &m_spins[std::size_t(i)];
        connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, i, spin] { onRotate(i, spin); });
    }
    GraphMgr& graph = GraphMgr::inst();
    connect(&m_reset, &QPushButton::clicked, &graph, [&graph] { graph.resetPickedModelRotation(); });
    connect(&graph, &GraphMgr::pickedModelChanged, this, &RotateDlg::onPickedModelChanged);
    connect(&graph, &GraphMgr::pickedModelRotated, this, &RotateDlg::onModelUpdated);
    connect(&graph, &GraphMgr::currentTrayChanged, this, &RotateDlg::onPickedModelChanged);
    connect(&graph, &GraphMgr::trayModelChanged, this, &RotateDlg::onPickedModelChanged);
    connect(&graph, &GraphMgr::projLoaded, this, &RotateDlg::onPickedModelChanged);
    connect(&UiStateMgr::inst(), &UiStateMgr::statusChanged, this, &RotateDlg::onPickedModelChanged);
    TaskMgr& worker = TaskMgr::inst();
    connect(&worker, &TaskMgr::taskStarted, this, &RotateDlg::onPickedModelChanged);
    connect(&worker, &TaskMgr::taskFinished, this, &RotateDlg::onPickedModelChanged);
    connect(&worker, &TaskMgr::taskStoped, this, &RotateDlg::onPickedModelChanged);
    // The panel is not visible yet, so this first call sets the enabled states and the angles but
    // leaves the edit mode alone.
    onPickedModelChanged();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void RotateDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::Rotate));
    setHint(TextMgr::get(TextId::SelectModelsAndChangeRotateAngle));
    m_reset.setText(TextMgr::get(TextId::Reset));
}

// The height is a fixed share plus a part that follows the font scale: scale 1 gives 306 with turn
// buttons of 32, scale 1.5 gives 370 with buttons of 48.
void RotateDlg::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    m_reset.setMinimumWidth(int(60.0f * s));
    updateBtnStyle(int(32.0f * s));
    setFixedHeight(int(128.0f * s + 178.0f));
}

void RotateDlg::updateBtnStyle(int size)
{
    const QString style = QStringLiteral(
        "QPushButton{background:transparent;padding:0px;border-image:url(%1);}"
        "QPushButton:hover{border-image:url(%2);}"
        "QPushButton:pressed,QPushButton:checked{border-image:url(%3);}");
    static const char* const axes[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        const QString axis = QLatin1String(axes[i]);
        QPushButton& quarter = m_quarter[std::size_t(i)];
        quarter.setStyleSheet(style.arg(QStringLiteral(":/rotate-90"), QStringLiteral(":/rotate-%190Hover").arg(axis),
                                        QStringLiteral(":/rotate-%190Press").arg(axis)));
        quarter.setFixedSize(size, size);
        if (i < 2) {
            QPushButton& half = m_half[std::size_t(i)];
            half.setStyleSheet(style.arg(QStringLiteral(":/rotate-180"), QStringLiteral(":/rotate-%1180Hover").arg(axis),
                                         QStringLiteral(":/rotate-%1180Press").arg(axis)));
            half.setFixedSize(size, size);
        }
    }
}

void RotateDlg::showEvent(QShowEvent* event)
{
    // During a task the mode is left as it is; onPickedModelChanged sets EditRotate when a task
    // signal arrives and the worker is idle again.
    if (!TaskMgr::inst().isBusy())
        UiStateMgr::inst().setModelEditMode(EditRotate, this);
    adjustSize();
    BrtBaseWgt::showEvent(event);
}

void RotateDlg::hideEvent(QHideEvent* event)
{
    // Another panel may have set its own mode before this one is hidden; without the test,
    // EditMove would overwrite it.
    if (UiStateMgr::inst().modelEditMode == EditRotate)
        UiStateMgr::inst().setModelEditMode(EditMove, this);
    BrtBaseWgt::hideEvent(event);
}

// Rotating needs a picked model and an idle TaskMgr. One slc model in the selection is enough to
// swap the quarter buttons of X and Y for the half turn ones and to lock their spin boxes, while Z
// keeps its free angle.
void RotateDlg::onPickedModelChanged()
{
    GraphMgr& graph = GraphMgr::inst();
    const bool busy = TaskMgr::inst().isBusy();
    const bool enabled = !busy && graph.getPickedModelCnt() != 0;
    const bool slc = graph.getPickedSlcCnt() != 0;
    for (int i = 0; i < 2; ++i) {
        m_quarter[std::size_t(i)].setEnabled(enabled);
        m_half[std::size_t(i)].setEnabled(enabled);
        m_spins[std::size_t(i)].setEnabled(enabled && !slc);
        m_half[std::size_t(i)].setVisible(slc);
        m_quarter[std::size_t(i)].setVisible(!slc);
    }
    m_quarter[2].setEnabled(enabled);
    m_spins[2].setEnabled(enabled);
    m_reset.setEnabled(enabled);
    // A hidden panel must not touch the edit mode, which other panels share. While visible, the
    // mode falls back to EditMove for the length of a task and returns to EditRotate after it.
    if (isVisible()) {
        UiStateMgr& ui = UiStateMgr::inst();
        const ModelEditMode wanted = busy ? EditMove : EditRotate;
        if (ui.modelEditMode != wanted)
            ui.setModelEditMode(wanted, this);
    }
    onModelUpdated();
}

void RotateDlg::onModelUpdated()
{
    // A pickedModelRotated signal can arrive while onRotate is still at work; onRotate refreshes
    // the boxes itself once it is done.
    if (updating)
        return;
    float angles[3] = {0, 0, 0};
    bramesh::Matrix3 rotation;
    if (firstPickedRotation(rotation))
        rotation.toEulerAnglesXYZ(angles[0], angles[1], angles[2]);
    for (int i = 0; i < 3; ++i) {
        // Unblocked, setValue would emit valueChanged, and onRotate would rotate the models again
        // from a value rounded to one decimal.
        const QSignalBlocker block(&m_spins[std::size_t(i)]);
        m_spins[std::size_t(i)].setValue(double(angles[i] * bramesh::Math::rad2Deg));
    }
}

// axis must be 0, 1 or 2, as it indexes the arrays directly. A sender that is not a turn button of
// that axis is taken to be its spin box.
void RotateDlg::onRotate(int axis, QObject* sender)
{
    if (updating)
        return;
    updating = true;
    static const float units[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float* u = units[axis];
    if (sender == &m_quarter[std::size_t(axis)])
        GraphMgr::inst().rotatePickedModel(u[0], u[1], u[2], 90.0f);
    else if (axis < 2 && sender == &m_half[std::size_t(axis)])
        GraphMgr::inst().rotatePickedModel(u[0], u[1], u[2], 180.0f);
    else
        setRotationAngle(axis, m_spins[std::size_t(axis)].value());
    // The flag has to drop first, because onModelUpdated returns at once while it is set. The
    // read-back may show a different but equivalent set of angles.
    updating = false;
    onModelUpdated();
}

// Replaces one Euler angle of the first picked model and hands GraphMgr the difference as a single
// turn about one axis. With X at 30, Y and Z at 0 and 50 typed for X, the turn is 20 degrees about
// X. The typed angle describes the first picked model, since the difference is measured on that
// one.
void RotateDlg::setRotationAngle(int axis, double degrees)
{
    bramesh::Matrix3 r;
    if (!firstPickedRotation(r))
        return;
    float angles[3] = {0, 0, 0};
    r.toEulerAnglesXYZ(angles[0], angles[1], angles[2]);
    angles[axis] = float(degrees) * bramesh::Math::deg2Rad;
    bramesh::Matrix3 target;
    target.fromEulerAnglesXYZ(angles[0], angles[1], angles[2]);
    // d is the matrix that has to be multiplied in front of r to reach target.
    const bramesh::Matrix3 d = target * r.inverse(0.001f);
    bramesh::Vector3 direction;
    float angle = 0.0f;
    d.toAngleAxis(direction, angle);
    const float a = angle * bramesh::Math::rad2Deg;
    // An unchanged angle gives a turn below 0.01 degrees and is dropped. A non-finite angle must
    // not reach the models either.
    if (std::isfinite(a) && std::fabs(a) >= 0.01f)
        GraphMgr::inst().rotatePickedModel(direction.x, direction.y, direction.z, a);
}

#include "moc_RotateDlg.cpp"
