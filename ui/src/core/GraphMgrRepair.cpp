/*
 * Checks and repairs meshes by passing the work to the model, edit and scene managers, then
 * raising the signals that bring listeners up to date. The step repairs share one path: refuse a
 * model that is not a mesh with code 1, repair, then check again through checkModelErrAfterRepair
 * and return its code. Automatic repair takes its own path, and a pending repair can be reviewed:
 * showRepairBefore switches the side on view, and finishRepairReview settles on one. Progress
 * callbacks are handed down as they come, except in repairModelsAuto, which rescales them to the
 * whole batch.
 */
#include "core/GraphMgr.h"
#include "core/GraphMgr_p.h"

#include <graph/EditManager.h>
#include <graph/MeshModel.h>
#include <graph/ModelManager.h>
#include <graph/ProjectManager.h>
#include <graph/SceneManager.h>
#include <graph/Tray.h>

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>

using GraphMgrInternal::Change;
using GraphMgrInternal::notify;
// --- mesh check and repair ------------------------------------------------------------------------------------

void GraphMgr::setFixModelMode(graph::FixMode mode)
{
    m_sceneMgr->setFixModelMode(mode);
    emit sceneUpdated();
}

graph::FixMode GraphMgr::getFixModelMode() { return m_sceneMgr->getFixModelMode(); }

// --- mesh check and repair ------------------------------------------------------------------------------------

int GraphMgr::checkModelErrAfterRepair(const graph::ModelPtr& model, int mode, graph::ProgressCallback progress,
                                       void* user)
{
    // The stored result is replaced by a blank one first, so the findings from before the repair
    // are off the record when the new check runs. The local check ends with this call; callers get
    // the code alone.
    m_modelMgr->setCheckResult(model, bramesh::meshCheck_t{});
    bramesh::meshCheck_t check{};
    return m_modelMgr->checkModelErr(model, check, mode, false, progress, user);
}

int GraphMgr::delShell(const graph::ModelPtr& model, const std::vector<int>& shells,
                       graph::ProgressCallback progress, void* user)
{
    if (!m_editMgr->isMeshModel(model))
        return 1;
    // Emptied before the shells go, so that no command recorded on the mesh with its old shells
    // stays behind.
    m_editMgr->clearCurrentCommandStack();
    m_sceneMgr->delShell(model, shells, progress, user);
    const int code = checkModelErrAfterRepair(model, 1, progress, user);
    emit sceneUpdated();
    return code;
}

int GraphMgr::checkModelsErr(const graph::ModelPtrs& models, graph::ProgressCallback progress, void* user)
{
    // There is no mesh test here, and both signals go out whatever the code is, so listeners
    // refresh after a nonzero code too.
    const int code = m_modelMgr->checkModelsErr(models, progress, user);
    emit modelErrChanged();
    emit modelShownChanged();
    return code;
}

int GraphMgr::checkModelErr(const graph::ModelPtr& model, bramesh::meshCheck_t& check,
                            graph::ProgressCallback progress, void* user)
{
    // A model that is not a mesh leaves check untouched and raises no signal: look at the code
    // before reading check.
    if (!m_editMgr->isMeshModel(model))
        return 1;
    const int code = m_modelMgr->checkModelErr(model, check, 0, false, progress, user);
    emit modelErrChanged();
    emit modelShownChanged();
    return code;
}

int GraphMgr::repairModelAuto(graph::ModelPtr model, graph::ProgressCallback progress, void* user,
                              const graph::RepairOptions& options)
{
    if (!m_editMgr->isMeshModel(model))
        return 1;
    int done = 1;
    const int code =
        m_modelMgr->repairModelAuto(model, bramesh::HOLEFIX_MOD(0), 0.0f, done, progress, user, options);
    // A nonzero code leaves before the display, the command stack and the dirty flag are touched,
    // and this call then raises no signal.
    if (code != 0)
        return code;
    // Tested again because the repair ran in between: the display is updated for a model that is
    // still a mesh. The project is marked dirty either way.
    if (m_editMgr->isMeshModel(model)) {
        m_modelMgr->updateMeshDisplay(model);
        m_editMgr->clearCurrentCommandStack();
        emit modelShownChanged();
        emit sceneUpdated();
    }
    m_projectMgr->setDirty(true);
    notify(*this, {Change::ProjState, Change::Check, Change::ModelErr, Change::TrayModel, Change::ProjState});
    return 0;
}

namespace {

// Carries the caller's callback through a batch, with the number of models finished and the total.
// It lives on the stack of repairModelsAuto, so mapRepairProgress must not be called with it after
// that function has returned.
struct RepairProgress
{
    std::uint64_t finished = 0;
    std::uint64_t count = 0;
    graph::ProgressCallback callback = nullptr;
    void* user = nullptr;
};

void mapRepairProgress(int percent, void* user)
{
    auto* p = static_cast<RepairProgress*>(user);
    // Turns the percentage of one model into that of the batch: with 4 models, 1 finished and the
    // current one at 50, (1 * 100 + 50) / 4 gives 37. A negative percentage is raised to 0 first,
    // since the unsigned cast would make it huge, and the count test prevents a division by zero.
    if (p->callback && p->count > 0)
        p->callback(int((p->finished * 100 + std::uint64_t(std::max(percent, 0))) / p->count), p->user);
}

} // namespace

int GraphMgr::repairModelsAuto(const graph::ModelPtrs& models, graph::ProgressCallback progress, void* user,
                               const graph::RepairOptions& options)
{
    if (models.empty())
        return 1;
    RepairProgress record{0, models.size(), progress, user};
    for (const graph::ModelPtr& model : models) {
        // This loop looks at the flag before each model and answers a cancel with 1001. Models
        // already repaired are not rolled back here, and their signals have gone out.
        if (options.cancelFlag && options.cancelFlag->load())
            return 1001;
        const int code = repairModelAuto(model, &mapRepairProgress, &record, options);
        // The first model that fails or is not a mesh ends the batch with its code; those after it
        // are not tried.
        if (code != 0)
            return code;
        // Raised after the model is done, so the next one starts where this one stopped: with 4
        // models, 100 percent of the first and 0 percent of the second both map to 25.
        ++record.finished;
    }
    return 0;
}

bool GraphMgr::hasPendingRepair(const graph::ModelPtr& model) const { return m_modelMgr->hasPendingRepair(model); }

bool GraphMgr::showRepairBefore(const graph::ModelPtrs& models, bool before)
{
    if (models.empty())
        return false;
    bool changed = false;
    for (const graph::ModelPtr& model : models) {
        // Comparing the two sides neither marks the project dirty nor empties the command stack;
        // that waits for finishRepairReview. If no model switched, the call returns false without
        // a signal.
        if (m_modelMgr->showRepairBefore(model, before)) {
            m_modelMgr->updateMeshDisplay(model);
            changed = true;
        }
    }
    if (!changed)
        return false;
    notify(*this, {Change::Check, Change::ModelErr, Change::TrayModel, Change::SceneUpdated, Change::CurrentTrayImage,
                   Change::ProjState});
    return true;
}

void GraphMgr::prepareRepairPreview(const graph::ModelPtrs& models) { m_sceneMgr->prepareAssemblyPreview(models); }

bool GraphMgr::finishRepairReview(const graph::ModelPtrs& models, bool keep)
{
    QElapsedTimer clock;
    clock.start();
    bool changed = false;
    for (const graph::ModelPtr& model : models) {
        // The side kept may be the one not on view (restoring, or keeping
        // while the state before repair is compared): the display follows.
        if (m_modelMgr->finishRepairReview(model, keep)) {
            m_modelMgr->updateMeshDisplay(model);
            changed = true;
        }
    }
    // Holds for keeping and restoring alike: one finished review is enough to empty the command
    // stack and mark the project dirty. An empty list gets no further than the log line.
    if (changed) {
        m_editMgr->clearCurrentCommandStack();
        m_projectMgr->setDirty(true);
        notify(*this, {Change::ProjState, Change::Check, Change::ModelErr, Change::TrayModel, Change::SceneUpdated,
                       Change::CurrentTrayImage, Change::ProjState});
    }
    qInfo().noquote() << "[RepairReview] finish keep" << (keep ? "true" : "false") << "elapsed_ms"
                      << clock.elapsed();
    return changed;
}

int GraphMgr::repairVDB(const graph::ModelPtrs& models, const QString& folder, graph::ProgressCallback progress,
                        void* user)
{
    return m_modelMgr->repairVDB(models, folder, progress, user);
}

void GraphMgr::getVdbCheckResult(const graph::ModelPtr& model, graph::VdbDiagnoseResult& result)
{
    result = m_modelMgr->getVdbCheckResult(model);
}

int GraphMgr::updateMeshData(graph::ModelPtrs& models, graph::ProgressCallback progress, void* user)
{
    // The list goes on by non-const reference, so the caller must expect it to change. The steps
    // after this call run whatever the code is.
    const int code = m_modelMgr->updateMeshData(models, progress, user);
    m_editMgr->clearCurrentCommandStack();
    notify(*this, {Change::ModelName, Change::ModelErr, Change::SceneUpdated});
    return code;
}

int GraphMgr::repairShells(const graph::ModelPtr& model, graph::ProgressCallback progress, void* user)
{
    if (!m_editMgr->isMeshModel(model))
        return 1;
    int done = 1;
    // The outcome is judged by the check that follows, not by this call. The other step repairs
    // below work the same way.
    m_modelMgr->repairShells(model, done, progress, user);
    return checkModelErrAfterRepair(model, 1, progress, user);
}

int GraphMgr::repairAllAnti(const graph::ModelPtr& model, graph::ProgressCallback progress, void* user)
{
    if (!m_editMgr->isMeshModel(model))
        return 1;
    int done = 1;
    m_modelMgr->repairAllAnti(model, done, progress, user);
    return checkModelErrAfterRepair(model, 1, progress, user);
}

int GraphMgr::repairStitch(const graph::ModelPtr& model, graph::ProgressCallback progress, void* user)
{
    if (!m_editMgr->isMeshModel(model))
        return 1;
    int done = 1;
    m_modelMgr->repairStitch(model, done, progress, user);
    return checkModelErrAfterRepair(model, 1, progress, user);
}

int GraphMgr::repairAllHole(const graph::ModelPtr& model, bramesh::HOLEFIX_MOD method,
                            graph::ProgressCallback progress, void* user)
{
    if (!m_editMgr->isMeshModel(model))
        return 1;
    int done = 1;
    m_modelMgr->repairAllHole(model, method, done, progress, user);
    return checkModelErrAfterRepair(model, 1, progress, user);
}

int GraphMgr::repairIntersectFace(const graph::ModelPtr& model, bool removeAll, graph::ProgressCallback progress,
                                  void* user)
{
    if (!m_editMgr->isMeshModel(model))
        return 1;
    int done = 1;
    m_modelMgr->repairIntersectFace(model, done, removeAll, progress, user);
    return checkModelErrAfterRepair(model, 1, progress, user);
}

int GraphMgr::convertShellsToParts(graph::ModelPtr model, const std::vector<int>& shells,
                                   graph::ProgressCallback progress, void* user)
{
    graph::ModelPtrs parts;
    // This code reaches the caller only when no part came out; otherwise the check of the source
    // model replaces it.
    int code = m_modelMgr->shellsToParts(parts, model, shells, progress, user);
    if (parts.empty()) {
        // Reported on this path too, so a caller waiting for 100 gets it when nothing was
        // converted.
        if (progress)
            progress(100, user);
        return code;
    }
    for (const graph::ModelPtr& part : parts)
        m_modelMgr->isMeshError(part);
    m_editMgr->addModel(parts, false);
    // The signals wait for this check, so listeners find both the added parts and the new result
    // of the source model.
    code = checkModelErrAfterRepair(model, 1, progress, user);
    notify(*this, {Change::ModelCount, Change::ProjState, Change::SceneUpdated, Change::CurrentTrayImage});
    if (progress)
        progress(100, user);
    return code;
}
