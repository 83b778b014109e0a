/*
 * Finds mesh defects in the current tray, shows their counts, and runs repairs that the user then
 * compares, keeps or undoes. GraphMgr holds the diagnosis records; the panel reads them afresh on
 * each refresh and hands detection and repair to TaskMgr, whose start, finish and stop signals
 * drive m_ownTaskRunning. Repair requests from the two buttons and from defect markers meet in
 * onRepairRequested, which checks the state again before starting. While a tray displays its
 * meshes from before a repair, new detection and repair are held off. The faulty-model filter
 * records visibility so that it can put it back later.
 */
#include "overlay/RepairModelWgt.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "task/TaskMgr.h"
#include "task/TaskRepairModel.h"
#include "util/Utils.h"
#include "workspace/LoadDlgMgr.h"
#include "util/DefText.h"

#include <graph/MeshDefectData.h>

#include <logging/EventTracker.h>

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

void styleSecondaryButton(QPushButton* button, float scale)
{
    // The style sheet height excludes padding and border. At scale 1 this gives 22, so with 2 x 5
    // padding and 2 x 1 border the button is 34 pixels high; the lower bound of 1 keeps the value
    // valid at tiny scales.
    const int height = std::max(int(24 * scale) - 2, 1);
    button->setStyleSheet(QStringLiteral("QPushButton{background:#ffffff;color:#263445;border:1px solid #c3cfdd;"
                                         "border-radius:4px;padding:5px 15px;height:%1px;}"
                                         "QPushButton:hover{background:#eaf4ff;border-color:#8fb8e8;}"
                                         "QPushButton:disabled{background:#f2f4f7;color:#a8b1bd;"
                                         "border-color:#dde3ea;}")
                              .arg(height));
}

float currentScale()
{
    return Utils::fontScaleFactor(UiStateMgr::inst().fontSize);
}

// Applies pending style and font changes to the whole widget tree at once. The callers measure
// text or layouts right afterwards and would otherwise get sizes from the old style.
void polishAll(QWidget* root)
{
    root->ensurePolished();
    root->style()->polish(root);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        child->ensurePolished();
        child->style()->polish(child);
    }
}

// Fixes the dialog's height to what its layout needs at its current width.
void fitHeight(QDialog* dlg)
{
    QLayout* layout = dlg->layout();
    if (!layout)
        return;
    // Drops cached size hints first; labels and buttons may have changed text or style since the
    // last pass.
    layout->invalidate();
    layout->activate();
    // A word-wrapped label needs more height at a smaller width, so the caller must have set the
    // dialog's width before this point. Layouts without such items use their plain size hint.
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(dlg->width())
                                                   : layout->totalSizeHint().height();
    dlg->setFixedHeight(height);
}

// Indexed by defect kind. The panel uses all five entries, the confirmation dialog the first
// three.
const char* const kDefectColor[5] = {"#f04b4e", "#ffbd3e", "#b940d4", "#2f80ed", "#1fa59a"};

// Asks whether the pending repair results may be kept before other models are repaired. The
// constructor sets neither texts nor scaled sizes, so translate() and onFontSizeChanged() must
// both run before exec(), as askKeepRepairResults() does.
class KeepRepairResultsConfirmDlg : public BrtBaseDlg
{
public:
    KeepRepairResultsConfirmDlg()
        : BrtBaseDlg(MainWndPtr::get(), Qt::WindowCloseButtonHint, true, 10, 8)
    {
        setObjectName(QStringLiteral("keepRepairResultsConfirmDialog"));
        m_message.setObjectName(QStringLiteral("keepRepairResultsMessage"));
        m_message.setWordWrap(true);
        m_message.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_message.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_cancel.setObjectName(QStringLiteral("cancelContinueRepairButton"));
        m_ok.setObjectName(QStringLiteral("confirmContinueRepairButton"));
        // Enter confirms the dialog through this button.
        m_ok.setDefault(true);
        mainLayout()->setContentsMargins(24, 20, 24, 20);
        mainLayout()->setSpacing(20);
        mainLayout()->addWidget(&m_message);
        auto* buttons = new QHBoxLayout();
        buttons->setSpacing(12);
        buttons->addStretch(1);
        buttons->addWidget(&m_cancel);
        buttons->addWidget(&m_ok);
        mainLayout()->addLayout(buttons);
    }

    void translate() override
    {
        setWindowTitle(QCoreApplication::translate("def", "Confirm keeping repair results"));
        m_message.setText(QCoreApplication::translate(
            "def", "Continuing to repair other models will keep the current repair results.\nDo you want to continue?"));
        m_cancel.setText(TextMgr::get(TextId::Cancel));
        m_ok.setText(TextMgr::get(TextId::OK));
        updateLayout();
    }

    void onFontSizeChanged(int size) override
    {
        updateFontSize();
        const float s = Utils::fontScaleFactor(size);
        // The width is fixed before updateLayout(), since the height of the wrapped message
        // follows from it. Scale 1.5 gives a width of 720.
        setFixedWidth(int(480 * s));
        mainLayout()->setContentsMargins(int(24 * s), int(20 * s), int(24 * s), int(20 * s));
        m_cancel.setMinimumWidth(int(100 * s));
        m_ok.setMinimumWidth(int(100 * s));
        updateLayout();
        // Measures once more from the event loop, when style changes made after this handler have
        // taken effect. With the dialog as context object the call is dropped if the dialog is
        // gone by then.
        QTimer::singleShot(0, this, [this] { updateLayout(); });
    }

    PellPushButton m_cancel;
    PellPushButton m_ok;

protected:
    void showEvent(QShowEvent* event) override
    {
        BrtBaseDlg::showEvent(event);
        updateLayout();
    }

private:
    void updateLayout()
    {
        // The style comes first, then polishing, then measuring: fitHeight() must see the final
        // paddings and fonts of the buttons.
        styleSecondaryButton(&m_cancel, currentScale());
        polishAll(this);
        fitHeight(this);
    }

    QLabel m_message;
};

} // namespace

// One row of a defect list: colour swatch, name and right-aligned count. It starts at zero and
// sets its own text and size, so an owner only has to place it and call setCount().
DefectCheckItemWgt::DefectCheckItemWgt(int kind, const QString& color, QWidget* parent)
    : TranslateWgt(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("defectRow%1").arg(kind));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The layout makes the member labels children of this row. They are destroyed as members
    // before the QWidget base destructor deletes children, so they are not deleted twice.
    row->addWidget(&m_swatch);
    row->addWidget(&m_name);
    row->addStretch(1);
    row->addWidget(&m_countLabel);
    m_swatch.setStyleSheet(QStringLiteral("QLabel{border-radius:3px;background:%1;}").arg(color));
    m_name.setStyleSheet(QStringLiteral("QLabel{color:#465568;background:transparent;}"));
    m_countLabel.setObjectName(QStringLiteral("defectCountLabel"));
    m_countLabel.setStyleSheet(QStringLiteral("QLabel{font-weight:600;color:#263445;background:transparent;}"));
    setCount(0);
    translate();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void DefectCheckItemWgt::setCount(int count)
{
    m_count = count;
    m_countLabel.setText(QString::number(count));
}

void DefectCheckItemWgt::translate()
{
    switch (m_kind) {
    case DefectInvertedNormals: m_name.setText(TextMgr::get(TextId::InvertedNormals)); break;
    case DefectHoles: m_name.setText(TextMgr::get(TextId::Holes)); break;
    case DefectIntersections: m_name.setText(TextMgr::get(TextId::IntersectedTriangles)); break;
    case DefectBadEdges: m_name.setText(TextMgr::get(TextId::BadEdges)); break;
    case DefectOverlaps: m_name.setText(TextMgr::get(TextId::OverlappedTriangles)); break;
    // An unknown kind leaves the name label as it is.
    default: break;
    }
}

void DefectCheckItemWgt::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    // Scale 1.25 gives a row height of 40, a swatch of 15 and a count column of at least 70
    // pixels. The minimum column width keeps short counts aligned below each other.
    setFixedHeight(qRound(32 * s));
    m_swatch.setFixedSize(qRound(12 * s), qRound(12 * s));
    m_countLabel.setMinimumWidth(qRound(56 * s));
    m_countLabel.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Shows the first three defect kinds and lets the user start or dismiss a repair. The dialog is
// built once and reused, with fresh counts passed to execForDefects() on each run.
ModelRepairConfirmDlg::ModelRepairConfirmDlg(QWidget* parent)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
{
    m_panel.setObjectName(QStringLiteral("DefectPanel"));
    m_panel.setAttribute(Qt::WA_StyledBackground, true);
    m_panel.setStyleSheet(
        QStringLiteral("QWidget#DefectPanel{background:#f6f8fa;border:1px solid #e7ecf1;border-radius:6px;}"));
    m_title.setStyleSheet(QStringLiteral("QLabel{font-weight:600;color:#263445;background:transparent;}"));
    m_title.setWordWrap(true);
    m_title.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* panel = new QVBoxLayout(&m_panel);
    panel->setSpacing(6);
    panel->addWidget(&m_title);
    for (int kind = 0; kind < 3; ++kind) {
        m_rows[std::size_t(kind)] = new DefectCheckItemWgt(kind, QLatin1String(kDefectColor[kind]), &m_panel);
        panel->addWidget(m_rows[std::size_t(kind)]);
    }
    m_repair.setObjectName(QStringLiteral("confirmModelRepairButton"));
    // Stays disabled until execForDefects() is given a positive model count.
    m_repair.setEnabled(false);
    mainLayout()->addWidget(&m_panel);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(16);
    buttons->addStretch(1);
    buttons->addWidget(&m_ignore);
    buttons->addSpacing(12);
    buttons->addWidget(&m_repair);
    mainLayout()->addLayout(buttons);
    connect(&m_ignore, &QPushButton::clicked, this, &QDialog::reject);
    // The event is recorded only on an actual confirmation; dismissing the dialog leaves no repair
    // event.
    connect(&m_repair, &QPushButton::clicked, this, [this] {
        EventTracker::instance()->track(ModelCheckEvent::RepairDefect);
        accept();
    });
    translate();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

// Blocks in a nested event loop until the user decides and returns 1 (QDialog::Accepted) for
// repair, 0 for a dismissal. Other handlers can run meanwhile, so callers must check the worker
// and tray state again afterwards.
int ModelRepairConfirmDlg::execForDefects(const std::array<int, 3>& counts, int modelCount)
{
    for (int kind = 0; kind < 3; ++kind)
        m_rows[std::size_t(kind)]->setCount(counts[std::size_t(kind)]);
    m_repair.setEnabled(modelCount > 0);
    updateDialogSize();
    return QDialog::exec();
}

void ModelRepairConfirmDlg::translate()
{
    setWindowTitle(QCoreApplication::translate("def", "Model Repair Confirmation"));
    m_title.setText(QCoreApplication::translate("def", "Detected defects"));
    m_repair.setText(QCoreApplication::translate("def", "Repair"));
    m_ignore.setText(TextMgr::get(TextId::Ignore));
    updateDialogSize();
}

void ModelRepairConfirmDlg::onFontSizeChanged(int size)
{
    updateFontSize();
    const float s = Utils::fontScaleFactor(size);
    setFixedWidth(int(480 * s));
    m_ignore.setMinimumWidth(int(90 * s));
    m_repair.setMinimumWidth(int(90 * s));
    mainLayout()->setContentsMargins(int(20 * s), int(16 * s), int(20 * s), int(20 * s));
    m_panel.layout()->setContentsMargins(int(16 * s), int(12 * s), int(16 * s), int(12 * s));
    updateDialogSize();
    // The second pass picks up restyling that happens after this handler; the dialog as context
    // object cancels it on destruction.
    QTimer::singleShot(0, this, [this] { updateDialogSize(); });
}

void ModelRepairConfirmDlg::showEvent(QShowEvent* event)
{
    BrtBaseDlg::showEvent(event);
    updateDialogSize();
}

// Sizes the dialog in two layout passes. The first gives the title its real width, from which the
// wrapped text height is computed; the second spreads that height before fitHeight() fixes the
// total.
void ModelRepairConfirmDlg::updateDialogSize()
{
    styleSecondaryButton(&m_ignore, currentScale());
    polishAll(this);
    if (QLayout* top = layout()) {
        top->invalidate();
        top->activate();
    }
    const int width = std::max(m_title.contentsRect().width(), 1);
    const QRect text =
        m_title.fontMetrics().boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, m_title.text());
    // A text 34 pixels high in a label without frame or margin gives a minimum of 36, two pixels
    // more than the text itself.
    m_title.setMinimumHeight(text.height() + m_title.frameWidth() * 2 + m_title.margin() * 2 + 2);
    if (QLayout* top = layout())
        top->activate();
    fitHeight(this);
}

// Returns true only when the user confirms. Cancelling and closing the window both end in
// reject(), so they count as a refusal. The dialog lives on the stack and is gone on return.
bool askKeepRepairResults()
{
    KeepRepairResultsConfirmDlg dlg;
    QObject::connect(&dlg.m_cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    QObject::connect(&dlg.m_ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    dlg.translate();
    dlg.onFontSizeChanged(UiStateMgr::inst().fontSize);
    return dlg.exec() == 1;
}

// ---- RepairModelWgt

TaskRepairModel RepairModelWgt::s_detectionTask;
// Both tasks are static and reused for every run, so their arguments may be set only after the
// previous run has ended. isOwnTask() recognises them by address.
TaskRepairModel RepairModelWgt::s_repairTask;

namespace {

using ModelList = std::vector<graph::ModelPtr>;

// A model kind without a diagnosis leaves the record untouched: start from
// the default every time.
graph::VdbDiagnoseResult diagnosisOf(const graph::ModelPtr& model)
{
    graph::VdbDiagnoseResult result;
    if (model)
        GraphMgr::inst().getVdbCheckResult(model, result);
    return result;
}

// An unchecked model is not reported as faulty, since nothing is known about it yet. A checked one
// needs repair from status 1 upwards, and also at status 0 when its orientation is incomplete.
bool needsRepair(const graph::ModelPtr& model)
{
    if (!model)
        return false;
    const graph::VdbDiagnoseResult r = diagnosisOf(model);
    return r.checked && (r.status >= 1 || !r.orientationComplete);
}

// Only meshes can be examined. A checked record without defect locations counts as unfinished, so
// such a model is examined again.
bool needsDetection(const graph::ModelPtr& model)
{
    if (!model || !GraphMgr::inst().isMeshModel(model))
        return false;
    const graph::VdbDiagnoseResult r = diagnosisOf(model);
    return !(r.checked && r.hasLocations);
}

ModelList trayModels()
{
    ModelList models;
    GraphMgr::inst().getModelList(models);
    return models;
}

ModelList pickedModels()
{
    ModelList models;
    GraphMgr::inst().getPickedModelList(models);
    return models;
}

// Keeps the order of the input and drops null models, because needsRepair() is false for them.
ModelList repairTargets(const ModelList& models)
{
    ModelList targets;
    std::copy_if(models.begin(), models.end(), std::back_inserter(targets), needsRepair);
    return targets;
}

bool workerBusy() { return TaskMgr::inst().isBusy(); }

void track(ModelCheckEvent event) { EventTracker::instance()->track(event); }

using tes::defText;

// The width a push button with this text asks for, in the button's font and
// style (its style sheet included).
int pushButtonWidth(const QPushButton& button, const QString& text)
{
    // Measures a text the button need not be showing at the moment, so room can be reserved for a
    // label that appears later. The button's style must already be applied and polished, as its
    // paddings enter the result.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = text;
    const QSize content = button.fontMetrics().size(Qt::TextShowMnemonic, text);
    option.rect.setSize(content);
    return button.style()
        ->sizeFromContents(QStyle::CT_PushButton, &option, content, &button)
        .expandedTo(QApplication::globalStrut())
        .width();
}

// Sets a flag for the lifetime of the guard.
class FlagGuard
{
public:
    // Sets the flag to false at the end rather than to its former value, so guards on one flag
    // must not be nested. The visibility methods return early while the flag is set, which rules
    // nesting out.
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

} // namespace

// Adds up three defect kinds over all checked models; unchecked ones contribute nothing. The three
// enumerators serve directly as array indices and therefore have to stay within 0 to 2.
std::array<int, 3> defectCounts(const std::vector<graph::ModelPtr>& models)
{
    std::array<int, 3> counts{0, 0, 0};
    for (const graph::ModelPtr& model : models) {
        const graph::VdbDiagnoseResult r = diagnosisOf(model);
        if (!r.checked)
            continue;
        counts[DefectInvertedNormals] += r.reversedFaces;
        counts[DefectHoles] += r.holes;
        counts[DefectIntersections] += r.intersections;
    }
    return counts;
}

namespace {

// Bad edges and overlaps over the models' valid records, capped at the
// largest int: a record's counters may each be near it.
std::array<int, 2> otherDefectCounts(const std::vector<graph::ModelPtr>& models)
{
    // Summing in 64 bits avoids overflow: two models with 2,000,000,000 bad edges each give
    // 4,000,000,000, which is returned as 2,147,483,647. Negative counters count as 0 and cannot
    // lower the sum.
    std::array<long long, 2> sums{0, 0};
    for (const graph::ModelPtr& model : models) {
        const graph::VdbDiagnoseResult r = diagnosisOf(model);
        if (!r.checked)
            continue;
        sums[0] += std::max(r.badEdges, 0);
        sums[1] += std::max(r.overlaps, 0);
    }
    const long long top = std::numeric_limits<int>::max();
    return {int(std::min(sums[0], top)), int(std::min(sums[1], top))};
}

} // namespace

// Builds the panel in a fixed order: rows first, because the layout takes them and
// refreshResults() writes to them; then the signal connections; then texts, counts and size.
RepairModelWgt::RepairModelWgt(QWidget* parent)
    : BrtBaseWgt(parent, Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint, true, true)
    , m_confirm(new ModelRepairConfirmDlg(MainWndPtr::get()))
{
    for (int kind = 0; kind < 5; ++kind)
        m_rows[std::size_t(kind)] = new DefectCheckItemWgt(kind, QLatin1String(kDefectColor[kind]), &m_defectPanel);
    initWidget();
    setupLayout();
    connectEvent();
    translate();
    refreshResults();
    // Repeats the sizing from the event loop, after the constructor has returned, on top of the
    // pass translate() has just made.
    QMetaObject::invokeMethod(
        this, [this] { onFontSizeChanged(UiStateMgr::inst().fontSize); }, Qt::QueuedConnection);
}

RepairModelWgt::~RepairModelWgt()
{
    // The dialog is a child of the main window, not of this panel, so deleting the panel's
    // children does not cover it.
    delete m_confirm;
}

void RepairModelWgt::initWidget()
{
    m_repairSelected.setObjectName(QStringLiteral("repairSelectedModelsButton"));
    m_repairAll.setObjectName(QStringLiteral("repairAllModelsButton"));
    m_defectPanel.setObjectName(QStringLiteral("RepairDefectPanel"));
    m_defectPanel.setAttribute(Qt::WA_StyledBackground, true);
    m_defectPanel.setStyleSheet(
        QStringLiteral("QWidget#RepairDefectPanel{background:#f6f8fa;border:1px solid #e7ecf1;border-radius:6px;}"));
    m_title.setObjectName(QStringLiteral("detectedDefectsTitle"));
    m_title.setStyleSheet(QStringLiteral("QLabel{font-weight:600;color:#263445;background:transparent;}"));
    m_title.setWordWrap(true);
    m_reviewPanel.setObjectName(QStringLiteral("RepairReviewPanel"));
    m_compare.setObjectName(QStringLiteral("compareRepairButton"));
    m_keep.setObjectName(QStringLiteral("keepRepairButton"));
    // Checked before connectEvent() runs, so this sets off no filtering. The filter first takes
    // hold when the panel is shown.
    m_filter.setChecked(true);
    m_reviewPanel.hide();
}

void RepairModelWgt::setupLayout()
{
    auto* defects = new QVBoxLayout(&m_defectPanel);
    defects->addWidget(&m_title);
    for (DefectCheckItemWgt* row : m_rows)
        defects->addWidget(row);
    auto* review = new QHBoxLayout(&m_reviewPanel);
    review->setContentsMargins(0, 4, 0, 0);
    review->setSpacing(10);
    review->addWidget(&m_compare, 1);
    review->addWidget(&m_keep, 1);
    m_contentLayout->setAlignment(Qt::AlignTop);
    m_contentLayout->addWidget(&m_filter);
    m_contentLayout->addWidget(&m_repairSelected);
    m_contentLayout->addWidget(&m_repairAll);
    m_contentLayout->addWidget(&m_defectPanel);
    m_contentLayout->addWidget(&m_reviewPanel);
}

void RepairModelWgt::connectEvent()
{
    // clicked comes only from the user, while toggled also follows setChecked(). Usage is thus
    // recorded for real clicks, but the filter reacts to both.
    connect(&m_filter, &QCheckBox::clicked, this, [] { track(ModelCheckEvent::ViewFaultyModelsOnly); });
    connect(&m_filter, &QCheckBox::toggled, this, &RepairModelWgt::onViewDefectModel);
    connect(&m_repairSelected, &QPushButton::clicked, this, &RepairModelWgt::onRepairSelectedModels);
    connect(&m_repairAll, &QPushButton::clicked, this, &RepairModelWgt::onRepairAllModels);
    connect(&m_compare, &QPushButton::clicked, this, &RepairModelWgt::onCompareRepair);
    connect(&m_keep, &QPushButton::clicked, this, &RepairModelWgt::onKeepOrRestoreRepair);
    // The panel handles its own request signal, so the buttons and the marker dialog all pass
    // through the same checks before a task starts.
    connect(this, &RepairModelWgt::repairRequested, this, &RepairModelWgt::onRepairRequested);

    GraphMgr* graph = &GraphMgr::inst();
    connect(graph, &GraphMgr::projectReplaced, this, &RepairModelWgt::onProjectReplaced);
    connect(graph, &GraphMgr::projLoaded, this, &RepairModelWgt::onModelDataChanged);
    connect(graph, &GraphMgr::trayModelChanged, this, &RepairModelWgt::onModelDataChanged);
    connect(graph, &GraphMgr::currentTrayChanged, this, &RepairModelWgt::onModelDataChanged);
    connect(graph, &GraphMgr::modelCountChanged, this, &RepairModelWgt::onModelDataChanged);
    connect(graph, &GraphMgr::modelErrChanged, this, &RepairModelWgt::onModelDataChanged);
    // Also fires for changes the filter makes itself; m_updatingVisibility stops that loop.
    connect(graph, &GraphMgr::modelShownChanged, this, &RepairModelWgt::reapplyFilter);
    // Emitted before the user's own change is applied: the filter must let
    // go of its saved visibility first.
    connect(graph, &GraphMgr::manualModelVisibilityRequested, this,
            &RepairModelWgt::onManualModelVisibilityRequested, Qt::DirectConnection);
    connect(graph, &GraphMgr::pickedModelChanged, this, &RepairModelWgt::updateButtonState);
    connect(graph, &GraphMgr::defectMarkerClicked, this, &RepairModelWgt::onDefectMarkerClicked);

    UiStateMgr* state = &UiStateMgr::inst();
    connect(state, &UiStateMgr::statusChanged, this, &RepairModelWgt::updateButtonState);
    connect(state, &UiStateMgr::uiModeChanged, this,
            [this](int mode, int lastMode, QObject*) { onUiModeChanged(mode, lastMode); });

    TaskMgr* worker = &TaskMgr::inst();
    // These signals arrive for tasks of other owners too, so each handler has to tell its own
    // tasks apart.
    connect(worker, &TaskMgr::taskStarted, this, &RepairModelWgt::onTaskStarted);
    connect(worker, &TaskMgr::taskFinished, this, &RepairModelWgt::onTaskFinished);
    connect(worker, &TaskMgr::taskStoped, this, &RepairModelWgt::onTaskStopped);

    connect(&LoadDlgMgr::inst(), &LoadDlgMgr::checkNewlyModel, this, &RepairModelWgt::onCheckNewlyModel);
}

void RepairModelWgt::translate()
{
    setWindowTitle(TextMgr::get(TextId::DefectDetection));
    m_filter.setText(TextMgr::get(TextId::ViewFaultyModelOnly));
    m_repairSelected.setText(defText("Repair Selected Models"));
    m_repairAll.setText(TextMgr::get(TextId::RepairAllModel));
    refreshResults();
    // New texts change the widths the buttons need, so the panel is measured again.
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

// Looks at the current tray only; pending repairs in other trays do not count.
bool RepairModelWgt::hasPendingRepairs() const
{
    const ModelList models = trayModels();
    return std::any_of(models.begin(), models.end(),
                       [](const graph::ModelPtr& m) { return GraphMgr::inst().hasPendingRepair(m); });
}

// The comparison state is stored per tray, so switching trays changes the answer without touching
// the set.
bool RepairModelWgt::showingRepairBefore() const
{
    return m_compareSet.count(GraphMgr::inst().getCurrentTray()) > 0;
}

bool RepairModelWgt::isOwnTask(const TaskBase* task) const
{
    return task && (task == &s_detectionTask || task == &s_repairTask);
}

// ---- counts, selection and the faulty-model filter

void RepairModelWgt::refreshResults()
{
    const ModelList models = trayModels();
    const std::array<int, 3> counts = defectCounts(models);
    for (int kind = 0; kind < 3; ++kind)
        m_rows[std::size_t(kind)]->setCount(counts[std::size_t(kind)]);
    // Bad edges and overlaps need repair too: a model with only these must
    // not read as clean.
    const std::array<int, 2> others = otherDefectCounts(models);
    for (int k = 0; k < 2; ++k) {
        // Relies on the overlap kind directly following the bad-edge kind. These two rows are
        // hidden at zero, unlike the first three, which stay visible.
        DefectCheckItemWgt* row = m_rows[std::size_t(DefectBadEdges + k)];
        row->setCount(others[std::size_t(k)]);
        row->setVisible(others[std::size_t(k)] > 0);
    }
    // One checked model with incomplete locations is enough to qualify the title for the whole
    // tray.
    const bool partial = std::any_of(models.begin(), models.end(), [](const graph::ModelPtr& m) {
        const graph::VdbDiagnoseResult r = diagnosisOf(m);
        return r.checked && !r.locationsComplete;
    });
    m_title.setText(partial ? defText("Detected defects (locations may be partial)") : defText("Detected defects"));
    // Comes last because it also resizes the panel, which depends on the title and on the visible
    // rows set above.
    updateButtonState();
}

// Replaces the user's pick with the models that need repair. If there are none, the pick becomes
// empty. Outside repair mode, or while the panel is hidden, the pick is left alone.
void RepairModelWgt::selectAllDefectModels()
{
    if (!isVisible() || UiStateMgr::inst().uiMode != UiModeRepair)
        return;
    GraphMgr::inst().setPickedModel(repairTargets(trayModels()));
}

// Shows exactly the models of the current tray that need repair or have a repair awaiting a
// decision, after recording how each was shown. It can run many times during one filter session.
void RepairModelWgt::applyFaultyModelFilter()
{
    // setModelsShown() can lead back here through modelShownChanged and reapplyFilter(). Without
    // this check the filter would re-enter itself.
    if (m_updatingVisibility)
        return;
    FlagGuard guard(m_updatingVisibility);
    // The map holds weak pointers, so it does not keep removed models alive; their entries are
    // dropped here.
    for (auto it = m_savedVisibility.begin(); it != m_savedVisibility.end();) {
        if (it->first.expired())
            it = m_savedVisibility.erase(it);
        else
            ++it;
    }
    GraphMgr& graph = GraphMgr::inst();
    ModelList show, hide;
    for (const graph::ModelPtr& model : trayModels()) {
        const bool shown = graph.isModelShown(model);
        // emplace does not overwrite. A faultless model that was visible is recorded as true and
        // then hidden; the next pass sees false, yet the record stays true, so the restore shows
        // it again.
        m_savedVisibility.emplace(model, shown); // the first recorded visibility wins
        // A freshly repaired model may no longer need repair, but it has to stay visible while its
        // result can still be compared.
        const bool wanted = needsRepair(model) || graph.hasPendingRepair(model);
        if (wanted != shown)
            (wanted ? show : hide).push_back(model);
    }
    if (!hide.empty())
        graph.setModelsShown(hide, false);
    if (!show.empty())
        graph.setModelsShown(show, true);
}

// Returns every recorded model to its saved visibility and empties the map, so the next filter run
// records a new starting state. Models deleted in the meantime are skipped, and so are those
// already in the saved state.
void RepairModelWgt::restoreModelVisibility()
{
    if (m_updatingVisibility)
        return;
    FlagGuard guard(m_updatingVisibility);
    GraphMgr& graph = GraphMgr::inst();
    ModelList show, hide;
    for (const auto& [weak, saved] : m_savedVisibility) {
        const graph::ModelPtr model = weak.lock();
        if (!model || graph.isModelShown(model) == saved)
            continue;
        (saved ? show : hide).push_back(model);
    }
    if (!show.empty())
        graph.setModelsShown(show, true);
    if (!hide.empty())
        graph.setModelsShown(hide, false);
    m_savedVisibility.clear();
}

// Lets data and visibility signals refresh the filter without affecting the scene when the panel
// is hidden or the filter is off.
void RepairModelWgt::reapplyFilter()
{
    if (isVisible() && m_filter.isChecked())
        applyFaultyModelFilter();
}

void RepairModelWgt::onViewDefectModel(bool checked)
{
    if (checked)
        applyFaultyModelFilter();
    else
        restoreModelVisibility();
}

void RepairModelWgt::onManualModelVisibilityRequested()
{
    if (!isVisible() || m_updatingVisibility || !m_filter.isChecked())
        return;
    // Unchecking runs the restore, which now has nothing to restore: the
    // user's own change stands and the filter is off.
    m_savedVisibility.clear();
    m_filter.setChecked(false);
}

// Counts come from the records and the filter from the same records, so both follow every change
// of models, tray or diagnosis.
void RepairModelWgt::onModelDataChanged()
{
    refreshResults();
    reapplyFilter();
}

void RepairModelWgt::onProjectReplaced()
{
    // State of the former project must go before the refresh. The saved picks hold strong pointers
    // and would keep its models alive, and old tray entries could not match the new project
    // anyway.
    m_compareSet.clear();
    m_savedSelections.clear();
    m_savedVisibility.clear();
    refreshResults();
    reapplyFilter();
}

// ---- detection

void RepairModelWgt::requestDetection()
{
    // Only notes the wish. If the worker is busy or a comparison is on display, the request waits
    // and is tried again when a task stops or the comparison ends; several requests merge into one
    // run.
    m_detectionPending = true;
    startPendingDetection();
}

void RepairModelWgt::startPendingDetection()
{
    // The own-task check keeps a new run of a panel task from starting
    // before the end of its previous run has been handled here.
    if (!m_detectionPending || m_ownTaskRunning || workerBusy() || showingRepairBefore())
        return;
    // Cleared before the search, so a tray with nothing left to examine completes the request
    // instead of leaving it open.
    m_detectionPending = false;
    ModelList targets;
    for (const graph::ModelPtr& model : trayModels()) {
        if (needsDetection(model))
            targets.push_back(model);
    }
    if (targets.empty())
        return;
    s_detectionTask.setArgs(targets, bramesh::HOLEFIX_MOD(0), graph::DefectType::DetectAll, false);
    if (TaskMgr::inst().doTask(&s_detectionTask)) {
        // Set right away rather than only in onTaskStarted(), which closes the gap in which a
        // second run could be prepared.
        m_ownTaskRunning = true;
        updateButtonState();
    } else {
        // A refused start keeps the request alive for the next attempt.
        m_detectionPending = true;
    }
}

// The passed list is not used: detection goes over the whole tray and skips models that already
// have a complete record. In repair mode it runs even with automatic checking switched off.
void RepairModelWgt::onCheckNewlyModel(const std::vector<graph::ModelPtr>&)
{
    if (ConfigMgr::general().autoCheckModel || UiStateMgr::inst().uiMode == UiModeRepair)
        requestDetection();
}

// ---- repairs

void RepairModelWgt::onRepairSelectedModels()
{
    track(ModelCheckEvent::RepairSelectedModel);
    // Picked models without defects are filtered out, so a mixed pick repairs only its faulty
    // part. This path does not open the defect confirmation dialog.
    const ModelList targets = repairTargets(pickedModels());
    if (!targets.empty())
        emit repairRequested(targets);
}

void RepairModelWgt::onRepairAllModels()
{
    track(ModelCheckEvent::RepairAllModels);
    const ModelList targets = repairTargets(trayModels());
    if (!targets.empty())
        emit repairRequested(targets);
}

// A marker click is ignored when no repair could start, so the user does not get a dialog whose
// answer would have no effect.
void RepairModelWgt::onDefectMarkerClicked(const graph::ModelPtr& model)
{
    if (!isVisible() || workerBusy() || showingRepairBefore() || !needsRepair(model))
        return;
    track(ModelCheckEvent::ModelDefect);
    requestRepair({model});
}

void RepairModelWgt::requestRepair(const std::vector<graph::ModelPtr>& models)
{
    const ModelList targets = repairTargets(models);
    if (targets.empty())
        return;
    // The counts cover only the models that will really be repaired, not the whole list passed in.
    if (m_confirm && m_confirm->execForDefects(defectCounts(targets), int(targets.size())) == 1)
        emit repairRequested(targets);
}

// Starts a repair after up to two rounds of checks. A refused start is dropped and the user has to
// ask again, unlike detection, which stays pending.
void RepairModelWgt::onRepairRequested(const std::vector<graph::ModelPtr>& models)
{
    if (m_ownTaskRunning || workerBusy() || showingRepairBefore())
        return;
    if (repairTargets(models).empty())
        return;
    // The question runs its own event loop, during which a task may start or the tray's display
    // may change. The conditions checked above therefore have to hold once more.
    if (!confirmKeepRepairResults() || workerBusy() || showingRepairBefore())
        return;
    // Keeping a review may have changed the records.
    const ModelList targets = repairTargets(models);
    if (targets.empty())
        return;
    s_repairTask.setArgs(targets, bramesh::HOLEFIX_MOD(1), graph::DefectType::AutoRepairAll, false);
    if (TaskMgr::inst().doTask(&s_repairTask)) {
        m_ownTaskRunning = true;
        updateButtonState();
    }
}

// Returns true when the repair may go on. A tray with a single model or without pending repairs
// needs no question; otherwise consent settles the pending results of the whole tray as kept.
bool RepairModelWgt::confirmKeepRepairResults()
{
    if (trayModels().size() < 2 || !hasPendingRepairs())
        return true;
    const TrayPtr tray = GraphMgr::inst().getCurrentTray();
    if (!askKeepRepairResults())
        return false;
    // The consent was given for the tray captured above. If the user has switched trays meanwhile,
    // applying it would settle results they were not asked about.
    if (workerBusy() || showingRepairBefore() || GraphMgr::inst().getCurrentTray() != tray)
        return false;
    m_compareSet.erase(tray);
    m_savedSelections.erase(tray);
    GraphMgr::inst().finishRepairReview(trayModels(), true);
    return true;
}

// ---- review of repair results

void RepairModelWgt::onCompareRepair()
{
    // Nothing to compare without a pending repair, and the meshes must not be swapped while a task
    // is working.
    if (workerBusy() || !hasPendingRepairs())
        return;
    GraphMgr& graph = GraphMgr::inst();
    const TrayPtr tray = graph.getCurrentTray();
    const ModelList models = trayModels();
    const bool before = showingRepairBefore();
    track(before ? ModelCheckEvent::ReturnToRepaired : ModelCheckEvent::CompareBeforeRepair);
    if (!before) {
        // The pick is saved because selectAllDefectModels() replaces it below; returning to the
        // repaired meshes brings it back.
        m_savedSelections[tray] = pickedModels();
        // Entered before the meshes are swapped, so a handler triggered by the swap already reads
        // the new state.
        m_compareSet.insert(tray);
        graph.showRepairBefore(models, true);
        selectAllDefectModels();
    } else {
        m_compareSet.erase(tray);
        graph.showRepairBefore(models, false);
        // Stays empty if no pick was saved for this tray, which clears the current one.
        ModelList picks;
        const auto saved = m_savedSelections.find(tray);
        if (saved != m_savedSelections.end()) {
            picks = saved->second;
            m_savedSelections.erase(saved);
        }
        graph.setPickedModel(picks);
    }
    refreshResults();
    reapplyFilter();
    // Detection is held back during a comparison, so a request that arrived meanwhile gets its
    // chance here.
    if (before)
        startPendingDetection();
}

void RepairModelWgt::onKeepOrRestoreRepair()
{
    if (workerBusy() || !hasPendingRepairs())
        return;
    const TrayPtr tray = GraphMgr::inst().getCurrentTray();
    const ModelList models = trayModels();
    // Read before the tray is removed from the set below; afterwards the answer would be false in
    // every case.
    const bool before = showingRepairBefore();
    track(before ? ModelCheckEvent::RevertToPreRepair : ModelCheckEvent::KeepRepairResults);
    m_compareSet.erase(tray);
    m_savedSelections.erase(tray);
    // Keeps the repaired meshes when they were shown, else goes back to the
    // former ones.
    GraphMgr::inst().finishRepairReview(models, !before);
    // Going back leaves the defects in place, so the panel stays open with the faulty models
    // picked for another try. Keeping the results ends the work and returns to the default mode.
    if (before) {
        refreshResults();
        reapplyFilter();
        selectAllDefectModels();
    } else {
        UiStateMgr::inst().setUiMode(UiModeDefault, this);
    }
}

void RepairModelWgt::onUiModeChanged(int mode, int lastMode)
{
    // Acts only on leaving repair mode, not on entering it or on changes between other modes.
    if (lastMode != UiModeRepair || mode == UiModeRepair)
        return;
    // Comparisons may be open in several trays, so all models are switched back to their repaired
    // meshes, not just those of the current tray. Pending repairs are not settled here.
    ModelList all;
    GraphMgr::inst().getAllModelList(all);
    GraphMgr::inst().showRepairBefore(all, false);
    m_compareSet.clear();
    m_savedSelections.clear();
    if (mode == UiModeDefault)
        restorePreviewAssemblySelection();
}

// ---- task signals

void RepairModelWgt::onTaskStarted(TaskBase* task)
{
    if (!isOwnTask(task))
        return;
    // Covers a run of these tasks that was not started through this object; for its own starts the
    // flag is already set.
    m_ownTaskRunning = true;
    updateButtonState();
    m_filter.setEnabled(false);
}

void RepairModelWgt::onTaskFinished(TaskBase* task)
{
    if (!isOwnTask(task))
        return;
    // Cleared before refreshResults(), which updates the buttons and would otherwise leave them
    // disabled.
    m_ownTaskRunning = false;
    refreshResults();
    // Detection can run automatically in default mode. There the user's pick is kept and only
    // extended to whole groups, instead of being replaced by the faulty models.
    if (task == &s_detectionTask && UiStateMgr::inst().uiMode == UiModeDefault)
        restorePreviewAssemblySelection();
    else
        selectAllDefectModels();
}

void RepairModelWgt::onTaskStopped(TaskBase* task)
{
    if (isOwnTask(task)) {
        m_ownTaskRunning = false;
        refreshResults();
    }
    // Runs for foreign tasks as well: a detection held back by a busy worker waits for whichever
    // task occupied it.
    startPendingDetection();
}

// ---- buttons, assemblies and size

void RepairModelWgt::updateButtonState()
{
    // Has to come first, because it may remove the tray's comparison entry, which
    // showingRepairBefore() reads on the next line.
    updateReviewButtons();
    const bool possible = !m_ownTaskRunning && !workerBusy() && !showingRepairBefore();
    const ModelList models = trayModels();
    const ModelList picked = pickedModels();
    m_repairSelected.setEnabled(possible && std::any_of(picked.begin(), picked.end(), needsRepair));
    m_repairAll.setEnabled(possible && std::any_of(models.begin(), models.end(), needsRepair));
    // Without models there is nothing to filter. A foreign task does not lock the filter, only the
    // panel's own tasks do.
    m_filter.setEnabled(!m_ownTaskRunning && !models.empty());
}

void RepairModelWgt::updateReviewButtons()
{
    const bool pending = hasPendingRepairs();
    // When the pending repairs are gone, for example through deletion of the models, a leftover
    // comparison entry would keep blocking detection and repair in this tray.
    if (!pending) {
        const TrayPtr tray = GraphMgr::inst().getCurrentTray();
        m_compareSet.erase(tray);
        m_savedSelections.erase(tray);
    }
    const bool before = showingRepairBefore();
    m_compare.setText(before ? defText("Return to repaired") : defText("Compare before repair"));
    m_keep.setText(before ? defText("Restore before repair") : defText("Keep repair results"));
    // The panel is measured after this, since showing or hiding the two buttons changes its
    // height.
    m_reviewPanel.setVisible(pending);
    if (pending) {
        const bool idle = !workerBusy();
        m_compare.setEnabled(idle);
        m_keep.setEnabled(idle);
    }
    updatePanelSize();
}

// Extends the pick to whole groups. If A is picked from a group of A, B and C, and getGroupState()
// gives 1 for each, the pick becomes A, B, C. Models outside such groups stay picked, and nothing
// is ever removed.
void RepairModelWgt::restorePreviewAssemblySelection()
{
    if (UiStateMgr::inst().uiMode != UiModeDefault)
        return;
    GraphMgr& graph = GraphMgr::inst();
    const ModelList picked = pickedModels();
    std::set<graph::ModelGroupPtr> groups;
    for (const graph::ModelPtr& model : picked) {
        if (graph.getGroupState({model}) != 1)
            continue;
        graph::ModelGroupPtr group;
        graph.getModelGroup(model, group);
        if (group)
            groups.insert(group);
    }
    if (groups.empty())
        return;
    const std::set<graph::ModelPtr> already(picked.begin(), picked.end());
    ModelList grown = picked;
    for (const graph::ModelPtr& model : trayModels()) {
        if (already.count(model))
            continue;
        graph::ModelGroupPtr group;
        graph.getModelGroup(model, group);
        if (group && groups.count(group) && graph.getGroupState({model}) == 1)
            grown.push_back(model);
    }
    // Setting an unchanged pick is avoided, as it would only cause needless updates.
    if (grown.size() > picked.size())
        graph.setPickedModel(grown);
}

void RepairModelWgt::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    // Margins and spacing are scaled before updatePanelSize(), which reads them back to work out
    // the width.
    m_contentLayout->setContentsMargins(int(20 * s), int(12 * s), int(20 * s), int(20 * s));
    m_contentLayout->setSpacing(qRound(10 * s));
    m_contentLayout->setAlignment(Qt::AlignTop);
    m_defectPanel.layout()->setContentsMargins(int(16 * s), int(12 * s), int(16 * s), int(12 * s));
    m_defectPanel.layout()->setSpacing(qRound(6 * s));
    m_reviewPanel.layout()->setContentsMargins(0, 4, 0, 0);
    m_reviewPanel.layout()->setSpacing(10);
    updatePanelSize();
    // The buttons restyle themselves on the same signal after this handler.
    QTimer::singleShot(0, this, [this] { updatePanelSize(); });
}

// Computes the panel's fixed size from its texts and the current scale. The width comes first
// because the wrapped title's height, and through it the total height, depends on it.
void RepairModelWgt::updatePanelSize()
{
    const float s = currentScale();
    styleSecondaryButton(&m_repairAll, s);
    styleSecondaryButton(&m_compare, s);
    polishAll(this);

    // Takes both states of each button into account, so the panel keeps its width when the labels
    // change between the repaired and the earlier display.
    int widest = 0;
    for (const char* text : {"Compare before repair", "Return to repaired"})
        widest = std::max(widest, pushButtonWidth(m_compare, defText(text)));
    for (const char* text : {"Keep repair results", "Restore before repair"})
        widest = std::max(widest, pushButtonWidth(m_keep, defText(text)));
    const QMargins content = m_contentLayout->contentsMargins();
    const QMargins review = m_reviewPanel.layout()->contentsMargins();
    // Both buttons share the width equally. At scale 1 a widest text of 180 needs 2 x 180 + 20 +
    // 20 + 10 = 410 pixels; one of 150 needs 350, so the minimum of 380 applies.
    const int width = std::max(int(380 * s), 2 * widest + content.left() + content.right() + review.left() +
                                                 review.right() + m_reviewPanel.layout()->spacing());
    setFixedWidth(width);

    const QMargins defects = m_defectPanel.layout()->contentsMargins();
    // The title lies inside the content and the defect panel, so the margins of both are taken
    // off. At scale 1 and width 380 this leaves 380 - 40 - 32 = 308 pixels.
    const int textWidth = std::max(width - content.left() - content.right() - defects.left() - defects.right(), 1);
    const QRect text =
        m_title.fontMetrics().boundingRect(QRect(0, 0, textWidth, 0), Qt::TextWordWrap, m_title.text());
    m_title.setFixedHeight(text.height() + 2);

    QLayout* top = layout();
    top->invalidate();
    top->activate();
    const int height = top->hasHeightForWidth() ? top->totalHeightForWidth(width) : top->totalSizeHint().height();
    setFixedHeight(height);
    // This method runs on every button update, so the signal is limited to real size changes;
    // otherwise each update would trigger a new placement.
    const bool changed = width != m_width || height != m_height;
    m_width = width;
    m_height = height;
    if (changed)
        emit adjustWgt();
}

void RepairModelWgt::showEvent(QShowEvent* event)
{
    BrtBaseWgt::showEvent(event);
    // Detection may take a while, so the steps below work on the records available now;
    // onTaskFinished() repeats the refresh and the pick with the new ones.
    requestDetection();
    refreshResults();
    selectAllDefectModels();
    reapplyFilter();
}

void RepairModelWgt::hideEvent(QHideEvent* event)
{
    BrtBaseWgt::hideEvent(event);
    // The scene must not stay filtered while the panel is hidden. The check box keeps its state,
    // so a checked filter takes hold again at the next show.
    restoreModelVisibility();
}

#include "moc_RepairModelWgt.cpp"
