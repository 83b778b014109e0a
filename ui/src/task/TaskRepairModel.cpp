/*
 * Runs one mesh check or repair for each run(), chosen by m_kind, and turns the integer result of
 * the graph call into signals: aborted for 1001, errored for any other non-zero value. setArgs,
 * and setShells or setOutputFolder for the kinds that read them, must come before run(). Progress
 * returns through the static updateCall, which emits updated; for the automatic repairs its text
 * is built from m_phase and m_elapsedMs, which the onPhase callback refreshes.
 */
#include "task/TaskRepairModel.h"

#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "util/DefText.h"
#include "util/WriteFailureText.h"

#include <logging/Log.h>

#include <QCoreApplication>

namespace {

// Looks the phase text up in the "def" context; without a translation Qt gives the source text
// back. The UTF-8 temporary lives until the whole expression ends, so the pointer stays valid
// during the lookup.
QString phaseName(graph::RepairPhase phase)
{
    return QCoreApplication::translate("def", graph::repairPhaseText(phase).toUtf8().constData());
}

using tes::defText;

} // namespace

TaskRepairModel::TaskRepairModel() = default;

// Clears the cancel flag, so an abort sent before this call does not reach the coming run.
// m_shells and m_folder are not reset: a kind that reads them sees whatever was set last.
void TaskRepairModel::setArgs(const std::vector<graph::ModelPtr>& models, const bramesh::HOLEFIX_MOD& method,
                              const graph::DefectType& kind, bool intersectFlag)
{
    m_cancel.store(false);
    m_models = models;
    m_previews.clear();
    // The preview list is fetched while the arguments are set, not in run(); for the other kinds
    // it stays empty.
    if (kind == graph::DefectType::AutoRepairAll)
        GraphMgr::inst().getModelList(m_previews);
    m_method = method;
    m_kind = kind;
    m_intersectFlag = intersectFlag;
}

void TaskRepairModel::setShells(const std::vector<int>& shells) { m_shells = shells; }
void TaskRepairModel::setOutputFolder(const QString& folder) { m_folder = folder; }
// Only raises a flag. The automatic repairs get its address in their options; the other kinds are
// never handed it, which matches canAbort().
void TaskRepairModel::abort() { m_cancel.store(true); }

bool TaskRepairModel::isRepairTask() const
{
    return m_kind == graph::DefectType::AutoRepair || m_kind == graph::DefectType::AutoRepairAll;
}

QString TaskRepairModel::description()
{
    return TextMgr::get(isRepairTask() ? TextId::RepairingModel : TextId::DetectingModelDefects);
}

// Whole seconds, the rest dropped: 12999 ms shows as 12. The time is the one stored with the
// phase, not read from the clock here.
QString TaskRepairModel::progressDescription() const
{
    return defText("Repair: %1 (%2 s)").arg(phaseName(m_phase)).arg(m_elapsedMs / 1000);
}

// Static so that its address can be passed as a plain callback. The cast is unchecked: user must
// be the TaskRepairModel that is running.
void TaskRepairModel::updateCall(int percent, void* user)
{
    auto* task = static_cast<TaskRepairModel*>(user);
    TaskStatus status;
    status.percent = percent;
    status.text = task->isRepairTask() ? task->progressDescription() : task->description();
    emit task->updated(status);
}

void TaskRepairModel::run()
{
    using graph::DefectType;
    std::vector<graph::ModelPtr> previews;
    // Moves the list into a local, so the task object does not hold on to these models once run()
    // has ended.
    previews.swap(m_previews);
    TES_LOG(info, "repair", "mode={} models={} timeout_ms={}", static_cast<int>(m_kind), m_models.size(),
            graph::DefaultRepairTimeoutMs);
    m_phase = graph::RepairPhase::PreparingMesh;
    m_elapsedMs = 0;
    m_clock.start();

    bool validationReported = false;
    graph::RepairValidationFailure validation;
    QString writeFailure;
    graph::RepairOptions options;
    options.voxelMm = 0.0;
    options.timeoutMs = graph::DefaultRepairTimeoutMs;
    options.memoryBudgetBytes = 0;
    options.voxelReconstruction = true;
    options.reviewResult = m_kind == DefectType::AutoRepairAll;
    options.cancelFlag = &m_cancel;
    // The second argument is ignored: m_clock gives the time since the start of run(), across all
    // phases.
    options.onPhase = [this](graph::RepairPhase phase, long long) {
        m_phase = phase;
        m_elapsedMs = m_clock.elapsed();
    };
    // This callback and the next write to locals of run(), so the options must not be used after
    // run() returns.
    options.onValidationFailure = [&](const graph::RepairValidationFailure& failure) {
        validation = failure;
        validationReported = true;
    };
    options.onWriteFailure = [&](bool isDiskFull, const QString& reason) {
        writeFailure = tes::writeFailureText(isDiskFull, reason);
    };

    updateCall(0, this);

    GraphMgr& graph = GraphMgr::inst();
    // Kinds that work on one model take the first entry, or a null pointer when the list is empty.
    // DetectAll, AutoRepairAll and VoxelRepair get the whole list.
    const graph::ModelPtr first = m_models.empty() ? graph::ModelPtr() : m_models.front();
    std::vector<graph::ModelPtr> updated;
    int result = 0;
    switch (m_kind) {
    case DefectType::ReversedFaces: result = graph.repairAllAnti(first, &updateCall, this); break;
    case DefectType::Stitch: result = graph.repairStitch(first, &updateCall, this); break;
    case DefectType::Holes: result = graph.repairAllHole(first, m_method, &updateCall, this); break;
    case DefectType::Intersections:
    case DefectType::IntersectionsAll:
        result = graph.repairIntersectFace(first, m_intersectFlag, &updateCall, this);
        break;
    case DefectType::Shells: result = graph.repairShells(first, &updateCall, this); break;
    case DefectType::AutoRepair: result = graph.repairModelAuto(first, &updateCall, this, options); break;
    case DefectType::DeleteShells: result = graph.delShell(first, m_shells, &updateCall, this); break;
    case DefectType::Check: result = graph.checkModelErr(first, m_check, &updateCall, this); break;
    case DefectType::UpdateMesh: result = graph.updateMeshData(updated, &updateCall, this); break;
    case DefectType::ShellsToParts: {
        graph::ModelPtr copy = first;
        result = graph.convertShellsToParts(copy, m_shells, &updateCall, this);
        break;
    }
    case DefectType::DetectAll: result = graph.checkModelsErr(m_models, &updateCall, this); break;
    case DefectType::AutoRepairAll: result = graph.repairModelsAuto(m_models, &updateCall, this, options); break;
    case DefectType::VoxelRepair: result = graph.repairVDB(m_models, m_folder, &updateCall, this); break;
    // A kind without a case leaves result at 0, so the run ends without an error.
    default: break;
    }

    // Previews are prepared only after a successful repair that was not cancelled meanwhile. The
    // status goes to 99 first, since this step still belongs to the run.
    if (result == 0 && m_kind == DefectType::AutoRepairAll && !m_cancel.load()) {
        m_phase = graph::RepairPhase::UpdatingModel;
        m_elapsedMs = m_clock.elapsed();
        updateCall(99, this);
        graph.prepareRepairPreview(previews);
    }
    // Handled before the error text is built, so a cancelled run emits aborted and never errored.
    if (result == 1001) {
        emit aborted();
        return;
    }
    // Every failure has code 16; only the text tells them apart. Result 2 adds the memory line and
    // 1002 the time-out line, and both take precedence over the validation and write details
    // below.
    if (result != 0) {
        TaskError error;
        error.code = 16;
        error.text = TextMgr::get(TextId::FixModelFailed);
        if (result == 2) {
            error.text += QLatin1Char('\n') + TextMgr::get(TextId::OutOfMemory);
        } else if (result == 1002) {
            error.text += QLatin1Char('\n') + defText("Repair timed out. Reduce model complexity and try again.");
        } else if (isRepairTask()) {
            // The counts are shown only if a validation was reported and really checked the mesh.
            // Otherwise the message names the last phase stored in m_phase.
            if (validationReported && validation.checked) {
                error.text += QLatin1Char('\n') + defText("Repaired mesh did not pass validation: reversed faces %1, "
                                                     "holes %2, bad edges %3, intersections %4, overlaps %5.")
                                                      .arg(validation.reversedFaces)
                                                      .arg(validation.holes)
                                                      .arg(validation.badEdges)
                                                      .arg(validation.intersections)
                                                      .arg(validation.overlaps);
                if (!validation.orientationComplete) {
                    error.text += QLatin1Char('\n') + defText("Some shell directions could not be verified.");
                    error.text += QLatin1Char('\n') +
                                  defText("Degenerate faces %1; open shells %2; inconsistent shell windings %3; "
                                     "unreliable shells %4.")
                                      .arg(validation.degenerateFaces)
                                      .arg(validation.openShells)
                                      .arg(validation.inconsistentShells)
                                      .arg(validation.unreliableShells);
                }
            } else {
                error.text += QLatin1Char('\n') + defText("Repair failed during: %1.").arg(phaseName(m_phase));
            }
            // Said last: what the user can act on (free space) after where it stopped.
            if (!writeFailure.isEmpty())
                error.text += QLatin1Char('\n') + writeFailure;
        }
        emit errored(error);
    }
    if (m_kind == DefectType::UpdateMesh)
        emit meshUpdated(updated);
}

#include "moc_TaskRepairModel.cpp"
