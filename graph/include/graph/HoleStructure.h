#pragma once

// A hole or text label attached to a model. The mesh-operations code
// provides the concrete kinds; the model core only keeps them, moves them
// with their model and forwards picks to them.

#include <memory>

#include "bramesh/Matrix4.h"
#include "graph/Object.h"

namespace bramesh {
class Ray;
class Vector2;
} // namespace bramesh

namespace graph {

class Model;
struct PickInfo;

class HoleStructure : public Object
{
public:
    HoleStructure() = default;
    HoleStructure(const HoleStructure& other) : Object(other) {}
    ~HoleStructure() override = default;

    virtual std::shared_ptr<Model> parentModel() const = 0;
    virtual const bramesh::Matrix4& transformedMatrix() const = 0;
    // Replaces the matrix, marks the hole dirty, tells the parent model and
    // asks for a resave.
    virtual void setTransformedMatrix(const bramesh::Matrix4& matrix) = 0;
    // The matrix becomes m times the matrix; then as setTransformedMatrix.
    virtual void transform(const bramesh::Matrix4& m) = 0;
    virtual std::shared_ptr<HoleStructure> duplicate(std::shared_ptr<Model> parent) const = 0;
    // On a hit fills distance, hit point, unit normal and triangle; on a
    // miss leaves the record as it was.
    virtual bool pointPick(PickInfo& info, const bramesh::Ray& ray) = 0;
    // Draws the hole or label with the model program (GUI thread, view's
    // context current); the model passes false and its opacity.
    virtual void render(bool picking, float opacity) {}
    virtual bool rectanglePick(const bramesh::Vector2& corner1, const bramesh::Vector2& corner2,
                               const bramesh::Matrix4& viewProjection, const double* projection,
                               const int* viewport) = 0;
};

} // namespace graph
