/*
 * Forwards mesh loading, checking and repair calls to one ModelRepairImpl, so every call works on
 * the same state. A check is turned into a grade of 0, 1 or 2; a repair runs its fix and then
 * updateMeshData, whose result is what the caller gets.
 */
#include "brarepair/RepairModel.h"

#include <cstdio>

#include "brarepair/ModelRepairImpl.h"

namespace brarepair {

RepairModel::RepairModel() : m_impl(std::make_shared<ModelRepairImpl>()) {}

RepairModel::~RepairModel() = default;

void RepairModel::setMeshPtr(std::shared_ptr<bramesh::Mesh> mesh, bool collapseDegenerate)
{
    m_impl->setMeshPtr(std::move(mesh), collapseDegenerate);
}

void RepairModel::setForceStopCheck(bool stop)
{
    m_impl->setForceStopCheck(stop);
}

void RepairModel::clear()
{
    m_impl->clear();
}

// Returns 2 for the first serious finding, 1 for lesser ones and 0 when nothing counts. A type 1
// hole with 4 points gives 2, with 3 points only 1. One shell is normal, so shells count from the
// second on.
int gradeCheckResult(const bramesh::meshCheck_t& result)
{
    for (const auto& list : result.intersectFaces)
        if (!list.empty())
            return 2;
    bool anyLoop = false;
    for (const bramesh::hole_t& h : result.holes) {
        if (h.type == 1 && h.points.size() > 3)
            return 2;
        anyLoop = anyLoop || !h.points.empty();
    }
    if (anyLoop || result.extraErrorCount > 0 || !result.overlapFaces.empty() || result.shells.size() > 1 ||
        !result.antiNormalFaces.empty())
        return 1;
    return 0;
}

bool RepairModel::checkModel(bramesh::meshCheck_t& result, int mode, bool useRange, RepairCB cb, void* user,
                             int rangeStart, int rangeEnd)
{
    m_impl->checkModel(result, mode, useRange, cb, user, rangeStart, rangeEnd);
    // Cleared only after the check: a stop requested before or during it stays in force until here
    // and does not carry over to the next call.
    m_impl->setForceStopCheck(false);
    result.errLevel = gradeCheckResult(result);
    std::printf("--------setErrLevel-----------\n");
    // True means that defects were found, not that the check succeeded.
    return result.errLevel != 0;
}

bool RepairModel::repairShells(RepairCB cb, void* user)
{
    m_impl->fixShell(0.002f, cb, user);
    return m_impl->updateMeshData(nullptr, nullptr);
}

bool RepairModel::repairAllAntiNormals(RepairCB cb, void* user)
{
    m_impl->fixAllAntiNormals(cb, user);
    return m_impl->updateMeshData(nullptr, nullptr);
}

bool RepairModel::repairStitch(RepairCB cb, void* user)
{
    m_impl->fixStitch(cb, user);
    return m_impl->updateMeshData(nullptr, nullptr);
}

bool RepairModel::repairAllHole(bramesh::HOLEFIX_MOD mode, RepairCB cb, void* user)
{
    m_impl->fixAllHole(mode, cb, user);
    return m_impl->updateMeshData(cb, user);
}

bool RepairModel::repairIntersectFace(bool removeAll, RepairCB cb, void* user)
{
    m_impl->fixIntersectFace(removeAll, cb, user);
    return m_impl->updateMeshData(nullptr, nullptr);
}

} // namespace brarepair
