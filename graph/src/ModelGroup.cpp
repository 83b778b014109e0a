/*
 * Links model groups into a tree and holds a few Tray methods. A group keeps its parent alive
 * through a shared pointer but refers to its children weakly, which avoids an ownership cycle.
 * Level and root are found by following the parent links, and child lists are handed out without
 * their expired entries.
 */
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

// A failed allocation is logged and thrown on, so the result is never null.
std::shared_ptr<ModelGroup> ModelGroup::duplicate() const
{
    try {
        return std::make_shared<ModelGroup>(*this);
    } catch (const std::bad_alloc&) {
        std::printf("Fail To Duplicate ModelGroup, May Be Not Enough Memory!\n");
        throw;
    }
}

namespace {

template <class T>
void eraseFirst(std::vector<std::weak_ptr<T>>& children, const std::shared_ptr<T>& child)
{
    // Two pointers share an owner when neither orders before the other. This needs no lock, so it
    // also works on expired entries.
    auto it = std::find_if(children.begin(), children.end(),
                           [&](const std::weak_ptr<T>& c) { return !c.owner_before(child) && !child.owner_before(c); });
    if (it != children.end())
        children.erase(it);
}

template <class T>
std::vector<std::shared_ptr<T>> alive(const std::vector<std::weak_ptr<T>>& children)
{
    std::vector<std::shared_ptr<T>> out;
    out.reserve(children.size());
    for (const auto& c : children)
        if (auto child = c.lock())
            out.push_back(std::move(child));
    return out;
}

} // namespace

void ModelGroup::deleteChildGroup(std::shared_ptr<ModelGroup>& group)
{
    eraseFirst(childGroups, group);
}

void ModelGroup::deleteChildModel(std::shared_ptr<Model>& model)
{
    eraseFirst(childModels, model);
}

// Replaces the contents of both lists and returns the parent, null for a top-level group.
std::shared_ptr<ModelGroup> ModelGroup::getGroupInfos(std::vector<std::shared_ptr<ModelGroup>>& groups,
                                                      std::vector<std::shared_ptr<Model>>& models) const
{
    groups = alive(childGroups);
    models = alive(childModels);
    return parent;
}

// Counts the parents: 0 at the top, 2 for a grandchild. The chain must not loop, or the walk never
// ends.
int ModelGroup::getGroupLevel() const
{
    int level = 0;
    for (auto p = parent; p; p = p->parent)
        ++level;
    return level;
}

// Returns null for a group without a parent, not the group itself.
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
