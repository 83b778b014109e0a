#pragma once

// Process-wide bookkeeping of the editing paths (Singleton<DataCache>):
// the sequence numbers behind the "(n)" suffixes of model, group and tray
// names with reservations for models not yet in the scene, the net changes
// of one stay in the hole-editing mode, and transform matrices captured
// when an interactive transform starts. GUI thread only.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"

namespace graph {

class HoleStructure;
class Model;
class ModelGroup;
class Tray;

class DataCache
{
public:
    using ModelList = std::vector<std::shared_ptr<Model>>;
    using HoleList = std::vector<std::shared_ptr<HoleStructure>>;
    using ModelMatrices = std::pair<bramesh::Matrix4, bramesh::Matrix4>; // transformed, initial

    // While at least one is alive, issued group names stay taken; when the
    // last one ends they are forgotten.
    class GroupNameReservation
    {
    public:
        GroupNameReservation();
        ~GroupNameReservation();
        GroupNameReservation(const GroupNameReservation&) = delete;
        GroupNameReservation& operator=(const GroupNameReservation&) = delete;
    };

    // Each object once with its name and sequence, in no particular order.
    // The full name is put together only where it is compared: a snapshot
    // is taken at every undo, and building it for every model cost more
    // than the undo.
    template <typename T>
    struct Named
    {
        std::shared_ptr<T> object;
        std::string name;
        int sequence = 0;
        std::string fullName() const;
    };
    template <typename T>
    using NamedList = std::vector<Named<T>>;
    struct NameSnapshot
    {
        NamedList<ModelGroup> groups;
        NamedList<Model> models;
        NamedList<Tray> trays;
    };

    // --- model names --------------------------------------------------------
    int getModelNameSequence(const std::string& base, const std::shared_ptr<Model>& model);
    bool getNameSequence(const std::string& base);
    void releaseModelName(const std::shared_ptr<Model>& model);
    void clearModelNameReservations() { m_modelNameReservations.clear(); }

    // --- group names --------------------------------------------------------
    int getGroupNameSequence(const std::string& base);
    int getAvailableGroupNameSequence(const std::string& base);
    void resetGroupNameCache(const ModelList& models);
    void clearGroupName();
    void clearGroupDefName(const std::vector<std::shared_ptr<ModelGroup>>& groups);
    void beginGroupNameBatch() { ++m_groupNameBatchDepth; }
    void endGroupNameBatch() { --m_groupNameBatchDepth; }

    // --- tray names ---------------------------------------------------------
    int getTrayNameSequence(const std::string& base, const std::shared_ptr<Tray>& tray);
    bool isTrayNameFirst(const std::string& name);

    // --- undo and redo ------------------------------------------------------
    NameSnapshot snapshotNames() const;
    void ensureNamesUnique(const NameSnapshot& snapshot);
    void ensureGroupNamesUnique(const NamedList<ModelGroup>& groups);

    // --- hole-editing mode --------------------------------------------------
    void initCachedHole();
    void addCachedHole(std::shared_ptr<HoleStructure> hole);
    void addCachedHole(const HoleList& holes);
    void removeCachedHole(std::shared_ptr<HoleStructure> hole);
    void removeCachedHole(const HoleList& holes);
    void addCacheModels(const ModelList& models);
    void removeCachedModels(const ModelList& models);
    void undoAddCachedModels(const ModelList& models);
    void undoRemoveCachedModels(const ModelList& models);
    void setCachedTranslation(ModelList models, std::vector<bramesh::Vector3> translations);
    void removeCachedTranslation(ModelList models);
    void setSceneModels(const ModelList& models) { m_sceneModels = models; }
    const ModelList& sceneModels() const { return m_sceneModels; }
    void getCachedHole(HoleList& addedHoles, HoleList& removedHoles, ModelList& addedModels, ModelList& removedModels,
                       std::vector<bramesh::Vector3>& translations) const;
    void clearCachedHole();

    // --- transform capture --------------------------------------------------
    void initModelMatrix(const ModelList& models);
    void clearModelMatrix() { m_modelMatrices.clear(); }
    std::map<std::shared_ptr<Model>, ModelMatrices>& modelMatrix() { return m_modelMatrices; }

private:
    std::set<std::string> usedModelNames(const std::shared_ptr<Model>& excluded, bool withBaseNames);
    std::set<std::string> usedGroupNames() const;
    int issueGroupSequence(const std::string& base, int start, const std::set<std::string>& used);
    int availableGroupSequence(const std::string& base, const std::set<std::string>& used);

    HoleList m_initialHoles;
    HoleList m_addedHoles;
    HoleList m_removedHoles;
    ModelList m_initialModels;
    ModelList m_addedModels;
    ModelList m_removedModels;
    ModelList m_sceneModels;
    std::unordered_map<std::shared_ptr<Model>, bramesh::Vector3> m_cachedTranslations;
    std::map<std::weak_ptr<Model>, std::string, std::owner_less<std::weak_ptr<Model>>> m_modelNameReservations;
    std::map<std::string, int> m_groupSequences;
    std::set<std::string> m_issuedGroupNames;
    int m_groupNameBatchDepth = 0;
    std::map<std::shared_ptr<Model>, ModelMatrices> m_modelMatrices;
};

} // namespace graph
