#pragma once

#include "util/BrtBaseDlg.h"
#include "util/PanelBase.h"
#include "util/PellPushButton.h"
#include "util/TranslateWgt.h"

#include <graph/Model.h>

#include <QPointer>
#include <QCheckBox>
#include <QLabel>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

class TaskBase;
class TaskRepairModel;

namespace graph {
class Tray;
}

// Defect kinds counted by the repair panel. The last two rows stand in the
// panel only while their count is above 0.
enum RepairDefectItem : int {
    DefectInvertedNormals = 0,
    DefectHoles = 1,
    DefectIntersections = 2,
    DefectBadEdges = 3,
    DefectOverlaps = 4,
};

// One defect kind with its colour swatch and count.
class DefectCheckItemWgt : public TranslateWgt
{
public:
    DefectCheckItemWgt(int kind, const QString& color, QWidget* parent);

    void setCount(int count);
    int count() const { return m_count; }
    QLabel* nameLabel() { return &m_name; }
    QLabel* countLabel() { return &m_countLabel; }

    void translate() override;
    void onFontSizeChanged(int size) override;

private:
    int m_kind;
    int m_count = 0;
    QLabel m_swatch;
    QLabel m_name;
    QLabel m_countLabel;
};

// Asked before repairing the models behind a clicked defect marker: shows
// the defect counts and offers "Repair" or "Ignore".
class ModelRepairConfirmDlg : public BrtBaseDlg
{
public:
    explicit ModelRepairConfirmDlg(QWidget* parent);

    // 1 after "Repair", 0 after "Ignore" or closing. "Repair" is offered only
    // for a positive model count.
    int execForDefects(const std::array<int, 3>& counts, int modelCount);

    void translate() override;
    void onFontSizeChanged(int size) override;

    DefectCheckItemWgt* row(int kind) { return m_rows[std::size_t(kind)]; }
    PellPushButton* ignoreButton() { return &m_ignore; }
    PellPushButton* repairButton() { return &m_repair; }
    QLabel* titleLabel() { return &m_title; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateDialogSize();

    QWidget m_panel;
    QLabel m_title;
    std::array<DefectCheckItemWgt*, 3> m_rows{};
    PellPushButton m_ignore;
    PellPushButton m_repair;
};

// Asks whether to go on repairing other models while the tray still holds
// pending repair results. True only for "OK"; keeps nothing itself.
bool askKeepRepairResults();

// The side panel of the mesh-repair mode (UI mode 3): counts the defects of
// the current tray's models, runs their detection and repair on the general
// worker and drives the review of repair results (compare, keep, restore).
// Its owner shows it while the UI mode is 3, hides it when the mode leaves
// 3 and re-places it on adjustWgt(). GUI thread only.
class RepairModelWgt : public BrtBaseWgt
{
    Q_OBJECT

public:
    explicit RepairModelWgt(QWidget* parent);
    ~RepairModelWgt() override;

    // The height the layout needs for the panel's width, as fixed by the
    // last sizing step; the owner may shrink the panel below it.
    int contentHeight() const { return m_height; }

    // Some model of the current tray waits for its repair review.
    bool hasPendingRepairs() const;
    // The current tray shows its models as they were before repair.
    bool showingRepairBefore() const;

    void translate() override;

    QCheckBox* filterCheckBox() { return &m_filter; }
    PellPushButton* repairSelectedButton() { return &m_repairSelected; }
    PellPushButton* repairAllButton() { return &m_repairAll; }
    PellPushButton* compareButton() { return &m_compare; }
    PellPushButton* keepButton() { return &m_keep; }
    QWidget* reviewPanel() { return &m_reviewPanel; }
    QLabel* titleLabel() { return &m_title; }
    DefectCheckItemWgt* row(int kind) { return m_rows[std::size_t(kind)]; }
    ModelRepairConfirmDlg* repairConfirmation() { return m_confirm; }
    bool isDetectionPending() const { return m_detectionPending; }
    bool isOwnTaskRunning() const { return m_ownTaskRunning; }

    // The two tasks of the panel on the general worker, told apart by
    // identity in the worker's signals. Built before the application object
    // and moved to the worker's thread at once.
    static TaskRepairModel s_detectionTask;
    static TaskRepairModel s_repairTask;

public slots:
    void onFontSizeChanged(int size) override;
    // A load announced new mesh models: detect when `autoCheckModel` is on
    // or while the UI mode is the repair mode.
    void onCheckNewlyModel(const std::vector<graph::ModelPtr>& models);

signals:
    // The sizing step changed the panel's width or height.
    void adjustWgt();
    // A repair of these models is asked for; handled by the panel itself.
    void repairRequested(std::vector<graph::ModelPtr> models);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void initWidget();
    void setupLayout();
    void connectEvent();

    void refreshResults();
    void selectAllDefectModels();
    void applyFaultyModelFilter();
    void restoreModelVisibility();
    void reapplyFilter();
    void onViewDefectModel(bool checked);
    void onManualModelVisibilityRequested();
    void onModelDataChanged();
    void onProjectReplaced();

    void requestDetection();
    void startPendingDetection();

    void onRepairSelectedModels();
    void onRepairAllModels();
    void onDefectMarkerClicked(const graph::ModelPtr& model);
    void requestRepair(const std::vector<graph::ModelPtr>& models);
    void onRepairRequested(const std::vector<graph::ModelPtr>& models);
    bool confirmKeepRepairResults();

    void onCompareRepair();
    void onKeepOrRestoreRepair();
    void onUiModeChanged(int mode, int lastMode);

    void onTaskStarted(TaskBase* task);
    void onTaskFinished(TaskBase* task);
    void onTaskStopped(TaskBase* task);
    bool isOwnTask(const TaskBase* task) const;

    void updateButtonState();
    void updateReviewButtons();
    void restorePreviewAssemblySelection();
    void updatePanelSize();

    using TrayPtr = std::shared_ptr<graph::Tray>;
    using ModelWeak = std::weak_ptr<graph::Model>;

    QCheckBox m_filter;
    PellPushButton m_repairSelected;
    PellPushButton m_repairAll;
    QWidget m_defectPanel;
    QLabel m_title;
    std::array<DefectCheckItemWgt*, 5> m_rows{};
    // Parented to the main window; built after the panel's own ancestors, so
    // the panel is always destroyed first and takes the dialog with it.
    // A child of the main window, which may delete it before this panel: a
    // member would be freed by the window once a raise reorders its children.
    QPointer<ModelRepairConfirmDlg> m_confirm;
    QWidget m_reviewPanel;
    PellPushButton m_compare;
    PellPushButton m_keep;
    std::set<TrayPtr> m_compareSet;
    std::map<TrayPtr, std::vector<graph::ModelPtr>> m_savedSelections;
    std::map<ModelWeak, bool, std::owner_less<ModelWeak>> m_savedVisibility;
    bool m_updatingVisibility = false;
    bool m_ownTaskRunning = false;
    bool m_detectionPending = false;
    int m_width = 0;
    int m_height = 0;
};

// The defect counts of these models in kind order (inverted normals,
// holes, intersected triangles), summed over their valid diagnoses.
std::array<int, 3> defectCounts(const std::vector<graph::ModelPtr>& models);
