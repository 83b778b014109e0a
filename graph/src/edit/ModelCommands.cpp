/*
 * Adds, deletes and swaps models in the scene, or replaces their translations, so that the change
 * can be undone. start() and cancel() mirror each other over the model lists held by the command.
 * What a change would lose, such as group membership, holes or translations, is recorded
 * beforehand and put back by cancel(). Commands that affect the cache update it in step with the
 * scene.
 */
#include "graph/ModelCommands.h"

#include <unordered_map>

#include "graph/DataCache.h"
#include "graph/HoleStructure.h"
#include "graph/Model.h"
#include "graph/ModelGroup.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "GraphInstances.h"

namespace graph {

namespace {

using instances::scene;
using instances::cache;

void addAll(const ModelList& models)
{
    for (const auto& m : models)
        scene()->addModel(m, false);
}

void removeAll(const ModelList& models)
{
    for (const auto& m : models)
        scene()->removeModel(m);
}

} // namespace

void AddCommand::start() { addAll(m_models); }
void AddCommand::cancel() { removeAll(m_models); }
void DuplicateCommand::start() { addAll(m_models); }
void DuplicateCommand::cancel() { removeAll(m_models); }

void DeleteCommand::start()
{
    // Removal comes first so that the counts below cover the survivors alone.
    removeAll(m_models);
    // One pass counts the members per group, so a large scene is not
    // scanned once per remaining model.
    const ModelList remaining = scene()->models();
    std::unordered_map<ModelGroup*, int> members;
    for (const auto& m : remaining) {
        if (m->modelGroup())
            ++members[m->modelGroup().get()];
    }
    for (const auto& m : remaining) {
        const auto group = m->modelGroup();
        // A group needs two members to go on. If two of three members are deleted, the count for
        // the last is 1, so it is released from the group; a group that still has two is left as
        // it is.
        if (!group || members[group.get()] > 1)
            continue;
        // Recorded before the setters below overwrite both values; cancel() reads them back.
        m_attrs[m] = ModelAttr{group, m->assembledAttr()};
        m->setModelAssembled(ModelAssembledAttr::None);
        m->setModelGroup(nullptr);
    }
}

void DeleteCommand::cancel()
{
    for (const auto& [model, attr] : m_attrs) {
        model->setModelAssembled(attr.assembledAttr);
        model->setModelGroup(attr.group);
    }
    addAll(m_models);
}

void ReplaceModelCommand::start()
{
    removeAll(m_replacedModels);
    addAll(m_newModels);
}

void ReplaceModelCommand::cancel()
{
    removeAll(m_newModels);
    addAll(m_replacedModels);
}

ReplaceHoleModelCommand::ReplaceHoleModelCommand(const ModelList& newModels, const ModelList& oldModels)
    : m_newModels(newModels), m_oldModels(oldModels)
{
    m_oldHoles.reserve(m_oldModels.size());
    // Takes the holes at construction. A null model adds an empty list, which keeps both lists
    // aligned by index.
    for (const auto& m : m_oldModels)
        m_oldHoles.push_back(m ? m->holes() : std::vector<std::shared_ptr<HoleStructure>>{});
}

void ReplaceHoleModelCommand::start()
{
    cache()->addCacheModels(m_newModels);
    cache()->removeCachedModels(m_oldModels);
    for (std::size_t i = 0; i < m_oldModels.size(); ++i) {
        scene()->removeModel(m_oldModels[i]);
        if (!m_oldHoles[i].empty())
            cache()->removeCachedHole(m_oldHoles[i]);
    }
    addAll(m_newModels);
}

void ReplaceHoleModelCommand::cancel()
{
    removeAll(m_newModels);
    for (std::size_t i = 0; i < m_oldModels.size(); ++i) {
        scene()->addModel(m_oldModels[i], false);
        // Puts back the holes recorded by the constructor, once the model is in the scene again
        // and before the cache takes them.
        for (const auto& hole : m_oldHoles[i])
            m_oldModels[i]->addHole(hole);
        if (!m_oldHoles[i].empty())
            cache()->addCachedHole(m_oldHoles[i]);
    }
    cache()->undoAddCachedModels(m_newModels);
    cache()->undoRemoveCachedModels(m_oldModels);
}

ReplaceTranslationCommand::ReplaceTranslationCommand(const ModelList& models,
                                                     const std::vector<bramesh::Vector3>& translations)
    : m_models(models), m_translations(translations)
{
    // Read at construction, so cancel() returns to these values however often start() has run.
    m_previous.reserve(m_models.size());
    for (const auto& m : m_models)
        m_previous.push_back(m ? m->translation() : bramesh::Vector3::zero);
}

void ReplaceTranslationCommand::start()
{
    // cancel() has the same guard, so a command with unequal lists changes nothing in either
    // direction.
    if (m_models.size() != m_translations.size())
        return;
    for (std::size_t i = 0; i < m_models.size(); ++i)
        m_models[i]->setTranslation(m_translations[i]);
    if (cacheTranslations)
        cache()->setCachedTranslation(m_models, m_translations);
}

void ReplaceTranslationCommand::cancel()
{
    if (m_models.size() != m_translations.size())
        return;
    for (std::size_t i = 0; i < m_models.size(); ++i)
        m_models[i]->setTranslation(m_previous[i]);
    if (cacheTranslations)
        cache()->removeCachedTranslation(m_models);
}

} // namespace graph
