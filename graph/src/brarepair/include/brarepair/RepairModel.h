#pragma once

// The in-process check and classic repair of a triangle mesh. One check
// cycle is clear -> setMeshPtr -> checkModel; repairs may follow, each
// working on what the last check found and rewriting the mesh.

#include <memory>

#include <bramesh/HoleFixMode.h>
#include <bramesh/Mesh.h>
#include <bramesh/MeshCheck.h>

namespace brarepair {

using RepairCB = void (*)(int percent, void* user);

class ModelRepairImpl;

class RepairModel
{
public:
    RepairModel();
    ~RepairModel();
    RepairModel(const RepairModel&) = delete;
    RepairModel& operator=(const RepairModel&) = delete;

    void setMeshPtr(std::shared_ptr<bramesh::Mesh> mesh, bool collapseDegenerate);
    // Safe to call from another thread while a check runs.
    void setForceStopCheck(bool stop);
    void clear();

    // Fills result and grades its errLevel (0 clean, 1 defects, 2
    // self-intersections or a hole to fill); returns errLevel != 0. Mode
    // picks the fixed progress table (0..2) unless useRange maps the
    // progress into [rangeStart, rangeEnd].
    bool checkModel(bramesh::meshCheck_t& result, int mode, bool useRange, RepairCB cb, void* user, int rangeStart,
                    int rangeEnd);

    bool repairShells(RepairCB cb, void* user);
    bool repairAllAntiNormals(RepairCB cb, void* user);
    bool repairStitch(RepairCB cb, void* user);
    bool repairAllHole(bramesh::HOLEFIX_MOD mode, RepairCB cb, void* user);
    bool repairIntersectFace(bool removeAll, RepairCB cb, void* user);

    ModelRepairImpl& impl() { return *m_impl; }

private:
    std::shared_ptr<ModelRepairImpl> m_impl;
};

// The grading rule, on a filled check result.
int gradeCheckResult(const bramesh::meshCheck_t& result);

} // namespace brarepair
