#pragma once

// Groups and assemblies. Membership lives in the model (its group
// reference); a group's identity is its pointer. An assembly group binds
// mesh parts of one tray: each part keeps the pose it had when it joined,
// its placement keeps the size the user gave it but drops rotation and
// position, and the assembly stands centred on the plate.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"
#include "graph/Command.h"
#include "graph/Model.h"

namespace graph {

class ModelGroup;
class Tray;

using ModelList = std::vector<std::shared_ptr<Model>>;

// (B * A) without its translation and rotation, applied to C: the size
// (scale and shear) of the placement B * A * C^-1 kept, the rest dropped.
bramesh::Matrix4 assemblyPosePreservingSize(const bramesh::Matrix4& a, const bramesh::Matrix4& b,
                                            const bramesh::Matrix4& c);

// Centres each listed assembly on x = 0, y = 0 with its lowest point,
// support margins included, on the plate. Used by the assembly commands.
void placeAssembliesInFrame(const ModelList& models);

// Picks the models (mode 2, group propagation), optionally clearing the
// selection first and giving each model an attribute just before its pick
// (parts with attribute 0 keep theirs).
void pickParts(const ModelList& models, bool clearFirst, std::optional<ModelAssembledAttr> attr);

// True when a ranks before b among the parts of one assembly.
bool assemblyPartHigherPriority(const std::shared_ptr<Model>& a, const std::shared_ptr<Model>& b);
void sortAssemblyParts(ModelList& models);

class GroupMakeCmd : public Command
{
public:
    GroupMakeCmd(const ModelList& models, const std::string& name, bool assembly);
    void start() override;
    void cancel() override;
    std::shared_ptr<ModelGroup> group() const { return m_group; }

private:
    struct Saved
    {
        std::shared_ptr<ModelGroup> group;
        bramesh::Matrix4 init;
        bramesh::Matrix4 transformed;
        bramesh::Matrix4 original;
        ModelAssembledAttr attr = ModelAssembledAttr::None;
        std::optional<Model::AssemblyPose> pose;
    };
    std::shared_ptr<ModelGroup> m_group;
    ModelList m_models;
    std::vector<Saved> m_saved;
    bool m_assembly;
};

// What the group commands remember of a member.
struct GroupMember
{
    std::shared_ptr<Model> model;
    ModelAssembledAttr attr = ModelAssembledAttr::None;
    int priority = 0;
};

class GroupRemoveModelCmd : public Command
{
public:
    GroupRemoveModelCmd(const std::shared_ptr<ModelGroup>& group, const ModelList& models);
    void start() override;
    void cancel() override;

private:
    std::shared_ptr<ModelGroup> m_group;
    ModelList m_models;
    std::vector<GroupMember> m_members;
};

class GroupUngroupCmd : public Command
{
public:
    explicit GroupUngroupCmd(const std::shared_ptr<ModelGroup>& group);
    void start() override;
    void cancel() override;

private:
    std::shared_ptr<ModelGroup> m_group;
    std::vector<GroupMember> m_members;
};

class GroupSetNameCmd : public Command
{
public:
    GroupSetNameCmd(const std::shared_ptr<ModelGroup>& group, const std::string& name);
    void start() override;
    void cancel() override;

private:
    std::shared_ptr<ModelGroup> m_group;
    std::string m_name;
    int m_sequence = 0;
    int m_oldSequence = 0;
    std::string m_oldName;
};

class AssemblyPriorityCmd : public Command
{
public:
    explicit AssemblyPriorityCmd(ModelList parts);
    void start() override;
    void cancel() override;

private:
    ModelList m_parts;
    std::vector<int> m_saved;
};

class RestoreAssemblyPoseCmd : public Command
{
public:
    struct Part
    {
        std::shared_ptr<Model> model;
        std::shared_ptr<ModelGroup> group;
        bramesh::Matrix4 init;
        bramesh::Matrix4 transformed;
        bramesh::Matrix4 poseInit;
        bramesh::Matrix4 poseTransformed;
        ModelAssembledAttr attr = ModelAssembledAttr::None;
        int priority = 0;
    };

    RestoreAssemblyPoseCmd(const ModelList& parts, bool dissolve);
    void start() override;
    void cancel() override;

private:
    bool m_dissolve;
    std::vector<Part> m_parts;
};

class AssembledCmd : public Command
{
public:
    explicit AssembledCmd(const ModelList& parts);
    void start() override;
    void cancel() override;

private:
    struct Saved
    {
        std::shared_ptr<Tray> tray;
        ModelAssembledAttr attr = ModelAssembledAttr::None;
        bramesh::Matrix4 init;
        bramesh::Matrix4 transformed;
        std::optional<Model::AssemblyPose> pose;
    };
    ModelList m_parts;
    std::shared_ptr<Tray> m_tray;
    std::vector<Saved> m_saved;
};

// Spreads disassembled parts by their offsets. Parts to move beyond the
// last offset stay where they are.
class DisAssembledCmd : public Command
{
public:
    DisAssembledCmd(const ModelList& parts, const ModelList& moved, const std::vector<bramesh::Vector3>& offsets);
    void start() override;
    void cancel() override;

private:
    ModelList m_parts;
    ModelList m_moved;
    std::vector<bramesh::Vector3> m_offsets;
    std::vector<bramesh::Matrix4> m_original;
};

} // namespace graph
