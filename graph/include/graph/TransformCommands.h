#pragma once

// Commands that move, turn, scale and level models. The move and position
// commands change only translations and undo by the opposite motion; the
// rotation commands undo and redo by restoring exact snapshots; the scale
// commands apply the reciprocal factors.

#include <memory>
#include <vector>

#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"
#include "graph/Command.h"
#include "graph/Model.h"

namespace graph {

class MeshModel;
class RenderMesh;

using ModelList = std::vector<std::shared_ptr<Model>>;

class MoveCommand : public Command
{
public:
    MoveCommand(const ModelList& models, const bramesh::Vector3& offset) : models(models), offset(offset) {}
    void start() override;
    void cancel() override;
    // False for a zero or non-finite offset, or when a moved assembly part
    // would no longer share volume with a partner that stays (the mesh
    // Boolean decides; without an engine no partner counts as overlapping).
    bool canApply() const;

    ModelList models;
    // Rewritten between cancel() and start() while a drag runs.
    bramesh::Vector3 offset;
};

class PositionResetCommand : public Command
{
public:
    explicit PositionResetCommand(const ModelList& models);
    void start() override;
    void cancel() override;

private:
    ModelList m_models;
    std::vector<bramesh::Vector3> m_savedTranslations;
};

// The joint box centre moves to x = width / 2 (scaled), y = 0.
class PositionCenterCommand : public Command
{
public:
    PositionCenterCommand(const ModelList& models, float width);
    void start() override;
    void cancel() override;

private:
    ModelList m_models;
    bramesh::Vector3 m_offset;
};

// As above, and the lowest point of the whole list onto the plate.
class PositionCenterAndPlatformCommand : public Command
{
public:
    PositionCenterAndPlatformCommand(const ModelList& models, float width);
    void start() override;
    void cancel() override;

private:
    ModelList m_models;
    bramesh::Vector3 m_offset;
};

// Drops each drop unit (a model, or the picked members of its group) onto
// the plate; the target form also centres the list on a whole-numbered x, y.
class PositionPlatformCommand : public Command
{
public:
    explicit PositionPlatformCommand(const ModelList& models);
    PositionPlatformCommand(const ModelList& models, const bramesh::Vector3& target);
    void start() override;
    void cancel() override;

private:
    ModelList m_models;
    std::vector<bramesh::Vector3> m_offsets;
};

class PositionCenterAndPlatformCommand2 : public Command
{
public:
    explicit PositionCenterAndPlatformCommand2(const ModelList& models);
    void start() override;
    void cancel() override;

private:
    ModelList m_models;
    std::vector<bramesh::Vector3> m_offsets;
};

class RotateCommandBase : public Command
{
public:
    explicit RotateCommandBase(const ModelList& models);
    virtual void update();
    virtual void rotate(const std::shared_ptr<Model>& model, const bramesh::Vector3& axis, float angle);
    // Pushes the models back into the build volume where they fit it, then
    // takes the after snapshots.
    void finishRotation();

    ModelList models;
    bramesh::Vector3 center;
    std::vector<Model::TransformState> beforeStates;
    // Emptied by the rotation manipulator before each start() of a drag.
    std::vector<Model::TransformState> afterStates;

protected:
    void restore(const std::vector<Model::TransformState>& states);
    void captureBefore();
};

class RotateCommand : public RotateCommandBase
{
public:
    RotateCommand(const ModelList& models, const bramesh::Vector3& axis, float angle);
    void start() override;
    void cancel() override;

    bramesh::Vector3 axis;
    float angle;
    bool finishOnStart = true;
};

class RotationResetCommand : public RotateCommandBase
{
public:
    explicit RotationResetCommand(const ModelList& models);
    void start() override;
    void cancel() override;
};

class ScaleCommandBase : public Command
{
public:
    explicit ScaleCommandBase(const ModelList& models);
    // center: the middle of the joint box's bottom face; size: its size.
    virtual void update();
    virtual void scale(const std::shared_ptr<Model>& model, const bramesh::Vector3& factors);
    virtual void setScale(const std::shared_ptr<Model>& model, const bramesh::Vector3& factors);

    bramesh::Vector3 center;
    bramesh::Vector3 size;
    ModelList models;
};

class ScaleCommand : public ScaleCommandBase
{
public:
    ScaleCommand(const ModelList& models, const bramesh::Vector3& factor);
    void start() override;
    void cancel() override;

    // Rewritten between cancel() and start() while a drag runs.
    bramesh::Vector3 factor;
};

class ScaleResetCommand : public ScaleCommandBase
{
public:
    explicit ScaleResetCommand(const ModelList& models);
    void start() override;
    void cancel() override;

private:
    std::vector<bramesh::Vector3> m_savedScales;
};

// Turns a model by axis and angle about its box centre, then drops it onto
// the plate; undo applies the inverse motions.
class LevelModelCommand : public Command
{
public:
    LevelModelCommand(const std::shared_ptr<MeshModel>& model, const bramesh::Vector3& axis, float angle);
    void start() override;
    void cancel() override;

private:
    std::shared_ptr<MeshModel> m_model;
    bramesh::Vector3 m_axis;
    float m_angle;
    bramesh::Vector3 m_drop;
    bramesh::Vector3 m_center;
};

} // namespace graph
