// Picking and coordinate conversions of the scene: rays through window
// points (OpenGL window coordinates, y up), nearest hits on the current
// tray, packing regions, the plate, holes and rubber-band rectangles.

#include "graph/Scene.h"

#include <cmath>

#include "bramesh/Maths.h"
#include "bramesh/Ray.h"
#include "graph/BaseFrame.h"
#include "graph/Camera.h"
#include "graph/Model.h"
#include "graph/PickInfo.h"
#include "graph/PublicFunc.h"

namespace graph {

namespace {

float distanceBetween(const bramesh::Vector3& a, const bramesh::Vector3& b)
{
    return (a - b).length();
}

} // namespace

bramesh::Matrix4 Scene::modelViewMatrix() const
{
    return getCameraViewMatrix() * m_viewMatrix;
}

// Turns a window point into a ray using the same model-view matrix, projection and viewport for
// each single-point pick, so models, regions, plate and holes are tested in one common space. The
// frustum must exist before the call.
bramesh::Ray Scene::pickRay(const bramesh::Vector2& point) const
{
    double projection[16];
    m_frustum->projectMatrix(projection);
    return PublicFunc::getRay(point, modelViewMatrix(), projection, m_viewport);
}

// Has two modes. With a region type other than None and Drawn, it tests packing regions, leaves
// info untouched and reports through the frame. Otherwise it looks for the nearest model on the
// current tray, and hover plays no part.
bool Scene::pointPick(PickInfo& info, const bramesh::Vector2& point, bool hover)
{
    const bramesh::Ray ray = pickRay(point);
    if (m_packingRegionType != PackingNozzleCnt::None && m_packingRegionType != PackingNozzleCnt::Drawn) {
        if (!m_frame)
            return false;
        // The first region hit in list order wins; distances are not compared.
        for (const ValidRegion& region : m_frame->validRegions()) {
            if (!bramesh::Math::intersects(ray, region.box).first)
                continue;
            if (hover) {
                // A region in state 1 leaves the current hover region as it is, yet still ends the
                // search, so regions later in the list are not considered. Hovering returns false
                // even on a hit.
                if (region.state != 1)
                    m_frame->setHoverRegion(region);
                return false;
            }
            m_frame->setPickRegion(region);
            return true;
        }
        // On a miss, a region with a zero box replaces the hover region. This happens for clicks
        // as well as for hover moves.
        ValidRegion none;
        none.box = bramesh::AABB::zero;
        m_frame->setHoverRegion(none);
        return false;
    }

    // Starting at the maximum lets the first hit win. This is written even if nothing is hit, so
    // callers must go by the return value.
    info.distance = FLOAT_MAX;
    bool replaced = false;
    for (const auto& model : m_models) {
        if (model->tray() != m_currentTray)
            continue;
        PickInfo local;
        if (!model->pointPick(local, ray, m_fixMode))
            continue;
        local.distance = distanceBetween(ray.origin, local.hitPoint);
        // The strict comparison keeps the earlier model on a tie: hits at 120, 80 and 80 leave the
        // second one in info.
        if (local.distance < info.distance) {
            // The copy overwrites all of info, so kind and model have to be set after it.
            info = local;
            info.kind = 1;
            info.model = model;
            replaced = true;
        }
    }
    return replaced;
}

// Answers only whether one of the given models is hit, so it stops at the first hit. Null entries
// are skipped, and trays and the scene's fix mode are ignored.
bool Scene::pointPickPickedModel(const bramesh::Vector2& point, std::vector<std::shared_ptr<Model>> models)
{
    if (models.empty())
        return false;
    const bramesh::Ray ray = pickRay(point);
    for (const auto& model : models) {
        PickInfo local;
        if (model && model->pointPick(local, ray, FixMode::None))
            return true;
    }
    return false;
}

bool Scene::pointPickPlatform(const bramesh::Vector2& point)
{
    if (!m_frame)
        return false;
    const bramesh::Ray ray = pickRay(point);
    // The plate is centred on the origin at z = 0: a 200 by 100 frame spans -100 to 100 in x and
    // -50 to 50 in y.
    const float hx = m_frame->frameSize().x / 2, hy = m_frame->frameSize().y / 2;
    const bramesh::AABB plate(bramesh::Vector3(-hx, -hy, 0.0f), bramesh::Vector3(hx, hy, 0.0f));
    if (!bramesh::Math::intersects(ray, plate).first)
        return false;
    // Two triangles sharing the diagonal a-c cover the whole plate. They make the final decision
    // after the box test has rejected clear misses.
    const bramesh::Vector3 a(-hx, -hy, 0.0f), b(hx, -hy, 0.0f), c(hx, hy, 0.0f), d(-hx, hy, 0.0f);
    for (const auto& [hit, t] : {bramesh::Math::intersects(ray, a, b, c), bramesh::Math::intersects(ray, a, c, d)})
        if (hit && t > 0.0f)
            return true;
    return false;
}

// Follows the nearest-hit search of pointPick, but has no region mode and leaves kind as the
// model's hole test set it.
bool Scene::pointPickHole(PickInfo& info, const bramesh::Vector2& point)
{
    if (m_models.empty())
        return false;
    info.distance = FLOAT_MAX;
    const bramesh::Ray ray = pickRay(point);
    bool replaced = false;
    for (const auto& model : m_models) {
        if (model->tray() != m_currentTray)
            continue;
        PickInfo local;
        if (!model->pointPickHole(local, ray))
            continue;
        local.distance = distanceBetween(ray.origin, local.hitPoint);
        if (local.distance < info.distance) {
            info = local;
            info.model = model;
            replaced = true;
        }
    }
    return replaced;
}

bool Scene::rectanglePick(std::vector<PickInfo>& picks, const bramesh::Vector2& corner1,
                          const bramesh::Vector2& corner2)
{
    picks.clear();
    double projection[16];
    m_frustum->projectMatrix(projection);
    const bramesh::Matrix4 modelView = modelViewMatrix();
    for (const auto& model : m_models) {
        if (model->tray() != m_currentTray)
            continue;
        // Hit details gathered here are dropped; the caller gets one record per model, with only
        // the model filled in.
        std::vector<PickInfo> scratch;
        if (model->rectanglePick(scratch, corner1, corner2, modelView, projection, m_viewport)) {
            PickInfo record;
            record.model = model;
            picks.push_back(record);
        }
    }
    return !picks.empty();
}

// --- conversions --------------------------------------------------------------------

void Scene::getProjection(double* projection) const
{
    m_frustum->projectMatrix(projection);
}

bramesh::Vector3 Scene::sceneToViewport(const bramesh::Vector3& point) const
{
    double modelView[16], projection[16];
    getMvProjectMatrix(modelView, projection);
    double x = 0, y = 0, z = 0;
    PublicFunc::Project(point.x, point.y, point.z, modelView, projection, m_viewport, &x, &y, &z);
    return bramesh::Vector3(float(x), float(y), float(z));
}

bramesh::Vector3 Scene::viewportToScene(int x, int y, float depth) const
{
    double modelView[16], projection[16];
    getMvProjectMatrix(modelView, projection);
    double wx = 0, wy = 0, wz = 0;
    PublicFunc::unProject(double(x), double(y), double(depth), modelView, projection, m_viewport, &wx, &wy, &wz);
    return bramesh::Vector3(float(wx), float(wy), float(wz));
}

// Unprojects the window point at depths 0 and 1 to get a near and a far point, then finds where
// the line between them reaches the given height.
Scene::PlanePoint Scene::getPointOnXYPlane(const bramesh::Vector2& point, float height, bool clampToFrame) const
{
    double modelView[16], projection[16];
    getMvProjectMatrix(modelView, projection);
    double n[3] = {0, 0, 0}, f[3] = {0, 0, 0};
    PublicFunc::unProject(point.x, point.y, 0.0, modelView, projection, m_viewport, &n[0], &n[1], &n[2]);
    PublicFunc::unProject(point.x, point.y, 1.0, modelView, projection, m_viewport, &f[0], &f[1], &f[2]);
    const float nz = float(n[2]), fz = float(f[2]);
    PlanePoint out;
    // The side test is against z = 0 whatever the height.
    if (std::fabs(nz - fz) <= 0.001f || float(double(nz) * double(fz)) >= -0.001f) {
        // With no usable crossing, because both ends have nearly equal z or do not lie clearly on
        // opposite sides, the far point is returned and its z need not equal height.
        out.position = bramesh::Vector3(float(f[0]), float(f[1]), float(f[2]));
    } else {
        // Lambda is the ratio in which the plane divides the segment. For near z 50, far z -150
        // and height 10 it is -40 / -160 = 0.25, so the result is 0.8 of the near point plus 0.2
        // of the far point, and z is 40 - 30 = 10.
        const double lambda = (double(height) - n[2]) / (f[2] - double(height));
        out.position = bramesh::Vector3(float((n[0] + lambda * f[0]) / (1 + lambda)),
                                        float((n[1] + lambda * f[1]) / (1 + lambda)), height);
    }
    // Clamping also applies to the far-point fallback. Only x and y move; z is kept.
    if (clampToFrame && m_frame) {
        const bramesh::AABB& box = m_frame->sceneBox();
        out.position.x = std::clamp(out.position.x, box.min.x, box.max.x);
        out.position.y = std::clamp(out.position.y, box.min.y, box.max.y);
    }
    // Measured after clamping, so it is the distance from the near point to the position actually
    // returned.
    out.distance = (out.position - bramesh::Vector3(float(n[0]), float(n[1]), nz)).length();
    return out;
}

} // namespace graph
