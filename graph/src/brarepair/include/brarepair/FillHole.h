/*
 * Declares a filler that turns hole records into loops of edge records and closes them by adding
 * faces to a mesh it does not own. The small-loop route first fills the tables W and O from an
 * unchanged loop, then reads O to emit triangles; the front route edits its loop step by step. The
 * front's step bound grows with the loop: 50 points allow 10000 steps. Both routes share the mesh
 * and the list of added faces, so one object should not fill loops from several threads at once.
 */
#pragma once

// Closing boundary loops: minimum-weight triangulation for small loops, an
// advancing front that follows the surrounding curvature for the others.

#include <atomic>
#include <cstdint>
#include <vector>

#include <bramesh/HoleFixMode.h>
#include <bramesh/MeshCheck.h>

#include "brarepair/RepairMesh.h"

namespace brarepair {

struct _s_holeEdge
{
    std::int32_t waveId = 0;
    std::int32_t vertexId = 0;
    std::int32_t edgeId = 0;
    std::int32_t faceId = 0;
    float angle = 0.0f;
    bramesh::Vector3 normal;
    bramesh::Vector3 lapCoord;
    bool convex = false;
    bool blocked = false;
};

// The cost of a triangulated span. No ordering is declared here, so code that compares two weights
// has to say itself which field decides first.
struct weightDihedralArea_t
{
    float dihedral = 0.0f;
    float area = 0.0f;
};

using HoleLoop = std::vector<_s_holeEdge>;

class FillHole
{
public:
    // stop, when given, is polled by the advancing front.
    FillHole(RepairMesh& mesh, const std::vector<bramesh::hole_t>& holes, const std::atomic<bool>* stop = nullptr);

    int fillAllHole(int mode, bool refine);
    int triangulateHoles(int mode, bool unused);

    bool fillHoleMinArea(HoleLoop& loop, int shellId);
    // W and O are outputs, indexed by a pair of loop positions. O has to be kept for
    // trianleHoleMinArea, which takes no weights and relies on the recorded splits alone.
    void minAreaAndDihedral(const HoleLoop& loop, std::vector<std::vector<weightDihedralArea_t>>& W,
                            std::vector<std::vector<int>>& O);
    weightDihedralArea_t calWeight(const HoleLoop& loop, const std::vector<std::vector<int>>& O, int i, int m, int k);
    // Works on the span from b to e by its split in O. In a five-point loop, span 0 to 4 with
    // split 2 gives triangle 0, 2, 4 and leaves spans 0 to 2 and 2 to 4.
    bool trianleHoleMinArea(const HoleLoop& loop, int shellId, const std::vector<std::vector<int>>& O, int b, int e);
    static float getDihedralAngle(const bramesh::Vector3& a, const bramesh::Vector3& b, const bramesh::Vector3& c,
                                  const bramesh::Vector3& d);
    static bool isPntInTriangle(const bramesh::Vector3& p, const bramesh::Vector3& a, const bramesh::Vector3& b,
                                const bramesh::Vector3& c);
    int addNewFace(int a, int b, int c, int shellId);

    // False when the loop was left (partly) open: no ear left, a stop
    // request, or the iteration bound reached.
    bool fillHoleAFM(HoleLoop& loop, int shellId);
    int getAdvanceFrontPnt(const HoleLoop& loop);
    // Only c can be written to; its neighbours p and q are read. The static overload works from
    // three bare positions and touches no record.
    float calAdjAngle(const _s_holeEdge& p, _s_holeEdge& c, const _s_holeEdge& q);
    static float calAdjAngle(const bramesh::Vector3& a, const bramesh::Vector3& b, const bramesh::Vector3& c);
    bramesh::Vector3 getLapacianCoord(_s_holeEdge& c, const _s_holeEdge& p, const _s_holeEdge& q);
    void calHolePntConvex(_s_holeEdge& c, const _s_holeEdge& p, const _s_holeEdge& q);
    void calVertexNormalAngleAverage(_s_holeEdge& c, const _s_holeEdge& p, const _s_holeEdge& q);
    bramesh::Vector3 genNewPnt1(const _s_holeEdge& c, const _s_holeEdge& p, const _s_holeEdge& q);
    bramesh::Vector3 getVertNewNormal(const _s_holeEdge& c, const bramesh::Vector3& direction);
    bool isProjectInvalid(const HoleLoop& loop, const _s_holeEdge& c, const _s_holeEdge& p, const _s_holeEdge& q,
                          const bramesh::Vector3& P, const bramesh::Vector3& N);
    void insert2face(HoleLoop& loop, int shellId, std::size_t pos, const bramesh::Vector3& X);
    // The loop is a vector, so adding or removing points shifts later positions and can invalidate
    // references to its records. Fetch them again after a call.
    void updateHoleList(HoleLoop& loop, std::size_t pos, int mode, const _s_holeEdge* record);
    void refineNewAddFace();
    void adjustVertPos(std::uint32_t vertex, float lambda);

    const std::vector<HoleLoop>& loops() const { return m_loops; }
    const std::vector<std::int32_t>& loopShellIds() const { return m_loopShellIds; }
    const std::vector<Face>& addedFaces() const { return m_addedFaces; }

    // The advancing front gives up after this many steps per loop point.
    static constexpr int kFrontStepsPerPoint = 200;

private:
    void createHoleEdgeDoubleList(const std::vector<bramesh::hole_t>& holes);
    bramesh::Vector3 pos(std::int32_t vertex) const;
    void refreshPoint(HoleLoop& loop, std::size_t i, bool withNormal);

    std::vector<HoleLoop> m_loops;
    std::vector<std::int32_t> m_loopShellIds;
    std::vector<Face> m_addedFaces;
    // Not owned: the caller's mesh has to outlive this object.
    RepairMesh* m_mesh;
    std::size_t m_startPositions;
    std::vector<std::size_t> m_candidates;
    std::size_t m_cursor = 0;
    // Null when the caller gave no flag, so test it before polling. It is atomic because another
    // thread may set it during a fill.
    const std::atomic<bool>* m_stop;
};

} // namespace brarepair
