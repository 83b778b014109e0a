#pragma once

// Commands that carry orientation and layout results.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "bramesh/AABB.h"
#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"
#include "graph/Command.h"
#include "graph/Model.h"

namespace graph {

using ModelList = std::vector<std::shared_ptr<Model>>;

// Each set of models turns about its box centre and keeps its lowest point
// at the height it had.
class ModelOrientationCommand : public Command
{
public:
    struct ModelDirection
    {
        ModelList models;
        float angle = 0.0f;
        bramesh::Vector3 axis;
    };

    explicit ModelOrientationCommand(const std::vector<ModelDirection>& directions);
    void start() override;
    void cancel() override;

private:
    std::vector<ModelDirection> m_directions;
    std::vector<bramesh::Vector3> m_offsets;
    std::vector<bramesh::AABB> m_boxes;
};

// Each list turns by its rotation and ends standing on the plate.
class ModelOrientationCommand2 : public Command
{
public:
    ModelOrientationCommand2(const std::vector<ModelList>& modelLists, const std::vector<bramesh::Matrix4>& rotations);
    void start() override;
    void cancel() override;

private:
    void apply(bool inverse);
    std::vector<ModelList> m_modelLists;
    std::vector<bramesh::Matrix4> m_rotations;
};

// Turns a model with the rest of its group on the current tray about their
// common centre, keeping the lowest point's height.
class ModelOrientationCommand3 : public Command
{
public:
    ModelOrientationCommand3(const std::shared_ptr<Model>& model, const bramesh::Vector3& axis, float angle);
    void start() override;
    void cancel() override;

private:
    std::shared_ptr<Model> m_model;
    ModelList m_models;
    bramesh::Vector3 m_axis;
    float m_angle;
    bramesh::Vector3 m_offset;
    bramesh::Vector3 m_center;
};

// The result of the 3D layout: the whole placement moves into the initial
// matrix; undo puts both matrices back.
class Model3dLayoutCommand : public Command
{
public:
    using NewMatrices = std::map<std::shared_ptr<Model>, bramesh::Matrix4>;
    using OldMatrices = std::map<std::shared_ptr<Model>, std::pair<bramesh::Matrix4, bramesh::Matrix4>>;

    // Takes over both maps; oldMatrices holds (transformed, initial).
    Model3dLayoutCommand(NewMatrices newMatrices, OldMatrices& oldMatrices);
    void start() override;
    void cancel() override;

private:
    NewMatrices m_newMatrices;
    OldMatrices m_oldMatrices;
};

} // namespace graph
