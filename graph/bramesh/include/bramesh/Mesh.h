#pragma once

// Indexed triangle mesh handed between the core's parts, with the
// bookkeeping the triangle-mesh check and repair keep on it. Shared through
// std::shared_ptr and never copied; one thread at a time.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "bramesh/AABB.h"
#include "bramesh/MeshCheck.h"
#include "bramesh/Plane.h"
#include "bramesh/Vector3.h"

namespace bramesh {

// Bit positions in a face's flag set.
enum FaceBitFlag : std::int32_t {
    FACE_DELETED = 2,
};

// Eight per-face flag bits in one byte.
class FaceFlags
{
public:
    bool test(std::size_t bit) const { return bit < 8 && ((m_bits >> bit) & 1u) != 0; }
    void set(std::size_t bit, bool on)
    {
        const auto mask = static_cast<std::uint8_t>(1u << bit);
        m_bits = on ? static_cast<std::uint8_t>(m_bits | mask) : static_cast<std::uint8_t>(m_bits & ~mask);
    }
    bool none() const { return m_bits == 0; }
    std::uint8_t bits() const { return m_bits; }

private:
    std::uint8_t m_bits = 0;
};

struct MeshAttr
{
    std::uint32_t vertexNum = 0;
    std::uint32_t faceNum = 0; // taken from the number of face normals
};

// Per face: the vertex at each corner and, per corner, the vertices joined
// to it by an edge (ascending, no repeats).
struct VertexAdjVertexs
{
    std::int32_t vertexIdx[3] = {0, 0, 0};
    std::vector<std::uint32_t> adjVertexs[3];
};

struct shellState_t
{
    bool flags[3] = {false, false, false};
};

class Mesh
{
public:
    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    virtual ~Mesh() = default;

    std::uint32_t getTriangleSize() const { return static_cast<std::uint32_t>(m_indices.size() / 3); }

    // One unit, snapped normal per face ((p1 - p0) x (p2 - p0); zero for a
    // degenerate face). A mesh without vertices or indices is left as it is;
    // at the first face with an index outside the vertex list it stops,
    // leaving that and later normals as they were, and returns false.
    bool generateNormal();
    // From the vertices; no vertices give AABB::invalid.
    void updateBoundingBox();
    void setMaxPlane(const Plane& plane) { m_maxPlane = plane; }
    // Appends other (vertices, offset indices, its normals as they are) and
    // recomputes the box. Repair bookkeeping is not extended. Other may be
    // this mesh.
    void mergeMesh(const Mesh& other);

    bool isRepairInit() const { return m_repairInit; }
    // Once per mesh: face flags, adjacency and shell states.
    void initRepair();
    void initFacesFlags();
    void initVertexAdjVertexs();
    // Precondition: m_shellsNum >= 0.
    void initShellsState();
    // Throws std::out_of_range for a flag of 8 or more; the face index is
    // not range-tested.
    void setFaceBitFlag(std::int32_t face, FaceBitFlag flag, bool on);
    void originalMeshInfo();
    // Takes the three lists by exchange; the caller receives the previous
    // ones. The face index is not range-tested.
    void setVertexAdjVertexs(std::int32_t face, const std::int32_t* vertexIdx, std::vector<std::uint32_t>* lists);

    // Shells as the triangle check numbered them (m_faceShellIds).
    std::int32_t getShellsNum() const { return m_shellsNum; }
    // Appends the indices of the faces of one shell, in face order.
    void getShellFaces(std::int32_t shell, std::vector<std::uint32_t>& faces) const;
    // Appends the corner positions of those faces, three per face.
    void getShellVectors(std::int32_t shell, std::vector<Vector3>& points) const;

    std::string m_name;
    AABB m_boundingBox;
    std::vector<Vector3> m_vertices;
    std::vector<Vector3> m_normals;
    std::vector<std::uint32_t> m_indices;
    Plane m_maxPlane;
    std::vector<FaceFlags> m_faceFlags;
    std::vector<std::int32_t> m_faceShellIds;
    std::int32_t m_shellsNum = 0;
    MeshAttr m_originalInfo;
    std::vector<VertexAdjVertexs> m_vertexAdjVertexs;
    bool m_hasVertexAdj = false;
    std::vector<shellState_t> m_shellsState;
    // The shell ids picked for the per-shell states; initRepair empties it.
    std::set<std::int32_t> m_shellIds;
    bool m_repairInit = false;
};

} // namespace bramesh
