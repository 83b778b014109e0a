#include "graph/AssemblyGeometryCache.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtDebug>

#include <cmath>
#include <mutex>
#include <set>
#include <thread>

#include "graph/MeshModel.h"
#include "graph/Model.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

namespace graph {

namespace {

struct PreviewLifetime
{
    std::mutex mutex;
    bool stopped = false;
};

// Never destroyed, so that it outlives every other static object.
PreviewLifetime& previewLifetime()
{
    static PreviewLifetime* lifetime = new PreviewLifetime();
    return *lifetime;
}

// One background computation in the whole process.
std::atomic<bool> s_busy{false};

using Groups = std::map<std::shared_ptr<ModelGroup>, ModelPtrs>;

Groups assemblyGroups(const ModelPtrs& models, bool includeHidden)
{
    Groups groups;
    for (const auto& m : models) {
        if (!m || (!includeHidden && !m->isVisible()))
            continue;
        if (m->modelGroup() && m->assembledAttr() == ModelAssembledAttr::Assembled && PublicFunc::isMeshModel(m))
            groups[m->modelGroup()].push_back(m);
    }
    return groups;
}

bool sameStates(const std::vector<AssemblyGeometryCache::PartState>& a,
                const std::vector<AssemblyGeometryCache::PartState>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

void addMeshes(AssemblyMeshes& out, const AssemblyMeshes& meshes)
{
    for (const auto& [model, mesh] : meshes)
        out.emplace(model, mesh);
}

} // namespace

bool AssemblyGeometryCache::PartState::operator==(const PartState& other) const
{
    for (int row = 0; row < 3; ++row) {
        const float mine = matrix[row][3], theirs = other.matrix[row][3];
        if (std::isnan(theirs) || !(std::abs(mine - theirs) <= 0.0001f))
            return false;
    }
    if (model != other.model || mesh != other.mesh || revision != other.revision)
        return false;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if ((row == 3 || col < 3) && matrix[row][col] != other.matrix[row][col])
                return false;
    return priority == other.priority && fullColor == other.fullColor;
}

AssemblyGeometryCache::~AssemblyGeometryCache()
{
    m_pending.reset();
    m_entries.clear();
}

std::vector<AssemblyGeometryCache::PartState> AssemblyGeometryCache::capture(const ModelPtrs& parts)
{
    std::vector<PartState> states;
    if (parts.empty())
        return states;
    const bramesh::Matrix4 first = parts.front()->fullTransformedMatrix();
    states.reserve(parts.size());
    for (const auto& part : parts) {
        PartState s;
        s.model = part;
        const auto meshModel = std::dynamic_pointer_cast<MeshModel>(part);
        s.mesh = meshModel ? meshModel->getModelMesh() : nullptr;
        s.revision = s.mesh ? s.mesh->defectRevision() : 0;
        s.matrix = part->fullTransformedMatrix();
        for (int row = 0; row < 3; ++row)
            s.matrix[row][3] -= first[row][3];
        s.priority = part->assemblyPartPriority();
        s.fullColor = PublicFunc::isFullColorAssemblyPart(part);
        states.push_back(std::move(s));
    }
    return states;
}

bool AssemblyGeometryCache::matches(const ModelPtrs& models, bool includeHidden) const
{
    std::size_t counted = 0;
    for (const auto& [group, parts] : assemblyGroups(models, includeHidden)) {
        if (parts.size() < 2)
            continue;
        const auto it = m_entries.find(group);
        if (it == m_entries.end() || !sameStates(capture(parts), it->second.states))
            return false;
        ++counted;
    }
    return counted == m_entries.size();
}

AssemblyMeshes AssemblyGeometryCache::cached(const ModelPtrs& models, bool includeHidden) const
{
    AssemblyMeshes out;
    for (const auto& [group, parts] : assemblyGroups(models, includeHidden)) {
        if (parts.size() < 2)
            continue;
        const auto it = m_entries.find(group);
        if (it != m_entries.end() && sameStates(capture(parts), it->second.states))
            addMeshes(out, it->second.meshes);
    }
    return out;
}

AssemblyMeshes AssemblyGeometryCache::update(const ModelPtrs& models, bool includeHidden)
{
    AssemblyMeshes out;
    std::set<std::shared_ptr<ModelGroup>> live;
    for (const auto& [group, parts] : assemblyGroups(models, includeHidden)) {
        if (parts.size() < 2)
            continue;
        live.insert(group);
        auto states = capture(parts);
        Entry& entry = m_entries[group];
        if (!sameStates(entry.states, states)) {
            entry.states = std::move(states);
            entry.meshes.clear();
            try {
                entry.meshes = resolveAssemblyMeshes(parts);
            } catch (const std::exception& e) {
                // The failed state stays recorded, so it is not tried again.
                qWarning() << "Assembly preview could not resolve overlap:" << e.what();
            }
        }
        addMeshes(out, entry.meshes);
    }
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = live.count(it->first) ? std::next(it) : m_entries.erase(it);
    return out;
}

AssemblyMeshes AssemblyGeometryCache::updateAsync(const ModelPtrs& models)
{
    {
        std::lock_guard<std::mutex> lock(previewLifetime().mutex);
        if (previewLifetime().stopped)
            return cached(models, false);
    }
    if (m_pending && m_pending->ready.load()) {
        for (auto& [group, entry] : m_pending->results)
            m_entries[group] = std::move(entry);
        m_pending.reset();
        const Groups groups = assemblyGroups(models, false);
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            const auto g = groups.find(it->first);
            it = g != groups.end() && g->second.size() >= 2 ? std::next(it) : m_entries.erase(it);
        }
    }
    if (matches(models, false) || m_pending)
        return cached(models, false);
    bool expected = false;
    if (!s_busy.compare_exchange_strong(expected, true))
        return cached(models, false);

    try {
        auto pending = std::make_shared<Pending>();
        ModelPtrs snapshots;
        std::map<std::shared_ptr<Model>, std::shared_ptr<Model>> partOf;
        for (const auto& [group, parts] : assemblyGroups(models, false)) {
            if (parts.size() < 2)
                continue;
            pending->results[group].states = capture(parts);
            for (const auto& part : parts) {
                const auto meshModel = std::static_pointer_cast<MeshModel>(part);
                auto snapshot = meshModel->snapshotForEstimate();
                if (snapshot->getModelMesh() && meshModel->getModelMesh() &&
                    snapshot->getModelMesh() != meshModel->getModelMesh())
                    snapshot->getModelMesh()->simulationColors() = meshModel->getModelMesh()->simulationColors();
                snapshots.push_back(snapshot);
                partOf[snapshot] = part;
            }
        }
        std::thread([pending, snapshots = std::move(snapshots), partOf = std::move(partOf)] {
            auto fail = [](const char* what) {
                if (what)
                    qWarning() << "Assembly preview failed:" << what;
                else
                    qWarning() << "Assembly preview failed";
            };
            AssemblyMeshes resolved;
            bool ok = true;
            try {
                resolved = resolveAssemblyMeshes(snapshots);
            } catch (const std::exception& e) {
                fail(e.what());
                ok = false;
            } catch (...) {
                fail(nullptr);
                ok = false;
            }
            if (ok) {
                try {
                    for (const auto& [snapshot, mesh] : resolved) {
                        const auto part = partOf.find(snapshot);
                        if (part == partOf.end())
                            continue;
                        for (auto& [group, entry] : pending->results)
                            for (const auto& state : entry.states)
                                if (state.model == part->second)
                                    entry.meshes.emplace(part->second, mesh);
                    }
                } catch (const std::exception& e) {
                    fail(e.what());
                } catch (...) {
                    fail(nullptr);
                }
            }
            pending->ready.exchange(true);
            s_busy = false;
            std::lock_guard<std::mutex> lock(previewLifetime().mutex);
            if (!previewLifetime().stopped && QCoreApplication::instance()) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [] {
                        std::lock_guard<std::mutex> inner(previewLifetime().mutex);
                        if (!previewLifetime().stopped)
                            Singleton<Scene>::getInstance()->needRerender(UpdateType::Redraw);
                    },
                    Qt::QueuedConnection);
            }
        }).detach();
        m_pending = std::move(pending);
    } catch (...) {
        s_busy = false;
        throw;
    }
    return cached(models, false);
}

void stopAssemblyPreviewTasks()
{
    std::lock_guard<std::mutex> lock(previewLifetime().mutex);
    previewLifetime().stopped = true;
}

} // namespace graph
