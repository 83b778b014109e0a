#pragma once

// The renderable triangle mesh: one vertex array, per-vertex and per-corner
// attribute arrays, and an ordered list of per-material sub-meshes that
// index into them. Facets are numbered globally, sub-mesh by sub-mesh.
// Defect records are exchanged atomically so inspection and repair workers
// can publish while the GUI thread draws; the rest carries no lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bramesh/AABB.h"
#include "bramesh/Plane.h"
#include "bramesh/Triangle.h"
#include "bramesh/Vector3.h"
#include "graph/Types.h"

namespace bramesh {
class Matrix4;
class Mesh;
class Ray;
} // namespace bramesh

namespace graph {

class RenderSubMesh;
class ShaderParam;
struct MeshDefectData;
struct PickInfo;

class RenderMesh
{
public:
    RenderMesh() = default;
    explicit RenderMesh(const std::string& name) : m_name(name) {}
    RenderMesh(const RenderMesh&) = delete;
    RenderMesh& operator=(const RenderMesh&) = delete;
    virtual ~RenderMesh();

    std::string name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    std::vector<bramesh::Vector3>& vertices() { return m_vertices; }
    const std::vector<bramesh::Vector3>& vertices() const { return m_vertices; }
    std::vector<bramesh::Vector3>& normals() { return m_normals; }
    const std::vector<bramesh::Vector3>& normals() const { return m_normals; }
    std::vector<bramesh::Vector3>& vertexNormals() { return m_vertexNormals; }
    const std::vector<bramesh::Vector3>& vertexNormals() const { return m_vertexNormals; }
    std::vector<std::uint32_t>& colors() { return m_colors; }
    const std::vector<std::uint32_t>& colors() const { return m_colors; }
    std::vector<std::uint32_t>& simulationColors() { return m_simulationColors; }
    const std::vector<std::uint32_t>& simulationColors() const { return m_simulationColors; }
    std::vector<bramesh::Vector2>& coords() { return m_coords; }
    const std::vector<bramesh::Vector2>& coords() const { return m_coords; }
    const std::vector<std::shared_ptr<RenderSubMesh>>& subMeshes() const { return m_subMeshes; }
    const bramesh::AABB& boundingBox() const { return m_boundingBox; }
    bramesh::AABB& boundingBox() { return m_boundingBox; }
    const bramesh::Plane& maxPlane() const { return m_maxPlane; }
    void setMaxPlane(const bramesh::Plane& plane);

    std::shared_ptr<RenderSubMesh> createSubMesh();
    void addSubMesh(const std::shared_ptr<RenderSubMesh>& subMesh);
    // Detaches every sub-mesh (parent null), then empties the list.
    void clearSubMeshes();
    // Empties vertices, normals, colors and coords and the sub-meshes.
    void clear();

    void updateBoundingBox();
    void generateNormal();
    void generateVertexNormal();
    std::uint64_t facetCount() const;
    bool isUniform() const;
    bool isUnrenderable() const { return false; }
    bramesh::Triangle getTriangle(std::uint32_t facet) const;
    void getTriangle(std::uint32_t facet, bramesh::Vector3& v0, bramesh::Vector3& v1, bramesh::Vector3& v2) const;
    std::vector<std::uint32_t> allFacets() const;

    // --- drawing (view's context current) -----------------------------------
    // Each sub-mesh in its own colour mode, without parameters.
    void render(DisplayMode displayMode, ColorEffect effect);
    // Each sub-mesh with the given modes; a model record gets the defect
    // data and each sub-mesh's first global facet before its draw.
    void render(DisplayMode displayMode, ColorMode colorMode, ColorEffect effect, ShaderParam* param);
    void renderForThumb(ColorMode colorMode, ShaderParam* param);
    void renderForStencil(ShaderParam* param);

    void fromMesh(const std::shared_ptr<bramesh::Mesh>& mesh);
    std::shared_ptr<bramesh::Mesh> toMesh() const;
    // True only when the geometry and every attribute agree: vertex
    // positions and facets in full, colours, simulated colours' presence,
    // texture coordinates, sub-mesh colour modes, per-corner lists and
    // materials (colour, wrap modes and texture pictures).
    bool isSame(const std::shared_ptr<RenderMesh>& other) const;

    // Nearest facet hit at t > 0; outputs untouched without a hit except the
    // distance, which starts at the largest float.
    bool pointPick(const bramesh::Ray& ray, float& distance, bramesh::Vector3& point, bramesh::Vector3& normal,
                   int& facet) const;
    bool rectanglePick(std::vector<PickInfo>& picks, const bramesh::Matrix4& modelView, const double* projection,
                       const int* viewport, const bramesh::Vector2& corner1, const bramesh::Vector2& corner2) const;

    // The first face draw's records of every sub-mesh, built ahead of it
    // (RenderSubMesh::prepareCorners).
    void prepareCorners();

    void invalidateDefects();
    void setDefectData(std::shared_ptr<const MeshDefectData> data);
    void setRepairedHoleData(std::shared_ptr<const MeshDefectData> data);
    // The record only when it is current (its revision equals ours).
    std::shared_ptr<const MeshDefectData> defectData() const;
    std::shared_ptr<const MeshDefectData> repairedHoleData() const;
    std::uint64_t defectRevision() const { return m_defectRevision.load(); }

private:
    std::string m_name;
    bramesh::AABB m_boundingBox;
    std::vector<bramesh::Vector3> m_vertices;
    std::vector<bramesh::Vector3> m_normals;
    std::vector<bramesh::Vector3> m_vertexNormals;
    std::vector<std::uint32_t> m_colors;
    std::vector<std::uint32_t> m_simulationColors;
    std::vector<bramesh::Vector2> m_coords;
    bramesh::Plane m_maxPlane;
    std::vector<std::shared_ptr<RenderSubMesh>> m_subMeshes;
    std::atomic<std::shared_ptr<const MeshDefectData>> m_defectData;
    std::atomic<std::shared_ptr<const MeshDefectData>> m_repairedHoleData;
    std::atomic<std::uint64_t> m_defectRevision{0};
};

} // namespace graph
