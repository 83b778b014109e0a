#pragma once

// The state of one mesh check and of the repairs that follow it: the repair
// mesh, the lists the check stages fill and the repairs consume, and the
// write-backs into the source mesh.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include <bramesh/HoleFixMode.h>
#include <bramesh/Mesh.h>
#include <bramesh/MeshCheck.h>

#include "brarepair/RepairMesh.h"

namespace brarepair {

// Progress: percent and the caller's pointer; null means no reports.
using RepairCB = void (*)(int percent, void* user);

// One boundary edge with other vertices of its own loop lying on it.
struct stitch_hole_t
{
    std::int32_t edgeId = -1;
    std::int32_t fromId = 0;
    std::int32_t toId = 0;
    std::vector<std::uint32_t> onEdgeIds;
};

// One group of faces whose normals run on smoothly.
struct antiNormal_t
{
    std::vector<std::int32_t> faces;
    float area = 0.0f;
    bool inverted = false;
};

// The adjacency-list graph of a shell's boundary edges.
template <typename T>
class ALGraph
{
public:
    struct VertexNode
    {
        T data{};
        EdgeNode* first = nullptr;
    };

    ALGraph(int capacity, int kind, Points* pts);
    ~ALGraph();
    ALGraph(const ALGraph&) = delete;
    ALGraph& operator=(const ALGraph&) = delete;

    // False when the graph is full.
    bool addVertex(T id);
    int findSlot(T id) const;
    bool Insertedge(T from, T to, std::uint32_t edgeId, std::int32_t weight);
    void DFSTraverseLoop(std::vector<std::vector<T>>& loops);
    bool DFSLoopEx1(int start, int current, std::vector<EdgeNode*>& path);

    int vertexCount() const { return m_count; }
    int arcCount() const { return m_arcs; }

private:
    EdgeNode* reverseOf(const EdgeNode* e) const;

    std::vector<VertexNode> m_vertices;
    int m_count = 0;
    int m_arcs = 0;
    int m_capacity = 0;
    int m_kind = 2;
    std::vector<unsigned char> m_visited;
    Points* m_points = nullptr;
    // Slot of each vertex id; stands in for a linear search of the entries.
    std::unordered_map<T, int> m_slotOf;
};

// The corners' vertex ids of a large shell's faces in the shell's order;
// null when a face of it takes its positions from elsewhere than the mesh.
struct ShellCorners
{
    std::unique_ptr<std::array<std::uint32_t, 3>[]> ids;
};

class ModelRepairImpl
{
public:
    RepairMesh repairMesh;
    // Faces the repair mesh found degenerate or repeated when it took the
    // mesh: defects the check must count, though they stand in no other list.
    int removedAtInit = 0;
    std::vector<std::uint32_t> boundaryEdges;
    std::vector<std::uint32_t> multiFaceEdges;
    std::vector<std::int32_t> overlapFaceIds;
    std::vector<std::vector<std::int32_t>> antiNormalGroups;
    std::vector<bramesh::shell_t> shells;
    std::vector<std::int32_t> intersectFaceIds;
    std::vector<bramesh::hole_t> holes;
    std::vector<stitch_hole_t> stitchHoles;
    std::atomic<bool> forceStop{false};
    // During the shell search: per edge, whether its two faces fold onto
    // each other (1), not (0), or to be asked (2), plus 4 where one of the
    // two faces is deleted; empty otherwise.
    std::vector<unsigned char> edgeFold;
    // The shell walk's neighbour table (three ids a face, for
    // linkTableFaces faces), left for the orientation walk to fill again:
    // a second table of fresh pages cost more than the gathering.
    std::unique_ptr<std::int32_t[]> linkTable;
    std::size_t linkTableFaces = 0;
    // Whether the table holds the links the shells were walked over, for
    // the orientation check that follows the shell check in a check.
    bool linkTableHasShells = false;

    bool stopRequested() const { return forceStop.load(std::memory_order_relaxed); }

    // Lifecycle and write-backs.
    void setMeshPtr(std::shared_ptr<bramesh::Mesh> mesh, bool collapseDegenerate);
    void clear();
    void setForceStopCheck(bool stop);
    void createTopology();
    bool getVertexAdjVertexs(int face, int corner, int& vertexOut, std::vector<unsigned>& listOut);
    void updateMeshDataAfterCheck();
    bool updateMeshData(RepairCB cb, void* user);

    // The check.
    bool checkModel(bramesh::meshCheck_t& result, int mode, bool useRange, RepairCB cb, void* user, int rangeStart,
                    int rangeEnd);
    // Two steps of the check between the topology and the shells (public
    // for the stage bench, which times each step on its own).
    void collectDeletedAndIsolatedFaces(bramesh::meshCheck_t& result) const;
    void markEdgeDefects();

    // Shells and orientation.
    void checkShells();
    void searchShell(int seed, bramesh::shell_t& shell, std::vector<unsigned char>& inShell);
    void calShellVolums(bramesh::shell_t& shell);
    // corners: kept by shellSums for a large shell, so that the volume
    // reads the positions without the face records again.
    void calShellVolums(bramesh::shell_t& shell, const bramesh::Vector3& cornerSum,
                        const ShellCorners* corners = nullptr);
    // ownPoints: every face is known to read its corners from the repair
    // mesh's own positions.
    void shellSums(const std::vector<std::int32_t>& faces, float& area, bramesh::Vector3& cornerSum,
                   ShellCorners* corners = nullptr, bool ownPoints = false) const;
    void setFaceShellId();
    bool setFaceShellIdApart();
    int checkNormal();
    // The orientation walk from the face records alone, without the
    // neighbour table (the table's walk must meet the same faces in the
    // same order; tests compare the two).
    bool orientationRecordWalk = false;
    static constexpr std::int32_t kRecordWalk = -2;
    // links: room for three ids a face, or null to have it made; every
    // entry is written. unchanged, when given with a table, tells whether
    // every entry already held what was written.
    bool gatherNormalLinks(std::unique_ptr<std::int32_t[]>& links, bool* unchanged = nullptr) const;
    // links: the table of gatherNormalLinks, or null to read the records.
    void seachFaceByNormal(int seed, int shellId, antiNormal_t& group, const std::int32_t* links = nullptr);
    void getAdjFaceByNormal(const std::vector<int>& faces, std::set<int>& out, const std::vector<int>& groupOf);
    bool fixShell(float ratio, RepairCB cb, void* user);
    bool fixAllAntiNormals(RepairCB cb, void* user);

    // Intersecting and overlapping faces.
    void checkIntersectFaces();
    void setIntersectFaces(std::vector<std::vector<bramesh::intersectface_t>>& perShell);
    bool fixIntersectFace(bool removeAll, RepairCB progress, void* user);
    bool isTwoAdjFaceOverlay(std::int32_t edgeId, const Face& a, const Face& b);

    // Holes.
    void checkHoles();
    struct SideMarks;
    // The edges with exactly one face in the shell, in the order its faces
    // meet them. `marks`, when given, are the side marks of the faces as
    // they stand.
    void getShellBoundaryEdge(int shell, std::vector<std::uint32_t>& out, const SideMarks* marks = nullptr);
    bool boundaryApart(const bramesh::shell_t& s) const;
    ALGraph<unsigned int>* createGraph(const std::vector<std::uint32_t>& edgeIds);
    void setHoleType();
    bool getHolePntsFirstLoopDis(const bramesh::hole_t& hole, std::vector<bramesh::Vector3>& normals,
                                 std::set<std::uint32_t>& around);
    bool isHoleContour(const bramesh::hole_t& hole, const std::set<std::uint32_t>& around,
                       const bramesh::Vector3& meanNormal);
    bool isStitchHole(const bramesh::hole_t& hole);

    // Repairs of holes and cracks.
    bool fixAllHole(bramesh::HOLEFIX_MOD mode, RepairCB cb, void* user);
    bool fixStitch(RepairCB cb, void* user);
};

// Relative distance, as a share of the loop edge's length, within which a
// loop vertex counts as lying on that edge.
constexpr float kStitchTolerance = 1e-4f;

} // namespace brarepair
