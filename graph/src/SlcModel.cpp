/*
 * Implements a model that consists of sliced layer contours instead of triangles, and answers
 * bounds, picking and volume queries from them. The contours live in a RenderSlcData object that
 * copies of the model share. Bounds and volume are cached behind stale flags: aabb() recomputes on
 * demand, while updateVolume() has to be called. Point picking moves the ray into model space and
 * tests it against the layer planes; rectangle picking projects the contours into the window. The
 * helpers layerZ and isPointInPolygons use the data unchecked, so callers test m_data first.
 */
#include "graph/SlcModel.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <stdexcept>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include "bramesh/Ray.h"
#include "bramesh/SlcParser.h"
#include "graph/PickInfo.h"
#include "graph/PublicFunc.h"
#include "graph/RenderSlcData.h"

namespace graph {

namespace {

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<double>;
using Box = bg::model::box<Point>;
using Polygon = bg::model::polygon<Point, true, false>;

constexpr float kBig = std::numeric_limits<float>::max();

// Returns window x and y and drops the depth, which the rectangle tests do not need.
Point project(float x, float y, float z, const double* mv, const double* projection, const int* viewport)
{
    double wx = 0, wy = 0, wz = 0;
    PublicFunc::Project(x, y, z, mv, projection, viewport, &wx, &wy, &wz);
    return Point(wx, wy);
}

} // namespace

SlcModel::SlcModel() : Model(std::string()) {}

// Copies the pointer, not the contours, so both models read the same layer data afterwards.
SlcModel::SlcModel(const SlcModel& other) : Model(other), m_data(other.m_data)
{
    setMaterialType(other.materialType(), std::string());
    needUpdateAABB();
}

SlcModel::~SlcModel() = default;

std::shared_ptr<Model> SlcModel::duplicate() const
{
    try {
        return std::make_shared<SlcModel>(*this);
    } catch (const std::bad_alloc&) {
        std::printf("Fail To Duplicate Model, May Be Not Enough Memory!\n");
        throw;
    }
}

// Refuses null, so the data can be dereferenced straight away. The box is taken from the data
// last, after the invalidation calls, so that the next aabb() returns it without walking the
// contours.
void SlcModel::setData(const std::shared_ptr<RenderSlcData>& data)
{
    if (!data)
        throw std::invalid_argument("SlcModel::setData without data");
    m_data = data;
    needUpdateAABB();
    needUpdateVolume();
    m_aabb = m_data->box();
    m_aabbStale = false;
}

bool SlcModel::isUnrenderable() const
{
    return m_data && m_data->isUnrenderable();
}

// Height of the plane where a layer begins, in model space. With minZ 0 and thickness 0.05, layer
// 20 starts at 1.0. Needs m_data to be set.
float SlcModel::layerZ(int layer) const
{
    const auto& d = *m_data->data();
    return d.minZ + float(layer) * d.thickness;
}

// Returns a reference to the cached member, so its value changes when a later call recomputes the
// box.
const bramesh::AABB& SlcModel::aabb() const
{
    if (m_aabbStale) {
        m_aabb = calcAABB();
        m_aabbStale = false;
    }
    return m_aabb;
}

bramesh::AABB SlcModel::calcAABB() const
{
    return calcAABB(fullTransformedMatrix());
}

// Reads only the terms for x, y and translation in the plane and m[2][2] for height. The result
// therefore fits matrices that keep layers horizontal, such as a turn about z, a scale, a mirror
// or a move, not ones that tilt them.
bramesh::AABB SlcModel::calcAABB(const bramesh::Matrix4& m) const
{
    float minX = kBig, minY = kBig, maxX = -kBig, maxY = -kBig;
    if (!m_data)
        return bramesh::AABB::invalid;
    const auto& d = *m_data->data();
    for (const auto& layer : d.layers) {
        for (const auto& contour : layer) {
            for (const auto& p : contour) {
                const float x = m[0][0] * p.x + m[0][1] * p.y + m[0][3];
                const float y = m[1][0] * p.x + m[1][1] * p.y + m[1][3];
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    const float z0 = m[2][2] * d.minZ + m[2][3];
    // Uses the layer count, not the last index, so the thickness of the top layer is included. A
    // mirror in z swaps the ends: 100 layers of 0.05 from 0 with m[2][2] = -1 and m[2][3] = 5 give
    // z0 = 5 and z1 = 0, hence the min and max below.
    const float z1 = m[2][2] * (d.minZ + float(d.layers.size()) * d.thickness) + m[2][3];
    return bramesh::AABB(bramesh::Vector3(minX, minY, std::min(z0, z1)), bramesh::Vector3(maxX, maxY, std::max(z0, z1)));
}

bramesh::Vector3 SlcModel::modelCenter() const
{
    return m_data ? m_data->box().getCenter() : bramesh::Vector3::zero;
}

// Projects the contour points themselves instead of the corners of the bounding box, so the
// rectangle follows the real outline at the cost of a walk over the layers.
bramesh::Rect SlcModel::projectRect(const bramesh::Matrix4& view, const double* projection,
                                    const int* viewport) const
{
    if (!m_data)
        return bramesh::Rect::invalid;
    double mv[16];
    PublicFunc::toGLMatrix(view * fullTransformedMatrix(), mv);
    float minX = kBig, minY = kBig, maxX = -kBig, maxY = -kBig;
    const auto& layers = m_data->data()->layers;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const float z = layerZ(int(i));
        for (const auto& contour : layers[i]) {
            for (std::size_t k = 1; k < contour.size(); ++k) {
                const Point w = project(contour[k].x, contour[k].y, z, mv, projection, viewport);
                minX = std::min(minX, float(w.x()));
                maxX = std::max(maxX, float(w.x()));
                minY = std::min(minY, float(w.y()));
                maxY = std::max(maxY, float(w.y()));
            }
        }
    }
    return bramesh::Rect(bramesh::Vector2(minX, minY), bramesh::Vector2(maxX, maxY));
}

bool SlcModel::isPointInPolygons(const bramesh::Vector2& p, int layer) const
{
    const auto& layers = m_data->data()->layers;
    // An index outside the layers counts as not inside, which lets pointPick ask about a
    // neighbouring layer without a range check of its own.
    if (layer < 0 || std::size_t(layer) >= layers.size() || layers[std::size_t(layer)].empty())
        return false;
    const auto& contours = layers[std::size_t(layer)];
    if (contours.size() == 1)
        return PublicFunc::isPointInPolygon(p, contours.front());
    // Nested contours are settled by counting. On an island within a hole the point is in 2 outers
    // and 1 hole, so it is inside; in the hole itself it is 1 against 1, so it is not.
    int outers = 0, holes = 0;
    for (const auto& c : contours) {
        if (!PublicFunc::isPointInPolygon(p, c))
            continue;
        if (PublicFunc::isPolygonClockwise(c))
            ++holes;
        else
            ++outers;
    }
    return holes < outers;
}

// Meets the ray with each layer plane and keeps the nearest point that lies within that layer's
// contours. The distance is measured in model space, and it is left at kBig when nothing is hit.
bool SlcModel::pointPick(PickInfo& info, const bramesh::Ray& ray, FixMode)
{
    info.distance = kBig;
    if (!isVisible() || !m_data)
        return false;
    const bramesh::Matrix4 m = realTransformedMatrix();
    const bramesh::Ray local = PublicFunc::transformRay(ray, m.inverse());
    const bramesh::Vector3& o = local.origin;
    const bramesh::Vector3& d = local.direction;
    // A ray almost parallel to the layers is refused, since the code below divides by d.z.
    if (std::fabs(d.z) <= 0.001f)
        return false;
    const auto& layers = m_data->data()->layers;
    int hitLayer = -1;
    bramesh::Vector3 q, normal;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].empty())
            continue;
        const float zi = layerZ(int(i));
        const bool up = o.z > zi;
        const bramesh::Vector3 cand = o + d * ((zi - o.z) / d.z);
        const float dist = (o - cand).length();
        if (isPointInPolygons(bramesh::Vector2(cand.x, cand.y), int(i)) && dist < info.distance) {
            info.distance = dist;
            q = cand;
            normal = up ? bramesh::Vector3::unitZ : bramesh::Vector3::negativeUnitZ;
            hitLayer = up ? int(i) + 1 : int(i);
        }
    }
    if (hitLayer < 0)
        return false;
    // hitLayer 0 is the bottom layer seen from below; nothing lies under it, so its normal stands.
    if (hitLayer != 0) {
        const int next = normal.z > 0 ? hitLayer + 1 : hitLayer - 1;
        if (isPointInPolygons(bramesh::Vector2(q.x, q.y), next))
            normal = bramesh::Vector3(1.0f, 1.0f, 0.0f); // not on a top or bottom face
    }
    info.hitPoint = PublicFunc::transformPoint(m, q);
    // A mirroring matrix turns the layers upside down, so an up or down normal has to flip with
    // them. The (1, 1, 0) marker has z 0 and is unaffected.
    if (m[2][2] < 0.0f)
        normal.z = -normal.z;
    info.hitNormal = normal;
    return true;
}

bool SlcModel::isIntersectLayerAABB(const bramesh::Vector2& low, const bramesh::Vector2& high,
                                    const double* modelView, const double* projection, const int* viewport,
                                    const AABB2f& box, int layer) const
{
    if (!m_data || layer < 0 || std::size_t(layer) >= m_data->data()->layers.size())
        return false;
    const float z = layerZ(layer);
    Polygon quad;
    // The corners go round the box in order so the quad does not cross itself. It is tested as a
    // polygon because a turned or perspective view does not keep it a rectangle.
    for (const auto& [x, y] : {std::pair{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY},
                               {box.minX, box.maxY}})
        quad.outer().push_back(project(x, y, z, modelView, projection, viewport));
    // Polygon is declared clockwise, but the projected direction depends on the side the layer is
    // seen from; correct() reverses the ring where needed.
    bg::correct(quad);
    return bg::intersects(Box(Point(low.x, low.y), Point(high.x, high.y)), quad);
}

// Tests from cheap to exact: the whole model's box, a layer's box, a polygon's box, then the
// projected contours. It stops at the first overlap and reports only yes or no; the pick list
// stays untouched.
bool SlcModel::rectanglePick(std::vector<PickInfo>&, const bramesh::Vector2& corner1, const bramesh::Vector2& corner2,
                             const bramesh::Matrix4& view, const double* projection, const int* viewport)
{
    if (!isVisible() || !m_data)
        return false;
    const bramesh::Vector2 low(std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y));
    const bramesh::Vector2 high(std::max(corner1.x, corner2.x), std::max(corner1.y, corner2.y));
    const bramesh::Matrix4 mvm = view * realTransformedMatrix();
    const bramesh::Rect r = PublicFunc::projectRect(m_data->box(), mvm, projection, viewport);
    if (low.x > r.max.x || high.x < r.min.x || low.y > r.max.y || high.y < r.min.y)
        return false;
    double mv[16];
    PublicFunc::toGLMatrix(mvm, mv);
    const Box window(Point(low.x, low.y), Point(high.x, high.y));
    const auto& layers = m_data->data()->layers;
    const auto& trees = m_data->layerPolygons();
    for (std::size_t i = 0; i < trees.size(); ++i) {
        if (!isIntersectLayerAABB(low, high, mv, projection, viewport, trees[i].box, int(i)))
            continue;
        const float z = layerZ(int(i));
        for (const auto& polygon : trees[i].polygons) {
            // The empty test also protects the resize below, where size() - 1 would wrap round to
            // a huge number.
            if (polygon.loops.empty() ||
                !isIntersectLayerAABB(low, high, mv, projection, viewport, polygon.box, int(i)))
                continue;
            Polygon shape;
            shape.inners().resize(polygon.loops.size() - 1);
            for (std::size_t l = 0; l < polygon.loops.size(); ++l) {
                // Loop 0 is the outer contour and the others are holes, so a window that lies
                // wholly within a hole does not select the model.
                auto& ring = l == 0 ? shape.outer() : shape.inners()[l - 1];
                for (const auto& p : layers[i][std::size_t(polygon.loops[l].index)])
                    ring.push_back(project(p.x, p.y, z, mv, projection, viewport));
            }
            bg::correct(shape);
            if (bg::intersects(window, shape))
                return true;
        }
    }
    return false;
}

// Does nothing while the stored volume is current. The volume is that of the untransformed
// contours: an outer area of 100 with a hole of 36 at thickness 0.05 adds 3.2.
void SlcModel::updateVolume(ProgressCallback progress, void* user)
{
    if (!m_volumeStale || !m_data)
        return;
    const auto& d = *m_data->data();
    const std::size_t n = d.layers.size();
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        for (const auto& contour : d.layers[k]) {
            // Holes (clockwise contours) take their area away.
            const double area = PublicFunc::calcPolygonArea(contour);
            sum += PublicFunc::isPolygonClockwise(contour) ? -area : area;
        }
        if (progress)
            progress(int(k * 100 / n), user);
    }
    m_meshVolume = float(sum * d.thickness);
    m_volumeStale = false;
}

} // namespace graph
