// Check results, error state, facet operations and the repair review of
// MeshModel. Lock order: review mutex before the voxel-result mutex.

#include "graph/MeshModel.h"
#include "graph/RenderMesh.h"

namespace graph {

void MeshModel::setCheckResult(bramesh::meshCheck_t result)
{
    m_checkResult = std::move(result);
}

void MeshModel::getCheckResult(bramesh::meshCheck_t& result)
{
    result = m_checkResult;
}

void MeshModel::setOriginalCheckResult(bramesh::meshCheck_t result)
{
    m_originalCheckResult = std::move(result);
}

void MeshModel::getOriginalCheckResult(bramesh::meshCheck_t& result)
{
    result = m_originalCheckResult;
}

void MeshModel::setVdbCheckResult(VdbDiagnoseResult result)
{
    std::lock_guard<std::mutex> lock(m_vdbResultMutex);
    m_vdbResult = result;
    // The revision ties the result to the current geometry, so m_mesh has to be the mesh that was
    // examined when this is called.
    m_vdbResultRevision = m_mesh ? m_mesh->defectRevision() : 0;
}

void MeshModel::getVdbCheckResult(VdbDiagnoseResult& result)
{
    std::lock_guard<std::mutex> lock(m_vdbResultMutex);
    // A result stored for an earlier geometry is never handed out.
    result = m_mesh && m_mesh->defectRevision() == m_vdbResultRevision ? m_vdbResult : VdbDiagnoseResult{};
    // Locations live in the mesh's defect data, so the flag is withdrawn once that data is gone.
    if (result.hasLocations)
        result.hasLocations = m_mesh && m_mesh->defectData() != nullptr;
}

// Keeps the flag and the display colour in step: 1 shows as defective, other values as normal.
void MeshModel::setErrorValue(std::int32_t value)
{
    m_errorFlag = value;
    m_colorType = value == 1 ? ModelColorType::Defective : ModelColorType::Normal;
}

void MeshModel::setError(const ErrorFlag& flag)
{
    setErrorValue(flag.value);
}

void MeshModel::deleteShell(const std::vector<int>& shells, ProgressCallback progress, void* user)
{
    if (!progress)
        return;
    const std::size_t n = shells.size();
    for (std::size_t k = 1; k <= n; ++k)
        progress(int(50 * k / n), user);
    progress(50, user);
}

// Takes no lock itself; callers hold m_reviewMutex, which is not recursive, so code already under
// it must use this and not hasPendingRepair. A review lapses when m_mesh is no longer the side
// being shown, or when the geometry of either side has changed since capture.
bool MeshModel::isReviewValid() const
{
    if (!m_repairReview)
        return false;
    const auto& r = *m_repairReview;
    if (!r.before.mesh || !r.after.mesh)
        return false;
    if (m_mesh != (r.showingBefore ? r.before.mesh : r.after.mesh))
        return false;
    return r.before.mesh->defectRevision() == r.before.meshRevision &&
           r.after.mesh->defectRevision() == r.after.meshRevision;
}

MeshModel::RepairState MeshModel::captureRepairState()
{
    RepairState s;
    s.mesh = m_mesh;
    s.meshRevision = m_mesh ? m_mesh->defectRevision() : 0;
    // Goes through the getter so that an outdated result is captured as blank. This takes the
    // voxel-result mutex under the review mutex, in line with the lock order.
    getVdbCheckResult(s.vdbResult);
    s.checkResult = m_checkResult;
    s.errorFlag = m_errorFlag;
    s.colorMode = static_cast<std::int32_t>(colorMode());
    s.modelChanged = m_modelChanged;
    s.initMatrix = m_initMatrix;
    s.transformedMatrix = m_transformedMatrix;
    s.originalMatrix = m_originalMatrix;
    s.rotation = m_rotation;
    s.translation = m_translation;
    s.scaleFactor = m_scaleFactor;
    s.modelScale = m_modelScale;
    return s;
}

void MeshModel::applyRepairState(const RepairState& state)
{
    // The mesh goes first, because setVdbCheckResult stamps the result with the revision of
    // whatever m_mesh holds at that moment.
    m_mesh = state.mesh;
    setColorMode(static_cast<ColorMode>(state.colorMode), false);
    setCheckResult(state.checkResult);
    setVdbCheckResult(state.vdbResult);
    setErrorValue(state.errorFlag);
    setModelChanged(state.modelChanged);
    setTransformFields(state.initMatrix, state.transformedMatrix, state.rotation, state.translation,
                       state.scaleFactor, state.modelScale);
    m_originalMatrix = state.originalMatrix;
    needUpdateAABB();
    needUpdateVolume();
}

// Installs a repaired mesh and, with keepReview, keeps the state from before it for comparison.
// During a valid review a further repair leaves the before state alone, so after two repairs it is
// still the model as it was ahead of the first.
void MeshModel::publishRepairResult(const std::shared_ptr<RenderMesh>& repaired, const VdbDiagnoseResult& result,
                                    bool keepReview)
{
    std::lock_guard<std::mutex> lock(m_reviewMutex);
    if (!keepReview || !isReviewValid())
        m_repairReview.reset();
    if (keepReview && !m_repairReview) {
        m_repairReview = std::make_unique<RepairReview>();
        // Has to happen before m_mesh is replaced below, or the before state would hold the
        // repaired mesh.
        m_repairReview->before = captureRepairState();
    }
    const auto source = m_repairReview ? m_repairReview->before.mesh : m_mesh;
    const auto defects = source ? source->defectData() : nullptr;
    // Hole outlines are handed to the repaired mesh only if the new check ran and found no holes
    // left, and the source had located some. The record carries the repaired mesh's revision, not
    // the source's.
    if (repaired && result.checked && result.holes == 0 && defects && !defects->holes.empty()) {
        auto record = std::make_shared<MeshDefectData>();
        record->geometryVersion = repaired->defectRevision();
        record->kindMask = 2;
        record->holes = defects->holes;
        record->holeOrder = defects->holeOrder;
        repaired->setRepairedHoleData(std::move(record));
    }
    m_mesh = repaired;
    // A uniform colour survives the repair; the other modes fall back to colouring by sub-mesh.
    if (colorMode() != ColorMode::Uniform)
        setColorMode(ColorMode::SubMesh, false);
    setModelChanged(true);
    setCheckResult(bramesh::meshCheck_t{});
    setVdbCheckResult(result);
    // Status 1 or more gives flag 1 and the defective colour; 0 or less gives flag 2 and the
    // normal colour.
    m_errorFlag = result.status < 1 ? 2 : 1;
    m_colorType = result.status > 0 ? ModelColorType::Defective : ModelColorType::Normal;
    needUpdateAABB();
    needUpdateVolume();
    if (m_repairReview) {
        // Captured last, so that it includes the flags, results and colour mode set above.
        m_repairReview->after = captureRepairState();
        m_repairReview->showingBefore = false;
    }
}

bool MeshModel::hasPendingRepair() const
{
    std::lock_guard<std::mutex> lock(m_reviewMutex);
    return isReviewValid();
}

// Returns true only if the view really switched; asking for the side already shown returns false.
// A lapsed review is discarded and the model left as it is.
bool MeshModel::showRepairBefore(bool before)
{
    std::lock_guard<std::mutex> lock(m_reviewMutex);
    if (!m_repairReview)
        return false;
    if (!isReviewValid()) {
        m_repairReview.reset();
        return false;
    }
    auto& review = *m_repairReview;
    if (before == review.showingBefore)
        return false;
    // Refreshes the repaired side before leaving it, so changes made while it was shown, such as a
    // move, return with it.
    if (!review.showingBefore)
        review.after = captureRepairState();
    applyRepairState(before ? review.before : review.after);
    review.showingBefore = before;
    return true;
}

bool MeshModel::finishRepairReview(bool keepRepaired)
{
    std::lock_guard<std::mutex> lock(m_reviewMutex);
    if (!m_repairReview)
        return false;
    if (!isReviewValid()) {
        m_repairReview.reset();
        return false;
    }
    // Nothing needs applying when the repaired side is kept and already on display. Otherwise the
    // chosen side is restored, including its transform and check results.
    if (!(keepRepaired && !m_repairReview->showingBefore))
        applyRepairState(keepRepaired ? m_repairReview->after : m_repairReview->before);
    // The repaired holes are shown while the review lasts; a kept result is
    // just the model's mesh, with nothing of the repair to mark.
    if (keepRepaired && m_repairReview->after.mesh)
        m_repairReview->after.mesh->setRepairedHoleData(nullptr);
    // Releases both captured states, and with them the review's hold on the mesh that was not
    // chosen.
    m_repairReview.reset();
    return true;
}

} // namespace graph
