/*
 * Builds, places, picks and colours a hole or text label attached to a model, and can lay a
 * label's characters onto the model's surface. Parameters decide the mesh, while position and
 * normal decide a placement matrix that is recomputed only when next asked for. User moves and
 * rotations are kept in a separate matrix applied after the placement, and the scene scale comes
 * last. The render mode selects between hole and label behaviour, both for the mesh and for the
 * placement. Conforming a label writes its final coordinates into the mesh and resets both
 * matrices to identity.
 */
#include "graph/HoleStructure.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>

#include "bramesh/AABB.h"
#include "bramesh/Maths.h"
#include "bramesh/Matrix3.h"
#include "bramesh/Mesh.h"
#include "bramesh/Ray.h"
#include "bramesh/Vector3.h"
#include "graph/ColorManager.h"
#include "graph/MakeFontMesh.h"
#include "graph/MeshModel.h"
#include "graph/Model.h"
#include "graph/PickInfo.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"
#include "graph/Scene.h"
#include "graph/Simple3DObject.h"
#include "graph/Singleton.h"

namespace graph {

namespace {

// The margin by which a conformed label overlaps the surface.
constexpr float kOverlap = 0.2f;

// Guards s_collideCheck, which is shared by all instances.
std::mutex s_collideMutex;
HoleStructure::CollideCheck s_collideCheck;

Scene& scene()
{
    return *Singleton<Scene>::getInstance();
}

RenderMode renderMode()
{
    return scene().renderMode();
}

// The translation sits in the last column, so matrices act on the vector to their right and the
// rightmost factor of a product is applied first.
bramesh::Matrix4 translation(const bramesh::Vector3& t)
{
    bramesh::Matrix4 m = bramesh::Matrix4::identity;
    m[0][3] = t.x;
    m[1][3] = t.y;
    m[2][3] = t.z;
    return m;
}

bramesh::Matrix4 withTranslation(const bramesh::Matrix3& r, const bramesh::Vector3& t)
{
    bramesh::Matrix4 m(r);
    m[0][3] = t.x;
    m[1][3] = t.y;
    m[2][3] = t.z;
    return m;
}

bramesh::Matrix3 turnUpOnto(const bramesh::Vector3& n)
{
    bramesh::Matrix3 r;
    r.makeupMatrix(bramesh::Vector3(0, 0, 1), n);
    return r;
}

bramesh::AABB zeroBox()
{
    return bramesh::AABB(bramesh::Vector3(0, 0, 0), bramesh::Vector3(0, 0, 0));
}

// Normals and box are rebuilt because both describe the vertices as they were before the move.
void transformMesh(bramesh::Mesh& mesh, const bramesh::Matrix4& m)
{
    for (auto& v : mesh.m_vertices)
        v = m * v;
    mesh.generateNormal();
    mesh.updateBoundingBox();
}

// Indices are shifted by the vertices already present: with 8 in out, index 2 becomes 10. A null
// matrix copies the vertices as they are. Normals and box are left to the caller, so that several
// meshes can be appended first.
void appendMesh(RenderMesh& out, RenderSubMesh& sub, const bramesh::Mesh& mesh, const bramesh::Matrix4* m)
{
    const auto base = std::uint32_t(out.vertices().size());
    for (const auto& v : mesh.m_vertices)
        out.vertices().push_back(m ? *m * v : v);
    for (std::uint32_t i : mesh.m_indices)
        sub.facets().push_back(i + base);
}

// Maps a fraction of this step onto the caller's range: 0.5 between 20 and 60 reports 40.
void report(ProgressCallback callback, void* user, int start, int end, double f)
{
    if (callback)
        callback(int(start + (end - start) * f), user);
}

} // namespace

// This cylinder only stands in until setParam builds the mesh from parameters.
HoleStructure::HoleStructure()
    : m_mesh(Simple3DObject::makeCylinder(1.0f, 1.0f, 32))
{
}

// The mesh is shared with the source, not cloned.
HoleStructure::HoleStructure(const HoleStructure& other)
    : Object(other),
      m_position(other.m_position),
      m_normal(other.m_normal),
      m_param(other.m_param),
      m_mesh(other.m_mesh),
      m_matrixDirty(true),
      m_placementMatrix(other.m_placementMatrix),
      m_transformedMatrix(other.m_transformedMatrix),
      m_meshFromParam(other.m_meshFromParam)
{
}

HoleStructure::~HoleStructure() = default;

void HoleStructure::setCollideCheck(CollideCheck check)
{
    std::lock_guard<std::mutex> lock(s_collideMutex);
    s_collideCheck = std::move(check);
}

bool HoleStructure::setParam(const HoleParam& p)
{
    const bool same = p.shape == m_param.shape && p.size == m_param.size && p.bottomSize == m_param.bottomSize &&
                      p.depth == m_param.depth && p.text == m_param.text && p.raised == m_param.raised;
    // Parameters equal to the defaults still have to build the real mesh
    // the first time.
    if (same && m_meshFromParam)
        return false;
    m_param = p;
    updateMesh();
    needUpdate();
    needResave();
    return true;
}

// The point comes in scaled scene coordinates and is stored without the scale, which
// realTransformedMatrix applies again. With a scale of 2, a point at x = 10 is stored as 5.
void HoleStructure::setPosition(const bramesh::Vector3& point)
{
    const bramesh::Vector3 unscaled = scene().scaleMatrix().inverse() * point;
    // A scale with a zero ratio cannot be undone: keep the point as given.
    const bool finite = std::isfinite(unscaled.x) && std::isfinite(unscaled.y) && std::isfinite(unscaled.z);
    m_position = finite ? unscaled : point;
    needUpdate();
    needResave();
}

// The vector is stored as given, without normalising. Other methods multiply it by a depth or a
// distance, so its length affects how far they move.
void HoleStructure::setNormal(const bramesh::Vector3& normal)
{
    m_normal = normal;
    needUpdate();
    needResave();
}

// Setters only raise the flag, so several changes in a row cost one recomputation. Code that reads
// m_placementMatrix has to come through here first.
void HoleStructure::refreshPlacement() const
{
    if (m_matrixDirty) {
        m_matrixDirty = false;
        updateMatrix();
    }
}

const bramesh::Matrix4& HoleStructure::placementMatrix() const
{
    refreshPlacement();
    return m_placementMatrix;
}

bramesh::Matrix4 HoleStructure::fullMatrix() const
{
    refreshPlacement();
    return m_transformedMatrix * m_placementMatrix;
}

// Turns about the normal through the centre of the mesh's box. The centre is first taken to its
// current place, moved to the origin, turned and moved back, so it stays where it is.
void HoleStructure::rotate(float angle)
{
    bramesh::Matrix3 r;
    r.fromAngleAxis(m_normal, angle);
    const bramesh::Vector3 c = m_mesh ? m_mesh->boundingBox().getCenter() : bramesh::Vector3();
    const bramesh::Vector3 p = fullMatrix() * c;
    m_transformedMatrix = translation(p) * bramesh::Matrix4(r) * translation(-p) * m_transformedMatrix;
    needUpdate();
    needResave();
}

// The new matrix is applied after the earlier moves. The placement does not depend on it, so the
// dirty flag stays as it is and only the parent is told to update.
void HoleStructure::transform(const bramesh::Matrix4& m)
{
    m_transformedMatrix = m * m_transformedMatrix;
    if (auto parent = parentModel())
        parent->needUpdate();
    needResave();
}

void HoleStructure::setTransformedMatrix(const bramesh::Matrix4& matrix)
{
    m_transformedMatrix = matrix;
    if (auto parent = parentModel())
        parent->needUpdate();
    needResave();
}

bramesh::Matrix4 HoleStructure::realTransformedMatrix() const
{
    return scene().scaleMatrix() * fullMatrix();
}

std::pair<std::shared_ptr<RenderMesh>, bramesh::Matrix4> HoleStructure::getMeshInfo() const
{
    return {m_mesh, fullMatrix()};
}

// Outside the two edit modes the colour is opaque black. The combined picked and hovered case has
// to be tested first, since either single test would also match it.
Color HoleStructure::holeColor() const
{
    const RenderMode mode = renderMode();
    if (mode != RenderMode::HoleEdit && mode != RenderMode::LabelEdit)
        return Color(0.0f, 0.0f, 0.0f, 1.0f);
    const ColorManager& colours = *Singleton<ColorManager>::getInstance();
    const bool picked = isPicked();
    const bool hovered = isHovered();
    if (picked && hovered)
        return colours.pickedHoleHoverColor;
    if (hovered)
        return colours.holeHoverColor;
    if (picked)
        return colours.holePickedColor;
    return colours.holeColor;
}

// The ray is taken into the mesh's own coordinates, and the hit point, normal and triangle are
// brought back to scaled scene coordinates. On a miss info is left untouched.
bool HoleStructure::pointPick(PickInfo& info, const bramesh::Ray& ray)
{
    if (!m_mesh)
        return false;
    const bramesh::Matrix4 world = realTransformedMatrix();
    const bramesh::Matrix4 inverse = world.inverse();
    const bramesh::Vector3 origin = inverse * ray.origin;
    // Transforming a second point and subtracting the origin cancels the matrix's translation,
    // which must not affect a direction.
    const bramesh::Vector3 direction = inverse * (ray.origin + ray.direction) - origin;
    float distance = std::numeric_limits<float>::max();
    bramesh::Vector3 point, normal;
    int facet = -1;
    if (!m_mesh->pointPick(bramesh::Ray(origin, direction), distance, point, normal, facet))
        return false;
    info.distance = distance;
    info.hitPoint = world * point;
    bramesh::Vector3 n = PublicFunc::getNormalMatrix(world) * normal;
    n.normalise();
    info.hitNormal = n;
    bramesh::Vector3 a, b, c;
    m_mesh->getTriangle(std::uint32_t(facet), a, b, c);
    info.triangle = bramesh::Triangle(world * a, world * b, world * c);
    return true;
}

// Only whether something was hit matters here; the collected picks are dropped.
bool HoleStructure::rectanglePick(const bramesh::Vector2& corner1, const bramesh::Vector2& corner2,
                                  const bramesh::Matrix4& viewProjection, const double* projection,
                                  const int* viewport)
{
    if (!m_mesh)
        return false;
    std::vector<PickInfo> picks;
    return m_mesh->rectanglePick(picks, viewProjection * realTransformedMatrix(), projection, viewport, corner1,
                                 corner2);
}

std::shared_ptr<HoleStructure> HoleStructure::duplicate(std::shared_ptr<Model> parent) const
{
    auto copy = std::make_shared<HoleStructure>(*this);
    copy->setParentModel(std::move(parent));
    return copy;
}

void HoleStructure::needUpdate()
{
    m_matrixDirty = true;
    if (auto parent = parentModel())
        parent->needUpdate();
}

void HoleStructure::needResave()
{
    setDirtyFlag();
    if (auto parent = parentModel())
        parent->setDirtyFlag();
}

// --- meshes and placement -------------------------------------------------------------------

void HoleStructure::updateMesh()
{
    // The mode is tested before the shape, so in label editing the text is built whatever shape is
    // set.
    const RenderMode mode = renderMode();
    if (mode == RenderMode::LabelEdit) {
        m_mesh = getLabelMesh();
        m_meshFromParam = true;
        return;
    }
    switch (m_param.shape) {
    case 0:
        m_mesh = Simple3DObject::makeCylinder(0.5f, 1.0f, 32);
        m_meshFromParam = true;
        break;
    case 1:
        m_mesh = Simple3DObject::makeCubic(1.0f);
        m_meshFromParam = true;
        break;
    case 2: {
        // Outside hole editing the present mesh is kept and m_meshFromParam is not raised here.
        if (mode != RenderMode::HoleEdit)
            break;
        const float top = m_param.size * 0.5f;
        const float bottom = m_param.bottomSize * 0.5f;
        const float d = m_param.depth;
        // The frustum is made longer by e, and its wall is continued in a straight line so that
        // the radius at height d is still top. With top 2, bottom 1 and depth 4, e is 2 and r is
        // 2.5. If the wall narrows upwards, e stops where the radius reaches zero: top 1, bottom 3
        // and depth 2 give e = 1 and r = 0.
        float e = 2.0f;
        float r = top;
        if (d != 0.0f && top != bottom) {
            e = std::min(top * d / std::abs(bottom - top), 2.0f);
            r = std::max(0.0f, (top - bottom) * (d + e) / d + bottom);
        }
        m_mesh = Simple3DObject::makeFrustum(r, bottom, d + e, 32, false, false);
        m_meshFromParam = true;
        break;
    }
    default:
        break;
    }
}

void HoleStructure::updateMatrix() const
{
    const bramesh::Vector3& p = m_position;
    const bramesh::Vector3& n = m_normal;
    const float d = m_param.depth;
    if (renderMode() != RenderMode::LabelEdit) {
        // Z is turned onto the normal, and the origin lies the depth below the surface point.
        m_placementMatrix = withTranslation(turnUpOnto(n), p - n * d);
        // Shapes 0 and 1 are fixed-size meshes that get their dimensions here: size 3 and depth 5
        // scale them by 3, 3 and 7. The frustum already has its dimensions built in and must not
        // be scaled again.
        if (m_param.shape == 0 || m_param.shape == 1) {
            bramesh::Matrix4 scale = bramesh::Matrix4::identity;
            scale[0][0] = m_param.size;
            scale[1][1] = m_param.size;
            scale[2][2] = d + 2.0f;
            m_placementMatrix = m_placementMatrix * scale;
        }
        return;
    }
    bramesh::Vector3 v = n.cross(bramesh::Vector3(0, 0, 1));
    v.normalise();
    const float len = n.length();
    const float c = len > 0.0f ? n.z / len : n.z;
    // For a normal pointing straight down the cross product with Z vanishes, so there is no single
    // axis to turn about. A fixed matrix is used instead of turnUpOnto.
    if (c < -0.001f && v.length() <= 0.001f) {
        m_placementMatrix = bramesh::Matrix4(1, 0, 0, p.x, 0, -1, 0, p.y, 0, 0, 1, p.z - d, 0, 0, 0, 1);
        return;
    }
    m_placementMatrix = withTranslation(turnUpOnto(n), p);
}

// Lays the characters out in one of two ways. With a parent they are centred around the origin,
// and the meshes in m_charMeshes are moved along, so calcMeshNormal finds each one where the
// combined mesh has it. Without a parent only the combined mesh is laid out and the character
// meshes stay as made.
std::shared_ptr<RenderMesh> HoleStructure::getLabelMesh()
{
    m_charMeshes.clear();
    std::vector<float> widths;
    MakeFontMesh().makeFontMesh(QString::fromUtf8(m_param.text.c_str(), int(m_param.text.size())), m_param.size,
                                m_param.depth, m_charMeshes, widths);
    auto out = std::make_shared<RenderMesh>("label");
    auto sub = out->createSubMesh();
    const std::size_t n = m_charMeshes.size();
    const bool attached = parentModel() != nullptr;
    m_charsAttached = attached;
    if (attached && n > 0) {
        // Stretches the thickness from depth to depth plus kOverlap: a depth of 1 gives a factor
        // of 1.2.
        const double k = (double(m_param.depth) + kOverlap) / double(m_param.depth);
        std::vector<bramesh::AABB> boxes(n);
        bramesh::AABB first = zeroBox();
        bramesh::AABB text = bramesh::AABB::invalid;
        for (std::size_t i = 0; i < n; ++i) {
            auto& mesh = *m_charMeshes[i];
            if (!mesh.m_vertices.empty()) {
                mesh.generateNormal();
                mesh.updateBoundingBox();
                boxes[i] = mesh.m_boundingBox;
                if (i == 0)
                    first = boxes[i];
                text.merge(boxes[i]);
            } else {
                // A character without geometry, such as a space, takes the first character's
                // width, or zero if the first one is empty too.
                boxes[i] = first;
            }
        }
        auto width = [&boxes](std::size_t i) { return boxes[i].max.x - boxes[i].min.x; };
        float sum = 0.0f;
        for (std::size_t i = 0; i < n; ++i)
            sum += width(i);
        // The distance between the centres of the first and last characters. Widths 4, 2, 4 at
        // size 10 leave gaps of 2, so spread is 10 and the centres land at -5, 0 and 5.
        const float spread = (sum + m_param.size * float(n - 1) * 0.2f) - width(0) * 0.5f - width(n - 1) * 0.5f;
        const float height = text.max.y - text.min.y;
        float step = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0)
                step += width(i - 1) * 0.5f + width(i) * 0.5f + m_param.size * 0.2f;
            const float offset = step - boxes[i].getCenter().x;
            auto& mesh = *m_charMeshes[i];
            if (mesh.m_vertices.empty())
                continue;
            for (auto& v : mesh.m_vertices)
                v = bramesh::Vector3(v.x + offset - spread * 0.5f, v.y - height * 0.5f, float(double(v.z) * k));
            appendMesh(*out, *sub, mesh, nullptr);
            mesh.generateNormal();
            mesh.updateBoundingBox();
        }
    } else if (n > 0) {
        float total = 0.0f;
        for (float w : widths)
            total += w;
        float running = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            running += i < widths.size() ? widths[i] : 0.0f;
            // The shift is counted back from the end of the text: widths 3 and 2 give -2 and 0.
            const float a = running - total;
            const auto& mesh = *m_charMeshes[i];
            const auto base = std::uint32_t(out->vertices().size());
            for (const auto& v : mesh.m_vertices)
                out->vertices().emplace_back(-(v.x + a), m_param.depth - v.z, m_param.size - v.y);
            for (std::uint32_t idx : mesh.m_indices)
                sub->facets().push_back(idx + base);
        }
    }
    out->generateNormal();
    out->updateBoundingBox();
    return out;
}

// --- conforming a label ---------------------------------------------------------------------

int HoleStructure::calcMeshNormal(int start, int end, ProgressCallback callback, void* user)
{
    // Moves the label clear of the model, casts a ray from each character's base to the surface,
    // sinks the character there and tilts it to follow the surface. Returns the number of
    // characters left out, 0 also when there is nothing to conform, or -1 on failure.
    const auto parent = parentModel();
    if (!parent || m_charMeshes.empty() || !m_mesh)
        return 0;
    // Without a direction there is nothing to lay the label along.
    if (m_normal.squaredLength() == 0.0f)
        return -1;
    // Characters laid out before the label had its model carry no normals.
    if (!m_charsAttached)
        m_mesh = getLabelMesh();

    const bramesh::Matrix4 q = fullMatrix();
    const bramesh::Matrix4 p = parent->fullTransformedMatrix();
    const bramesh::AABB& parentBox = parent->aabb();
    const auto& box = m_mesh->boundingBox();
    const float labelHeight = box.max.z - box.min.z;
    const bramesh::Vector3 n = m_normal;

    CollideCheck collide;
    {
        std::lock_guard<std::mutex> lock(s_collideMutex);
        // The function is copied under the lock and called outside it, so a long check blocks
        // nobody and may itself call setCollideCheck.
        collide = s_collideCheck;
    }
    float w = labelHeight;
    // The conditional yields a temporary copy, and the reference keeps it alive for the whole
    // loop.
    const auto& faces = m_mesh->subMeshes().empty() ? std::vector<std::uint32_t>() : m_mesh->subMeshes()[0]->facets();
    for (;;) {
        // Each try moves a copy further out along the normal, starting one label height away.
        // Until a clear place is found, m_mesh is not moved, so returning -1 leaves the label
        // where it was.
        const bramesh::Matrix4 moved = translation(n * w) * q;
        auto probe = std::make_shared<RenderMesh>("label");
        for (const auto& v : m_mesh->vertices())
            probe->vertices().push_back(moved * v);
        probe->createSubMesh()->facets() = faces;
        probe->generateNormal();
        probe->updateBoundingBox();
        const auto probeModel = std::make_shared<MeshModel>(probe);
        if (!(collide ? collide(probeModel, parent) : scene().collideCheck(probeModel, parent)))
            break;
        // Once the label has left the model's box, moving it further cannot
        // help: the test disagrees with the geometry.
        if (!probe->boundingBox().intersect(parentBox))
            return -1;
        w += 0.3f;
    }
    std::printf("-----hole is not collide with parent model-----\n");
    report(callback, user, start, end, 0.5);
    std::printf("-----offsetDepth: %.5f-----\n", double(w));

    // From here on the vertices hold final coordinates, and the same matrix is later applied to
    // every character.
    const bramesh::Matrix4 out = translation(n * w) * q;
    for (auto& v : m_mesh->vertices())
        v = out * v;
    m_mesh->generateNormal();
    m_mesh->updateBoundingBox();
    const float h = labelHeight * 0.5f;
    const bramesh::Vector3 centre = m_mesh->boundingBox().getCenter() + n * h;
    report(callback, user, start, end, 0.75);

    // The model's surface in scene coordinates.
    std::vector<bramesh::Vector3> surface;
    if (const auto meshModel = PublicFunc::modelToMeshModel(parent)) {
        if (const auto& rm = meshModel->getModelMesh()) {
            const auto parentMesh = rm->toMesh();
            surface.reserve(parentMesh->m_indices.size());
            for (std::uint32_t i : parentMesh->m_indices)
                surface.push_back(p * parentMesh->m_vertices[i]);
        }
    }

    std::map<const bramesh::Mesh*, std::pair<bool, bramesh::Matrix4>> placed;
    int dropped = 0;
    for (const auto& character : m_charMeshes) {
        // A character counts as placed until a test fails, so an empty one adds no geometry but is
        // not reported as dropped.
        auto& entry = placed[character.get()] = {true, bramesh::Matrix4::identity};
        auto& mesh = *character;
        if (mesh.m_vertices.empty())
            continue;
        // The base: the downward face with the lowest corner.
        int bottom = -1;
        // Searched before the transform, while down is still negative Z. The facet number stays
        // valid afterwards because moving vertices does not reorder facets.
        float lowest = std::numeric_limits<float>::max();
        for (std::size_t f = 0; f < mesh.getTriangleSize(); ++f) {
            if (f >= mesh.m_normals.size() || !(mesh.m_normals[f].z < 0.0f))
                continue;
            for (int k = 0; k < 3; ++k) {
                const float z = mesh.m_vertices[mesh.m_indices[3 * f + std::size_t(k)]].z;
                if (z < lowest) {
                    lowest = z;
                    bottom = int(f);
                }
            }
        }
        transformMesh(mesh, out);
        if (bottom < 0) {
            // No base to cast from: left out like a character off the model.
            entry.first = false;
            ++dropped;
            continue;
        }
        // The normals were rebuilt by transformMesh, so the base facet now gives the direction
        // towards the model in scene coordinates.
        bramesh::Vector3 r = mesh.m_normals[std::size_t(bottom)];
        r.normalise();
        const bramesh::Vector3 origin = mesh.m_boundingBox.getCenter() + r * h;
        const bramesh::Ray ray(origin, r);
        // A cheap test that spares the loop over all triangles when the ray misses the parent's
        // box.
        if (!bramesh::Math::intersects(ray, parentBox).first) {
            entry.first = false;
            ++dropped;
            std::printf("--------not intersect with box------------\n");
            continue;
        }
        // The nearest hit ahead of the base wins. The maximum value doubles as the mark for no
        // hit.
        float best = std::numeric_limits<float>::max();
        std::size_t hit = 0;
        for (std::size_t t = 0; t + 2 < surface.size(); t += 3) {
            const auto [ok, d] = bramesh::Math::intersects(ray, surface[t], surface[t + 1], surface[t + 2]);
            if (ok && d > 0.0f && d < best) {
                best = d;
                hit = t;
            }
        }
        if (best == std::numeric_limits<float>::max()) {
            entry.first = false;
            ++dropped;
            std::printf("--------not intersect with Model------------\n");
            continue;
        }
        std::printf("-----depth: %.5f-----\n", double(best));
        // For a label 1.2 high with a depth of 1, a raised one sinks 0.2 and stands 1 above the
        // surface, while the other kind sinks 1 and leaves 0.2 outside for the overlap.
        const float sink = m_param.raised ? labelHeight - m_param.depth : m_param.depth;
        const bramesh::Vector3 move = r * (best + sink);
        for (auto& v : mesh.m_vertices)
            v += move;
        mesh.generateNormal();
        mesh.updateBoundingBox();

        // The winding may give either direction, so the normal is flipped to point back against
        // the ray.
        bramesh::Vector3 m = (surface[hit + 1] - surface[hit]).cross(surface[hit + 2] - surface[hit]);
        if (m.dot(r) > 0.0f)
            m = -m;
        m.normalise();
        std::printf("-----normal: %.5f, %.5f, %.5f-----\n", double(m.x), double(m.y), double(m.z));
        const bramesh::Vector3 g = origin + r * best;
        // The tilt axis is perpendicular to the label's normal and to the direction from the
        // centre to the hit. Its sign is matched to the turn from n to m, so that a positive angle
        // tilts towards the surface normal.
        bramesh::Vector3 axis = n.cross(g - centre);
        if (n.cross(m).dot(axis) < 0.0f)
            axis = -axis;
        axis.normalise();
        const float theta1 = bramesh::Math::ACos(axis.dot(m));
        // Removes the part of m along the axis, since turning about the axis cannot reach it. With
        // n = (0,0,1), axis = (0,1,0) and m = (0.6,0,0.8), qn equals m and theta is about 36.9
        // degrees.
        bramesh::Vector3 qn = m - axis * std::cos(theta1);
        qn.normalise();
        const float theta = bramesh::Math::ACos(qn.dot(n));
        std::printf("-----aixs: %.5f, %.5f, %.5f-----\n", double(axis.x), double(axis.y), double(axis.z));
        std::printf("-----rad: %.3f-----\n", double(theta * 57.295776f));
        // A hit straight ahead of the label's centre gives no axis: the
        // character stays upright rather than being scaled.
        if (axis.squaredLength() == 0.0f)
            continue;
        bramesh::Matrix3 turn;
        turn.fromAngleAxis(axis, theta);
        // Taken after the character has been sunk, so it turns in place about its new centre. The
        // turn is only stored here and is applied when the meshes are joined.
        const bramesh::Vector3 c = mesh.m_boundingBox.getCenter();
        entry.second = translation(c) * bramesh::Matrix4(turn) * translation(-c);
    }
    report(callback, user, start, end, 0.95);
    // The coordinates already contain the placement and the user's moves, so both matrices become
    // identity. Clearing the flag keeps the next refreshPlacement from computing the placement
    // again.
    m_placementMatrix = bramesh::Matrix4::identity;
    m_matrixDirty = false;
    m_transformedMatrix = bramesh::Matrix4::identity;

    auto conformed = std::make_shared<RenderMesh>("label");
    auto sub = conformed->createSubMesh();
    for (const auto& character : m_charMeshes) {
        const auto& entry = placed[character.get()];
        if (entry.first)
            appendMesh(*conformed, *sub, *character, &entry.second);
    }
    conformed->generateNormal();
    conformed->updateBoundingBox();
    m_mesh = conformed;
    if (callback)
        callback(end, user);
    return dropped;
}

} // namespace graph
