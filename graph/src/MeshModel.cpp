/*
 * Ties a shared RenderMesh to a model's placement and answers queries about it: picking, screen
 * rectangles, bounds, area, volume, colour and hash codes. Geometry stays in mesh coordinates;
 * methods that depend on placement fetch the matrix when called and transform either the query or
 * the result. Bounds and volume are cached behind stale flags, so code that moves vertices in
 * place has to call updateMesh before it relies on aabb. Ordinary copies share the mesh, while
 * snapshotForEstimate clones its arrays under the review mutex.
 */
#include "graph/MeshModel.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "bramesh/Maths.h"
#include "bramesh/Mesh.h"
#include "bramesh/Plane.h"
#include "bramesh/Ray.h"
#include "graph/ColorManager.h"
#include "graph/Material.h"
#include "graph/PickInfo.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "FacetIndex.h"

namespace graph {

namespace {

bramesh::Vector3 scalePart(const bramesh::Matrix4& m)
{
    bramesh::Vector3 position, scale;
    bramesh::Matrix3 orientation;
    m.decomposition(position, scale, orientation);
    return scale;
}

bramesh::Vector3 mulEach(const bramesh::Vector3& a, const bramesh::Vector3& b)
{
    return bramesh::Vector3(a.x * b.x, a.y * b.y, a.z * b.z);
}

// Scales the two edges before taking the cross product, because the effect of a non-uniform scale
// on area depends on how the triangle lies. Legs of 1 along x and 1 along y with s = (2, 3, 1)
// become 2 and 3, so the area is 0.5 * 6 = 3.
float halfCrossLength(const bramesh::Vector3& a, const bramesh::Vector3& b, const bramesh::Vector3& c,
                      const bramesh::Vector3& s)
{
    return 0.5f * mulEach(b - a, s).cross(mulEach(c - a, s)).length();
}

// Rounded to a multiple of 1e-6; -0 and +0 both hash as 0.
std::uint64_t colourComponentHash(float x)
{
    // The offset takes the sign of x and trunc cuts toward zero, which together round to the
    // nearest step for both signs: 6e-7 gives 0.6 + 0.5 = 1.1 and keeps one step, while 4e-7 gives
    // 0.9 and becomes 0.
    const float q = float(std::trunc(x / 1e-6f + std::copysign(0.49999997f, x)) * 1e-6f);
    if (q == 0.0f)
        return 0;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &q, sizeof(bits));
    return bits;
}

} // namespace

MeshModel::MeshModel(const std::shared_ptr<RenderMesh>& mesh)
    : Model(std::string()), m_steepSin(std::sin(45.0f * bramesh::Math::deg2Rad)), m_mesh(mesh)
{
    if (m_mesh)
        setName(m_mesh->name());
    Singleton<Scene>::getInstance();
    needUpdateAABB();
}

// Shares the RenderMesh with the source instead of cloning it, so an in-place edit of the mesh
// shows in both models. The zero m_levelScale makes maxAreaPlaneNormal compute afresh for a copy
// that is scaled non-uniformly.
MeshModel::MeshModel(const MeshModel& other)
    : Model(other),
      m_steepShown(other.m_steepShown),
      m_steepSin(other.m_steepSin),
      m_errorFlag(other.m_errorFlag),
      m_mesh(other.m_mesh),
      m_checkResult(other.m_checkResult),
      m_originalCheckResult(other.m_checkResult),
      m_levelNormal(other.m_levelNormal),
      m_levelScale(0.0f, 0.0f, 0.0f)
{
}

MeshModel::MeshModel(const MeshModel& other, const std::shared_ptr<RenderMesh>& mesh) : MeshModel(other)
{
    m_mesh = mesh;
    m_assemblyPartPriority = other.m_assemblyPartPriority;
    m_modelGroup = other.m_modelGroup;
    m_tray = other.m_tray;
    m_fileName = other.m_fileName;
    m_supportOffset = other.m_supportOffset;
    // The qualified call runs Object's own version directly, bypassing any override.
    if (!other.isVisible())
        Object::setVisible(false);
    // Cached bounds and volume that came across with the copy may describe the source's mesh, not
    // the one just assigned.
    m_aabbStale = true;
    m_volumeStale = true;
}

MeshModel::~MeshModel() = default;

std::shared_ptr<Model> MeshModel::duplicate() const
{
    // Running out of memory is reported and then rethrown, so the caller still has to handle the
    // exception; null is not returned.
    try {
        return std::make_shared<MeshModel>(*this);
    } catch (const std::bad_alloc&) {
        std::printf("Fail To Duplicate Model, May Be Not Enough Memory!\n");
        throw;
    }
}

// Gives the copy its own vertex, normal, colour and index arrays, so later in-place edits of this
// model's mesh do not reach it. The mutex is the one the repair review methods take before they
// replace m_mesh, which keeps them from swapping the mesh halfway through. A model without a mesh
// yields a snapshot without one.
std::shared_ptr<MeshModel> MeshModel::snapshotForEstimate() const
{
    std::lock_guard<std::mutex> lock(m_reviewMutex);
    std::shared_ptr<RenderMesh> copy;
    if (m_mesh) {
        copy = std::make_shared<RenderMesh>(m_mesh->name());
        copy->vertices() = m_mesh->vertices();
        copy->normals() = m_mesh->normals();
        copy->vertexNormals() = m_mesh->vertexNormals();
        copy->colors() = m_mesh->colors();
        copy->coords() = m_mesh->coords();
        for (const auto& sub : m_mesh->subMeshes()) {
            auto s = copy->createSubMesh();
            s->facets() = sub->facets();
            s->normalIndices() = sub->normalIndices();
            s->coordsIndices() = sub->coordsIndices();
            s->colorIndices() = sub->colorIndices();
            s->setColorMode(sub->colorMode());
            // Cloned as well, since handing over the pointer would leave both meshes with one
            // Material.
            if (auto material = sub->material())
                s->setMaterial(std::make_shared<Material>(*material));
        }
        // The arrays were filled through references, which the mesh cannot notice, so its box has
        // to be refreshed by hand.
        copy->updateBoundingBox();
    }
    return std::make_shared<MeshModel>(*this, copy);
}

// Call after changing vertices in place. The mesh's own box is refreshed first, then the model's
// placed box is marked for recomputation.
void MeshModel::updateMesh()
{
    if (m_mesh)
        m_mesh->updateBoundingBox();
    needUpdateAABB();
}

void MeshModel::showSteep(bool on)
{
    if (on == m_steepShown)
        return;
    m_steepShown = on;
    needUpdate();
}

bool MeshModel::isUnrenderable() const
{
    return m_mesh && m_mesh->isUnrenderable();
}

void MeshModel::getModelColor(DisplayMode, Color& color, Color& secondColor) const
{
    ModelColorState state = ModelColorState::Normal;
    if (isHovered() && isPicked())
        state = ModelColorState::PickedHovered;
    else if (isPicked())
        state = ModelColorState::Picked;
    else if (isHovered())
        state = ModelColorState::Hovered;
    // Material types count from 1 here and the colour lookup from 0: type 1 asks for entry 0.
    color = Singleton<ColorManager>::getInstance()->getModelColor_Category(m_colorType, state, materialType() - 1);
    secondColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
}

bool MeshModel::pointPick(PickInfo& info, const bramesh::Ray& ray, FixMode)
{
    if (!isVisible() || !m_mesh)
        return false;
    const bramesh::Matrix4 m = realTransformedMatrix();
    // The ray is brought into mesh coordinates, which costs one inverse instead of transforming
    // every triangle. On a miss the method returns before writing to info.
    const bramesh::Ray local = PublicFunc::transformRay(ray, m.inverse());
    float distance = 0.0f;
    bramesh::Vector3 point, normal;
    int facet = -1;
    if (!m_mesh->pointPick(local, distance, point, normal, facet))
        return false;
    info.distance = distance;
    info.hitPoint = PublicFunc::transformPoint(m, point);
    // Normals need the normal matrix, because under non-uniform scale the plain model matrix would
    // tilt them off the surface. The result can change length, hence the normalise.
    bramesh::Vector3 n = PublicFunc::getNormalMatrix(m) * normal;
    n.normalise();
    info.hitNormal = n;
    info.triangle = m_mesh->getTriangle(std::uint32_t(facet));
    info.triangle.transform(m);
    info.faceIndex = facet;
    return true;
}

bool MeshModel::rectanglePick(std::vector<PickInfo>& picks, const bramesh::Vector2& corner1,
                              const bramesh::Vector2& corner2, const bramesh::Matrix4& view, const double* projection,
                              const int* viewport)
{
    if (!isVisible() || !m_mesh)
        return false;
    return m_mesh->rectanglePick(picks, view * realTransformedMatrix(), projection, viewport, corner1, corner2);
}

// Recomputes only when marked stale. The returned reference points at the cached member, so its
// contents change with a later recomputation; copy the box to keep it.
const bramesh::AABB& MeshModel::aabb() const
{
    if (m_aabbStale) {
        m_aabb = m_mesh ? PublicFunc::calcAABB(m_mesh->vertices(), fullTransformedMatrix()) : bramesh::AABB::invalid;
        m_aabbStale = false;
    }
    return m_aabb;
}

bramesh::Vector3 MeshModel::modelCenter() const
{
    return m_mesh ? m_mesh->boundingBox().getCenter() : bramesh::Vector3::zero;
}

bramesh::Rect MeshModel::projectRect(const bramesh::Matrix4& view, const double* projection,
                                     const int* viewport) const
{
    return PublicFunc::calcProjectRect(m_mesh, view * realTransformedMatrix(), projection, viewport);
}

bramesh::Rect MeshModel::projectRect(int, const bramesh::Matrix4& view, const double* projection, const int* viewport,
                                     bramesh::Vector3& center) const
{
    // Shells are no longer kept on the model: an empty point set.
    const std::vector<bramesh::Vector3> none;
    center = PublicFunc::calcAABB(none, bramesh::Matrix4::identity).getCenter();
    return PublicFunc::calcProjectRect(none, view * realTransformedMatrix(), projection, viewport);
}

// Finds the points of one reported defect and projects them. Kind 0 selects a hole, 1 an
// anti-normal face, 2 an intersection entry and 3 an overlapping face. An index beyond the results
// leaves the point list empty.
bramesh::Rect MeshModel::projectRect(int index, const bramesh::Matrix4& view, const double* projection,
                                     const int* viewport, int kind) const
{
    std::vector<bramesh::Vector3> points;
    if (kind == 0) {
        int seen = 0;
        for (const auto& hole : m_checkResult.holes) {
            // Only holes of type 1 advance the counter, so index is a position among those and not
            // in the whole list.
            if (hole.type == 1 && seen++ == index) {
                points = hole.points;
                break;
            }
        }
    } else if (kind >= 1 && kind <= 3) {
        // Faces stand for themselves by their triangle's corners.
        std::vector<std::int32_t> faces;
        if (kind == 1) {
            // The index runs on across the nested lists: with lists of 2 and 3 faces, index 3 is
            // the second face of the second list.
            int k = 0;
            for (const auto& list : m_checkResult.antiNormalFaces)
                for (auto f : list)
                    if (k++ == index)
                        faces.push_back(f);
        } else if (kind == 2) {
            int k = 0;
            for (const auto& list : m_checkResult.intersectFaces)
                for (const auto& entry : list)
                    if (k++ == index)
                        faces = entry.intersectFaces;
        } else if (index >= 0 && std::size_t(index) < m_checkResult.overlapFaces.size()) {
            faces.push_back(m_checkResult.overlapFaces[std::size_t(index)]);
        }
        for (auto f : faces) {
            bramesh::Vector3 a, b, c;
            // Face numbers come from a stored check result, so each is tested against the current
            // mesh before it is used.
            if (m_mesh && f >= 0 && std::uint64_t(f) < m_mesh->facetCount()) {
                m_mesh->getTriangle(std::uint32_t(f), a, b, c);
                points.insert(points.end(), {a, b, c});
            }
        }
    } else {
        points.assign(3, bramesh::Vector3::zero);
    }
    return PublicFunc::calcProjectRect(points, view * realTransformedMatrix(), projection, viewport);
}

float MeshModel::calcMeshArea()
{
    if (!m_mesh)
        return 0.0f;
    const auto mesh = m_mesh->toMesh();
    // Translation drops out of the edge differences and rotation keeps areas, so the scale part of
    // the transform is enough.
    const bramesh::Vector3 s = scalePart(fullTransformedMatrix());
    const auto& v = mesh->m_vertices;
    const auto& idx = mesh->m_indices;
    double sum = 0.0;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        // Triangles with a corner out of range, or without a normal entry of their own, do not
        // count toward the area.
        if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size() || i / 3 >= mesh->m_normals.size())
            continue;
        sum += halfCrossLength(v[idx[i]], v[idx[i + 1]], v[idx[i + 2]], s);
    }
    return float(sum);
}

float MeshModel::calcFacetArea(const int& facet)
{
    if (!m_mesh || facet < 0)
        return 0.0f;
    bramesh::Vector3 a, b, c;
    m_mesh->getTriangle(std::uint32_t(facet), a, b, c);
    return halfCrossLength(a, b, c, scalePart(fullTransformedMatrix()));
}

const bramesh::Vector3& MeshModel::maxAreaPlaneNormal()
{
    const bramesh::Matrix4 m = fullTransformedMatrix();
    // Column lengths of the matrix are the scale factors along the mesh's x, y and z axes.
    const bramesh::Vector3 s(bramesh::Vector3(m[0][0], m[1][0], m[2][0]).length(),
                             bramesh::Vector3(m[0][1], m[1][1], m[2][1]).length(),
                             bramesh::Vector3(m[0][2], m[1][2], m[2][2]).length());
    const bool uniform = std::fabs(s.y - s.x) <= 0.001f && std::fabs(s.z - s.x) <= 0.001f;
    // Uniform scale leaves the ranking of planes by area unchanged, so the mesh's own largest
    // plane serves. Scale (2, 2, 2.0005) passes the 0.001 tolerance; (1, 1, 2) does not and takes
    // the branch that compares with the scale of the last computation.
    if (uniform) {
        m_levelNormal = m_mesh ? m_mesh->maxPlane().normal : bramesh::Vector3::zero;
    } else if (!(std::fabs(m_levelScale.x - s.x) <= 0.001f && std::fabs(m_levelScale.y - s.y) <= 0.001f &&
                 std::fabs(m_levelScale.z - s.z) <= 0.001f)) {
        bramesh::Plane plane;
        PublicFunc::calcMeshModelLevelPlane(*this, plane);
        m_levelNormal = PublicFunc::getNormalMatrix(m.inverse()) * plane.normal;
        m_levelScale = s;
    }
    m_levelNormal.normalise();
    return m_levelNormal;
}

// Adds up one tetrahedron per triangle, all with the same apex. Vertices are used as stored, so
// the model's scale is not part of the result.
void MeshModel::updateVolume(ProgressCallback progress, void* user)
{
    if (!m_volumeStale)
        return;
    // The stale flag stays set on this path, so a later call tests the mesh again.
    if (!m_mesh || m_mesh->vertices().size() <= 3) {
        m_meshVolume = 0.0f;
        return;
    }
    const bramesh::Vector3 apex = aabb().getCenter();
    const auto& v = m_mesh->vertices();
    double volume = 0.0;
    for (const auto& sub : m_mesh->subMeshes()) {
        const auto& f = sub->facets();
        for (std::size_t t = 0; t + 2 < f.size(); t += 3) {
            // Percent within the current sub-mesh, starting over for the next: with 4 triangles
            // f.size() is 12, and the last one reports 300 * 3 / 12 = 75.
            if (progress)
                progress(int(300 * (t / 3) / f.size()), user);
            if (!detail::validFacet(v, f, t))
                continue;
            volume += PublicFunc::calcTetraVolume(v[f[t]], v[f[t + 1]], v[f[t + 2]], apex);
        }
    }
    // The absolute value keeps the volume positive when the sum comes out negative.
    m_meshVolume = float(std::fabs(volume));
    m_volumeStale = false;
}

// Identifies the mesh by its address, not its contents: in-place edits leave the code unchanged,
// and it has no meaning in another run of the program.
std::uint64_t MeshModel::getMeshModelHashCode()
{
    const Color c = color();
    const std::uint64_t colourHash =
        ((colourComponentHash(c.r) * 31 + colourComponentHash(c.g)) * 31 + colourComponentHash(c.b)) * 31 +
        colourComponentHash(c.a);
    std::string text = std::to_string(std::hash<const RenderMesh*>{}(m_mesh.get()));
    text += std::to_string(colourHash);
    text += std::to_string(static_cast<int>(colorMode()));
    text += std::to_string(static_cast<int>(infillColorIndex()));
    text += m_highlightWrapOn ? "1" : "0";
    if (m_highlightWrapOn)
        text += std::to_string(m_highlightWrapLevel);
    return std::hash<std::string>{}(text);
}

std::uint64_t MeshModel::shapeDitherHashCode()
{
    std::uint64_t h = getMeshModelHashCode();
    const std::uint64_t m = fullTransformedMatrix().matrixHash(1e-6f);
    // Mixes in the placement, quantised by the 1e-6 tolerance, so that moving the model changes
    // the code.
    h ^= m + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    // Zero is mapped to 1, so callers never receive 0 as a code.
    return h == 0 ? 1 : h;
}

} // namespace graph
