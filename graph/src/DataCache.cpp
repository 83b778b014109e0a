/*
 * Keeps the full names of models, groups and trays distinct, and tracks what an edit adds to or
 * removes from a starting set of models and holes. A free name is found by gathering the names in
 * use and counting a sequence number up until the composed name is not among them. Names given to
 * models outside the scene, and group names issued during a batch, are remembered separately. For
 * undo, snapshotNames runs before the change and ensureNamesUnique after it. Hole tracking starts
 * with initCachedHole and ends with clearCachedHole.
 */
#include "graph/DataCache.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "graph/HoleStructure.h"
#include "graph/Model.h"
#include "graph/ModelGroup.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/Tray.h"
#include "GraphInstances.h"

namespace graph {

namespace {

using instances::scene;

template <typename List, typename T>
bool contains(const List& list, const T& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename List, typename T>
void eraseFirst(List& list, const T& item)
{
    // Takes out one entry at most, so an item listed twice stays listed once.
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

// Every group reachable from the models through parents and children, each
// once.
std::vector<std::shared_ptr<ModelGroup>> reachableGroups(const std::vector<std::shared_ptr<Model>>& models)
{
    std::vector<std::shared_ptr<ModelGroup>> found;
    // Raw pointers are enough as keys because found keeps each visited group alive.
    std::unordered_set<const ModelGroup*> seen;
    std::vector<std::shared_ptr<ModelGroup>> pending;
    for (const auto& model : models) {
        if (auto g = model->modelGroup())
            pending.push_back(std::move(g));
    }
    while (!pending.empty()) {
        auto g = std::move(pending.back());
        pending.pop_back();
        // Null parents and expired children are pushed like the rest and dropped here. The seen
        // check also ends the walk, since a parent and its child lead back to each other.
        if (!g || !seen.insert(g.get()).second)
            continue;
        pending.push_back(g->parent);
        for (const auto& child : g->childGroups)
            pending.push_back(child.lock());
        // Moved out last, because the pushes above still read g.
        found.push_back(std::move(g));
    }
    return found;
}

template <typename T>
DataCache::NamedList<T> fullNames(const std::vector<std::shared_ptr<T>>& objects)
{
    // Each entry pairs the object with its name at this moment, so a later rename does not alter
    // the list.
    DataCache::NamedList<T> named;
    named.reserve(objects.size());
    for (const auto& object : objects)
        named.emplace_back(object, object->fullName());
    return named;
}

bool inScene(const std::shared_ptr<Model>& model)
{
    return contains(scene()->models(), model);
}

} // namespace

// Gathers the full names of the scene's models and of the live reservations, leaving out the
// excluded model so that it does not block its own name. With withBaseNames the bare names count
// as taken too.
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
        // Reservations are pruned in passing. Once a model is gone its name is free, and once it
        // is in the scene the loop above supplies its name.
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

// Returns the lowest number whose composed name is free: with 0 and 1 taken by other models, the
// result is 2.
int DataCache::getModelNameSequence(const std::string& base, const std::shared_ptr<Model>& model)
{
    const auto used = usedModelNames(model, false);
    int n = 0;
    while (used.count(PublicFunc::makeSequenceName(base, n)))
        ++n;
    // A model outside the scene is not found by the scene walk, so its name is noted here.
    // Otherwise two models created one after the other could get the same number. A null model
    // reserves nothing.
    if (model && !inScene(model))
        m_modelNameReservations[model] = PublicFunc::makeSequenceName(base, n);
    return n;
}

// Returns whether the name is taken, not a number. Both full and bare names count, in the scene
// and among the reservations.
bool DataCache::getNameSequence(const std::string& base)
{
    return usedModelNames(nullptr, true).count(base) != 0;
}

void DataCache::releaseModelName(const std::shared_ptr<Model>& model)
{
    // Frees the name at once; otherwise the reservation lasts until a later query finds the model
    // gone or in the scene.
    m_modelNameReservations.erase(model);
}

std::set<std::string> DataCache::usedGroupNames() const
{
    std::set<std::string> names;
    for (const auto& g : reachableGroups(scene()->models()))
        names.insert(g->fullName());
    return names;
}

// Counts up from start past the names in used and those already issued. The caller supplies used
// so that one gathered set can serve several calls.
int DataCache::issueGroupSequence(const std::string& base, int start, const std::set<std::string>& used)
{
    int n = start;
    while (used.count(PublicFunc::makeSequenceName(base, n)) ||
           m_issuedGroupNames.count(PublicFunc::makeSequenceName(base, n)))
        ++n;
    // Only an open batch remembers what it issued. This keeps two requests in a batch apart even
    // when the first group cannot be reached from the scene yet.
    if (m_groupNameBatchDepth != 0)
        m_issuedGroupNames.insert(PublicFunc::makeSequenceName(base, n));
    return n;
}

// Continues after the last number stored for this base and does not fill gaps: with 4 stored, the
// search starts at 5 even if 2 is free. An unknown base starts at 0.
int DataCache::getGroupNameSequence(const std::string& base)
{
    const auto it = m_groupSequences.find(base);
    const int n = issueGroupSequence(base, it == m_groupSequences.end() ? 0 : it->second + 1, usedGroupNames());
    m_groupSequences[base] = n;
    return n;
}

int DataCache::availableGroupSequence(const std::string& base, const std::set<std::string>& used)
{
    // Searches from 0, so gaps are filled here.
    const int n = issueGroupSequence(base, 0, used);
    const auto it = m_groupSequences.find(base);
    // The stored number only rises: with 7 stored and 2 free, the call returns 2 and keeps 7, and
    // getGroupNameSequence still goes on from 8.
    m_groupSequences[base] = std::max(it == m_groupSequences.end() ? 0 : it->second, n);
    return n;
}

int DataCache::getAvailableGroupNameSequence(const std::string& base)
{
    return availableGroupSequence(base, usedGroupNames());
}

// Raises the stored number of each base to the highest sequence found among the groups of these
// models. A higher stored number stays, and bases without a group here are untouched.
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
    // While an outer batch is still open the issued names must stay, as its later requests have to
    // avoid them. They are dropped once the depth is back at zero.
    if (cache->m_groupNameBatchDepth <= 0) {
        cache->m_groupNameBatchDepth = 0;
        cache->m_issuedGroupNames.clear();
    }
}

// Numbering starts again at 0 for every base, though names in use in the scene are still skipped.
void DataCache::clearGroupName()
{
    m_issuedGroupNames.clear();
    m_groupSequences.clear();
}

void DataCache::clearGroupDefName(const std::vector<std::shared_ptr<ModelGroup>>& groups)
{
    for (const auto& g : groups) {
        // A group whose isRefName is true leaves the stored number of its base alone.
        if (g && !g->isRefName())
            m_groupSequences.erase(g->name());
    }
}

// Lowest free number among the other trays. The tray itself is left out, so it can be given the
// number it already has.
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

// True when some tray already has this bare name; sequence numbers play no part.
bool DataCache::isTrayNameFirst(const std::string& name)
{
    const auto& trays = scene()->trays();
    return std::any_of(trays.begin(), trays.end(), [&](const auto& t) { return t->name() == name; });
}

// Take this before the change that ensureNamesUnique is to check, as the names are compared with
// those recorded here.
DataCache::NameSnapshot DataCache::snapshotNames() const
{
    return {fullNames(reachableGroups(scene()->models())), fullNames(scene()->models()), fullNames(scene()->trays())};
}

namespace {

// The positions in `now` of the objects whose full name is not the one
// `before` gives them (or that `before` lacks). An edit keeps the scene's
// order, so the lists are walked side by side and a lookup table is built
// only once they part.
template <typename T>
std::vector<std::size_t> renamedSince(const DataCache::NamedList<T>& now, const DataCache::NamedList<T>& before)
{
    std::vector<std::size_t> changed;
    std::unordered_map<const T*, const std::string*> earlier;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const auto& [object, name] = now[i];
        const std::string* old = nullptr;
        // While both lists hold the same object at the same position, no lookup is needed.
        if (i < before.size() && before[i].first == object) {
            old = &before[i].second;
        } else {
            // Filled on the first mismatch and reused for later ones. It points at the strings in
            // before, which must stay unchanged during the walk.
            if (earlier.empty()) {
                earlier.reserve(before.size());
                for (const auto& [o, n] : before)
                    earlier.emplace(o.get(), &n);
            }
            const auto it = earlier.find(object.get());
            if (it != earlier.end())
                old = it->second;
        }
        if (!old || *old != name)
            changed.push_back(i);
    }
    return changed;
}

// Renames every object that changed across the undo and shares its full
// name with another, visiting in pointer order; the last one keeps it.
template <typename T, typename Rename>
void renameColliding(const DataCache::NamedList<T>& now, const DataCache::NamedList<T>& before, Rename rename)
{
    auto changed = renamedSince(now, before);
    if (changed.empty())
        return;
    // The keys are views into the strings of now, which outlives the map.
    std::unordered_map<std::string_view, int> counts;
    counts.reserve(now.size());
    for (const auto& entry : now)
        ++counts[entry.second];
    // std::less gives a total order even for pointers to unrelated objects, which a plain < does
    // not promise.
    std::sort(changed.begin(), changed.end(), [&now](std::size_t a, std::size_t b) {
        return std::less<const T*>()(now[a].first.get(), now[b].first.get());
    });
    // A deque does not move its elements when it grows at the end, so the views used as keys stay
    // valid. In a vector, short strings would move with their buffer.
    std::deque<std::string> given; // keys for the names handed out
    for (const std::size_t i : changed) {
        const auto& [object, name] = now[i];
        int& count = counts[name];
        // With two changed objects sharing a name the count is 2: the first is renamed and lowers
        // it to 1, so the second stops here and keeps the name.
        if (count <= 1)
            continue;
        --count;
        // The new name is counted as well, so a changed object visited later that bears it is seen
        // as colliding.
        ++counts[given.emplace_back(rename(object))];
        Singleton<Scene>::getInstance()->setDirty(true);
    }
}

} // namespace

// The used-name sets below are built once per pass: a renamed object's old
// name stays taken by the namesake that made it collide.
void DataCache::ensureGroupNamesUnique(const NamedList<ModelGroup>& groups)
{
    std::set<std::string> used;
    bool gathered = false;
    renameColliding(fullNames(reachableGroups(scene()->models())), groups,
                    [&](const std::shared_ptr<ModelGroup>& g) {
                        // Gathered at the first collision only, so a pass without one skips the
                        // extra walk. std::exchange returns the old flag and sets it in one step.
                        if (!std::exchange(gathered, true))
                            used = usedGroupNames();
                        g->setSequence(availableGroupSequence(g->name(), used));
                        // Adding the new name to the set keeps the next colliding group from
                        // taking the same number.
                        return *used.insert(g->fullName()).first;
                    });
}

void DataCache::ensureNamesUnique(const NameSnapshot& snapshot)
{
    ensureGroupNamesUnique(snapshot.groups);
    std::set<std::string> used;
    bool gathered = false;
    renameColliding(fullNames(scene()->models()), snapshot.models, [&](const std::shared_ptr<Model>& m) {
        // Reserved names count as taken here too, as usedModelNames includes them.
        if (!std::exchange(gathered, true))
            used = usedModelNames(nullptr, false);
        int n = 0;
        while (used.count(PublicFunc::makeSequenceName(m->name(), n)))
            ++n;
        m->setSequence(n);
        return *used.insert(m->fullName()).first;
    });
    renameColliding(fullNames(scene()->trays()), snapshot.trays, [this](const std::shared_ptr<Tray>& t) {
        // Trays gather their used names afresh for each rename, so no set has to be kept up to
        // date.
        t->setSequence(getTrayNameSequence(t->name(), t));
        return t->fullName();
    });
}

// Records the starting state that later additions and removals are measured against. The model
// list is replaced but the holes are appended, so clearCachedHole must come first when starting
// over.
void DataCache::initCachedHole()
{
    m_initialModels = scene()->getModel();
    for (const auto& model : m_initialModels)
        m_initialHoles.insert(m_initialHoles.end(), model->holes().begin(), model->holes().end());
}

void DataCache::addCachedHole(std::shared_ptr<HoleStructure> hole)
{
    // The lists hold the net change. A starting hole that is removed and added again ends up in
    // neither list.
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
    // The mirror case: a hole added since the start and then removed leaves no trace.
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
        // A model is listed as added at most once, and adding it cancels a recorded removal.
        if (!contains(m_addedModels, m))
            m_addedModels.push_back(m);
        eraseFirst(m_removedModels, m);
    }
}

void DataCache::removeCachedModels(const ModelList& models)
{
    for (const auto& m : models) {
        // Only a starting model is recorded as removed; one added since then just leaves the added
        // list.
        if (contains(m_initialModels, m))
            m_removedModels.push_back(m);
        eraseFirst(m_addedModels, m);
    }
}

// Takes back the record of an addition without noting a removal, which removeCachedModels would do
// for a starting model.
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
    // Models and translations pair up by position, and a surplus in either list is ignored.
    // try_emplace keeps the first translation of a model, so a new one takes effect only after
    // removeCachedTranslation or clearCachedHole.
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
    // The two model lists are overwritten, while translations and holes are appended. Pass those
    // empty, so that translations[i] belongs to addedModels[i].
    addedModels = m_addedModels;
    removedModels = m_removedModels;
    for (const auto& m : m_addedModels) {
        const auto it = m_cachedTranslations.find(m);
        translations.push_back(it == m_cachedTranslations.end() ? bramesh::Vector3::zero : it->second);
    }
    for (const auto& h : m_addedHoles) {
        // Holes whose parent model is not in m_sceneModels are left out, here and in the removed
        // list.
        if (contains(m_sceneModels, h->parentModel()))
            addedHoles.push_back(h);
    }
    for (const auto& h : m_removedHoles) {
        if (contains(m_sceneModels, h->parentModel()))
            removedHoles.push_back(h);
    }
}

// Ends the tracking. The name reservations, group numbers, m_sceneModels and stored matrices are
// not touched.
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
    // The table is rebuilt from scratch, so models of an earlier call do not linger. Each entry
    // holds both matrices as they are now.
    m_modelMatrices.clear();
    for (const auto& m : models)
        m_modelMatrices[m] = {m->transformedMatrix(), m->initMatrix()};
}

} // namespace graph
