// Primitive solids of the edit manager.

#include <cmath>

#include "bramesh/MeshCheck.h"
#include "graph/DataCache.h"
#include "graph/EditManagerImpl.h"
#include "graph/MeshBoolean.h"
#include "graph/MeshEdge.h"
#include "graph/MeshModel.h"
#include "graph/RenderMesh.h"
#include "graph/Simple3DObject.h"
#include "graph/Singleton.h"

namespace graph {

namespace {

// Runs one operation on two operands; the result, or null on failure.
std::shared_ptr<RenderMesh> runBoolean(MeshBoolean& engine, BooleanMode mode, const BooleanOperand& a,
                                       const BooleanOperand& b)
{
    // Resetting first lets one engine serve several calls in a row, as it does for the last two
    // unions of the rounded box.
    engine.reset();
    if (!engine.addMesh(a, BooleanChannelFirst) || !engine.addMesh(b, BooleanChannelSecond) ||
        !engine.doBoolean(mode))
        return nullptr;
    auto out = std::make_shared<RenderMesh>();
    return engine.getMesh(out) ? out : nullptr;
}

// Coarseness runs opposite to detail: 0 gives 80 segments, 0.25 gives 60 and 0.5 gives 40. The
// cast drops any fraction.
int segmentsOf(float coarseness)
{
    return int((1.0f - coarseness) * 80.0f);
}

// The finite test turns away infinity, which would pass a plain comparison with zero. NaN fails as
// well.
bool positive(float v) { return std::isfinite(v) && v > 0.0f; }

// The position in this table is the index that each create method hands to createPart, so the
// order must match those calls. A new entry also needs the bound of 6 in createPart raised.
const char* const kNames[] = {"Box.stl", "Cylinder.stl", "Cone.stl", "Prism.stl", "Sphere.stl", "Rounded Box.stl"};

bramesh::Matrix4 translation(float x, float y, float z)
{
    bramesh::Matrix4 m = bramesh::Matrix4::identity;
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
    return m;
}

} // namespace

// Common last step of the create methods: it extracts the edges, wraps the mesh in a model with an
// identity matrix and empty check results, then names and numbers it. An index outside 0 to 5
// falls back to the box name.
std::shared_ptr<Model> EditManagerImpl::createPart(const std::shared_ptr<RenderMesh>& mesh, int index)
{
    MeshEdge().extractEdge(mesh, nullptr, nullptr);
    auto model = std::make_shared<MeshModel>(mesh);
    model->setInitMatrix(bramesh::Matrix4::identity);
    model->clearDirtyFlag();
    model->setSourceKind(0);
    model->setOriginalCheckResult(bramesh::meshCheck_t{});
    model->setCheckResult(bramesh::meshCheck_t{});
    model->setModelChanged(true);
    const std::string name = index >= 0 && index < 6 ? kNames[index] : kNames[0];
    model->setName(name);
    model->setSequence(Singleton<DataCache>::getInstance()->getModelNameSequence(name, model));
    return model;
}

// Sizes the generators refuse are refused here, before any mesh is built,
// so nothing half-made reaches the list.

void EditManagerImpl::createBox(ModelList& out, float x, float y, float z)
{
    if (!positive(x) || !positive(y) || !positive(z))
        return;
    out.push_back(createPart(Simple3DObject::makeCuboid(x, y, z), 0));
}

void EditManagerImpl::createCylinder(ModelList& out, float radius, float height, float coarseness)
{
    if (!positive(radius) || !positive(height))
        return;
    out.push_back(createPart(Simple3DObject::makeCylinder(radius, height, segmentsOf(coarseness)), 1));
}

void EditManagerImpl::createCone(ModelList& out, float bottomRadius, float topRadius, float height, float coarseness)
{
    // One radius may be zero, which gives a pointed cone, so positive() can't be used for the
    // radii. Both zero would leave no solid and is refused.
    if (!std::isfinite(bottomRadius) || !std::isfinite(topRadius) || bottomRadius < 0.0f || topRadius < 0.0f ||
        (bottomRadius == 0.0f && topRadius == 0.0f) || !positive(height))
        return;
    // The generator takes the top radius before the bottom one, the reverse of this method's own
    // parameters.
    out.push_back(
        createPart(Simple3DObject::makeFrustum(topRadius, bottomRadius, height, segmentsOf(coarseness), false, false),
                   2));
}

void EditManagerImpl::createPrism(ModelList& out, float radius, float height, int sides)
{
    if (!positive(radius) || !positive(height) || sides < 3)
        return;
    // The generator centres the prism on the origin; like every other
    // primitive but the sphere it stands on the plate here.
    auto mesh = Simple3DObject::makePrism(radius, height, sides);
    for (auto& v : mesh->vertices())
        v.z += height / 2;
    // The vertices were moved in place, so the box has to be computed again before the mesh
    // becomes a part.
    mesh->updateBoundingBox();
    out.push_back(createPart(mesh, 3));
}

void EditManagerImpl::createSphere(ModelList& out, float radius, float coarseness)
{
    if (!positive(radius))
        return;
    const int k = segmentsOf(coarseness);
    out.push_back(createPart(Simple3DObject::makeSphere(radius, k, k), 4));
}

// Joins two crossed cuboids and four corner cylinders into a solid that is slightly too tall, then
// intersects it with a cuboid of the exact size. With x 20, y 10 and radius 2 the cuboids measure
// 20 by 6 and 16 by 10, and the cylinders stand at (±8, ±3). A failed boolean step returns early
// and leaves the list unchanged.
void EditManagerImpl::createRoundedBox(ModelList& out, float x, float y, float height, float radius,
                                       float coarseness)
{
    // Twice the radius must stay below both x and y; at equality one of the cuboids would have no
    // width.
    if (!positive(radius) || !positive(height) || !positive(x - 2.0f * radius) || !positive(y - 2.0f * radius))
        return;
    const int n = segmentsOf(coarseness);
    // The extra 0.4 is split by the later shift of -0.2. For height 5 the solid spans -0.2 to 5.2,
    // so the cut passes through it at both ends rather than along faces that coincide.
    const float h = height + 0.4f;
    const auto a = Simple3DObject::makeCuboid(x, y - 2.0f * radius, h);
    const auto b = Simple3DObject::makeCuboid(x - 2.0f * radius, y, h);
    const bramesh::Matrix4 corners[4] = {
        translation(x / 2 - radius, y / 2 - radius, 0), translation(radius - x / 2, y / 2 - radius, 0),
        translation(radius - x / 2, radius - y / 2, 0), translation(x / 2 - radius, radius - y / 2, 0)};
    BooleanOperand merged{Simple3DObject::makeCylinder(radius, h, n), corners[0]};
    for (int i = 1; i < 4; ++i) {
        MeshBoolean engine;
        auto united = runBoolean(engine, BooleanUnion, merged, {Simple3DObject::makeCylinder(radius, h, n), corners[i]});
        if (!united)
            return;
        // The union already contains the placed cylinders, so from here on it takes the identity
        // matrix; using a corner matrix again would shift it twice.
        merged = {united, bramesh::Matrix4::identity};
    }
    MeshBoolean engine;
    const auto u1 = runBoolean(engine, BooleanUnion, {a, bramesh::Matrix4::identity}, merged);
    if (!u1)
        return;
    const auto u2 = runBoolean(engine, BooleanUnion, {b, bramesh::Matrix4::identity}, {u1, bramesh::Matrix4::identity});
    if (!u2)
        return;
    engine.reset();
    const auto exact = Simple3DObject::makeCuboid(x, y, height);
    MeshBoolean cut;
    const auto result =
        runBoolean(cut, BooleanIntersection, {exact, bramesh::Matrix4::identity}, {u2, translation(0, 0, -0.2f)});
    if (!result)
        return;
    result->generateNormal();
    result->updateBoundingBox();
    out.push_back(createPart(result, 5));
}

} // namespace graph
