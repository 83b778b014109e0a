#pragma once

// Checks or repairs meshes through the graph facade: one kind per run, its
// progress as statuses, its result as the end of the run with a readable
// error. Automatic repairs (kinds 7 and 13) show their phase and time.

#include "task/DefectType.h"
#include "task/TaskBase.h"

#include <graph/Model.h>
#include <tolvikclient/RepairOptions.h>

#include <bramesh/HoleFixMode.h>
#include <bramesh/MeshCheck.h>

#include <QElapsedTimer>

#include <atomic>
#include <vector>

class TaskRepairModel : public TaskBase
{
    Q_OBJECT

public:
    TaskRepairModel();

    void setArgs(const std::vector<graph::ModelPtr>& models, const bramesh::HOLEFIX_MOD& method,
                 const graph::DefectType& kind, bool intersectFlag);
    // Inputs of the kinds that delete shells or make parts of them (8, 11)
    // and the output folder of the voxel repair (14).
    void setShells(const std::vector<int>& shells);
    void setOutputFolder(const QString& folder);
    // What the mesh check (kind 9) found in its last run.
    const bramesh::meshCheck_t& checkRecord() const { return m_check; }

    void abort() override;
    bool canAbort() override { return isRepairTask(); }
    QString description() override;
    bool isEditModel() override { return isRepairTask(); }
    bool isRepairTask() const override;
    void run() override;

    QString progressDescription() const;
    static void updateCall(int percent, void* user);

signals:
    void meshUpdated(std::vector<graph::ModelPtr> models);

private:
    std::vector<graph::ModelPtr> m_models;
    std::vector<graph::ModelPtr> m_previews;
    bramesh::HOLEFIX_MOD m_method{};
    graph::DefectType m_kind = graph::DefectType::None;
    bramesh::meshCheck_t m_check;
    std::vector<int> m_shells;
    bool m_intersectFlag = false;
    QString m_folder;
    std::atomic<bool> m_cancel{false};
    graph::RepairPhase m_phase = graph::RepairPhase::PreparingMesh;
    qint64 m_elapsedMs = 0;
    QElapsedTimer m_clock;
};
