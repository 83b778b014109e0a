#include "graph/ModelGroup.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "graph/PublicFunc.h"
#include "graph/Tray.h"

namespace graph {

ModelGroup::ModelGroup(const std::string& name, int sequence) : m_sequence(sequence), m_name(name) {}

std::string ModelGroup::fullName() const
{
    return PublicFunc::makeSequenceName(m_name, m_sequence);
}

std::shared_ptr<ModelGroup> ModelGroup::duplicate() const
{
    try {
        return std::make_shared<ModelGroup>(*this);
    } catch (const std::bad_alloc&) {
        std::printf("Fail To Duplicate ModelGroup, May Be Not Enough Memory!\n");
        throw;
    }
}

void ModelGroup::deleteChildGroup(std::shared_ptr<ModelGroup>& group)
{
    auto it = std::find(childGroups.begin(), childGroups.end(), group);
    if (it != childGroups.end())
        childGroups.erase(it);
}

void ModelGroup::deleteChildModel(std::shared_ptr<Model>& model)
{
    auto it = std::find(childModels.begin(), childModels.end(), model);
    if (it != childModels.end())
        childModels.erase(it);
}

std::shared_ptr<ModelGroup> ModelGroup::getGroupInfos(std::vector<std::shared_ptr<ModelGroup>>& groups,
                                                      std::vector<std::shared_ptr<Model>>& models) const
{
    groups = childGroups;
    models = childModels;
    return parent;
}

int ModelGroup::getGroupLevel() const
{
    int level = 0;
    for (auto p = parent; p; p = p->parent)
        ++level;
    return level;
}

std::shared_ptr<ModelGroup> ModelGroup::getGroupRoot() const
{
    auto root = parent;
    while (root && root->parent)
        root = root->parent;
    return root;
}

void Tray::setName(const std::string& name)
{
    m_name = name;
    m_dirty = true;
}

void Tray::setCurrent(bool current)
{
    m_current = current;
    m_dirty = true;
}

std::string Tray::fullName() const
{
    return PublicFunc::makeSequenceName(m_name, m_sequence);
}

} // namespace graph
