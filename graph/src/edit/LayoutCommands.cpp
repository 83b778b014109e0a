/*
 * Turns models or replaces their matrices as layout steps that start() applies and cancel() takes
 * back. The rotating commands share one pattern: choose a pivot from a bounding box, rotate,
 * measure the box again, then shift along z so the bottom lands at a chosen height. Where that
 * shift is stored, cancel() subtracts it first and turns back second, around the same pivot. The
 * matrix command measures nothing and swaps ready-made values in and out.
 */
#include "graph/LayoutCommands.h"

#include "bramesh/Matrix3.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "GraphInstances.h"

namespace graph {

namespace {

using instances::scene;

bramesh::Matrix3 upperLeft(const bramesh::Matrix4& m)
{
    bramesh::Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = m[i][j];
    return r;
}

void translateAll(const ModelList& models, const bramesh::Vector3& v)
{
    for (const auto& m : models)
        m->translate(v);
}

} // namespace

ModelOrientationCommand::ModelOrientationCommand(const std::vector<ModelDirection>& directions)
    : m_directions(directions), m_offsets(directions.size(), bramesh::Vector3::zero)
{
    // The boxes are taken before the first turn, because start() and cancel() both need the
    // untouched centre as pivot; a box measured after the turn can have another centre.
    m_boxes.reserve(directions.size());
    for (const auto& d : directions)
        m_boxes.push_back(PublicFunc::getModelAABB(d.models));
}

void ModelOrientationCommand::start()
{
    for (std::size_t i = 0; i < m_directions.size(); ++i) {
        const auto& d = m_directions[i];
        const float bottom = m_boxes[i].min.z;
        const bramesh::Vector3 c = m_boxes[i].getCenter();
        for (const auto& m : d.models)
            m->rotate(d.axis, d.angle, RotatePolicy::GivenPoint, c);
        // Brings the list back to its old bottom: if that was 2 and the turned box reaches down to
        // -3, the offset is 2 - (-3) = 5.
        m_offsets[i] = bramesh::Vector3(0.0f, 0.0f, bottom - PublicFunc::getModelAABB(d.models).min.z);
        translateAll(d.models, m_offsets[i]);
    }
}

void ModelOrientationCommand::cancel()
{
    for (std::size_t i = 0; i < m_directions.size(); ++i) {
        const auto& d = m_directions[i];
        const bramesh::Vector3 c = m_boxes[i].getCenter();
        for (const auto& m : d.models) {
            // The shift came last in start(), so it comes off first; turning back before that
            // would spin the models around a point that no longer matches them.
            m->translate(-m_offsets[i]);
            m->rotate(d.axis, -d.angle, RotatePolicy::GivenPoint, c);
        }
    }
}

ModelOrientationCommand2::ModelOrientationCommand2(const std::vector<ModelList>& modelLists,
                                                   const std::vector<bramesh::Matrix4>& rotations)
    : m_modelLists(modelLists), m_rotations(rotations)
{
}

void ModelOrientationCommand2::apply(bool inverse)
{
    // Stops at the shorter of the two lists, so surplus entries on either side are ignored.
    for (std::size_t i = 0; i < m_modelLists.size() && i < m_rotations.size(); ++i) {
        const ModelList& list = m_modelLists[i];
        if (list.empty())
            continue;
        bramesh::Matrix3 r = upperLeft(m_rotations[i]);
        if (inverse)
            r = r.inverse(0.001f);
        if (list.size() == 1) {
            list.front()->rotate(r, RotatePolicy::ModelCenter, bramesh::Vector3::zero);
            list.front()->translate(bramesh::Vector3(0.0f, 0.0f, -list.front()->aabb().min.z));
        } else {
            // Several models share one pivot and one drop, which keeps their places relative to
            // one another. The drop reads the box after the turn, so its lowest point ends at z 0.
            const bramesh::Vector3 c = PublicFunc::getModelAABB(list).getCenter();
            for (const auto& m : list)
                m->rotate(r, RotatePolicy::GivenPoint, c);
            translateAll(list, bramesh::Vector3(0.0f, 0.0f, -PublicFunc::getModelAABB(list).min.z));
        }
    }
}

void ModelOrientationCommand2::start() { apply(false); }
void ModelOrientationCommand2::cancel() { apply(true); }

ModelOrientationCommand3::ModelOrientationCommand3(const std::shared_ptr<Model>& model, const bramesh::Vector3& axis,
                                                   float angle)
    : m_model(model), m_axis(axis), m_angle(angle)
{
    // A grouped model brings in the scene's other members of its group, so the group turns as one
    // body; an ungrouped model turns alone.
    if (const auto group = model->modelGroup()) {
        for (const auto& m : scene()->getModel()) {
            if (m->modelGroup() == group)
                m_models.push_back(m);
        }
    } else {
        m_models.push_back(model);
    }
    m_center = PublicFunc::getModelAABB(m_models).getCenter();
}

void ModelOrientationCommand3::start()
{
    const float bottom = PublicFunc::getModelAABB(m_models).min.z;
    for (const auto& m : m_models)
        m->rotate(m_axis, m_angle, RotatePolicy::GivenPoint, m_center);
    m_offset.z = bottom - PublicFunc::getModelAABB(m_models).min.z;
    translateAll(m_models, m_offset);
}

void ModelOrientationCommand3::cancel()
{
    Singleton<Scene>::getInstance()->showPickedFacet(false);
    for (const auto& m : m_models) {
        m->translate(-m_offset);
        m->rotate(m_axis, -m_angle, RotatePolicy::GivenPoint, m_center);
    }
}

// Takes over the caller's old matrices, and the clear() below leaves the caller's container empty
// rather than in a moved-from state.
Model3dLayoutCommand::Model3dLayoutCommand(NewMatrices newMatrices, OldMatrices& oldMatrices)
    : m_newMatrices(std::move(newMatrices)), m_oldMatrices(std::move(oldMatrices))
{
    oldMatrices.clear();
}

void Model3dLayoutCommand::start()
{
    for (const auto& [model, matrix] : m_newMatrices) {
        model->setTransformedMatrix(bramesh::Matrix4::identity);
        model->setInitMatrix(matrix);
    }
}

void Model3dLayoutCommand::cancel()
{
    for (const auto& [model, matrices] : m_oldMatrices) {
        // The pair holds the transformed matrix first and the init matrix second.
        model->setInitMatrix(matrices.second);
        model->setTransformedMatrix(matrices.first);
    }
}

} // namespace graph
