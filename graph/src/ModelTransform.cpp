// The transform half of Model: import and user matrices, their
// decomposition, moves, rotations, scalings and the undo snapshot.

#include <cmath>

#include "graph/HoleStructure.h"
#include "graph/Model.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

namespace graph {

namespace {

// Affine matrix with v in the fourth column, which matches points being treated as column vectors:
// in a product the rightmost factor acts first.
bramesh::Matrix4 translationMatrix(const bramesh::Vector3& v)
{
    bramesh::Matrix4 m = bramesh::Matrix4::identity;
    m[0][3] = v.x;
    m[1][3] = v.y;
    m[2][3] = v.z;
    return m;
}

// Tr(c) * inner * Tr(-c): inner applied about the centre c.
bramesh::Matrix4 aboutCentre(const bramesh::Matrix4& inner, const bramesh::Vector3& c)
{
    // Read from right to left: c is moved to the origin, inner acts there, and c is moved back.
    // With a scale of 2 about x = 10, a point at 12 goes to 2, then 4, then 14, while 10 itself
    // stays put.
    return translationMatrix(c) * inner * translationMatrix(-c);
}

void needUpdateCamera()
{
    Singleton<Scene>::getInstance()->needUpdateCamera();
}

} // namespace

// Only the scale of the import matrix is kept in a field, where it replaces m_scaleFactor. Its
// position and orientation land in locals and are dropped, so m_translation and m_rotation go on
// describing the user matrix alone.
void Model::setInitMatrix(const bramesh::Matrix4& m)
{
    m_initMatrix = m;
    bramesh::Vector3 position;
    bramesh::Matrix3 orientation;
    m.decomposition(position, m_scaleFactor, orientation);
    needUpdateAABB();
    needUpdateCamera();
}

// Replaces the user matrix outright and derives all three user fields from it again. Unlike
// applyUserMatrix it neither moves the holes nor clears the packing attribute, so a caller that
// needs those must handle them itself.
void Model::setTransformedMatrix(const bramesh::Matrix4& m)
{
    m_transformedMatrix = m;
    m.decomposition(m_translation, m_scaleFactor, m_rotation);
    needUpdateAABB();
    needUpdateCamera();
}

// The import matrix acts on a point first and the user matrix second, so user edits work in the
// space the import has already set up.
bramesh::Matrix4 Model::fullTransformedMatrix() const
{
    return m_transformedMatrix * m_initMatrix;
}

// The scene's scale matrix stands leftmost and so acts last, on top of import and user edits.
bramesh::Matrix4 Model::realTransformedMatrix() const
{
    return Singleton<Scene>::getInstance()->scaleMatrix() * m_transformedMatrix * m_initMatrix;
}

bramesh::Vector3 Model::transformedCenter() const
{
    return PublicFunc::transformPoint(fullTransformedMatrix(), modelCenter());
}

// Every move, rotation and scaling: the packing attribute goes, the user
// matrix takes m in front, the box goes stale and the holes follow.
void Model::applyUserMatrix(const bramesh::Matrix4& m)
{
    m_transformedMatrix = m * m_transformedMatrix;
    needUpdateAABB();
    needUpdateCamera();
    for (const auto& hole : m_holes)
        hole->transform(m);
}

void Model::translate(const bramesh::Vector3& offset)
{
    // applyUserMatrix does not touch the packing flag, so each public edit clears it before
    // changing the matrix.
    setPackingAttr(false, bramesh::AABB::zero);
    m_translation += offset;
    applyUserMatrix(translationMatrix(offset));
}

void Model::translate(const bramesh::Matrix4& m)
{
    setPackingAttr(false, bramesh::AABB::zero);
    // Only the last column of m is recorded, yet the whole matrix is applied. A rotation or scale
    // inside m would therefore not show up in m_rotation or m_scaleFactor, so m has to be a pure
    // move.
    m_translation += bramesh::Vector3(m[0][3], m[1][3], m[2][3]);
    applyUserMatrix(m);
}

void Model::setTranslation(const bramesh::Vector3& position)
{
    // Turns an absolute position into a relative move: with m_translation.x at 10 and a target of
    // 25, the model and its holes move by 15.
    translate(position - m_translation);
}

void Model::rotate(const bramesh::Vector3& axis, float angle, RotatePolicy policy, const bramesh::Vector3& centre)
{
    setPackingAttr(false, bramesh::AABB::zero);
    bramesh::Matrix3 r;
    r.fromAngleAxis(axis, angle);
    rotate(r, policy, centre);
}

void Model::rotate(const bramesh::Matrix3& r, RotatePolicy policy, const bramesh::Vector3& centre)
{
    setPackingAttr(false, bramesh::AABB::zero);
    // The centre has to be taken before applyUserMatrix runs, because transformedCenter() reads
    // the matrix that call changes. The centre argument is ignored under ModelCenter.
    const bramesh::Vector3 c = policy == RotatePolicy::ModelCenter ? transformedCenter() : centre;
    // Multiplied from the left, as applyUserMatrix does with the matrix, so field and matrix
    // collect successive turns in the same order.
    m_rotation = r * m_rotation;
    applyUserMatrix(aboutCentre(bramesh::Matrix4(r), c));
}

void Model::setRotation(const bramesh::Matrix3& target, RotatePolicy policy, const bramesh::Vector3& centre)
{
    // The turn that leads from the current rotation to target is target times the inverse of the
    // current one, since that product times m_rotation gives target again. Assigning target
    // afterwards removes the rounding error of the inverse from the field.
    rotate(target * m_rotation.inverse(0.001f), policy, centre);
    m_rotation = target;
    needUpdateAABB();
}

void Model::scale(const bramesh::Vector3& factors, ScalePolicy policy, const bramesh::Vector3& centre)
{
    // A non-finite factor would poison the matrix for good.
    if (!std::isfinite(factors.x) || !std::isfinite(factors.y) || !std::isfinite(factors.z))
        return;
    setPackingAttr(false, bramesh::AABB::zero);
    // Policy 0 has no caller; it scales about the given point like policy 2.
    const bramesh::Vector3 c = policy == ScalePolicy::ModelCenter ? transformedCenter() : centre;
    // A negative factor means a reflection: the matrix takes it, but m_scaleFactor is left as it
    // was on all three axes. mirror() relies on this, so a mirrored model keeps its recorded size.
    if (factors.x >= 0.0f && factors.y >= 0.0f && factors.z >= 0.0f) {
        m_scaleFactor.x *= factors.x;
        m_scaleFactor.y *= factors.y;
        m_scaleFactor.z *= factors.z;
    }
    applyUserMatrix(aboutCentre(PublicFunc::getScaleMatrix(factors), c));
}

void Model::setScale(const bramesh::Vector3& target, ScalePolicy policy, const bramesh::Vector3& centre)
{
    // From a zero factor no multiple reaches the target: that axis stays.
    const auto ratio = [](float t, float s) { return s != 0.0f ? t / s : 1.0f; };
    // scale() multiplies, so the target is divided by the present factor: from 2 to a target of 3
    // the ratio is 1.5, and 2 times 1.5 gives 3.
    scale(bramesh::Vector3(ratio(target.x, m_scaleFactor.x), ratio(target.y, m_scaleFactor.y),
                           ratio(target.z, m_scaleFactor.z)),
          policy, centre);
}

void Model::mirror(AxisType axis, const bramesh::Vector3& centre)
{
    bramesh::Vector3 s(1.0f, 1.0f, 1.0f);
    switch (axis) {
    case AxisType::X: s.x = -1.0f; break;
    case AxisType::Y: s.y = -1.0f; break;
    case AxisType::Z: s.z = -1.0f; break;
    }
    scale(s, ScalePolicy::GivenPoint, centre);
}

Model::TransformState Model::captureTransformState() const
{
    // The values are positional and must follow the member order of TransformState. The empty
    // braces at the end start the hole list, which is filled below.
    TransformState state{m_initMatrix, m_transformedMatrix, m_rotation, m_translation, m_scaleFactor,
                         m_modelScale, m_packingFlag, m_packingBox, {}};
    state.holeMatrices.reserve(m_holes.size());
    for (const auto& hole : m_holes)
        state.holeMatrices.emplace_back(hole, hole->transformedMatrix());
    return state;
}

void Model::restoreTransformState(const TransformState& state)
{
    // The fields are written back directly rather than through setTransformedMatrix, which would
    // decompose the matrix and could give other rotation and scale values than those captured.
    setTransformFields(state.initMatrix, state.transformedMatrix, state.rotation, state.translation,
                       state.scaleFactor, state.modelScale);
    m_packingFlag = state.packingFlag;
    m_packingBox = state.packingBox;
    // Holes get their absolute matrices back, each paired with its own hole, so the result does
    // not depend on the present order of m_holes.
    for (const auto& [hole, matrix] : state.holeMatrices)
        hole->setTransformedMatrix(matrix);
    needUpdateAABB();
    setDirtyFlag();
    needUpdateCamera();
}

void Model::setTransformFields(const bramesh::Matrix4& init, const bramesh::Matrix4& transformed,
                               const bramesh::Matrix3& rotation, const bramesh::Vector3& translation,
                               const bramesh::Vector3& scaleFactor, const bramesh::Vector3& modelScale)
{
    m_initMatrix = init;
    m_transformedMatrix = transformed;
    m_rotation = rotation;
    m_translation = translation;
    m_scaleFactor = scaleFactor;
    m_modelScale = modelScale;
}

void Model::setPackingAttr(bool flag, bramesh::AABB box)
{
    m_packingFlag = flag;
    m_packingBox = box;
}

void Model::setSupportOffset(const bramesh::Vector3& offset)
{
    // An equal offset must not mark the out-of-frame state stale, as nothing would have changed.
    if (offset == m_supportOffset)
        return;
    m_supportOffset = offset;
    m_outOfFrameStale = true;
}

} // namespace graph
