#include "graph/MeshEdge.h"

#include <cmath>
#include <deque>

#include "bramesh/HalfEdgeMesh.h"
#include "bramesh/Maths.h"
#include "bramesh/Mesh.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"

namespace graph {

namespace {

// Reports each whole percent once as the position passes it, then the last.
class StepProgress
{
public:
    StepProgress(ProgressCallback cb, void* user, int first, int last, std::size_t steps)
        : m_cb(cb), m_user(user), m_position(float(first)), m_value(first), m_last(last),
          m_step(steps ? float(last - first) / float(steps) : 0.0f)
    {
    }
    void step()
    {
        m_position += m_step;
        if (m_cb && m_position > float(m_value))
            m_cb(m_value++, m_user);
    }
    void finish()
    {
        if (m_cb)
            m_cb(m_last, m_user);
    }

private:
    ProgressCallback m_cb;
    void* m_user;
    float m_position;
    int m_value;
    int m_last;
    float m_step;
};

} // namespace

int MeshEdge::extractEdge(const std::shared_ptr<RenderMesh>& mesh, ProgressCallback progress, void* user)
{
    if (!mesh)
        return -1;
    m_progress = progress;
    m_user = user;
    const auto& subs = mesh->subMeshes();
    if (subs.empty())
        return 0;
    const float share = 100.0f / float(subs.size());
    const float mapShare = 80.0f / float(subs.size());
    int a = 0;
    for (const auto& sub : subs) {
        const int b = int(float(a) + mapShare);
        const int c = int(float(a) + share);
        EdgeMap map;
        getEdgeMap(map, sub, a, b);
        getEdge(sub, map, b, c);
        a = c;
    }
    return 0;
}

void MeshEdge::getEdgeMap(EdgeMap& map, const std::shared_ptr<RenderSubMesh>& subMesh, int first, int last)
{
    const auto& f = subMesh->facets();
    const auto& n = subMesh->normalIndices();
    const std::size_t triangles = f.size() / 3;
    map.max_load_factor(1.0f);
    map.reserve(triangles * 2);
    StepProgress progress(m_progress, m_user, first, last, triangles);
    // Without per-corner normals a side still counts for the border test;
    // an index past the normal list never makes a crease.
    const bool withNormals = n.size() >= triangles * 3;
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t* c = f.data() + t * 3;
        for (int k = 0; k < 3; ++k)
            map[_Edge{c[k], c[(k + 1) % 3]}].push_back(withNormals ? n[t * 3 + k] : ~0u);
        progress.step();
    }
    progress.finish();
}

void MeshEdge::getEdge(const std::shared_ptr<RenderSubMesh>& subMesh, const EdgeMap& map, int first, int last)
{
    auto& edges = subMesh->edges();
    std::vector<std::uint32_t>().swap(edges);
    edges.reserve(map.size() / 6);
    const float threshold = std::cos(15.0f * bramesh::Math::deg2Rad);
    const RenderMesh* parent = subMesh->parentMesh();
    static const std::vector<bramesh::Vector3> noNormals;
    const auto& normals = parent ? parent->normals() : noNormals;
    StepProgress progress(m_progress, m_user, first, last, map.size());
    for (const auto& [edge, sides] : map) {
        bool drawn = sides.size() < 2;
        for (std::size_t i = 0; i < sides.size() && !drawn; ++i)
            for (std::size_t j = i + 1; j < sides.size() && !drawn; ++j) {
                if (sides[i] >= normals.size() || sides[j] >= normals.size())
                    continue;
                drawn = std::abs(normals[sides[i]].dot(normals[sides[j]])) < threshold;
            }
        if (drawn) {
            edges.push_back(edge.v0);
            edges.push_back(edge.v1);
        }
        progress.step();
    }
    edges.shrink_to_fit();
    progress.finish();
}

bool MeshSplit::splitMesh(const std::shared_ptr<bramesh::Mesh>& mesh, std::vector<std::shared_ptr<bramesh::Mesh>>& parts)
{
    const bramesh::HalfEdgeMesh hem(mesh->m_vertices, mesh->m_indices);
    m_vertices.resize(mesh->m_vertices.size());
    for (std::uint32_t v = 0; v < m_vertices.size(); ++v)
        if (!m_vertices[v].visited)
            splitVertices(hem, v);
    getMeshes(mesh, parts);
    return true;
}

void MeshSplit::splitVertices(const bramesh::HalfEdgeMesh& hem, std::uint32_t seed)
{
    std::deque<std::uint32_t> queue{seed};
    while (!queue.empty()) {
        const std::uint32_t v = queue.front();
        queue.pop_front();
        VertexHelper& helper = m_vertices[v];
        if (helper.visited)
            continue;
        if (!helper.assigned) {
            helper.assigned = true;
            helper.part = m_partCount++;
        }
        helper.visited = true;
        const std::uint32_t part = helper.part;
        for (const std::uint32_t e : hem.vertices[v].outEdges) {
            const std::uint32_t w = hem.edges[e].toVertex;
            VertexHelper& next = m_vertices[w];
            if (!next.assigned) {
                next.assigned = true;
                next.part = part;
            }
            if (!next.visited)
                queue.push_back(w);
        }
    }
}

void MeshSplit::getMeshes(const std::shared_ptr<bramesh::Mesh>& mesh, std::vector<std::shared_ptr<bramesh::Mesh>>& parts)
{
    if (m_partCount < 2) {
        mesh->generateNormal();
        mesh->updateBoundingBox();
        parts.push_back(mesh);
        return;
    }
    const std::size_t base = parts.size();
    for (std::uint32_t p = 0; p < m_partCount; ++p)
        parts.push_back(std::make_shared<bramesh::Mesh>());
    for (std::size_t v = 0; v < m_vertices.size(); ++v) {
        auto& part = *parts[base + m_vertices[v].part];
        m_vertices[v].indexInPart = std::uint32_t(part.m_vertices.size());
        part.m_vertices.push_back(mesh->m_vertices[v]);
    }
    for (const std::uint32_t i : mesh->m_indices) {
        if (i >= m_vertices.size())
            continue;
        parts[base + m_vertices[i].part]->m_indices.push_back(m_vertices[i].indexInPart);
    }
    for (std::size_t p = base; p < parts.size(); ++p) {
        parts[p]->generateNormal();
        parts[p]->updateBoundingBox();
    }
}

} // namespace graph
