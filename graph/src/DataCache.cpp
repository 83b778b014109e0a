#include "graph/DataCache.h"

#include <algorithm>

#include "graph/HoleStructure.h"
#include "graph/Model.h"
#include "graph/ModelGroup.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/Tray.h"

namespace graph {

namespace {

Scene* scene()
{
    return Singleton<Scene>::getInstance();
}

template <typename List, typename T>
bool contains(const List& list, const T& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename List, typename T>
void eraseFirst(List& list, const T& item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

// Every group reachable from the models through parents and children.
std::set<std::shared_ptr<ModelGroup>> reachableGroups(const std::vector<std::shared_ptr<Model>>& models)
{
    std::set<std::shared_ptr<ModelGroup>> seen;
    std::vector<std::shared_ptr<ModelGroup>> pending;
    for (const auto& model : models) {
        if (auto g = model->modelGroup())
            pending.push_back(g);
    }
    while (!pending.empty()) {
        auto g = pending.back();
        pending.pop_back();
        if (!g || !seen.insert(g).second)
            continue;
        pending.push_back(g->parent);
        for (const auto& child : g->childGroups)
            pending.push_back(child.lock());
    }
    return seen;
}

bool inScene(const std::shared_ptr<Model>& model)
{
    return contains(scene()->models(), model);
}

} // namespace

std::set<std::string> DataCache::usedModelNames(const std::shared_ptr<Model>& excluded, bool withBaseNames)
{
    std::set<std::string> used;
    for (const auto& model : scene()->models()) {
        if (model == excluded)
            continue;
        used.insert(model->fullName());
        if (withBaseNames)
            used.insert(model->name());
    }
    for (auto it = m_modelNameReservations.begin(); it != m_modelNameReservations.end();) {
        auto model = it->first.lock();
        if (!model || inScene(model)) {
            it = m_modelNameReservations.erase(it);
            continue;
        }
        if (model != excluded) {
            used.insert(it->second);
            if (withBaseNames)
                used.insert(model->name());
        }
        ++it;
    }
    return used;
}

int DataCache::getModelNameSequence(const std::string& base, const std::shared_ptr<Model>& model)
{
    const auto used = usedModelNames(model, false);
    int n = 0;
    while (used.count(PublicFunc::makeSequenceName(base, n)))
        ++n;
    if (model && !inScene(model))
        m_modelNameReservations[model] = PublicFunc::makeSequenceName(base, n);
    return n;
}

bool DataCache::getNameSequence(const std::string& base)
{
    return usedModelNames(nullptr, true).count(base) != 0;
}

void DataCache::releaseModelName(const std::shared_ptr<Model>& model)
{
    m_modelNameReservations.erase(model);
}

std::set<std::string> DataCache::usedGroupNames() const
{
    std::set<std::string> names;
    for (const auto& g : reachableGroups(scene()->models()))
        names.insert(g->fullName());
    return names;
}

int DataCache::issueGroupSequence(const std::string& base, int start)
{
    const auto used = usedGroupNames();
    int n = start;
    while (used.count(PublicFunc::makeSequenceName(base, n)) ||
           m_issuedGroupNames.count(PublicFunc::makeSequenceName(base, n)))
        ++n;
    if (m_groupNameBatchDepth != 0)
        m_issuedGroupNames.insert(PublicFunc::makeSequenceName(base, n));
    return n;
}

int DataCache::getGroupNameSequence(const std::string& base)
{
    const auto it = m_groupSequences.find(base);
    const int n = issueGroupSequence(base, it == m_groupSequences.end() ? 0 : it->second + 1);
    m_groupSequences[base] = n;
    return n;
}

int DataCache::getAvailableGroupNameSequence(const std::string& base)
{
    const int n = issueGroupSequence(base, 0);
    const auto it = m_groupSequences.find(base);
    m_groupSequences[base] = std::max(it == m_groupSequences.end() ? 0 : it->second, n);
    return n;
}

void DataCache::resetGroupNameCache(const ModelList& models)
{
    for (const auto& g : reachableGroups(models)) {
        auto it = m_groupSequences.find(g->name());
        if (it == m_groupSequences.end())
            m_groupSequences[g->name()] = g->sequence();
        else
            it->second = std::max(it->second, g->sequence());
    }
    m_issuedGroupNames.clear();
}

DataCache::GroupNameReservation::GroupNameReservation()
{
    Singleton<DataCache>::getInstance()->beginGroupNameBatch();
}

DataCache::GroupNameReservation::~GroupNameReservation()
{
    DataCache* cache = Singleton<DataCache>::getInstance();
    cache->endGroupNameBatch();
    if (cache->m_groupNameBatchDepth <= 0) {
        cache->m_groupNameBatchDepth = 0;
        cache->m_issuedGroupNames.clear();
    }
}

void DataCache::clearGroupName()
{
    m_issuedGroupNames.clear();
    m_groupSequences.clear();
}

void DataCache::clearGroupDefName(const std::vector<std::shared_ptr<ModelGroup>>& groups)
{
    for (const auto& g : groups) {
        if (g && !g->isRefName())
            m_groupSequences.erase(g->name());
    }
}

int DataCache::getTrayNameSequence(const std::string& base, const std::shared_ptr<Tray>& tray)
{
    std::set<std::string> used;
    for (const auto& t : scene()->trays()) {
        if (t != tray)
            used.insert(t->fullName());
    }
    int n = 0;
    while (used.count(PublicFunc::makeSequenceName(base, n)))
        ++n;
    return n;
}

bool DataCache::isTrayNameFirst(const std::string& name)
{
    const auto& trays = scene()->trays();
    return std::any_of(trays.begin(), trays.end(), [&](const auto& t) { return t->name() == name; });
}

DataCache::NameSnapshot DataCache::snapshotNames() const
{
    NameSnapshot s;
    for (const auto& g : reachableGroups(scene()->models()))
        s.groups[g] = g->fullName();
    for (const auto& m : scene()->models())
        s.models[m] = m->fullName();
    for (const auto& t : scene()->trays())
        s.trays[t] = t->fullName();
    return s;
}

namespace {

// Renames every object that changed across the undo and shares its full
// name with another, visiting in pointer order; the last one keeps it.
template <typename Map, typename Rename>
void renameColliding(const Map& now, const Map& before, Rename rename)
{
    std::map<std::string, int> counts;
    for (const auto& [object, name] : now)
        ++counts[name];
    for (const auto& [object, name] : now) {
        const auto old = before.find(object);
        if (old != before.end() && old->second == name)
            continue;
        if (counts[name] <= 1)
            continue;
        --counts[name];
        ++counts[rename(object)];
        Singleton<Scene>::getInstance()->setDirty(true);
    }
}

} // namespace

void DataCache::ensureGroupNamesUnique(const std::map<std::shared_ptr<ModelGroup>, std::string>& groups)
{
    renameColliding(snapshotNames().groups, groups, [this](const std::shared_ptr<ModelGroup>& g) {
        g->setSequence(getAvailableGroupNameSequence(g->name()));
        return g->fullName();
    });
}

void DataCache::ensureNamesUnique(const NameSnapshot& snapshot)
{
    ensureGroupNamesUnique(snapshot.groups);
    renameColliding(snapshotNames().models, snapshot.models, [this](const std::shared_ptr<Model>& m) {
        m->setSequence(getModelNameSequence(m->name(), m));
        return m->fullName();
    });
    renameColliding(snapshotNames().trays, snapshot.trays, [this](const std::shared_ptr<Tray>& t) {
        t->setSequence(getTrayNameSequence(t->name(), t));
        return t->fullName();
    });
}

void DataCache::initCachedHole()
{
    m_initialModels = scene()->getModel();
    for (const auto& model : m_initialModels)
        m_initialHoles.insert(m_initialHoles.end(), model->holes().begin(), model->holes().end());
}

void DataCache::addCachedHole(std::shared_ptr<HoleStructure> hole)
{
    if (!contains(m_initialHoles, hole))
        m_addedHoles.push_back(hole);
    eraseFirst(m_removedHoles, hole);
}

void DataCache::addCachedHole(const HoleList& holes)
{
    for (const auto& h : holes)
        addCachedHole(h);
}

void DataCache::removeCachedHole(std::shared_ptr<HoleStructure> hole)
{
    if (contains(m_initialHoles, hole))
        m_removedHoles.push_back(hole);
    eraseFirst(m_addedHoles, hole);
}

void DataCache::removeCachedHole(const HoleList& holes)
{
    for (const auto& h : holes)
        removeCachedHole(h);
}

void DataCache::addCacheModels(const ModelList& models)
{
    for (const auto& m : models) {
        if (!contains(m_addedModels, m))
            m_addedModels.push_back(m);
        eraseFirst(m_removedModels, m);
    }
}

void DataCache::removeCachedModels(const ModelList& models)
{
    for (const auto& m : models) {
        if (contains(m_initialModels, m))
            m_removedModels.push_back(m);
        eraseFirst(m_addedModels, m);
    }
}

void DataCache::undoAddCachedModels(const ModelList& models)
{
    for (const auto& m : models)
        eraseFirst(m_addedModels, m);
}

void DataCache::undoRemoveCachedModels(const ModelList& models)
{
    for (const auto& m : models)
        eraseFirst(m_removedModels, m);
}

void DataCache::setCachedTranslation(ModelList models, std::vector<bramesh::Vector3> translations)
{
    for (std::size_t i = 0; i < models.size() && i < translations.size(); ++i)
        m_cachedTranslations.try_emplace(models[i], translations[i]);
}

void DataCache::removeCachedTranslation(ModelList models)
{
    for (const auto& m : models)
        m_cachedTranslations.erase(m);
}

void DataCache::getCachedHole(HoleList& addedHoles, HoleList& removedHoles, ModelList& addedModels,
                              ModelList& removedModels, std::vector<bramesh::Vector3>& translations) const
{
    addedModels = m_addedModels;
    removedModels = m_removedModels;
    for (const auto& m : m_addedModels) {
        const auto it = m_cachedTranslations.find(m);
        translations.push_back(it == m_cachedTranslations.end() ? bramesh::Vector3::zero : it->second);
    }
    for (const auto& h : m_addedHoles) {
        if (contains(m_sceneModels, h->parentModel()))
            addedHoles.push_back(h);
    }
    for (const auto& h : m_removedHoles) {
        if (contains(m_sceneModels, h->parentModel()))
            removedHoles.push_back(h);
    }
}

void DataCache::clearCachedHole()
{
    m_initialHoles.clear();
    m_addedHoles.clear();
    m_removedHoles.clear();
    m_initialModels.clear();
    m_addedModels.clear();
    m_removedModels.clear();
    m_cachedTranslations.clear();
}

void DataCache::initModelMatrix(const ModelList& models)
{
    m_modelMatrices.clear();
    for (const auto& m : models)
        m_modelMatrices[m] = {m->transformedMatrix(), m->initMatrix()};
}

} // namespace graph
