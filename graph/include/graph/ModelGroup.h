#pragma once

// A named group of models that can nest; assemblies are held together by
// groups. Membership is recorded on both sides by the edit commands; the
// group never touches its members. Ownership points upward: a model holds
// its group and a group its parent, while the lists of children only name
// them, so a group and its members never keep each other alive.

#include <memory>
#include <string>
#include <vector>

namespace graph {

class Model;

class ModelGroup
{
public:
    ModelGroup(const std::string& name, int sequence);
    // Copies every field; children and parent are shared, not copied.
    ModelGroup(const ModelGroup& other) = default;
    ModelGroup& operator=(const ModelGroup&) = delete;

    int sequence() const { return m_sequence; }
    void setSequence(int sequence) { m_sequence = sequence; }
    const std::string& name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    std::string fullName() const;
    void setRefName(bool ref) { m_refName = ref; }
    bool isRefName() const { return m_refName; }
    std::shared_ptr<ModelGroup> duplicate() const;
    void deleteChildGroup(std::shared_ptr<ModelGroup>& group);
    void deleteChildModel(std::shared_ptr<Model>& model);
    // The children still alive, and the parent.
    std::shared_ptr<ModelGroup> getGroupInfos(std::vector<std::shared_ptr<ModelGroup>>& groups,
                                              std::vector<std::shared_ptr<Model>>& models) const;
    // The number of ancestors.
    int getGroupLevel() const;
    // The topmost ancestor; null for a top-level group.
    std::shared_ptr<ModelGroup> getGroupRoot() const;

    std::vector<std::weak_ptr<ModelGroup>> childGroups;
    std::vector<std::weak_ptr<Model>> childModels;
    std::shared_ptr<ModelGroup> parent;
    bool assembledRoot = false;
    bool assembledGroup = false;

private:
    int m_sequence;
    std::string m_name;
    bool m_refName = false;
};

} // namespace graph
