#pragma once

// A hole or text label attached to a model: a cutter solid (round, square
// or tapered round hole) sitting on the model's surface, or a line of 3D
// characters standing on it or sunk into it. The model keeps its holes,
// moves them with it and forwards picks and drawing to them; the edit
// manager conforms labels and combines both with the model through mesh
// Booleans.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"
#include "graph/Color.h"
#include "graph/Object.h"
#include "graph/Types.h"

namespace bramesh {
class Mesh;
class Ray;
class Vector2;
} // namespace bramesh

namespace graph {

class Model;
class RenderMesh;
struct PickInfo;

struct HoleParam
{
    std::uint32_t shape = 0; // 0 round, 1 square, 2 tapered round
    float size = 0.5f;       // hole diameter or side; label font size
    float bottomSize = 0.5f; // tapered hole: diameter at the bottom
    float depth = 0.5f;      // hole depth; label relief height
    std::uint32_t direction = 0;
    std::string text = "Label"; // UTF-8
    bool raised = true;
};

class HoleStructure : public Object
{
public:
    // Whether two models' shapes overlap; the scene's collision test.
    using CollideCheck = std::function<bool(const std::shared_ptr<Model>&, const std::shared_ptr<Model>&)>;

    HoleStructure();
    // Copies placement, parameters and both matrices and shares the mesh;
    // no parent, no characters, fresh object state.
    HoleStructure(const HoleStructure& other);
    ~HoleStructure() override;

    // Stores the parameters and rebuilds the mesh; false when nothing
    // changed and the mesh was already built from them.
    bool setParam(const HoleParam& param);
    HoleParam param() const { return m_param; }
    // A point in scaled scene coordinates; stored unscaled.
    void setPosition(const bramesh::Vector3& point);
    void setNormal(const bramesh::Vector3& normal);
    const bramesh::Vector3& position() const { return m_position; }
    const bramesh::Vector3& normal() const { return m_normal; }
    // Turns the object about its normal (radians).
    void rotate(float angle);

    // The parent is held weakly: the model owns its holes.
    virtual std::shared_ptr<Model> parentModel() const { return m_parent.lock(); }
    void setParentModel(std::shared_ptr<Model> model) { m_parent = model; }

    virtual const bramesh::Matrix4& transformedMatrix() const { return m_transformedMatrix; }
    // Replaces the matrix, tells the parent model and asks for a resave.
    virtual void setTransformedMatrix(const bramesh::Matrix4& matrix);
    // The matrix becomes m times the matrix; then as setTransformedMatrix.
    virtual void transform(const bramesh::Matrix4& m);
    // Mesh-local to displayed coordinates.
    bramesh::Matrix4 realTransformedMatrix() const;
    // The mesh (shared) and its mesh-local to unscaled scene matrix.
    std::pair<std::shared_ptr<RenderMesh>, bramesh::Matrix4> getMeshInfo() const;
    Color holeColor() const;

    // Draws the hole or label with the model program (GUI thread, view's
    // context current); the model passes false and its opacity.
    virtual void render(bool useHoleColorOnFloor, float opacity);
    // On a hit fills distance, hit point, unit normal and triangle; on a
    // miss leaves the record as it was.
    virtual bool pointPick(PickInfo& info, const bramesh::Ray& ray);
    virtual bool rectanglePick(const bramesh::Vector2& corner1, const bramesh::Vector2& corner2,
                               const bramesh::Matrix4& viewProjection, const double* projection,
                               const int* viewport);
    virtual std::shared_ptr<HoleStructure> duplicate(std::shared_ptr<Model> parent) const;

    void needUpdate() override;
    void needResave() override;

    // Mesh and placement from the parameters, position and normal.
    void updateMesh();
    std::shared_ptr<RenderMesh> getLabelMesh();
    void updateMatrix() const;
    // Lays a label's characters onto its parent's surface. Returns how many
    // characters were dropped because no surface lay under them, or -1 when
    // the label cannot be conformed (zero normal, or no clear position
    // found before it left the parent's box); the label is then unchanged.
    // A hole, or a label without parent or characters, returns 0 at once.
    int calcMeshNormal(int start, int end, ProgressCallback callback, void* user);

    const std::shared_ptr<RenderMesh>& mesh() const { return m_mesh; }
    const bramesh::Matrix4& placementMatrix() const;
    const std::vector<std::shared_ptr<bramesh::Mesh>>& charMeshes() const { return m_charMeshes; }

    // Replaces the collision test conforming uses (the scene's voxel test
    // when none is set); null restores the scene's.
    static void setCollideCheck(CollideCheck check);

private:
    void refreshPlacement() const;
    bramesh::Matrix4 fullMatrix() const;

    bramesh::Vector3 m_position;
    bramesh::Vector3 m_normal{0.0f, 0.0f, -1.0f};
    HoleParam m_param;
    std::weak_ptr<Model> m_parent;
    std::shared_ptr<RenderMesh> m_mesh;
    mutable bool m_matrixDirty = false;
    mutable bramesh::Matrix4 m_placementMatrix = bramesh::Matrix4::identity;
    bramesh::Matrix4 m_transformedMatrix = bramesh::Matrix4::identity;
    std::vector<std::shared_ptr<bramesh::Mesh>> m_charMeshes;
    bool m_meshFromParam = false;     // the mesh was built from the parameters
    bool m_charsAttached = false;     // the characters were laid out for a parent
};

} // namespace graph
