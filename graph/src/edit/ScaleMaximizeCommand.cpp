/*
 * Looks for the largest scale at which a set of models, with the room their supports need, fits a
 * given volume, and applies it as an undoable step. prepare() works on predicted boxes: it
 * estimates factors, narrows them by bisection and records the starting states. execute() then
 * scales the real models, measures them, and backs off until they fit or the tries run out. Both
 * measure through one replaceable geometry object. prepare() must succeed before execute() can do
 * its work; after a success, start() and cancel() restore saved states and refresh the support
 * offsets.
 */
#include "graph/ScaleMaximizeCommand.h"

#include <cmath>
#include <limits>
#include <memory>

#include "graph/HoleStructure.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/SupportGeometry.h"
#include "GraphInstances.h"

namespace graph {

namespace {

using instances::scene;
SupportGeometry& geometry() { return SupportGeometry::instance(); }

std::unique_ptr<SupportGeometry>& installed()
{
    // Created on first use with the built-in geometry. install() replaces the object and destroys
    // the old one, so a reference from instance() must not be kept across it; passing null brings
    // the built-in one back.
    static std::unique_ptr<SupportGeometry> g = std::make_unique<SupportGeometry>();
    return g;
}

// Halves [lo, hi] at most 32 times while the middle passes; returns lo.
template <typename Pass>
float bisect(float hi, Pass pass)
{
    // hi is taken as failing, which the callers test first. If no midpoint passes, the result
    // stays 0, which prepare() rejects.
    float lo = 0.0f;
    for (int round = 0; round < 32; ++round) {
        const float mid = (hi - lo) * 0.5f + lo;
        // The midpoint meets an end when no float lies between them, so more rounds would change
        // nothing.
        if (mid == lo || mid == hi)
            break;
        if (pass(mid))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

// --- built-in support geometry ------------------------------------------------

bramesh::AABB SupportGeometry::supportBoundaryAABB(const ModelList& models, float extra) const
{
    bramesh::AABB out = bramesh::AABB::invalid;
    for (const auto& m : models) {
        bramesh::AABB box = m->aabb();
        PublicFunc::getModelScaleAABB(box, false);
        PublicFunc::aabbOffset(box, m->supportOffset() + bramesh::Vector3(extra, extra, 0.0f));
        out.merge(box);
    }
    return out;
}

bramesh::AABB SupportGeometry::transformedSupportBoundaryAABB(const ModelList& models, const SupportBoundary&,
                                                              const bramesh::Matrix4& m) const
{
    // The callers' matrices scale along the axes and move, so the corners of
    // a model's box bound it exactly under them.
    bramesh::AABB out = bramesh::AABB::invalid;
    for (const auto& model : models) {
        const bramesh::AABB b = model->aabb();
        std::vector<bramesh::Vector3> corners;
        // The bits of i choose the corner: i = 5 is binary 101 and gives max.x, min.y, max.z.
        for (int i = 0; i < 8; ++i)
            corners.emplace_back(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z);
        // m acts first and the scene scale second, so the support offset is added in scaled units.
        bramesh::AABB box = PublicFunc::calcAABB(corners, scene()->scaleMatrix() * m);
        PublicFunc::aabbOffset(box, model->supportOffset());
        out.merge(box);
    }
    return out;
}

void SupportGeometry::updateSupportOffsets(const SupportBoundary&) {}

bool SupportGeometry::isRealAABBInFrame(const bramesh::AABB& box) const
{
    bramesh::AABB modelBox = box;
    PublicFunc::getModelScaleAABB(modelBox, true);
    return scene()->frame() && scene()->isAABBInFrame(modelBox);
}

SupportGeometry& SupportGeometry::instance()
{
    return *installed();
}

void SupportGeometry::install(std::unique_ptr<SupportGeometry> g)
{
    installed() = g ? std::move(g) : std::make_unique<SupportGeometry>();
}

// --- the command ----------------------------------------------------------------

ScaleMaximizeCommand::ScaleMaximizeCommand(const ModelList& models, const bramesh::Vector3& volume, bool uniform,
                                           float margin)
    : ScaleCommandBase(models), uniform(uniform), margin(margin < 0.0f ? 0.01f : margin), volume(volume),
      offsets(models.size())
{
    update();
}

bramesh::AABB ScaleMaximizeCommand::boxFor(const bramesh::Vector3& f) const
{
    // Maps a point p to f * (p - center), which puts the pivot at the origin. With f.x = 2 and
    // center.x = 10, x = 13 goes to 26 - 20 = 6.
    bramesh::Matrix4 m = bramesh::Matrix4::identity;
    m[0][0] = f.x;
    m[1][1] = f.y;
    m[2][2] = f.z;
    m[0][3] = -center.x * f.x;
    m[1][3] = -center.y * f.y;
    m[2][3] = -center.z * f.z;
    return geometry().transformedSupportBoundaryAABB(models, boundary, m);
}

bool ScaleMaximizeCommand::fits(const bramesh::AABB& box) const
{
    const bramesh::Vector3 avail(volume.x - 2.0f * margin, volume.y - 2.0f * margin, volume.z);
    const bramesh::Vector3 s = box.getSize();
    return avail.x >= s.x && avail.y >= s.y && avail.z >= s.z;
}

bool ScaleMaximizeCommand::prepare(const SupportBoundary& b)
{
    if (models.empty())
        return false;
    boundary = b;
    const bramesh::Vector3 r = scene()->scaleRatio();
    const bramesh::Vector3 avail(volume.x - 2.0f * margin, volume.y - 2.0f * margin, volume.z);
    const float inf = std::numeric_limits<float>::infinity();
    const auto axis = [&](float room, float extent, float ratio, float& k) {
        if (!(room > 0.0f) || !(ratio > 0.0f))
            return false;
        // For room 100, extent 20 and ratio 2 the factor is 2.5. A flat axis sets no limit:
        // infinity drops out of the minimum in the uniform case, and 1 leaves that axis unscaled
        // otherwise.
        k = extent > 0.0f ? room / extent / ratio : (uniform ? inf : 1.0f);
        return true;
    };
    float kx = 0.0f, ky = 0.0f, kz = 0.0f;
    if (!axis(avail.x, size.x, r.x, kx) || !axis(avail.y, size.y, r.y, ky) || !axis(avail.z, size.z, r.z, kz))
        return false;
    if (!(size.z > 0.0f) && !(size.x > 0.0f) && !(size.y > 0.0f))
        return false;
    // At factor zero the models shrink to points and what remains is their support room. If that
    // is too big already, no factor can help.
    if (!fits(boxFor(bramesh::Vector3::zero)))
        return false;
    if (uniform) {
        // k ignores the support room, so it is tried first as an upper limit for the search.
        const float k = std::min(kz, std::min(ky, kx));
        float factor = k;
        if (!fits(boxFor({k, k, k})))
            factor = bisect(k, [&](float v) { return fits(boxFor({v, v, v})); });
        factors = bramesh::Vector3(factor, factor, factor);
    } else {
        const auto passZ = [&](float v) {
            const auto s = boxFor({0, 0, v}).getSize();
            // z is settled first, with x and y at zero. The strict comparison leaves some width
            // over for an axis that has extent; with none left, its own factor would come out as
            // 0.
            return (avail.x > s.x || size.x == 0.0f) && (avail.y > s.y || size.y == 0.0f) && avail.z >= s.z;
        };
        const float z = passZ(kz) ? kz : bisect(kz, passZ);
        const auto passX = [&](float v) { return avail.x >= boxFor({v, 0, z}).getSize().x; };
        const float x = passX(kx) ? kx : bisect(kx, passX);
        const auto passY = [&](float v) { return avail.y >= boxFor({0, v, z}).getSize().y; };
        const float y = passY(ky) ? ky : bisect(ky, passY);
        factors = bramesh::Vector3(x, y, z);
    }
    if (!(factors.x > 0.0f) || !(factors.y > 0.0f) || !(factors.z > 0.0f))
        return false;
    // x and y were searched apart from each other, so the combined box is checked once more.
    const bramesh::AABB box = boxFor(factors);
    if (!fits(box))
        return false;
    const bramesh::Vector3 c = box.getCenter();
    // center is in model units and c in scaled units, hence the division: center.x = 10, c.x = 4
    // and r.x = 2 give -10 - 2 = -12.
    const bramesh::Vector3 t(-center.x - c.x / r.x, -center.y - c.y / r.y, -center.z);
    for (auto& o : offsets)
        o = t;
    beforeStates.clear();
    afterStates.clear();
    for (const auto& m : models)
        beforeStates.push_back(m->captureTransformState());
    return true;
}

void ScaleMaximizeCommand::restore(const std::vector<Model::TransformState>& states)
{
    for (std::size_t i = 0; i < models.size() && i < states.size(); ++i)
        models[i]->restoreTransformState(states[i]);
}

bool ScaleMaximizeCommand::execute()
{
    // start() calls execute() when there are no after states, and execute() calls start() when
    // there are, so the two do not call each other in a loop.
    if (!afterStates.empty()) {
        start();
        return true;
    }
    if (models.empty() || beforeStates.size() != models.size())
        return false;
    Scene* s = scene();
    // Flags are noted before the first change, so that a failed attempt can clear those that were
    // not set at the start.
    const bool sceneDirty = s->isDirty();
    std::vector<std::pair<Object*, bool>> dirty;
    for (const auto& m : models) {
        dirty.emplace_back(m.get(), m->isDirty());
        for (const auto& h : m->holes())
            dirty.emplace_back(h.get(), h->isDirty());
    }
    const auto giveUp = [&] {
        restore(beforeStates);
        geometry().updateSupportOffsets(boundary);
        if (!sceneDirty)
            s->setDirty(false);
        for (const auto& [object, was] : dirty) {
            if (!was)
                object->clearDirtyFlag();
        }
    };
    const bramesh::Vector3 r = s->scaleRatio();
    const bramesh::Vector3 avail(volume.x - 2.0f * margin, volume.y - 2.0f * margin, volume.z);
    const float hiX = 0.5f * avail.x + 0.0001f, loX = -0.5f * avail.x - 0.0001f;
    const float hiY = 0.5f * avail.y + 0.0001f, loY = -0.5f * avail.y - 0.0001f;
    const float hiZ = volume.z + 0.0001f, loZ = -0.0001f;
    float backOff = 1.0f;
    float step = 9.5367431640625e-07f;
    try {
        for (int attempt = 0; attempt < 32; ++attempt) {
            // Scaling multiplies what is there, so a retry must begin from the starting states or
            // the factors would pile up.
            if (attempt > 0)
                restore(beforeStates);
            const bramesh::Vector3 f = factors * backOff;
            for (std::size_t i = 0; i < models.size(); ++i) {
                scale(models[i], f);
                models[i]->translate(offsets[i]);
            }
            const float minZ = PublicFunc::getModelAABB(models).min.z;
            if (minZ != 0.0f) {
                for (const auto& m : models)
                    m->translate(bramesh::Vector3(0.0f, 0.0f, -minZ));
            }
            geometry().updateSupportOffsets(boundary);
            bramesh::AABB box = geometry().supportBoundaryAABB(models, 0.0f);
            const bramesh::Vector3 c = box.getCenter();
            if (-c.x / r.x != 0.0f || -c.y / r.y != 0.0f) {
                for (const auto& m : models)
                    m->translate(bramesh::Vector3(-c.x / r.x, -c.y / r.y, 0.0f));
                geometry().updateSupportOffsets(boundary);
            }
            box = geometry().supportBoundaryAABB(models, 0.0f);
            if (box.max.x <= hiX && box.min.x >= loX && box.min.y >= loY && box.max.y <= hiY && box.min.z >= loZ &&
                box.max.z <= hiZ && geometry().isRealAABBInFrame(box)) {
                afterStates.clear();
                for (const auto& m : models)
                    afterStates.push_back(m->captureTransformState());
                factors = f;
                return true;
            }
            // The first cuts are tiny and double with each try; once step has grown large, halving
            // takes over: 0.875, 0.75, 0.5, 0.25, 0.125. The factor stays above zero in all 32
            // tries.
            backOff = std::max(1.0f - step, backOff * 0.5f);
            step *= 2.0f;
        }
    } catch (...) {
        giveUp();
        throw;
    }
    giveUp();
    return false;
}

void ScaleMaximizeCommand::start()
{
    if (afterStates.empty()) {
        execute();
        return;
    }
    restore(afterStates);
    geometry().updateSupportOffsets(boundary);
}

void ScaleMaximizeCommand::cancel()
{
    restore(beforeStates);
    geometry().updateSupportOffsets(boundary);
}

} // namespace graph
